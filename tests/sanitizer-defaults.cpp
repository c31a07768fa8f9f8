// LeakSanitizer follows the dynamic thread-local storage of libraries
// through its __tls_get_addr interceptor; with Mesa's driver loaded by EGL
// and a context made more than once, the runtime of this toolchain (GCC 12
// on glibc 2.36) reads a stale block there and crashes at the end-of-process
// check, depending on the memory layout (the same test passed or crashed
// with the path it was started by). Every program that links the test
// support compiles this file, so they all get this default (ASAN_OPTIONS
// still wins).
// Leaks are still checked; only that storage is not scanned.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
