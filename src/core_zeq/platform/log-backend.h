// Log backend: the one place the engine's messages leave the process.
// On Android it is the system log; elsewhere one line per message on stderr,
// which tests (and tools) can redirect to a capture of their own.
#pragma once

#include <functional>

namespace log_util {

// Android log priorities the engine writes with.
enum LOG_PRIORITY : int {
    LOG_PRIORITY_DEBUG = 3,  // warnings go out at debug priority
    LOG_PRIORITY_INFO = 4,
    LOG_PRIORITY_ERROR = 6,
};

using LogCapture = std::function<void(int priority, const char* tag, const char* text)>;

// Writes `text` under `tag` with `priority`. Null texts write nothing.
void writeLog(int priority, const char* tag, const char* text);

// Sends every later message to `capture` instead of the platform log;
// an empty capture restores the platform log.
void setLogCapture(LogCapture capture);

}  // namespace log_util
