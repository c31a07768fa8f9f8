# What the engine links: GLESv2, zlib, stb (image decoding, TrueType) and
# lodepng everywhere, the system log on Android. The JVM is the host's, so only jni.h is needed here, never libjvm.
# zlib, stb and lodepng are private link dependencies; texture.h includes
# <stb/stb_truetype.h> (declarations only) for the glyph quad type.
# Debian ships stb's implementations in libstb; an Android build makes both
# libraries from the same sources with the NDK and finds them the same way.
find_package(ZLIB REQUIRED)
find_library(CORE_ZEQ_STB_LIBRARY NAMES stb REQUIRED)
find_library(CORE_ZEQ_LODEPNG_LIBRARY NAMES lodepng REQUIRED)
find_path(CORE_ZEQ_STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
find_path(CORE_ZEQ_LODEPNG_INCLUDE_DIR lodepng.h REQUIRED)
set(CORE_ZEQ_IMAGE_LIBRARIES ${CORE_ZEQ_STB_LIBRARY} ${CORE_ZEQ_LODEPNG_LIBRARY})
if(ANDROID)
    set(CORE_ZEQ_JNI_INCLUDE_DIRS "")
    set(CORE_ZEQ_PLATFORM_LIBRARIES GLESv2 log ZLIB::ZLIB ${CORE_ZEQ_IMAGE_LIBRARIES})
else()
    # FindJNI searches only a few fixed directories unless JAVA_HOME is
    # known, and Debian's JDK lives in an arch-specific one; the JDK whose
    # javac is on the path is the one we mean.
    if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
        find_program(CORE_ZEQ_JAVAC javac)
        if(CORE_ZEQ_JAVAC)
            file(REAL_PATH ${CORE_ZEQ_JAVAC} javac_path)
            cmake_path(GET javac_path PARENT_PATH java_bin)
            cmake_path(GET java_bin PARENT_PATH JAVA_HOME)
        endif()
    endif()
    find_package(JNI REQUIRED)
    set(CORE_ZEQ_JNI_INCLUDE_DIRS ${JNI_INCLUDE_DIRS})
    find_library(CORE_ZEQ_GLESV2_LIBRARY NAMES GLESv2 REQUIRED)
    find_path(CORE_ZEQ_GLES2_INCLUDE_DIR GLES2/gl2.h REQUIRED)
    set(CORE_ZEQ_PLATFORM_LIBRARIES ${CORE_ZEQ_GLESV2_LIBRARY} ZLIB::ZLIB ${CORE_ZEQ_IMAGE_LIBRARIES})
endif()
