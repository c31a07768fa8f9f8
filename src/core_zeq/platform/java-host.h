// The Java host: the five classes (in the package the host names) whose
// static methods and fields the engine calls through JNI, with their
// signatures. The bridge (common-jni.h) and the audio classes look these up.
#pragma once

namespace util::java_host {

// Classes, looked up as "<package path>/<class name>".
inline constexpr const char* kClassFile = "FileJniEngine";
inline constexpr const char* kClassDoCommands = "DoCommandsJniEngine";
inline constexpr const char* kClassKeyCode = "KeyCodeJniEngine";
inline constexpr const char* kClassInstanceActivity = "InstanceActivityEngine";
inline constexpr const char* kClassAudioManager = "AudioManagerJniEngine";

struct MEMBER {
    const char* name;
    const char* signature;
};

// FileJniEngine
inline constexpr MEMBER kAddPath{"addPath", "(Ljava/lang/String;)V"};
inline constexpr MEMBER kExistFileOnAssets{"existFileOnAssets", "(Ljava/lang/String;)Z"};
inline constexpr MEMBER kCopyFileFromAsset{"copyFileFromAsset",
                                           "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"};
inline constexpr MEMBER kGetBytesImage{"getBytesImage", "(Ljava/lang/String;)[B"};
inline constexpr MEMBER kWidthImage{"widthImage", "I"};
inline constexpr MEMBER kHeightImage{"heightImage", "I"};
inline constexpr MEMBER kOpenFD{"openFD", "(Ljava/lang/String;)Ljava/io/FileDescriptor;"};
inline constexpr MEMBER kOffset{"offset", "J"};
inline constexpr MEMBER kLen{"len", "J"};
inline constexpr const char* kClassFileDescriptor = "java/io/FileDescriptor";
inline constexpr MEMBER kDescriptor{"descriptor", "I"};
// Android's java.io.FileDescriptor keeps its number in "descriptor"; a desktop
// JVM (OpenJDK) names the same field "fd", so a host on one still works.
inline constexpr MEMBER kDescriptorOpenJdk{"fd", "I"};

// InstanceActivityEngine
inline constexpr MEMBER kRun{"run", "Z"};

// AudioManagerJniEngine; every method but the first takes the sound's handle first.
inline constexpr MEMBER kOnNewAudio{"onNewAudioJniEngine", "()I"};
inline constexpr MEMBER kOnLoadAudio{"onLoadAudioJniEngine", "(ILjava/lang/String;ZZ)Z"};
inline constexpr MEMBER kOnPlayAudio{"onPlayAudioJniEngine", "(IZ)Z"};
inline constexpr MEMBER kOnPauseAudio{"onPauseAudioJniEngine", "(I)V"};
inline constexpr MEMBER kOnResumeAudio{"onResumeAudioJniEngine", "(I)V"};
inline constexpr MEMBER kOnStopAudio{"onStopAudioJniEngine", "(I)V"};
inline constexpr MEMBER kOnResetAudio{"onResetAudioJniEngine", "(I)V"};
inline constexpr MEMBER kOnDestroyAudio{"onDestroyAudioJniEngine", "(I)V"};
inline constexpr MEMBER kOnIsPlayingAudio{"onIsPlayingAudioJniEngine", "(I)Z"};
inline constexpr MEMBER kOnIsPausedAudio{"onIsPausedAudioJniEngine", "(I)Z"};
inline constexpr MEMBER kOnSetVolumeAudio{"onSetVolumeAudioJniEngine", "(IF)V"};
inline constexpr MEMBER kOnSetPanAudio{"onSetPanAudioJniEngine", "(IF)V"};
inline constexpr MEMBER kOnSetPitchAudio{"onSetPitchAudioJniEngine", "(IF)V"};
inline constexpr MEMBER kOnGetVolumeAudio{"onGetVolumeAudioJniEngine", "(I)F"};
inline constexpr MEMBER kOnGetPanAudio{"onGetPanAudioJniEngine", "(I)F"};
inline constexpr MEMBER kOnGetPitchAudio{"onGetPitchAudioJniEngine", "(I)F"};
inline constexpr MEMBER kOnGetLengthAudio{"onGetLengthAudioJniEngine", "(I)I"};
inline constexpr MEMBER kOnSetPositionAudio{"onSetPositionAudioJniEngine", "(II)V"};

}  // namespace util::java_host
