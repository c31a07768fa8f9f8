// The Java bridge. Depends on JNI (the host's JVM), the Java host's names and
// signatures (java-host.h), logging and the decompression file name.
//
// The engine's thread runs native code for the life of the activity and
// seldom returns to Java, so two things the JVM would otherwise tidy up are
// tidied here: every local reference is deleted when its scope ends, and a
// Java exception raised by a lookup or a call is cleared on the spot (any
// later JNI call with one pending is undefined behaviour).
#include "core_zeq/platform/common-jni.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"
#include "core_zeq/platform/java-host.h"

namespace util {

namespace {

constexpr const char* kNewStringFailed = "error on call NewStringUTF!";
constexpr const char* kCompatibilityFile = "compatibility.temp";
constexpr const char* kDefaultStreamMode = "rb";

// Answers of existFileOnAssets and access_file.
constexpr int kFilePresent = 0;
constexpr int kFileAbsent = -1;

// What getBytesImage delivers: three bytes per pixel, or, when the host made
// the GL texture itself, the texture name (4 bytes, big-endian) and an alpha flag.
constexpr std::uint64_t kBytesPerRgbPixel = 3;
constexpr std::uint64_t kHostTextureBytes = 5;

template <typename T>
class LOCAL_REF {
public:
    LOCAL_REF(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LOCAL_REF() {
        if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
    }
    LOCAL_REF(const LOCAL_REF&) = delete;
    LOCAL_REF& operator=(const LOCAL_REF&) = delete;

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

struct CLOSE_FILE {
    void operator()(FILE* stream) const { std::fclose(stream); }
};
using FILE_PTR = std::unique_ptr<FILE, CLOSE_FILE>;

void logError(const char* message) { log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "%s", message); }

std::nullptr_t failWithNull(const char* message) {
    logError(message);
    return nullptr;
}

// Logging never returns here: the engine cannot run without its Java classes.
[[noreturn]] void endProcess(const char* call, const char* classPath, const char* what) {
    log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "%s -> [%s] %s!!!", call, classPath, what);
    _exit(0);
}

bool clearJavaException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// A host method that threw: the exception is cleared and reported, and the
// call counts as unanswered.
bool hostThrew(JNIEnv* env, const java_host::MEMBER& method) {
    if (!clearJavaException(env)) return false;
    log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "Java exception in %s cleared!", method.name);
    return true;
}

// A class that was never cached is as good as one without the member; JNI
// itself would crash on a null class.
jmethodID findStaticMethod(JNIEnv* env, jclass owner, const java_host::MEMBER& member) {
    if (owner == nullptr) return nullptr;
    jmethodID method = env->GetStaticMethodID(owner, member.name, member.signature);
    return clearJavaException(env) ? nullptr : method;
}

jfieldID findStaticField(JNIEnv* env, jclass owner, const java_host::MEMBER& member) {
    if (owner == nullptr) return nullptr;
    jfieldID field = env->GetStaticFieldID(owner, member.name, member.signature);
    return clearJavaException(env) ? nullptr : field;
}

bool readStaticInt(JNIEnv* env, jclass owner, const java_host::MEMBER& member, int* value) {
    jfieldID field = findStaticField(env, owner, member);
    if (field == nullptr) return false;
    *value = env->GetStaticIntField(owner, field);
    return true;
}

bool readStaticLong(JNIEnv* env, jclass owner, const java_host::MEMBER& member, jlong* value) {
    jfieldID field = findStaticField(env, owner, member);
    if (field == nullptr) return false;
    *value = env->GetStaticLongField(owner, field);
    return true;
}

// Every text goes to Java from a ring slot, so the C string Java was given
// outlives the call; null when the JVM could not make the string.
jstring newJavaString(COMMON_JNI& jni, const char* text) {
    jstring result = jni.env->NewStringUTF(jni.get_safe_string_utf(text));
    return clearJavaException(jni.env) ? nullptr : result;
}

// The number inside a java.io.FileDescriptor; 0 when it cannot be read.
int readDescriptor(JNIEnv* env, jobject descriptorObject) {
    LOCAL_REF<jclass> descriptorClass(env, env->FindClass(java_host::kClassFileDescriptor));
    if (clearJavaException(env) || !descriptorClass) return 0;
    jfieldID field =
        env->GetFieldID(descriptorClass.get(), java_host::kDescriptor.name, java_host::kDescriptor.signature);
    if (clearJavaException(env) || field == nullptr) {
        field = env->GetFieldID(descriptorClass.get(), java_host::kDescriptorOpenJdk.name,
                                java_host::kDescriptorOpenJdk.signature);
        if (clearJavaException(env) || field == nullptr) return 0;
    }
    return env->GetIntField(descriptorObject, field);
}

// Moves `stream` to `offset` from the start of the file (wherever Java left
// its descriptor) and checks that `length` bytes follow, so that a wrong
// answer from Java never makes us allocate more than the file holds.
bool seekToRegion(FILE* stream, int descriptor, jlong offset, jlong length) {
    if (offset > LONG_MAX) return false;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (std::fseek(stream, static_cast<long>(offset), SEEK_SET) != 0) return false;
    const long position = std::ftell(stream);
    if (position < 0 || position > status.st_size) return false;
    return length <= static_cast<jlong>(status.st_size - position);
}

// A descriptor of Java's, read through a stream of our own. Java owns the
// descriptor and closes it (Android may abort an app that closes a descriptor
// it does not own), so the stream gets a duplicate. The two share one file
// position, which is put back as Java left it when the stream closes.
class BORROWED_DESCRIPTOR {
public:
    explicit BORROWED_DESCRIPTOR(int descriptor)
        : descriptor_(descriptor), position_(lseek(descriptor, 0, SEEK_CUR)) {}
    ~BORROWED_DESCRIPTOR() {
        stream_.reset();
        if (position_ >= 0) lseek(descriptor_, position_, SEEK_SET);
    }
    BORROWED_DESCRIPTOR(const BORROWED_DESCRIPTOR&) = delete;
    BORROWED_DESCRIPTOR& operator=(const BORROWED_DESCRIPTOR&) = delete;

