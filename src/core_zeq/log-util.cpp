/*
 * Turns printf-style calls into finished text and passes it to the log backend with a priority and
 * a tag. Messages that carry a file and line are formatted first, then go through log_tag again to
 * gain their location header. Errors and GL error codes are remembered for the life of the process
 * so that repeats stay quiet. The GL helpers need a current context on the calling thread; the
 * text helpers at the end also serve to shorten the logged paths.
 */
#include "core_zeq/log-util.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "core_zeq/platform/log-backend.h"

namespace log_util {

namespace {

// Run before the message of fail, onFailed or a newly reported GL error is written; plain log_tag
// calls do not run it.
void (*onScriptPrintLine)() = nullptr;

// Measures, allocates and formats; the result owns the text.
std::unique_ptr<char[]> formatMessage(const char* format, va_list args) {
    if (format == nullptr) format = "";
    va_list measure;
    // Formatting consumes a va_list, so the measuring pass works on a copy and leaves args fresh
    // for the second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length means the text could not be formatted; an empty string is returned so that
    // callers never hold null.
    if (length < 0) return std::unique_ptr<char[]>(new char[1]{0});
    return std::unique_ptr<char[]>(formatNewMessage(static_cast<unsigned long>(length), format, args));
}

std::map<std::string, bool>& errorList() {
    // Never freed, so errors can still be logged while other static objects are being destroyed at
    // exit.
    static auto* list = new std::map<std::string, bool>();
    return *list;
}

void runScriptPrintLine() {
    if (onScriptPrintLine) onScriptPrintLine();
}

// Null for a value outside the enum, which log_tag_file_and_line takes as the signal to print
// nothing.
const char* tagOfLevel(TYPE_LOG type) {
    switch (type) {
        case TYPE_LOG_WARN: return "WARN";
        case TYPE_LOG_INFO: return "INFO";
        case TYPE_LOG_ERROR: return "ERROR";
    }
    return nullptr;
}

// Writes an already formatted message at `type`; errors print once per text.
void writeAtLevel(TYPE_LOG type, const char* tag, const char* message) {
    switch (type) {
        case TYPE_LOG_WARN: writeLog(LOG_PRIORITY_DEBUG, tag, message); return;
        case TYPE_LOG_INFO: writeLog(LOG_PRIORITY_INFO, tag, message); return;
        case TYPE_LOG_ERROR: {
            // A new text is inserted as false, so it is written once and then marked. The tag is
            // not part of the key, but a file and line header is: the same failure at another line
            // prints again.
            bool& printed = errorList()[message];
            if (!printed) writeLog(LOG_PRIORITY_ERROR, tag, message);
            printed = true;
            return;
        }
    }
}

void logWithFileAndLine(TYPE_LOG type, const char* tag, const char* file, int line, const char* message) {
    // The message travels as a %s argument, so percent signs in it are not read as conversions.
    log_tag(type, tag, "File[%s] line[%d]\n%s\n", basename(file), line, message);
}

void drainGlErrors(std::vector<unsigned int>& reported, const char* file, int line, const char* message,
                   bool withMessage) {
    // GL can hold several error flags and each call clears one, so the loop runs until none is
    // left. Codes already reported are cleared too, just not logged.
    for (GLenum code = glGetError(); code != GL_NO_ERROR; code = glGetError()) {
        if (std::find(reported.begin(), reported.end(), code) != reported.end()) continue;
        reported.push_back(code);
        const char* description = getDescriptionError(code);
        runScriptPrintLine();
        if (withMessage)
            log_tag(TYPE_LOG_INFO, "INFO", "File [%s] Line[%d] %s()\n%s", basename(file), line,
                    message ? message : "[message]", description);
        else
            log_tag(TYPE_LOG_INFO, "INFO", "\nFile [%s] Line[%d] \n%s", basename(file), line, description);
    }
}

}  // namespace

char* formatNewMessage(unsigned long length, const char* format, va_list args) {
    char* buffer = new char[length + 1];
    std::vsnprintf(buffer, length + 1, format ? format : "", args);
    // Keeps the buffer terminated even if the formatting call fails.
    buffer[length] = 0;
    return buffer;
}

void log_tag(TYPE_LOG type, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::unique_ptr<char[]> message = formatMessage(format, args);
    va_end(args);
    writeAtLevel(type, tag, message.get());
}

int log_tag_file_and_line(int line, const char* file, TYPE_LOG type, const char* format, ...) {
    const char* tag = tagOfLevel(type);
    if (tag == nullptr) return 0;
    va_list args;
    va_start(args, format);
    std::unique_ptr<char[]> message = formatMessage(format, args);
    va_end(args);
    logWithFileAndLine(type, tag, file, line, message.get());
    return 0;
}

// Always false, so a caller can log and return in one statement. A repeat of the same text from
// the same place still runs the script hook but is not printed again.
bool fail(int line, const char* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::unique_ptr<char[]> message = formatMessage(format, args);
    va_end(args);
    runScriptPrintLine();
    logWithFileAndLine(TYPE_LOG_ERROR, "ERROR", file, line, message.get());
    return false;
}

// Works as fail does, then closes the stream if there is one; the caller must not use or close it
// afterwards.
bool onFailed(FILE* stream, const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::unique_ptr<char[]> message = formatMessage(format, args);
    va_end(args);
    runScriptPrintLine();
    logWithFileAndLine(TYPE_LOG_ERROR, "ERROR", file, line, message.get());
    if (stream) std::fclose(stream);
    return false;
}

void print_colored(COLOR_TERMINAL color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::unique_ptr<char[]> message = formatMessage(format, args);
    va_end(args);
    switch (color) {
        case COLOR_TERMINAL_ERROR: log_tag(TYPE_LOG_ERROR, "ERROR", "%s", message.get()); return;
        case COLOR_TERMINAL_WARN: log_tag(TYPE_LOG_WARN, "WARN", "%s", message.get()); return;
        default: log_tag(TYPE_LOG_INFO, "INFO", "%s", message.get()); return;
    }
}

// Each overload keeps its own list of codes it has reported.
void checkGlError(const char* file, int line) {
    // One entry per code, whatever the place: a second GL_INVALID_ENUM from another line is
    // cleared without a message.
    static auto* reported = new std::vector<unsigned int>();
    drainGlErrors(*reported, file, line, nullptr, false);
}

void checkGlError(const char* file, int line, const char* message) {
    // Separate from the other overload's list, so a code can be logged once by each.
    static auto* reported = new std::vector<unsigned int>();
    drainGlErrors(*reported, file, line, message, true);
}

const char* getDescriptionError(unsigned int code) {
    // Shared by all unknown codes: the returned text lasts until the next unknown code overwrites
    // it. Known codes return literals. Code 0x507 would read decimal 1287.
    static char errStr[255];
    switch (code) {
        case GL_INVALID_ENUM:
            return "\nAn unacceptable value is specified for an enumerated argument.\nThe offending command is "
                   "ignored\nand has no other side effect than to set the error flag.\n";
        case GL_INVALID_VALUE:
            return "\nA numeric argument is out of range.\nThe offending command is ignored\nand has no other "
                   "side effect than to set the error flag.\n";
        case GL_INVALID_OPERATION:
            return "\nThe specified operation is not allowed in the current state.\nThe offending command is "
                   "ignored\nand has no other side effect than to set the error flag.\n";
        case GL_OUT_OF_MEMORY:
            return "\nThere is not enough memory left to execute the command.\nThe state of the GL is "
                   "undefined,\nexcept for the state of the error flags,\nafter this error is recorded.\n";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "\nThe framebuffer object is not complete. The offending command\nis ignored and has no "
                   "other side effect than to set the error flag.\n";
        default:
            std::snprintf(errStr, sizeof(errStr), "Unknown error gl: decimal:[%d] hexadecimal [0x%x] ",
                          static_cast<int>(code), code);
            return errStr;
    }
}

// Null switches the hook off.
void setScriptPrintLine(void (*fn)()) { onScriptPrintLine = fn; }

// Searching resumes after each match in the untouched source, so inserted text is never matched
// again: "a" to "aa" turns "aba" into "aabaa" and ends. The text changes only at the final swap,
// so either pattern may be the text itself.
void replaceString(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would match everywhere; the text is left as it is.
    if (from.empty()) return;
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        result.append(text, start, found - start);
        result.append(to);
        start = found + from.size();
    }
    result.append(text, start, std::string::npos);
    text.swap(result);
}

