# What the engine links and includes: GLESv2, zlib, stb (image decoding,
# TrueType) and lodepng everywhere, the system log on Android; jni.h only,
# since the JVM is always the host's.
#
# stb and lodepng come from Debian's prebuilt libraries by default. A host
# without them (the NDK) points the build at their sources instead:
#   CORE_ZEQ_STB_FROM_SOURCE      stb's implementations come from our own
#                                 translation unit, src/deps/stb-implementation.c
#   CORE_ZEQ_STB_INCLUDE_DIR      where stb_image.h and stb_truetype.h sit
#   CORE_ZEQ_LODEPNG_SOURCE_DIR   lodepng.cpp and lodepng.h compile from there
# Either way the engine carries the code it uses: programs of ours that call
# stb or lodepng themselves link CORE_ZEQ_STB_LIBRARY / CORE_ZEQ_LODEPNG_LIBRARY,
# which are empty when the engine compiled the sources (it exports them).
#
# Produces: CORE_ZEQ_PLATFORM_LIBRARIES (private links), CORE_ZEQ_DEPS_SOURCES
# (third-party sources compiled into the engine), CORE_ZEQ_PUBLIC_INCLUDE_DIRS
# (what a host needs for the public headers: jni.h and stb_truetype.h, whose
# glyph quad type texture.h uses), CORE_ZEQ_LODEPNG_INCLUDE_DIR and
# CORE_ZEQ_PC_REQUIRES / CORE_ZEQ_PC_LIBS for core_zeq.pc.

# No phone has Debian's libstb; the NDK build compiles stb's sources.
set(CORE_ZEQ_STB_FROM_SOURCE_DEFAULT OFF)
if(ANDROID)
    set(CORE_ZEQ_STB_FROM_SOURCE_DEFAULT ON)
endif()
option(CORE_ZEQ_STB_FROM_SOURCE "Compile stb's implementations into the engine instead of linking libstb"
    ${CORE_ZEQ_STB_FROM_SOURCE_DEFAULT})
set(CORE_ZEQ_LODEPNG_SOURCE_DIR "" CACHE PATH "Directory holding lodepng.cpp and lodepng.h (default: liblodepng)")

find_package(ZLIB REQUIRED)

# Debian keeps stb's headers in a folder of their own; a host's setting wins.
find_path(CORE_ZEQ_STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED
    DOC "Directory holding stb_image.h and stb_truetype.h")
foreach(header stb_image.h stb_truetype.h)
    if(NOT EXISTS ${CORE_ZEQ_STB_INCLUDE_DIR}/${header})
        message(FATAL_ERROR "CORE_ZEQ_STB_INCLUDE_DIR (${CORE_ZEQ_STB_INCLUDE_DIR}) has no ${header}")
    endif()
endforeach()

set(CORE_ZEQ_DEPS_SOURCES "")
set(CORE_ZEQ_PC_REQUIRES "")
set(CORE_ZEQ_PC_LIBS "")
if(CORE_ZEQ_STB_FROM_SOURCE)
    list(APPEND CORE_ZEQ_DEPS_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/deps/stb-implementation.c)
    set(CORE_ZEQ_STB_LIBRARY "")
else()
    find_library(CORE_ZEQ_STB_LIBRARY NAMES stb REQUIRED)
    string(APPEND CORE_ZEQ_PC_REQUIRES " stb")
endif()

if(CORE_ZEQ_LODEPNG_SOURCE_DIR)
    foreach(file lodepng.cpp lodepng.h)
        if(NOT EXISTS ${CORE_ZEQ_LODEPNG_SOURCE_DIR}/${file})
            message(FATAL_ERROR "CORE_ZEQ_LODEPNG_SOURCE_DIR (${CORE_ZEQ_LODEPNG_SOURCE_DIR}) has no ${file}")
        endif()
    endforeach()
    list(APPEND CORE_ZEQ_DEPS_SOURCES ${CORE_ZEQ_LODEPNG_SOURCE_DIR}/lodepng.cpp)
    set(CORE_ZEQ_LODEPNG_INCLUDE_DIR ${CORE_ZEQ_LODEPNG_SOURCE_DIR})
    set(CORE_ZEQ_LODEPNG_LIBRARY "")
else()
    find_library(CORE_ZEQ_LODEPNG_LIBRARY NAMES lodepng REQUIRED)
    find_path(CORE_ZEQ_LODEPNG_INCLUDE_DIR lodepng.h REQUIRED)
    string(APPEND CORE_ZEQ_PC_LIBS " -llodepng")
