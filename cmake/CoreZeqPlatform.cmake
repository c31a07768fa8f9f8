# What the engine links: GLESv2 and zlib everywhere, the system log on
# Android. The JVM is the host's, so only jni.h is needed here, never libjvm.
# zlib is a private dependency: no public header includes <zlib.h>.
find_package(ZLIB REQUIRED)
if(ANDROID)
    set(CORE_ZEQ_JNI_INCLUDE_DIRS "")
    set(CORE_ZEQ_PLATFORM_LIBRARIES GLESv2 log ZLIB::ZLIB)
else()
    find_package(JNI REQUIRED)
    set(CORE_ZEQ_JNI_INCLUDE_DIRS ${JNI_INCLUDE_DIRS})
    find_library(CORE_ZEQ_GLESV2_LIBRARY NAMES GLESv2 REQUIRED)
    find_path(CORE_ZEQ_GLES2_INCLUDE_DIR GLES2/gl2.h REQUIRED)
    set(CORE_ZEQ_PLATFORM_LIBRARIES ${CORE_ZEQ_GLESV2_LIBRARY} ZLIB::ZLIB)
endif()
