// Sounds played by the Java host. Depends on JNI, the Java bridge (for the
// environment, the host's class and Java strings), the host's names and
// signatures (java-host.h), logging and the base-name helper of file-util.
//
// Each operation passes its own line to the lookup, so that a missing method
// is reported where the operation is, and each operation's message is its
// own (an error text prints only once per process).
#include "core_zeq/audio.h"

#include <jni.h>

#include <initializer_list>
#include <optional>

#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/platform/java-host.h"

namespace zeq {

namespace {

namespace java_host = util::java_host;
using ARGUMENTS = std::initializer_list<jvalue>;

constexpr const char* kMethodNotFound = "method not found:";
constexpr const char* kErrorOnCall = "error on call ";
constexpr const char* kNewStringUtf = "NewStringUTF";
constexpr const char* kHostThrew = "exception cleared, thrown by";
constexpr const char* kNoFileName = "no file name given to";
constexpr const char* kLoadRefused = "host could not load sound";
constexpr int kNoHandle = -1;
constexpr float kNoFloatAnswer = 0;
constexpr int kNoIntAnswer = 0;

// One static method of the host's audio class, as found for one call. The
// bridge is only read, never created: a sound that outlives it (or a host
// with no JVM) simply finds no method.
struct HOST_METHOD {
    JNIEnv* env = nullptr;
    jclass owner = nullptr;
    jmethodID method = nullptr;
};

HOST_METHOD findHostMethod(const java_host::MEMBER& member) {
    HOST_METHOD host;
    const util::COMMON_JNI* jni = util::COMMON_JNI::instanceComunJni;
    if (jni == nullptr || jni->env == nullptr || jni->classAudioManager == nullptr) return host;
    host.env = jni->env;
    host.owner = jni->classAudioManager;
    host.method = host.env->GetStaticMethodID(host.owner, member.name, member.signature);
    // A missing method raises NoSuchMethodError; any later JNI call with it
    // pending would be undefined behaviour.
    if (host.env->ExceptionCheck()) {
        host.env->ExceptionClear();
        host.method = nullptr;
    }
    return host;
}

jvalue intValue(int value) {
    jvalue result{};
    result.i = value;
    return result;
}

jvalue floatValue(float value) {
    jvalue result{};
    result.f = value;
    return result;
}

jvalue boolValue(bool value) {
    jvalue result{};
    result.z = value ? JNI_TRUE : JNI_FALSE;
    return result;
}

jvalue objectValue(jobject value) {
    jvalue result{};
    result.l = value;
    return result;
}

// Calls a method already found; no answer when the host threw (cleared and logged).
template <typename T, typename INVOKE>
std::optional<T> invokeHost(AUDIO& audio, const HOST_METHOD& host, const java_host::MEMBER& member, int line,
                            ARGUMENTS arguments, INVOKE invoke) {
    const T answer = invoke(host, arguments.begin());
    if (host.env->ExceptionCheck()) {
        host.env->ExceptionClear();
        audio.log(kHostThrew, member.name, line);
        return std::nullopt;
    }
    return answer;
}

// Finds and calls a method; no answer when the host lacks it (logged with `line`) or threw.
template <typename T, typename INVOKE>
std::optional<T> callHost(AUDIO& audio, const java_host::MEMBER& member, int line, ARGUMENTS arguments,
                          INVOKE invoke) {
    const HOST_METHOD host = findHostMethod(member);
    if (host.method == nullptr) {
        audio.log(kMethodNotFound, member.name, line);
        return std::nullopt;
    }
    return invokeHost<T>(audio, host, member, line, arguments, invoke);
}

bool invokeBool(const HOST_METHOD& host, const jvalue* arguments) {
    return host.env->CallStaticBooleanMethodA(host.owner, host.method, arguments) == JNI_TRUE;
}

// A void method answers "reached".
bool invokeVoid(const HOST_METHOD& host, const jvalue* arguments) {
    host.env->CallStaticVoidMethodA(host.owner, host.method, arguments);
    return true;
}

float invokeFloat(const HOST_METHOD& host, const jvalue* arguments) {
    return host.env->CallStaticFloatMethodA(host.owner, host.method, arguments);
}

int invokeInt(const HOST_METHOD& host, const jvalue* arguments) {
    return host.env->CallStaticIntMethodA(host.owner, host.method, arguments);
}

std::optional<bool> callBool(AUDIO& audio, const java_host::MEMBER& member, int line, ARGUMENTS arguments) {
    return callHost<bool>(audio, member, line, arguments, invokeBool);
}

bool callVoid(AUDIO& audio, const java_host::MEMBER& member, int line, ARGUMENTS arguments) {
    return callHost<bool>(audio, member, line, arguments, invokeVoid).value_or(false);
}

float callFloat(AUDIO& audio, const java_host::MEMBER& member, int line) {
    return callHost<float>(audio, member, line, {intValue(audio.idAudio)}, invokeFloat).value_or(kNoFloatAnswer);
}

}  // namespace

AUDIO::AUDIO(int idScene) : AUDIO_INTERFACE(idScene) {
    if (!onNew_AudioJniEngine(&idAudio)) idAudio = kNoHandle;
}

AUDIO::~AUDIO() {
    // Silent when the host cannot free it: there is nothing left to do about it.
    const HOST_METHOD host = findHostMethod(java_host::kOnDestroyAudio);
    if (host.method != nullptr) {
        const jvalue handle = intValue(idAudio);
        host.env->CallStaticVoidMethodA(host.owner, host.method, &handle);
        if (host.env->ExceptionCheck()) host.env->ExceptionClear();
    }
    fileName.clear();
}

bool AUDIO::onNew_AudioJniEngine(int* out) {
    const std::optional<int> handle = callHost<int>(*this, java_host::kOnNewAudio, __LINE__, {}, invokeInt);
    if (!handle || out == nullptr) return false;
    *out = *handle;
    return true;
}

bool AUDIO::load(const char* name, bool flag1, bool flag2) {
    if (name == nullptr) return log(kNoFileName, "AUDIO::load", __LINE__);
    if (isLoaded()) return true;
    const HOST_METHOD host = findHostMethod(java_host::kOnLoadAudio);
    if (host.method == nullptr) return log(kMethodNotFound, java_host::kOnLoadAudio.name, __LINE__);
    JNIEnv* env = host.env;
    jstring path = env->NewStringUTF(util::COMMON_JNI::instanceComunJni->get_safe_string_utf(name));
    if (env->ExceptionCheck() || path == nullptr) {
        env->ExceptionClear();
        return log(kErrorOnCall, kNewStringUtf, __LINE__);
    }
    const bool loaded = invokeHost<bool>(*this, host, java_host::kOnLoadAudio, __LINE__,
                                         {intValue(idAudio), objectValue(path), boolValue(flag1), boolValue(flag2)},
                                         invokeBool)
                            .value_or(false);
    env->DeleteLocalRef(path);
    // Only a sound the host holds counts as loaded: otherwise a retry would
    // be answered "loaded" without the host ever having the file.
    if (!loaded) return log(kLoadRefused, name, __LINE__);
    fileName = util::getBaseName(name);
    return true;
}

bool AUDIO::play(bool flag) {
    const std::optional<bool> answer = callBool(*this, java_host::kOnPlayAudio, __LINE__,
                                                {intValue(idAudio), boolValue(flag)});
    // The host was asked to play: the next query corrects the flag if it did not.
    if (answer) playing = true;
    return answer.value_or(false);
}

// A paused sound answers "not playing" to the host query, so pausing it
// again clears `playing` and a later resume leaves it paused: that is how
// sounds the game had paused stay paused across a pause of the whole game.
bool AUDIO::pause() {
    if (!playing) return false;
    playing = callBool(*this, java_host::kOnIsPlayingAudio, __LINE__, {intValue(idAudio)}).value_or(false);
    if (!playing) return false;
    return callVoid(*this, java_host::kOnPauseAudio, __LINE__, {intValue(idAudio)});
}

bool AUDIO::resume() {
    if (!playing) return false;
    return callVoid(*this, java_host::kOnResumeAudio, __LINE__, {intValue(idAudio)});
}

bool AUDIO::isPlaying() {
    if (!playing) return false;
    playing = callBool(*this, java_host::kOnIsPlayingAudio, __LINE__, {intValue(idAudio)}).value_or(false);
    return playing;
}

bool AUDIO::stop() {
    playing = false;
    return callVoid(*this, java_host::kOnStopAudio, __LINE__, {intValue(idAudio)});
}

bool AUDIO::reset() { return callVoid(*this, java_host::kOnResetAudio, __LINE__, {intValue(idAudio)}); }

bool AUDIO::isPaused() {
    return callBool(*this, java_host::kOnIsPausedAudio, __LINE__, {intValue(idAudio)}).value_or(false);
}

bool AUDIO::setVolume(float volume) {
    return callVoid(*this, java_host::kOnSetVolumeAudio, __LINE__, {intValue(idAudio), floatValue(volume)});
}

bool AUDIO::setPan(float pan) {
    return callVoid(*this, java_host::kOnSetPanAudio, __LINE__, {intValue(idAudio), floatValue(pan)});
}

bool AUDIO::setPitch(float pitch) {
    return callVoid(*this, java_host::kOnSetPitchAudio, __LINE__, {intValue(idAudio), floatValue(pitch)});
}

float AUDIO::getVolume() { return callFloat(*this, java_host::kOnGetVolumeAudio, __LINE__); }

float AUDIO::getPan() { return callFloat(*this, java_host::kOnGetPanAudio, __LINE__); }

float AUDIO::getPitch() { return callFloat(*this, java_host::kOnGetPitchAudio, __LINE__); }

int AUDIO::getLength() {
    return callHost<int>(*this, java_host::kOnGetLengthAudio, __LINE__, {intValue(idAudio)}, invokeInt)
        .value_or(kNoIntAnswer);
}

bool AUDIO::setPosition(int position) {
    return callVoid(*this, java_host::kOnSetPositionAudio, __LINE__, {intValue(idAudio), intValue(position)});
}

bool AUDIO::log(const char* what, const char* name, int line) {
    log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "%s %s \nFile:[%s] line:[%d]", what, name, __FILE__, line);
    return false;
}

}  // namespace zeq