endif()
set(CORE_ZEQ_IMAGE_LIBRARIES ${CORE_ZEQ_STB_LIBRARY} ${CORE_ZEQ_LODEPNG_LIBRARY})

if(ANDROID)
    # The NDK's sysroot has jni.h, GLESv2, liblog and libz. A cross build
    # whose sysroot lacks jni.h names a JDK's include directories itself with
    # CORE_ZEQ_JNI_INCLUDE_DIR and CORE_ZEQ_JNI_MD_INCLUDE_DIR.
    set(CORE_ZEQ_JNI_INCLUDE_DIRS "")
    foreach(dir ${CORE_ZEQ_JNI_INCLUDE_DIR} ${CORE_ZEQ_JNI_MD_INCLUDE_DIR})
        list(APPEND CORE_ZEQ_JNI_INCLUDE_DIRS ${dir})
    endforeach()
    set(CORE_ZEQ_PLATFORM_LIBRARIES GLESv2 log ZLIB::ZLIB ${CORE_ZEQ_IMAGE_LIBRARIES})
    string(APPEND CORE_ZEQ_PC_LIBS " -lGLESv2 -llog")
    string(APPEND CORE_ZEQ_PC_REQUIRES " zlib")
else()
    # The JDK is the one JAVA_HOME names, else the one whose javac is on the
    # path (Debian's lives in an arch-specific folder no fixed list knows).
    # JAVA_HOME stays set for the programs of ours that start a JVM.
    if(NOT JAVA_HOME AND DEFINED ENV{JAVA_HOME})
        set(JAVA_HOME $ENV{JAVA_HOME})
    endif()
    if(NOT JAVA_HOME)
        find_program(CORE_ZEQ_JAVAC javac)
        if(CORE_ZEQ_JAVAC)
            file(REAL_PATH ${CORE_ZEQ_JAVAC} javac_path)
            cmake_path(GET javac_path PARENT_PATH java_bin)
            cmake_path(GET java_bin PARENT_PATH JAVA_HOME)
        endif()
    endif()
    # The JDK named is taken as it is, even when cross-compiling with a
    # sysroot: its headers need no re-rooting. A host may also set both
    # directories itself.
    if(JAVA_HOME)
        find_path(CORE_ZEQ_JNI_INCLUDE_DIR jni.h PATHS ${JAVA_HOME}/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
        find_path(CORE_ZEQ_JNI_MD_INCLUDE_DIR jni_md.h PATHS ${JAVA_HOME}/include
            PATH_SUFFIXES linux darwin win32 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    endif()
    find_path(CORE_ZEQ_JNI_INCLUDE_DIR jni.h REQUIRED)
    find_path(CORE_ZEQ_JNI_MD_INCLUDE_DIR jni_md.h PATHS ${CORE_ZEQ_JNI_INCLUDE_DIR}
        PATH_SUFFIXES linux darwin win32 REQUIRED)
    set(CORE_ZEQ_JNI_INCLUDE_DIRS ${CORE_ZEQ_JNI_INCLUDE_DIR} ${CORE_ZEQ_JNI_MD_INCLUDE_DIR})
    list(REMOVE_DUPLICATES CORE_ZEQ_JNI_INCLUDE_DIRS)
    # Programs of ours that start a JVM (the tests, the desktop host's --jvm)
    # use its library where there is one; the engine never links it.
    if(JAVA_HOME)
        find_library(JAVA_JVM_LIBRARY NAMES jvm PATHS ${JAVA_HOME}/lib/server ${JAVA_HOME}/lib
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    endif()

    find_library(CORE_ZEQ_GLESV2_LIBRARY NAMES GLESv2 REQUIRED)
    find_path(CORE_ZEQ_GLES2_INCLUDE_DIR GLES2/gl2.h REQUIRED)
    set(CORE_ZEQ_PLATFORM_LIBRARIES ${CORE_ZEQ_GLESV2_LIBRARY} ZLIB::ZLIB ${CORE_ZEQ_IMAGE_LIBRARIES})
    string(APPEND CORE_ZEQ_PC_REQUIRES " glesv2 zlib")
endif()

set(CORE_ZEQ_PUBLIC_INCLUDE_DIRS ${CORE_ZEQ_JNI_INCLUDE_DIRS} ${CORE_ZEQ_STB_INCLUDE_DIR})
