/*
 * Hands each message to one process-wide capture if one is set, otherwise to Android's system log
 * or, on other platforms, to stderr. writeLog looks at the capture for every message, so
 * setLogCapture takes effect from the next one.
 */
#include "core_zeq/platform/log-backend.h"

#include <cstdio>
#include <cstring>
#include <utility>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace log_util {

namespace {

// Built on first use, so code that logs during static initialisation finds it ready.
LogCapture& activeCapture() {
    static LogCapture capture;
    return capture;
}

void writePlatformLog(int priority, const char* tag, const char* text) {
#if defined(__ANDROID__)
    __android_log_print(priority, tag ? tag : "", "%s", text);
#else
    (void)priority;
    // One write per message, so lines from several messages never interleave.
    const size_t length = std::strlen(text);
    // "ready" gets a newline added, while "ready\n" keeps its own and leaves no blank line.
    const bool endsWithNewLine = length > 0 && text[length - 1] == '\n';
    std::fprintf(stderr, "%s %s%s", tag ? tag : "", text, endsWithNewLine ? "" : "\n");
#endif
}

}  // namespace

void writeLog(int priority, const char* tag, const char* text) {
    if (text == nullptr) return;
    const LogCapture& capture = activeCapture();
    if (capture) {
        capture(priority, tag ? tag : "", text);
        return;
    }
    writePlatformLog(priority, tag, text);
}

void setLogCapture(LogCapture capture) { activeCapture() = std::move(capture); }

}  // namespace log_util
