/*
 * Starts or joins a JVM, checks that it has the host's Java classes and connects it to the
 * engine's Java bridge. start() does the loading and checking once and keeps the outcome, good or
 * bad, for the process. attachEngine() then prepares the bridge for a run, and betweenFrames()
 * passes time to the Java audio class and queued end-of-sound notices to the game's device. The
 * stored JNIEnv belongs to the thread that called start(), so the methods using it must run on
 * that thread.
 */
#include "jvm-host.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/file-util.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/platform/java-host.h"
#include "jvm-sound-notices.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That test is nested
// because a preprocessor without __has_feature could not parse it within the same condition.
#define CORE_ZEQ_DESKTOP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORE_ZEQ_DESKTOP_ASAN 1
#endif
#endif

namespace zeq_desktop {

namespace {

using CREATE_JVM = jint (*)(JavaVM**, void**, void*);
using CREATED_JVMS = jint (*)(JavaVM**, jsize, jsize*);

constexpr const char* kJvmInJdk = "/lib/server/libjvm.so";
constexpr const char* kJvmByName = "libjvm.so";
// The notice the audio class declares native and the desktop host registers.
constexpr util::java_host::MEMBER kEndOfSound{"onEndOfSound", "(I)V"};
constexpr util::java_host::MEMBER kAdvanceClock{"advanceClock", "(F)V"};

// Where the build put the jar, and where installing puts it (build tree first,
// so a developer's build never runs an older installed copy).
const char* const kHostJars[] = {CORE_ZEQ_DESKTOP_HOST_JAR, CORE_ZEQ_DESKTOP_HOST_JAR_INSTALLED};

// Only queues the handle, because the engine must not be called from Java's audio thread;
// betweenFrames() delivers it.
void JNICALL endOfSound(JNIEnv*, jclass, jint handle) { queueEndOfSound(handle); }

std::string hostJar() {
    for (const char* jar : kHostJars)
        if (*jar != 0 && std::filesystem::is_regular_file(jar)) return jar;
    return {};
}

// libjvm's two entry points; false with `error` naming what was tried.
bool openLibjvm(CREATE_JVM& create, CREATED_JVMS& created, std::string& error) {
    std::vector<std::string> candidates;
    const char* chosen = std::getenv(kLibjvmVariable);
    const char* javaHome = std::getenv("JAVA_HOME");
    // A library named by the variable is the sole candidate: if it fails to load, no other JVM
    // quietly takes its place. Otherwise JAVA_HOME comes first (/opt/jdk gives
    // /opt/jdk/lib/server/libjvm.so), then the path set by the build, then the bare name, which
    // dlopen looks up in the system's library folders.
    if (chosen != nullptr && *chosen != 0) {
        candidates.push_back(chosen);
    } else {
        if (javaHome != nullptr && *javaHome != 0) candidates.push_back(std::string(javaHome) + kJvmInJdk);
        if (*CORE_ZEQ_DESKTOP_LIBJVM != 0) candidates.push_back(CORE_ZEQ_DESKTOP_LIBJVM);
        candidates.push_back(kJvmByName);
    }
    std::string tried;
    for (const std::string& path : candidates) {
        // Kept open for the process: the JVM never goes.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr) {
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
        }
        create = reinterpret_cast<CREATE_JVM>(dlsym(library, "JNI_CreateJavaVM"));
        created = reinterpret_cast<CREATED_JVMS>(dlsym(library, "JNI_GetCreatedJavaVMs"));
        if (create != nullptr && created != nullptr) return true;
        // A library that loads but lacks an entry point is listed too, and the search goes on.
        tried += (tried.empty() ? "" : ", ") + path + " (no JNI entry points)";
    }
    error = "cannot load libjvm (tried " + tried + ")";
    return false;
}

JNIEnv* createJvm(std::string& error) {
    CREATE_JVM create = nullptr;
    CREATED_JVMS created = nullptr;
    if (!openLibjvm(create, created, error)) return nullptr;
    JavaVM* vm = nullptr;
    jsize count = 0;
    JNIEnv* env = nullptr;
    // One may run already (a program that embeds its own): this thread joins it.
    if (created(&vm, 1, &count) == JNI_OK && count > 0) {
        // On a thread that is already attached this just returns its environment. The options
        // below do not reach a JVM joined here, so its class path may lack the host classes;
        // findHostMembers() finds that out.
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            error = "cannot attach to the JVM already running in this process";
            return nullptr;
        }
        return env;
    }
    const std::string jar = hostJar();
    if (jar.empty()) {
        error = "the desktop host's Java classes were not built (no JDK at build time) or are missing";
        return nullptr;
    }
    std::string classPath = "-Djava.class.path=" + jar;
    // Keeps the JVM from taking SIGINT and SIGTERM for its own shutdown, so the host's handlers
    // can turn them into a quit between frames.
    std::string reduceSignals = "-Xrs";
    std::string headless = "-Djava.awt.headless=true";
    // The options point into the three strings above, which must therefore live until create()
    // returns.
    JavaVMOption options[] = {{classPath.data(), nullptr}, {reduceSignals.data(), nullptr}, {headless.data(), nullptr}};
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = sizeof(options) / sizeof(options[0]);
    arguments.options = options;
    // An option the JVM does not know makes its creation fail instead of being skipped.
    arguments.ignoreUnrecognized = JNI_FALSE;
    if (create(&vm, reinterpret_cast<void**>(&env), &arguments) != JNI_OK) {
        error = "JNI_CreateJavaVM failed";
        return nullptr;
    }
    return env;
}

