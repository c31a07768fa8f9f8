// Tests that start a second program (a death test's re-executed child, a
// tool, the desktop host) skip under a user-mode emulator: qemu-user runs the
// test program itself, but the kernel can start another arm64 program only
// through binfmt, which CI machines cannot register. The aarch64 toolchain's
// emulator command sets CORE_ZEQ_UNDER_EMULATOR for every program it runs.
// Depends on GoogleTest only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace test_support {

inline bool underEmulator() {
    const char* flag = std::getenv("CORE_ZEQ_UNDER_EMULATOR");
    return flag != nullptr && std::strcmp(flag, "1") == 0;
}

}  // namespace test_support

// In a test body or SetUp(); `why` says what second program the test starts.
// The empty branch keeps a caller's own else from binding to this if.
#define CORE_ZEQ_SKIP_SECOND_PROGRAM_UNDER_EMULATOR(why)                               \
    if (!::test_support::underEmulator()) {                                             \
    } else                                                                              \
        GTEST_SKIP() << (why)                                                           \
                     << ": under qemu-user the kernel cannot start a second arm64 "     \
                        "program without binfmt"
