// AddressSanitizer's defaults for this program (ASAN_OPTIONS still wins),
// and the stretches whose leaks are not checked.
// LeakSanitizer follows the dynamic thread-local storage of libraries
// through its __tls_get_addr interceptor; with Mesa's driver loaded by EGL
// and a context made twice, the runtime of this toolchain (GCC 12 on glibc
// 2.36) reads a stale block there and crashes at the end-of-process check,
// depending on the memory layout (a test passed when started as
// ./test_desktop crashed when started by its full path). Leaks are still
// checked; only that storage is not scanned.
#if defined(__SANITIZE_ADDRESS__)
#define CORE_ZEQ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORE_ZEQ_ASAN 1
#endif
#endif

#include "sanitizer-options.h"

#ifdef CORE_ZEQ_ASAN
#include <sanitizer/lsan_interface.h>

extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace desktop_test {

#ifdef CORE_ZEQ_ASAN
LEAKS_NOT_CHECKED::LEAKS_NOT_CHECKED() { __lsan_disable(); }
LEAKS_NOT_CHECKED::~LEAKS_NOT_CHECKED() { __lsan_enable(); }
#else
LEAKS_NOT_CHECKED::LEAKS_NOT_CHECKED() = default;
LEAKS_NOT_CHECKED::~LEAKS_NOT_CHECKED() = default;
#endif

}  // namespace desktop_test
