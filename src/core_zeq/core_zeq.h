// Umbrella header: everything a host needs, as #include <core_zeq/core_zeq.h>.
#pragma once

#include <core_zeq/audio-manager-interface.h>
#include <core_zeq/camera-target.h>
#include <core_zeq/camera.h>
#include <core_zeq/common-device.h>
#include <core_zeq/core-manager.h>
#include <core_zeq/device.h>
#include <core_zeq/dynamic-var.h>
#include <core_zeq/events.h>
#include <core_zeq/file-util.h>
#include <core_zeq/frustum.h>
#include <core_zeq/log-util.h>
#include <core_zeq/math-library.h>
#include <core_zeq/order-render.h>
#include <core_zeq/physics.h>
#include <core_zeq/platform/common-jni.h>
#include <core_zeq/platform/java-host.h>
#include <core_zeq/platform/log-backend.h>
#include <core_zeq/plugin.h>
#include <core_zeq/renderizable.h>
#include <core_zeq/scene.h>
#include <core_zeq/shader-cfg-loader.h>
#include <core_zeq/shader.h>
#include <core_zeq/time-control.h>
