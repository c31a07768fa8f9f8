// A host plug-in tied to the current scene. The engine calls onAddPlugin when
// it is added and onEndScene when that scene ends; it never deletes one.
#pragma once

#include <jni.h>

class PLUGIN {
public:
    virtual ~PLUGIN() = default;
    virtual void onAddPlugin(int width, int height, JNIEnv* env) = 0;
    virtual void onEndScene() = 0;
};