// Returns a global reference, which the caller must delete, since a local one is not valid for
// keeping in a member. A failed FindClass leaves an exception pending, and it is cleared because
// most JNI calls are not allowed while one is.
jclass globalClass(JNIEnv* env, const char* name) {
    const std::string path = std::string(kDesktopJavaPackage) + "/" + name;
    jclass local = env->FindClass(path.c_str());
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (local == nullptr) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

}  // namespace

JVM_HOST* JVM_HOST::start(std::string& error) {
    static JVM_HOST* host = nullptr;
    static std::string startError;
    // The first call decides: later ones get the same host with an empty error, or null with the
    // same error, and do not try again.
    if (host != nullptr || !startError.empty()) {
        error = startError;
        return host;
    }
    JNIEnv* env = createJvm(startError);
    if (env != nullptr) {
        auto* made = new JVM_HOST(env);
        if (made->findHostMembers(startError))
            host = made;
        else
            delete made;
    }
    error = startError;
    return host;
}

bool JVM_HOST::wantedByDefault() {
    if (*CORE_ZEQ_DESKTOP_HOST_JAR == 0 && *CORE_ZEQ_DESKTOP_HOST_JAR_INSTALLED == 0) return false;
#ifdef CORE_ZEQ_DESKTOP_ASAN
    // The match is on the text itself, so the spelling handle_segv=false does not count.
    const char* options = std::getenv("ASAN_OPTIONS");
    return options != nullptr && std::strstr(options, "handle_segv=0") != nullptr;
#else
    return true;
#endif
}

bool JVM_HOST::findHostMembers(std::string& error) {
    // The bridge ends the process when a class is missing; a JVM without
    // them (another program's) is refused here instead.
    using namespace util::java_host;
    // All five classes must exist, but only the audio and activity classes are kept for later
    // calls; the other references are released at once.
    for (const char* name : {kClassFile, kClassDoCommands, kClassKeyCode, kClassInstanceActivity, kClassAudioManager}) {
        jclass found = globalClass(jniEnv, name);
        if (found == nullptr) {
            error = std::string("the JVM has no class ") + kDesktopJavaPackage + "/" + name;
            return false;
        }
        if (std::strcmp(name, kClassAudioManager) == 0)
            audioClass = found;
        else if (std::strcmp(name, kClassInstanceActivity) == 0)
            activityClass = found;
        else
            jniEnv->DeleteGlobalRef(found);
    }
    advanceClock = jniEnv->GetStaticMethodID(audioClass, kAdvanceClock.name, kAdvanceClock.signature);
    runField = jniEnv->GetStaticFieldID(activityClass, kRun.name, kRun.signature);
    const JNINativeMethod notice{const_cast<char*>(kEndOfSound.name), const_cast<char*>(kEndOfSound.signature),
                                 reinterpret_cast<void*>(&endOfSound)};
    // The native method is registered only when both members were found. Registration fails if the
    // audio class does not declare it with this name and signature.
    const bool registered = advanceClock != nullptr && runField != nullptr &&
                            jniEnv->RegisterNatives(audioClass, &notice, 1) == JNI_OK;
    if (jniEnv->ExceptionCheck()) jniEnv->ExceptionClear();
    if (!registered) error = "the desktop host's Java classes do not match this host";
    return registered;
}

void JVM_HOST::attachEngine() {
    util::COMMON_JNI* bridge = util::COMMON_JNI::getInstance();
    bridge->env = jniEnv;
    bridge->cacheJavaClasses(kDesktopJavaPackage);
    std::vector<std::string> folders;
    util::getAllPaths(folders);
    for (const std::string& folder : folders) bridge->addPathDroid(folder.c_str());
    // An earlier run in this process may have ended by clearing the field; left false, it would
    // make activityRunning() report a stop at once.
    jniEnv->SetStaticBooleanField(activityClass, runField, JNI_TRUE);
    // Notices of sounds from an earlier run in this process belong to no sound now.
    takeEndsOfSound();
}

void JVM_HOST::betweenFrames(zeq::CORE_MANAGER& game, float seconds) {
    // The Java method takes a float, but C++ promotes a float passed through variable arguments to
    // double, and JNI reads it as one.
    jniEnv->CallStaticVoidMethod(audioClass, advanceClock, static_cast<jdouble>(seconds));
    // A Java exception here is dropped, so it neither ends the run nor stays pending for the next
    // JNI call.
    if (jniEnv->ExceptionCheck()) jniEnv->ExceptionClear();
    // Taken after the clock call, so notices queued during it are delivered before the next frame.
    for (int handle : takeEndsOfSound()) game.device->streamStopped(handle);
}

// Reads the field anew on each call, as Java code can clear it during a frame.
bool JVM_HOST::activityRunning() { return jniEnv->GetStaticBooleanField(activityClass, runField) == JNI_TRUE; }

}  // namespace zeq_desktop
