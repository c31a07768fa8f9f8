// The JVM the desktop host embeds so that the engine makes exactly the calls
// it makes on a phone: files, images, sounds and quitting go through the
// Java bridge to the desktop's own Java host classes (host/desktop/java,
// package org/corezeq/desktop, compiled into a jar at build time and
// installed with the host).
//
// libjvm is opened with dlopen, not linked: it lives in the JDK's own
// folder, outside the loader's search path, and a program linked to it would
// not start at all on a machine without it, where the host must still run
// (files from the file system, no sound) after one warning line. It is
// looked for as $JAVA_HOME/lib/server/libjvm.so, then where the build found
// it, then by the loader's own search; a path in $CORE_ZEQ_LIBJVM is the
// only one tried.
//
// One JVM per process (JNI cannot start a second one), started on the first
// run that wants it and kept until the process ends; it is created with -Xrs
// so that SIGINT and SIGTERM stay the host's.
// Depends on JNI, dlopen, the Java bridge and the device.
#pragma once

#include <jni.h>

#include <string>

namespace zeq {
class CORE_MANAGER;
}

namespace zeq_desktop {

// The package of the desktop host classes, as cacheJavaClasses takes it.
constexpr const char* kDesktopJavaPackage = "org/corezeq/desktop";
// Names the one libjvm to load, when set.
constexpr const char* kLibjvmVariable = "CORE_ZEQ_LIBJVM";

class JVM_HOST {
public:
    // The process's JVM, started on the first call. Null with `error` saying
    // why when libjvm, the host jar or the host classes cannot be had.
    static JVM_HOST* start(std::string& error);

    // Whether a run that does not ask for --jvm or --no-jvm gets one: the
    // build found a JDK, and, in an AddressSanitizer build, the sanitizer
    // leaves SIGSEGV to the JVM (ASAN_OPTIONS holds handle_segv=0), which
    // uses it for its own null checks.
    static bool wantedByDefault();

    JNIEnv* env() const { return jniEnv; }

    // Gives the Java bridge this thread's environment and the host classes,
    // announces every folder of the search list to FileJniEngine, and sets
    // InstanceActivityEngine.run to true.
    void attachEngine();

    // Between frames, on the main thread: the sounds' clock moves on by
    // `seconds` of game time, then every end-of-sound notice the audio
    // thread sent goes to DEVICE::streamStopped, oldest first.
    void betweenFrames(zeq::CORE_MANAGER& game, float seconds);

    // InstanceActivityEngine.run: false once the engine asked to quit.
    bool activityRunning();

private:
    JNIEnv* jniEnv = nullptr;
    jclass audioClass = nullptr;     // global reference
    jclass activityClass = nullptr;  // global reference
    jmethodID advanceClock = nullptr;
    jfieldID runField = nullptr;

    explicit JVM_HOST(JNIEnv* env) : jniEnv(env) {}
    bool findHostMembers(std::string& error);
};

}  // namespace zeq_desktop
