// A key/value configuration language read from memory: one "key = value"
// pair a line (a line ends at LF, CR-LF or a lone CR), the key one word,
// comments cut at a chosen character. The shader library
// describes its stages and their tunable variables in it. Keys are kept in
// ascending byte order (shorter first on a common prefix), which the shader
// library relies on to add a stage's variables sorted by type and name.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace zeq {

class CFG_FROM_MEMORY {
public:
    virtual ~CFG_FROM_MEMORY() = default;

    // Adds every line of `text` to the dictionary. Stops at the first line
    // that is not blank and not a valid "key = value" line (a key with a
    // blank inside among them), logs it with its number and returns false;
    // the lines before it stay stored. A null text stores nothing (false).
    bool parserCFGFromMemory(const char* text, char commentChar);

    // The default when the key is null or absent. A present key always
    // converts its value, to 0 when it is not a number. The text form points
    // into the dictionary: valid until the dictionary changes.
    const char* getValue(const char* key, const char* defaultValue) const;
    int getValue(const char* key, int defaultValue) const;
    float getValue(const char* key, float defaultValue) const;
    double getValue(const char* key, double defaultValue) const;

    bool keyExists(const std::string& key) const;
    void clearContents();

    // Line helpers, public so that other readers of the language agree on it.
    void removeComment(std::string& line, char commentChar) const;  // cut at the first commentChar
    bool onlyWhitespace(const std::string& line) const;             // every character a space (tabs are not)
    bool validLine(const std::string& line) const;
    bool parseLine(const std::string& line, unsigned lineNumber);   // stores a valid line; the number is unused
    void extractContents(const std::string& line);                  // stores key and value of a line with "="
    void extractKey(std::string& key, const size_t& sepPos, const std::string& line) const;
    void extractValue(std::string& value, const size_t& sepPos, const std::string& line) const;

protected:
    std::map<std::string, std::string> contents;  // std::string orders by bytes: the order the library needs
};

}  // namespace zeq