// A null `from` leaves the text unchanged; a null `to` deletes every match.
void replaceString(std::string& text, const char* from, const char* to) {
    replaceString(text, std::string(from ? from : ""), std::string(to ? to : ""));
}

// Swaps one character for one, so positions stay the same, which basename relies on. A null input
// leaves `out` as it was.
void repalceDefaultSeparator(const char* in, std::string& out) {
    if (in == nullptr) return;
    out = in;
    std::replace(out.begin(), out.end(), '\\', '/');
}

// Returns a pointer into `path`, not a copy, so it lives only as long as the caller's string. The
// separator is found in a normalised copy and its index applied to the original.
const char* basename(const char* path) {
    if (path == nullptr) return "nullptr";
    std::string normalized;
    repalceDefaultSeparator(path, normalized);
    const size_t lastSeparator = normalized.rfind('/');
    if (lastSeparator == std::string::npos) return path;
    // A path that ends in a separator yields just that separator: "a/b/" gives "/".
    if (lastSeparator + 1 == normalized.size()) return path + lastSeparator;
    return path + lastSeparator + 1;
}

}  // namespace log_util

namespace zeq {

void printGLString(const char* name, unsigned int e) {
    const GLubyte* text = glGetString(e);
    log_util::log_tag(log_util::TYPE_LOG_INFO, "INFO", "\nGL %s = %s\n", name,
                      text ? reinterpret_cast<const char*>(text) : "(null)");
}

void printGLStringNewLine(const char* name, unsigned int e, char sep) {
    log_util::log_tag(log_util::TYPE_LOG_INFO, "INFO", "\n%s", name);
    // The name is already logged by now, so it stands alone when GL has no string to give.
    const GLubyte* raw = glGetString(e);
    if (raw == nullptr) return;
    const std::string text(reinterpret_cast<const char*>(raw));
    size_t start = 0;
    // Doubled separators log an empty piece, but a trailing one adds nothing: with a space as
    // separator, "a b " gives "a" and "b", then start equals the size and the loop ends.
    while (start < text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        log_util::log_tag(log_util::TYPE_LOG_INFO, "INFO", "\n%s", text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

}  // namespace zeq
