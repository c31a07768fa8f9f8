// Base64 decoding: the RFC 4648 test vectors, partial trailing groups, the
// characters that stop decoding, and appending behind existing output.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core_zeq/utilities.h"

namespace {

std::string decoded(const std::string& in) {
    std::string out;
    util::base_64_decode(in, out);
    return out;
}

struct CASE {
    std::string in;
    std::string expected;
};

void expectDecodes(std::initializer_list<CASE> cases) {
    for (const CASE& c : cases) EXPECT_EQ(decoded(c.in), c.expected) << "in: \"" << c.in << "\"";
}

TEST(Base64, RfcVectorsAndTheEndsOfTheAlphabet) {
    expectDecodes({
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYg==", "foob"},
        {"Zm9vYmE=", "fooba"},
        {"Zm9vYmFy", "foobar"},
        {"AAAA", std::string(3, '\0')},
        {"////", "\xFF\xFF\xFF"},
        {"+/+/", "\xFB\xFF\xBF"},
    });
}

TEST(Base64, EveryAlphabetCharacterHasItsPosition) {
    // The alphabet in order carries the values 0 to 63; pack them six bits
    // at a time, independently of the decoder's group arithmetic.
    std::string alphabet, expected;
    unsigned bitBuffer = 0, bitCount = 0;
    for (unsigned value = 0; value < 64; ++value) {
        alphabet += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[value];
        bitBuffer = (bitBuffer << 6) | value;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            expected += static_cast<char>((bitBuffer >> bitCount) & 0xFF);
        }
    }
    EXPECT_EQ(decoded(alphabet), expected);
}

TEST(Base64, TrailingPartialGroupGivesOneByteLessThanItsCharacters) {
    expectDecodes({
        {"Z", ""},
        {"Zg", "f"},
        {"Zm8", "fo"},
        {"Zm9vY", "foo"},
        {"Zm9vYmE", "fooba"},
    });
}

TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    expectDecodes({
        {"Zg Zm9v", "f"},        // blanks are not skipped
        {"Zm9v\nYmFy", "foo"},   // nor line breaks
        {"Zm9v\tYmFy", "foo"},
        {" Zm9v", ""},
        {"Zg==Zm9v", "f"},       // nothing after padding is read
        {"Zm9v=YmFy", "foo"},
        {"Zm-_", "f"},           // the URL-safe alphabet is not accepted
        {"Zm9v\xC3\xA9YmFy", "foo"},
        {std::string("Zm9v\0YmFy", 9), "foo"},
    });
}

TEST(Base64, AppendsBehindWhatOutHolds) {
    std::string out = "prefix:";
    util::base_64_decode("Zm9vYmFy", out);
    EXPECT_EQ(out, "prefix:foobar");
    util::base_64_decode("Zg==", out);
    EXPECT_EQ(out, "prefix:foobarf");
    util::base_64_decode(" ", out);
    EXPECT_EQ(out, "prefix:foobarf");
}

}  // namespace