    // Null when the descriptor cannot be duplicated or streamed in `mode`.
    FILE* open(const char* mode) {
        const int duplicate = fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
        if (duplicate < 0) return nullptr;
        stream_.reset(fdopen(duplicate, mode));
        if (!stream_) close(duplicate);
        return stream_.get();
    }

private:
    int descriptor_;
    off_t position_;
    FILE_PTR stream_;
};

bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE_PTR file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    if (std::fflush(file.get()) != 0) return false;
    return std::fclose(file.release()) == 0;
}

}  // namespace

COMMON_JNI* COMMON_JNI::instanceComunJni = nullptr;

COMMON_JNI* COMMON_JNI::getInstance() {
    if (instanceComunJni == nullptr) instanceComunJni = new COMMON_JNI();
    return instanceComunJni;
}

void COMMON_JNI::release() {
    delete instanceComunJni;
    instanceComunJni = nullptr;
}

jclass COMMON_JNI::cacheJavaClasses(const char* path) {
    const char* source = path ? path : "";
    const size_t length = std::min(std::strlen(source), static_cast<size_t>(kPathCapacity - 1));
    std::memcpy(packagePath, source, length);
    packagePath[length] = 0;
    classFile = getClass(java_host::kClassFile);
    classDoCommands = getClass(java_host::kClassDoCommands);
    classKeyCode = getClass(java_host::kClassKeyCode);
    classInstanceActivity = getClass(java_host::kClassInstanceActivity);
    classAudioManager = getClass(java_host::kClassAudioManager);
    return classAudioManager;
}

jclass COMMON_JNI::getClass(const char* name) {
    const int length = std::snprintf(classPath, sizeof(classPath), "%s/%s", packagePath, name ? name : "");
    if (env == nullptr) return nullptr;
    // A cut name could find some other class; refuse it like a missing one.
    if (length < 0 || length >= kPathCapacity) endProcess("FindClass", classPath, "path too long");
    jclass local = env->FindClass(classPath);
    if (local == nullptr) endProcess("FindClass", classPath, "not found");
    if (env->ExceptionCheck()) endProcess("FindClass", classPath, "arised ExceptionCheck");
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global == nullptr) endProcess("NewGlobalRef", classPath, "nullptr");
    log_util::log_tag(log_util::TYPE_LOG_INFO, "INFO", "FindClass -> [%s] sucess!!!", classPath);
    return global;
}

