// The Java bridge: holds the JNI environment of the engine's thread, caches
// the host's Java classes and offers the services the Java side gives for
// files packed inside the application (existence, copies to the file system,
// streams through a file descriptor, decoded images) and for quitting.
//
// A host without a JVM (the desktop host, tools, most tests) leaves `env`
// null: access_file then answers from the file system, copyFileFromAsset
// hands back its path, and every other call returns its failure value.
#pragma once

#include <jni.h>

#include <cstdio>
#include <string>

namespace util {

class COMMON_JNI {
public:
    static constexpr int kPathCapacity = 255;
    static constexpr int kSafeStringSlots = 10;

    JNIEnv* env = nullptr;
    std::string writableDirectory;
    std::string hostPath;
    jclass classFile = nullptr;
    jclass classDoCommands = nullptr;
    jclass classKeyCode = nullptr;
    jclass classInstanceActivity = nullptr;
    jclass classAudioManager = nullptr;
    char classPath[kPathCapacity] = {0};
    char packagePath[kPathCapacity] = {0};
    std::string strToDelete;
    std::string lsSafeString[kSafeStringSlots];
    int indexSafeString = 0;

    static COMMON_JNI* instanceComunJni;

    static COMMON_JNI* getInstance();
    static void release();

    jclass cacheJavaClasses(const char* packagePath);
    jclass getClass(const char* name);
    const char* get_safe_string_utf(const char* text);
    const char* getStrToDelete(const char* text);
    void addPathDroid(const char* path);
    int existFileOnAssets(const char* name);
    const char* copyFileFromAsset(const char* path, const char* mode);
    unsigned char* getImageDataFromDroid(const char* name, int* width, int* height);
    FILE* fopenAsset(const char* name, const char* mode);
    int onFailOpenFile(int line, const char* file, const char* message);
    int onFailExistFile(int line, const char* file, const char* message);
};

int access_file(const char* name, int mode);

}  // namespace util
