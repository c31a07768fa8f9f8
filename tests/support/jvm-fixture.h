// One embedded JVM per test process, with the Java stand-ins for the host
// (tests/java) on its class path, and helpers that fill the tables those
// stand-ins answer from and read back the calls they received.
//
// The JVM starts on the first jvmEnv() call, never before a test asks, so
// that listing the tests starts nothing. It lives until the process ends, on
// the thread that created it (GoogleTest runs every test on that thread).
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace test_support {

// Package of the stand-in host classes, as cacheJavaClasses takes it.
constexpr const char* kHostPackage = "org/corezeq/host";

// The environment of the test thread; creates the JVM on the first call and
// aborts the process when it cannot (a test must never quietly run without it).
JNIEnv* jvmEnv();

// A global reference to the class at `path` ("org/corezeq/host/..."), kept
// for the life of the process; null (and a test failure) when it is missing.
jclass findClass(const std::string& path);

// Empties every table and the call record, and sets InstanceActivityEngine.run back to true.
void resetJavaHost();

// FileJniEngine's tables.
void setAssetPresent(const std::string& name);
void setAssetCopy(const std::string& name, const std::string& path);
// getBytesImage answers `bytes` and publishes `width` and `height` as they are.
void setImage(const std::string& name, int width, int height, const std::vector<unsigned char>& bytes);
// openFD opens `path`, moves the descriptor to `position` and publishes
// `offset` and `length`. The descriptor stays open, as a host's does.
void setAssetDescriptor(const std::string& name, const std::string& path, long long offset, long long length,
                        long long position = 0);

// AudioManagerJniEngine's answers, by method name; unset answers are false, 0 and 0.0.
void setAudioBoolAnswer(const std::string& method, bool answer);
// The answer of `method` when its key argument reads `key`, ahead of the method-wide
// answer: a path for onLoadAudioJniEngine, a handle for play and the state queries.
void setAudioBoolAnswerFor(const std::string& method, const std::string& key, bool answer);
void setAudioFloatAnswer(const std::string& method, float answer);
void setAudioIntAnswer(const std::string& method, int answer);
// onNewAudioJniEngine hands out `handle`, then the numbers after it.
void setNextAudioHandle(int handle);

// The calls since the last reset, in order, as method(arguments), strings
// quoted: existFileOnAssets("a.png"), onPlayAudioJniEngine(1, true).
std::vector<std::string> recordedCalls();

// InstanceActivityEngine.run.
bool activityRunning();

}  // namespace test_support