const char* COMMON_JNI::get_safe_string_utf(const char* text) {
    std::string& slot = lsSafeString[indexSafeString];
    slot = text ? text : "";
    indexSafeString = (indexSafeString + 1) % kSafeStringSlots;
    return slot.c_str();
}

const char* COMMON_JNI::getStrToDelete(const char* text) {
    strToDelete = text ? text : "";
    return strToDelete.c_str();
}

void COMMON_JNI::addPathDroid(const char* path) {
    if (env == nullptr) return;
    jmethodID method = findStaticMethod(env, classFile, java_host::kAddPath);
    if (method == nullptr) return logError("method addPath not found!");
    LOCAL_REF<jstring> javaPath(env, newJavaString(*this, path));
    if (!javaPath) return logError(kNewStringFailed);
    env->CallStaticVoidMethod(classFile, method, javaPath.get());
    hostThrew(env, java_host::kAddPath);
}

int COMMON_JNI::existFileOnAssets(const char* name) {
    if (name == nullptr) return kFileAbsent;
    // The inflated asset lives in the writable directory, never in the package.
    if (std::strcmp(name, getDecompressModelFileName()) == 0) return kFilePresent;
    if (env == nullptr) return kFileAbsent;
    jmethodID method = findStaticMethod(env, classFile, java_host::kExistFileOnAssets);
    if (method == nullptr) return onFailExistFile(__LINE__, __FILE__, "method existFileOnAssets not found!");
    LOCAL_REF<jstring> javaName(env, newJavaString(*this, name));
    if (!javaName) return onFailExistFile(__LINE__, __FILE__, kNewStringFailed);
    const jboolean present = env->CallStaticBooleanMethod(classFile, method, javaName.get());
    if (hostThrew(env, java_host::kExistFileOnAssets)) return kFileAbsent;
    return present ? kFilePresent : kFileAbsent;
}

const char* COMMON_JNI::copyFileFromAsset(const char* path, const char* mode) {
    if (env == nullptr) return path;
    jmethodID method = findStaticMethod(env, classFile, java_host::kCopyFileFromAsset);
    if (method == nullptr) return failWithNull("method copyFileFromAsset not found!");
    LOCAL_REF<jstring> javaPath(env, newJavaString(*this, path));
    if (!javaPath) return failWithNull(kNewStringFailed);
    LOCAL_REF<jstring> javaMode(env, newJavaString(*this, mode));
    if (!javaMode) return failWithNull(kNewStringFailed);
    LOCAL_REF<jstring> copied(
        env, static_cast<jstring>(env->CallStaticObjectMethod(classFile, method, javaPath.get(), javaMode.get())));
    // A host that threw could not supply the file, like one that answered null.
    if (hostThrew(env, java_host::kCopyFileFromAsset) || !copied) return path;
    const char* characters = env->GetStringUTFChars(copied.get(), nullptr);
    if (characters == nullptr) {
        clearJavaException(env);
        return path;
    }
    strToDelete = characters;
    env->ReleaseStringUTFChars(copied.get(), characters);
    return strToDelete.c_str();
}

