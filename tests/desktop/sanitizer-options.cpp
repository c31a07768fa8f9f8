// The stretches whose leaks are not checked. The sanitizer defaults every
// test program shares are in tests/sanitizer-defaults.cpp.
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
