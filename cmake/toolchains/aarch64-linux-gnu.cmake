# Cross-builds for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu and
# runs what it builds under qemu-user (qemu-user-static).
#
# The C and C++ runtimes come with the cross compiler (/usr/aarch64-linux-gnu).
# Every other arm64 library is unpacked by `scripts/install-deps aarch64` into
# a folder of its own, CORE_ZEQ_ARM64_SYSROOT (environment or cache variable;
# default ~/.cache/core_zeq/arm64-sysroot), laid out as Debian lays out an
# arm64 system.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CORE_ZEQ_CROSS_TRIPLE aarch64-linux-gnu)
set(CORE_ZEQ_CROSS_RUNTIME /usr/${CORE_ZEQ_CROSS_TRIPLE})
if(DEFINED ENV{CORE_ZEQ_ARM64_SYSROOT})
    set(CORE_ZEQ_ARM64_SYSROOT $ENV{CORE_ZEQ_ARM64_SYSROOT})
elseif(NOT CORE_ZEQ_ARM64_SYSROOT)
    if(DEFINED ENV{XDG_CACHE_HOME})
        set(CORE_ZEQ_ARM64_SYSROOT $ENV{XDG_CACHE_HOME}/core_zeq/arm64-sysroot)
    else()
        set(CORE_ZEQ_ARM64_SYSROOT $ENV{HOME}/.cache/core_zeq/arm64-sysroot)
    endif()
endif()
if(NOT EXISTS ${CORE_ZEQ_ARM64_SYSROOT}/usr/include)
    message(FATAL_ERROR "no arm64 libraries in ${CORE_ZEQ_ARM64_SYSROOT}: run scripts/install-deps aarch64")
endif()
# try_compile projects read this file again and must see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORE_ZEQ_ARM64_SYSROOT)

set(CMAKE_C_COMPILER ${CORE_ZEQ_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CORE_ZEQ_CROSS_TRIPLE}-g++)

# Libraries, headers and packages only from the arm64 folders; programs
# (javac, the host's tools) from the host.
set(CMAKE_FIND_ROOT_PATH ${CORE_ZEQ_ARM64_SYSROOT} ${CORE_ZEQ_CROSS_RUNTIME})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE ${CORE_ZEQ_CROSS_TRIPLE})

# The arm64 JDK gives jni.h and libjvm; the host's runs javac and jar.
set(JAVA_HOME ${CORE_ZEQ_ARM64_SYSROOT}/usr/lib/jvm/java-17-openjdk-arm64)
foreach(tool java javac jar javadoc)
    string(TOUPPER ${tool} tool_variable)
    find_program(Java_${tool_variable}_EXECUTABLE ${tool} REQUIRED)
endforeach()

# The engine includes its dependencies' headers by their usual paths
# (<GLES2/gl2.h>, <zlib.h>), which on Debian sit where the compiler always
# looks; here they sit in the unpacked folder.
set(arm64_include ${CORE_ZEQ_ARM64_SYSROOT}/usr/include)
# With -DANDROID=ON this compiler checks the build's Android branch. The NDK's
# system headers hold jni.h; here the arm64 JDK's do.
if(ANDROID)
    list(APPEND arm64_include ${JAVA_HOME}/include ${JAVA_HOME}/include/linux)
endif()
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${arm64_include})
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${arm64_include})
# Libraries named bare (GLESv2 and log on Android) are searched there too,
# and the linker must find the libraries those libraries need (libEGL needs
# libGLdispatch) to check that every symbol resolves.
set(arm64_libraries
    ${CORE_ZEQ_ARM64_SYSROOT}/lib/${CORE_ZEQ_CROSS_TRIPLE}
    ${CORE_ZEQ_ARM64_SYSROOT}/usr/lib/${CORE_ZEQ_CROSS_TRIPLE}
    ${CORE_ZEQ_ARM64_SYSROOT}/usr/lib/${CORE_ZEQ_CROSS_TRIPLE}/android)
list(JOIN arm64_libraries ":" arm64_library_path)
list(TRANSFORM arm64_libraries PREPEND -L OUTPUT_VARIABLE arm64_library_flags)
list(JOIN arm64_library_flags " " arm64_library_flags)
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "${arm64_library_flags} -Wl,-rpath-link,${arm64_library_path}")
endforeach()

# ctest, and gtest_discover_tests at build time, run the test programs through
# qemu: its loader and C++ runtime from the cross compiler's folder, every
# other library from the unpacked one. CORE_ZEQ_UNDER_EMULATOR tells tests
# that start a second program that they cannot: without binfmt the kernel
# cannot run an arm64 program, and CI cannot register binfmt.
find_program(CORE_ZEQ_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
# glvnd and Mesa look for their vendor file and drivers at fixed system paths,
# which qemu would look up under the cross compiler's folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CORE_ZEQ_QEMU_AARCH64}
    -L ${CORE_ZEQ_CROSS_RUNTIME}
    -E LD_LIBRARY_PATH=${arm64_library_path}
    -E __EGL_VENDOR_LIBRARY_DIRS=${CORE_ZEQ_ARM64_SYSROOT}/usr/share/glvnd/egl_vendor.d
    -E LIBGL_DRIVERS_PATH=${CORE_ZEQ_ARM64_SYSROOT}/usr/lib/${CORE_ZEQ_CROSS_TRIPLE}/dri
    -E CORE_ZEQ_UNDER_EMULATOR=1)
