// Logging: levelled messages under a tag, error texts printed once per
// process, GL error draining, message formatting and small text helpers.
// Depends on the log backend (platform/log-backend.h) and on GLES2 for
// the GL error and GL string helpers.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace log_util {

// Level of a message; compared as an 8-bit value, other values print nothing.
enum TYPE_LOG : unsigned char {
    TYPE_LOG_ERROR = 0,
    TYPE_LOG_INFO = 1,
    TYPE_LOG_WARN = 2,
};

// Colour argument of print_colored: 1 error, 2 warning, anything else information.
enum COLOR_TERMINAL : unsigned char {
    COLOR_TERMINAL_INFO = 0,
    COLOR_TERMINAL_ERROR = 1,
    COLOR_TERMINAL_WARN = 2,
};

void log_tag(TYPE_LOG type, const char* tag, const char* format, ...);
int log_tag_file_and_line(int line, const char* file, TYPE_LOG type, const char* format, ...);
bool fail(int line, const char* file, const char* format, ...);
bool onFailed(FILE* stream, const char* file, int line, const char* format, ...);
void print_colored(COLOR_TERMINAL color, const char* format, ...);

void checkGlError(const char* file, int line);
void checkGlError(const char* file, int line, const char* message);
const char* getDescriptionError(unsigned int code);

// Array-new buffer of length + 1 characters holding the formatted text;
// the caller measured `length` beforehand and frees it with delete[].
char* formatNewMessage(unsigned long length, const char* format, va_list args);

void setScriptPrintLine(void (*fn)());

void replaceString(std::string& text, const std::string& from, const std::string& to);
void replaceString(std::string& text, const char* from, const char* to);
void repalceDefaultSeparator(const char* in, std::string& out);
const char* basename(const char* path);

}  // namespace log_util

namespace zeq {
void printGLString(const char* name, unsigned int e);
void printGLStringNewLine(const char* name, unsigned int e, char sep);
}  // namespace zeq
