/*
 * Starts one JVM inside the test process and drives the Java class HostRecorder through JNI. The
 * setters turn their arguments into JNI values and go through callRecorder, which finds the static
 * method by name and signature, calls it and turns a Java exception into a test failure.
 * recordedCalls and activityRunning go the other way and read state back from Java. They all share
 * the environment from jvmEnv and the class cache in findClass, both filled on first use, and must
 * run on the thread that made the first jvmEnv call.
 */
#include "support/jvm-fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "core_zeq/platform/java-host.h"

namespace test_support {

namespace {

const std::string kRecorderClass = std::string(kHostPackage) + "/HostRecorder";
const std::string kActivityClass = std::string(kHostPackage) + "/" + util::java_host::kClassInstanceActivity;

[[noreturn]] void abortWithoutJvm(const char* why) {
    std::fprintf(stderr, "JVM fixture: %s (class path \"%s\")\n", why, CORE_ZEQ_TEST_HOST_JAR);
    std::abort();
}

JNIEnv* createJvm() {
    if (std::string(CORE_ZEQ_TEST_HOST_JAR).empty()) abortWithoutJvm("no host jar was built");
    std::string classPath = std::string("-Djava.class.path=") + CORE_ZEQ_TEST_HOST_JAR;
    // The option points into classPath without copying it, so the string must outlive
    // JNI_CreateJavaVM. data() is used because optionString is a plain char*.
    JavaVMOption options[] = {{classPath.data(), nullptr}};
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = sizeof(options) / sizeof(options[0]);
    arguments.options = options;
    // An option the JVM does not know makes its creation fail instead of being skipped.
    arguments.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &arguments) != JNI_OK)
        abortWithoutJvm("JNI_CreateJavaVM failed");
    return env;
}

// Turns a Java exception into a test failure, with its trace on stderr.
bool failOnJavaException(const std::string& what) {
    JNIEnv* env = jvmEnv();
    if (!env->ExceptionCheck()) return false;
    // The trace has to be printed while the exception is still there. Clearing it matters because
    // most JNI calls are not allowed while one is pending, and the test goes on after ADD_FAILURE.
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "Java exception in " << what;
    return true;
}

// Owns one local reference to a Java string. The test thread does not return to Java between
// calls, so nothing else would free it. Used as a temporary in an argument list, it lives until
// the whole call has finished. Copying is off because two owners would delete the same reference.
class JAVA_STRING {
public:
    explicit JAVA_STRING(const std::string& text) : ref_(jvmEnv()->NewStringUTF(text.c_str())) {}
    ~JAVA_STRING() { jvmEnv()->DeleteLocalRef(ref_); }
    JAVA_STRING(const JAVA_STRING&) = delete;
    JAVA_STRING& operator=(const JAVA_STRING&) = delete;
    jstring get() const { return ref_; }

private:
    jstring ref_;
};

std::string toString(jstring text) {
    JNIEnv* env = jvmEnv();
    // The characters belong to the JVM until they are released, so they are copied into the result
    // first.
    const char* characters = env->GetStringUTFChars(text, nullptr);
    std::string result = characters ? characters : "";
    env->ReleaseStringUTFChars(text, characters);
    return result;
}

// Gives null when the class or the method is missing. The test failure is recorded by then, so
// callers just return.
jmethodID recorderMethod(const char* name, const char* signature) {
    jclass recorder = findClass(kRecorderClass);
    if (recorder == nullptr) return nullptr;
    jmethodID method = jvmEnv()->GetStaticMethodID(recorder, name, signature);
    failOnJavaException(std::string("HostRecorder.") + name + " lookup");
    return method;
}

// Calls the void static method HostRecorder.<name>.
template <typename... ARGUMENTS>
void callRecorder(const char* name, const char* signature, ARGUMENTS... arguments) {
    jmethodID method = recorderMethod(name, signature);
    if (method == nullptr) return;
    jvmEnv()->CallStaticVoidMethod(findClass(kRecorderClass), method, arguments...);
    failOnJavaException(std::string("HostRecorder.") + name);
}

}  // namespace

JNIEnv* jvmEnv() {
    static JNIEnv* env = createJvm();
    return env;
}

jclass findClass(const std::string& path) {
    static std::map<std::string, jclass> classes;
    auto known = classes.find(path);
    if (known != classes.end()) return known->second;
    JNIEnv* env = jvmEnv();
    jclass local = env->FindClass(path.c_str());
    // The exception check comes first so that a missing class leaves nothing pending. The failed
    // path is not cached, so the next call looks it up again and fails again.
    if (failOnJavaException("FindClass " + path) || local == nullptr) {
        ADD_FAILURE() << "no class " << path;
        return nullptr;
    }
    // A local reference cannot be kept in a static map for later use; the global one stays valid
    // and also keeps the class loaded.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    classes[path] = global;
    return global;
}

