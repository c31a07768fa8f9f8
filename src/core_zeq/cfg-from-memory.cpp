/*
 * Turns text made of "key = value" lines into a string map and answers typed lookups from it. Each
 * line loses its comment, is skipped when blank, and is validated before it is split, so the
 * splitting helpers can count on a separator being present. Entries accumulate over successive
 * parses until they are cleared, and a repeated key keeps its latest value. Numbers are converted
 * at lookup, not while parsing, so a value that is not a number never fails the parse.
 */
#include "core_zeq/cfg-from-memory.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core_zeq/log-util.h"

namespace zeq {

namespace {

constexpr char kSeparator = '=';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr const char* kLineEnds = "\r\n";  // LF, CR-LF and CR alone each end a line
constexpr const char* kBlanks = " \t";      // what surrounds keys and values

// Where the line starting at `start` ends, and where the next one starts.
size_t endOfLine(const std::string& text, size_t start, size_t* next) {
    // With no line end left, find_first_of gives npos and min turns it into the text size; `next`
    // then becomes size + 1, which is what ends the parser's loop.
    const size_t end = std::min(text.find_first_of(kLineEnds, start), text.size());
    // In "a\r\nb" the end is 1 and the next line starts at 3. Without this test the LF would count
    // as an empty line and shift the numbers in the log.
    const bool pair = end + 1 < text.size() && text[end] == kCarriageReturn && text[end + 1] == kLineFeed;
    *next = end + (pair ? 2 : 1);
    return end;
}

// Leading and trailing spaces and tabs removed.
std::string trimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

bool CFG_FROM_MEMORY::parserCFGFromMemory(const char* text, char commentChar) {
    if (text == nullptr) return log_util::fail(__LINE__, __FILE__, "configuration text is null");
    const std::string all(text);
    unsigned lineNumber = 0;
    size_t start = 0;
    // At start == size there is one more, empty line (an empty text, or the rest after a final
    // line end); it is skipped as blank.
    while (start <= all.size()) {
        size_t next = 0;
        const size_t end = endOfLine(all, start, &next);
        std::string line = all.substr(start, end - start);
        start = next;
        ++lineNumber;
        // Cut before the blank test, so that a line holding only a comment is skipped. The cut
        // also applies inside a value.
        removeComment(line, commentChar);
        if (onlyWhitespace(line)) continue;
        if (!parseLine(line, lineNumber))
            return log_util::fail(__LINE__, __FILE__, "configuration line %u is not 'key = value': '%s'", lineNumber,
                                  line.c_str());
    }
    return true;
}

const char* CFG_FROM_MEMORY::getValue(const char* key, const char* defaultValue) const {
    if (key == nullptr) return defaultValue;
    const auto found = contents.find(key);
    return found == contents.end() ? defaultValue : found->second.c_str();
}

int CFG_FROM_MEMORY::getValue(const char* key, int defaultValue) const {
    // A null default tells an absent key from one stored with an empty text, which converts to 0.
    const char* value = getValue(key, static_cast<const char*>(nullptr));
    if (value == nullptr) return defaultValue;
    // strtol rather than atoi: a value past the range of int is clamped, not undefined.
    const long number = std::strtol(value, nullptr, 10);
    return static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

float CFG_FROM_MEMORY::getValue(const char* key, float defaultValue) const {
    const char* value = getValue(key, static_cast<const char*>(nullptr));
    return value == nullptr ? defaultValue : std::strtof(value, nullptr);
}

double CFG_FROM_MEMORY::getValue(const char* key, double defaultValue) const {
    const char* value = getValue(key, static_cast<const char*>(nullptr));
    return value == nullptr ? defaultValue : std::strtod(value, nullptr);
}

bool CFG_FROM_MEMORY::keyExists(const std::string& key) const { return contents.count(key) != 0; }

void CFG_FROM_MEMORY::clearContents() { contents.clear(); }

void CFG_FROM_MEMORY::removeComment(std::string& line, char commentChar) const {
    const size_t comment = line.find(commentChar);
    if (comment != std::string::npos) line.erase(comment);
}

bool CFG_FROM_MEMORY::onlyWhitespace(const std::string& line) const {
    return line.find_first_not_of(' ') == std::string::npos;
}

bool CFG_FROM_MEMORY::validLine(const std::string& line) const {
    const size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos || line[first] == kSeparator) return false;
    const size_t separator = line.find(kSeparator, first);
    if (separator == std::string::npos) return false;
    // A key is one word: "a b = 1" would otherwise be stored as "a", taking
    // the value of a key the text never wrote.
    if (trimBlanks(line.substr(0, separator)).find_first_of(kBlanks) != std::string::npos) return false;
    // Only spaces are skipped here: a tab after "=" counts as the value's first character.
    return line.find_first_not_of(' ', separator + 1) != std::string::npos;
}

bool CFG_FROM_MEMORY::parseLine(const std::string& line, unsigned /*lineNumber*/) {
    if (!validLine(line)) return false;
    extractContents(line);
    return true;
}

void CFG_FROM_MEMORY::extractContents(const std::string& line) {
    // The first "=" splits the line, so "a = b = c" stores "b = c" under "a".
    const size_t separator = line.find(kSeparator);
    if (separator == std::string::npos) return;
    std::string key, value;
    extractKey(key, separator, line);
    extractValue(value, separator, line);
    contents[key] = value;
}

void CFG_FROM_MEMORY::extractKey(std::string& key, const size_t& sepPos, const std::string& line) const {
    key = trimBlanks(line.substr(0, std::min(sepPos, line.size())));
}

void CFG_FROM_MEMORY::extractValue(std::string& value, const size_t& sepPos, const std::string& line) const {
    // With "=" as the last character, substr starts at the line's size, which is allowed and gives
    // an empty value.
    value = sepPos < line.size() ? trimBlanks(line.substr(sepPos + 1)) : std::string();
}

}  // namespace zeq
