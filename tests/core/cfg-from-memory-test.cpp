// The configuration language every stage of the shader library is written
// in: which lines are stored, which are skipped, which stop the parse, and
// what key and value a line gives.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core_zeq/cfg-from-memory.h"
#include "support/log-capture.h"

namespace {

// Exposes the dictionary's order, which the shader library relies on.
class ORDERED_CFG : public zeq::CFG_FROM_MEMORY {
public:
    // Lists the keys as iteration over contents yields them, without sorting, so the test sees the
    // container's own order.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& entry : contents) out.push_back(entry.first);
        return out;
    }
};

struct PARSE_CASE {
    const char* what;
    const char* text;
    // False when a line stopped the parse. Lines before it stay stored and lines after it are not
    // read, which is why absent often names a key from a later, valid line.
    bool result;
    std::vector<std::pair<const char*, const char*>> stored;  // key, value
    std::vector<const char*> absent;
};

TEST(CfgFromMemory, ParsesStoresSkipsOrStopsLineByLine) {
    // Blanks are not the same everywhere: spaces and tabs are both trimmed around keys and values,
    // but a line counts as empty only if it holds nothing but spaces.
    const PARSE_CASE cases[] = {
        {"plain pairs", "a = 1\nb=2\n", true, {{"a", "1"}, {"b", "2"}}, {}},
        {"key trimmed of leading and trailing blanks", " \t key \t= v", true, {{"key", "v"}}, {}},
        {"a key with a blank inside stops the parse", "a = 1\nkey more = v\nc = 3", false, {{"a", "1"}},
         {"key", "more", "key more", "c"}},
        {"a key with a tab inside stops the parse", "key\tmore = v", false, {}, {"key", "key\tmore"}},
        {"value trimmed of spaces and tabs", "k =  \t v  w \t ", true, {{"k", "v  w"}}, {}},
        {"value keeps later '='", "a = b = c", true, {{"a", "b = c"}}, {}},
        {"comments cut the line", "k = v # note\n# whole line\nm = n#x", true, {{"k", "v"}, {"m", "n"}}, {}},
        {"CR-LF ends a line", "k = v\r\nm = n\r\n\r\n", true, {{"k", "v"}, {"m", "n"}}, {}},
        {"a lone CR ends a line", "k = v\rm = n\r\rz = 1", true, {{"k", "v"}, {"m", "n"}, {"z", "1"}}, {}},
        {"LF CR is two line ends", "k = v\n\rm = n", true, {{"k", "v"}, {"m", "n"}}, {}},
        {"a line of spaces is skipped", "a = 1\n    \nc = 3", true, {{"a", "1"}, {"c", "3"}}, {}},
        {"a repeated key keeps the last value", "a = 1\na = 2", true, {{"a", "2"}}, {}},
        {"nothing after '=' stops the parse", "a = 1\nb =   \nc = 3", false, {{"a", "1"}}, {"b", "c"}},
        {"a line without '=' stops the parse", "a = 1\nno pair here\nc = 3", false, {{"a", "1"}}, {"no", "c"}},
        {"a line starting with '=' stops the parse", "a = 1\n \t= x\nc = 3", false, {{"a", "1"}}, {"c", ""}},
        {"tabs are not blanks: a tab line stops the parse", "a = 1\n\t\nc = 3", false, {{"a", "1"}}, {"c"}},
        {"empty text", "", true, {}, {}},
    };
    for (const PARSE_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, since parsing adds to what is stored and keys of an earlier
        // case would spoil the absent checks.
        zeq::CFG_FROM_MEMORY cfg;
        EXPECT_EQ(c.result, cfg.parserCFGFromMemory(c.text, '#'));
        for (const auto& [key, value] : c.stored) {
            EXPECT_TRUE(cfg.keyExists(key)) << key;
            EXPECT_STREQ(value, cfg.getValue(key, "<absent>")) << key;
        }
        for (const char* key : c.absent) EXPECT_FALSE(cfg.keyExists(key)) << key;
    }
}

// Lone CRs count as line ends for the number the refusal names too.
TEST(CfgFromMemory, ARefusedLineIsLoggedWithItsNumber) {
    test_support::LOG_CAPTURE log;
    zeq::CFG_FROM_MEMORY cfg;
    EXPECT_FALSE(cfg.parserCFGFromMemory("a = 1\r\rkey more = v\rz = 2", '#'));
    EXPECT_EQ(log.count("configuration line 3 is not 'key = value': 'key more = v'"), 1u);
    EXPECT_TRUE(cfg.keyExists("a"));
    EXPECT_FALSE(cfg.keyExists("z"));
}