void resetJavaHost() { callRecorder("reset", "()V"); }

void setAssetPresent(const std::string& name) {
    callRecorder("setAssetPresent", "(Ljava/lang/String;)V", JAVA_STRING(name).get());
}

void setAssetCopy(const std::string& name, const std::string& path) {
    callRecorder("setAssetCopy", "(Ljava/lang/String;Ljava/lang/String;)V", JAVA_STRING(name).get(),
                 JAVA_STRING(path).get());
}

void setImage(const std::string& name, int width, int height, const std::vector<unsigned char>& bytes) {
    JNIEnv* env = jvmEnv();
    const auto length = static_cast<jsize>(bytes.size());
    jbyteArray array = env->NewByteArray(length);
    // Copies the bytes into the Java array, so the vector is no longer needed once this returns.
    env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(bytes.data()));
    callRecorder("setImage", "(Ljava/lang/String;II[B)V", JAVA_STRING(name).get(), static_cast<jint>(width),
                 static_cast<jint>(height), array);
    env->DeleteLocalRef(array);
}

void setAssetDescriptor(const std::string& name, const std::string& path, long long offset, long long length,
                        long long position) {
    // The Java method takes position first, then offset and length, while this function takes
    // position last: offset 10, length 20 and position 5 go out as 5, 10, 20. All three are longs,
    // so a mix-up would still compile.
    callRecorder("setAssetDescriptor", "(Ljava/lang/String;Ljava/lang/String;JJJ)V", JAVA_STRING(name).get(),
                 JAVA_STRING(path).get(), static_cast<jlong>(position), static_cast<jlong>(offset),
                 static_cast<jlong>(length));
}

void setAudioBoolAnswer(const std::string& method, bool answer) {
    callRecorder("setBooleanAnswer", "(Ljava/lang/String;Z)V", JAVA_STRING(method).get(),
                 static_cast<jboolean>(answer ? JNI_TRUE : JNI_FALSE));
}

void setAudioBoolAnswerFor(const std::string& method, const std::string& key, bool answer) {
    callRecorder("setBooleanAnswerFor", "(Ljava/lang/String;Ljava/lang/String;Z)V", JAVA_STRING(method).get(),
                 JAVA_STRING(key).get(), static_cast<jboolean>(answer ? JNI_TRUE : JNI_FALSE));
}

void setAudioFloatAnswer(const std::string& method, float answer) {
    // Floats travel through C varargs as doubles; JNI reads them back as float.
    callRecorder("setFloatAnswer", "(Ljava/lang/String;F)V", JAVA_STRING(method).get(), static_cast<jdouble>(answer));
}

void setAudioIntAnswer(const std::string& method, int answer) {
    callRecorder("setIntAnswer", "(Ljava/lang/String;I)V", JAVA_STRING(method).get(), static_cast<jint>(answer));
}

void setNextAudioHandle(int handle) { callRecorder("setNextAudioHandle", "(I)V", static_cast<jint>(handle)); }

std::vector<std::string> recordedCalls() {
    std::vector<std::string> calls;
    jmethodID method = recorderMethod("recordedCalls", "()[Ljava/lang/String;");
    if (method == nullptr) return calls;
    JNIEnv* env = jvmEnv();
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(findClass(kRecorderClass), method));
    // An empty list can mean no calls or a failed read; an exception also marks the test as
    // failed.
    if (failOnJavaException("HostRecorder.recordedCalls") || array == nullptr) return calls;
    const jsize count = env->GetArrayLength(array);
    for (jsize i = 0; i < count; ++i) {
        auto call = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        calls.push_back(toString(call));
        // Frees each element's local reference at once, so a long record does not pile them up.
        env->DeleteLocalRef(call);
    }
    env->DeleteLocalRef(array);
    return calls;
}

bool activityRunning() {
    JNIEnv* env = jvmEnv();
    jclass activity = findClass(kActivityClass);
    if (activity == nullptr) return false;
    // Name and signature come from the engine's own header, so this reads the same field that the
    // header describes.
    jfieldID run = env->GetStaticFieldID(activity, util::java_host::kRun.name, util::java_host::kRun.signature);
    if (failOnJavaException("InstanceActivityEngine.run lookup")) return false;
    return env->GetStaticBooleanField(activity, run) == JNI_TRUE;
}

}  // namespace test_support