unsigned char* COMMON_JNI::getImageDataFromDroid(const char* name, int* width, int* height) {
    if (name == nullptr) return failWithNull("fileName on getBytesImage is null!");
    if (env == nullptr) return nullptr;
    jmethodID method = findStaticMethod(env, classFile, java_host::kGetBytesImage);
    if (method == nullptr) return failWithNull("method getBytesImage not found!");
    static std::string buffer_filename;
    buffer_filename = get_safe_string_utf(name);
    LOCAL_REF<jstring> javaName(env, env->NewStringUTF(buffer_filename.c_str()));
    if (clearJavaException(env) || !javaName) return failWithNull(kNewStringFailed);
    LOCAL_REF<jbyteArray> bytes(
        env, static_cast<jbyteArray>(env->CallStaticObjectMethod(classFile, method, javaName.get())));
    if (hostThrew(env, java_host::kGetBytesImage)) return nullptr;
    if (!bytes) return failWithNull("Failed to load from android using getBytesImage method");

    int imageWidth = 0;
    int imageHeight = 0;
    if (!readStaticInt(env, classFile, java_host::kWidthImage, &imageWidth))
        return failWithNull("Error on get image width!");
    if (imageWidth == 0) return failWithNull("image with ZERO!");
    if (!readStaticInt(env, classFile, java_host::kHeightImage, &imageHeight))
        return failWithNull("Error on get image height!");
    if (imageHeight == 0) return failWithNull("image height ZERO!");
    if (width) *width = imageWidth;
    if (height) *height = imageHeight;

    // In 64 bits the product of two ints times 3 cannot overflow, and the
    // array length bounds what we allocate.
    const bool hostTexture = imageWidth < 0 || imageHeight < 0;
    const std::uint64_t needed = hostTexture ? kHostTextureBytes
                                             : static_cast<std::uint64_t>(imageWidth) *
                                                   static_cast<std::uint64_t>(imageHeight) * kBytesPerRgbPixel;
    const jsize available = env->GetArrayLength(bytes.get());
    if (needed > static_cast<std::uint64_t>(available)) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "getBytesImage gave [%d] bytes for [%s], [%llu] needed!",
                          static_cast<int>(available), name, static_cast<unsigned long long>(needed));
        return nullptr;
    }
    auto* pixels = new unsigned char[static_cast<size_t>(needed)];
    env->GetByteArrayRegion(bytes.get(), 0, static_cast<jsize>(needed), reinterpret_cast<jbyte*>(pixels));
    return pixels;
}

FILE* COMMON_JNI::fopenAsset(const char* name, const char* mode) {
    if (env == nullptr) return nullptr;
    jmethodID method = findStaticMethod(env, classFile, java_host::kOpenFD);
    if (method == nullptr) return nullptr;
    LOCAL_REF<jstring> javaName(env, newJavaString(*this, name));
    if (!javaName) return nullptr;
    LOCAL_REF<jobject> descriptorObject(env, env->CallStaticObjectMethod(classFile, method, javaName.get()));
    if (hostThrew(env, java_host::kOpenFD) || !descriptorObject) return nullptr;
    const int descriptor = readDescriptor(env, descriptorObject.get());
    if (descriptor <= 0) return nullptr;
    jlong offset = 0;
    jlong length = 0;
    if (!readStaticLong(env, classFile, java_host::kOffset, &offset) ||
        !readStaticLong(env, classFile, java_host::kLen, &length) || length <= 0 || offset < 0)
        return nullptr;

    std::vector<unsigned char> asset;
    {
        BORROWED_DESCRIPTOR borrowed(descriptor);
        FILE* stream = borrowed.open(mode ? mode : kDefaultStreamMode);
        if (stream == nullptr) return nullptr;
        if (!seekToRegion(stream, descriptor, offset, length)) return nullptr;
        if (writableDirectory.empty()) return nullptr;
        asset.resize(static_cast<size_t>(length));
        if (std::fread(asset.data(), 1, asset.size(), stream) != asset.size()) return nullptr;
    }

    // No separator is inserted: the writable directory ends with '/'.
    const std::string copyPath = writableDirectory + kCompatibilityFile;
    if (!writeWholeFile(copyPath, asset)) return nullptr;
    return std::fopen(copyPath.c_str(), "rb");
}

int COMMON_JNI::onFailOpenFile(int, const char*, const char*) { return 0; }

int COMMON_JNI::onFailExistFile(int line, const char* file, const char* message) {
    log_util::log_tag_file_and_line(line, file, log_util::TYPE_LOG_ERROR, "%s", message);
    return kFileAbsent;
}

int access_file(const char* name, int) {
    COMMON_JNI* jni = COMMON_JNI::getInstance();
    const char* asked = name ? name : "";
    // Without a JVM nothing is packed away: the file system is the whole truth.
    if (jni->env == nullptr) return access(asked, F_OK) == 0 ? kFilePresent : kFileAbsent;
    return jni->existFileOnAssets(asked);
}

}  // namespace util