TEST(CfgFromMemory, CommentCharacterIsTheCallersAndNullTextFails) {
    zeq::CFG_FROM_MEMORY cfg;
    // With ';' as the comment character '#' is ordinary text and stays in the value.
    EXPECT_TRUE(cfg.parserCFGFromMemory("a = 1 ; gone\nb = x # kept", ';'));
    EXPECT_STREQ("1", cfg.getValue("a", ""));
    EXPECT_STREQ("x # kept", cfg.getValue("b", ""));
    EXPECT_FALSE(cfg.parserCFGFromMemory(nullptr, '#'));
    EXPECT_TRUE(cfg.keyExists("a")) << "a failed parse keeps what was stored";
    cfg.clearContents();
    EXPECT_FALSE(cfg.keyExists("a"));
    EXPECT_FALSE(cfg.keyExists("b"));
}

TEST(CfgFromMemory, KeysAreOrderedByBytesShorterFirst) {
    ORDERED_CFG cfg;
    ASSERT_TRUE(cfg.parserCFGFromMemory("ab = 1\na = 2\n[x] = 3\nB = 4\n\xC3\xA9 = 5\nz = 6", '#'));
    // Bytes compare as unsigned: 'B' is 0x42, '[' 0x5B, 'a' 0x61, 'z' 0x7A, and 0xC3 comes last.
    // Compared as signed char, 0xC3 would be negative and come first.
    const std::vector<std::string> expected = {"B", "[x]", "a", "ab", "z", "\xC3\xA9"};
    EXPECT_EQ(expected, cfg.keys());
}

TEST(CfgFromMemory, GetValueConvertsPresentKeysAndDefaultsOtherwise) {
    zeq::CFG_FROM_MEMORY cfg;
    ASSERT_TRUE(cfg.parserCFGFromMemory("n = 42\nf = 2.5\nword = abc\nlead = 12abc\nneg = -7", '#'));
    struct CASE {
        const char* key;
        int asInt;
        float asFloat;
        double asDouble;
    };
    // The default stands in for a missing or null key only. A present value that is not a number
    // gives 0, and one that starts with a number gives that number, so "12abc" is 12 and "2.5" as
    // int is 2.
    const CASE cases[] = {
        {"n", 42, 42.0f, 42.0},     {"f", 2, 2.5f, 2.5},         {"word", 0, 0.0f, 0.0},
        {"lead", 12, 12.0f, 12.0},  {"neg", -7, -7.0f, -7.0},    {"absent", 99, 9.5f, 8.25},
        {nullptr, 99, 9.5f, 8.25},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "null key");
        // The type of the default picks the overload: 99 is int, 9.5f float and 8.25 double.
        EXPECT_EQ(c.asInt, cfg.getValue(c.key, 99));
        EXPECT_EQ(c.asFloat, cfg.getValue(c.key, 9.5f));
        EXPECT_EQ(c.asDouble, cfg.getValue(c.key, 8.25));
    }
    EXPECT_STREQ("abc", cfg.getValue("word", "default"));
    EXPECT_STREQ("default", cfg.getValue("absent", "default"));
    EXPECT_STREQ("default", cfg.getValue(nullptr, "default"));
}

TEST(CfgFromMemory, LineHelpers) {
    const zeq::CFG_FROM_MEMORY cfg;
    EXPECT_TRUE(cfg.onlyWhitespace(""));
    EXPECT_TRUE(cfg.onlyWhitespace("   "));
    EXPECT_FALSE(cfg.onlyWhitespace(" \t "));
    EXPECT_FALSE(cfg.onlyWhitespace(" x "));

    std::string line = "key = value # comment # more";
    // Cuts at the first comment character. The blank before it stays, as trimming is left to
    // extractKey and extractValue.
    cfg.removeComment(line, '#');
    EXPECT_EQ("key = value ", line);

    // The check wants a key without inner blanks before '=' and at least one character other than
    // a space after it.
    const std::pair<const char*, bool> lines[] = {
        {"a = b", true},   {"\t a=b", true},  {"a =\tb", true}, {"a =\t", true},  // only spaces are skipped after '='
        {"a =   ", false}, {"= b", false},    {" \t=b", false}, {"a b", false},  {"", false}, {"\t", false},
        {"a b = 1", false}, {"a\tb = 1", false}, {" a \t= 1", true},
    };
    for (const auto& [text, valid] : lines) EXPECT_EQ(valid, cfg.validLine(text)) << "'" << text << "'";

    std::string key, value;
    const std::string pair = " \tname\t= \t spaced  value\t ";
    // Both extractors take the position of '=' from the caller. Inner blanks of the value survive:
    // only its ends are trimmed.
    const size_t separator = pair.find('=');
    cfg.extractKey(key, separator, pair);
    cfg.extractValue(value, separator, pair);
    EXPECT_EQ("name", key);
    EXPECT_EQ("spaced  value", value);

    zeq::CFG_FROM_MEMORY stored;
    // parseLine both checks and stores, so a refused line leaves nothing behind and the next call
    // works as usual.
    EXPECT_FALSE(stored.parseLine("no separator", 1));
    EXPECT_TRUE(stored.parseLine(" k = v ", 2));
    EXPECT_STREQ("v", stored.getValue("k", ""));
}

}  // namespace
