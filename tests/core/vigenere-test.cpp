// The Vigenere cipher: the key kept from the letters of its text, shifting
// with case kept and wrap-around, key positions used up by every character,
// and decryption undoing encryption.
#include <gtest/gtest.h>

#include <string>

#include "core_zeq/vigenere.h"

namespace {

using zeq::VIGENERE;

// The output starts as "stale", so a cipher that appended to it, or returned early without
// writing, would fail the comparison, even for an empty text.
std::string encrypted(const VIGENERE& cipher, const std::string& text) {
    std::string out = "stale";
    cipher.encrypt(text, out);
    return out;
}

std::string decrypted(const VIGENERE& cipher, const std::string& text) {
    std::string out = "stale";
    cipher.decrypt(text, out);
    return out;
}

// A shift is the letter's distance from A with case ignored, so Z and z both give 25. The expected
// keys are built from lists of numbers because a shift of 0 is a NUL character, which would end a
// string literal.
TEST(Vigenere, KeyKeepsOneShiftPerLetterOfItsText) {
    EXPECT_EQ(VIGENERE("a-Z z!").key, std::string({0, 25, 25}));
    EXPECT_EQ(VIGENERE("Lemon").key, std::string({11, 4, 12, 14, 13}));
    EXPECT_TRUE(VIGENERE("12 \xC3\xA9!").key.empty());
}

TEST(Vigenere, OneLetterKeyShiftsEveryLetterToTheNext) {
    const VIGENERE cipher("b");
    struct CASE {
        std::string plain, cipherText;
    };
    // Z wraps to A within its own case, and digits, punctuation and the byte FF pass through.
    const CASE cases[] = {
        {"abc xyz", "bcd yza"},
        {"ABC XYZ", "BCD YZA"},
        {"Zebra-9!", "Afcsb-9!"},
        {"0123 ,.;\n\xFF", "0123 ,.;\n\xFF"},
        {"", ""},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(encrypted(cipher, c.plain), c.cipherText) << c.plain;
        EXPECT_EQ(decrypted(cipher, c.cipherText), c.plain) << c.cipherText;
    }
}

TEST(Vigenere, EveryCharacterUsesUpAKeyPosition) {
    const VIGENERE cipher("bc");  // shifts 1 and 2
    EXPECT_EQ(encrypted(cipher, "aa"), "bc");
    // The space takes shift 2, so the second a is back at shift 1 and gives b, not c.
    EXPECT_EQ(encrypted(cipher, "a a"), "b b");
    EXPECT_EQ(encrypted(cipher, "a1aa"), "b1bc");
}

TEST(Vigenere, ClassicExample) {
    const VIGENERE cipher("LEMON");
    EXPECT_EQ(encrypted(cipher, "ATTACKATDAWN"), "LXFOPVEFRNHR");
    EXPECT_EQ(decrypted(cipher, "LXFOPVEFRNHR"), "ATTACKATDAWN");
}

// All 256 byte values are covered, NUL included. The check that the secret differs from the text
// keeps a cipher that changes nothing from passing.
TEST(Vigenere, DecryptUndoesEncrypt) {
    const VIGENERE cipher("Secret Key 42");
    std::string text;
    for (int code = 0; code < 256; ++code) text += static_cast<char>(code);
    text += "The quick brown fox jumps over the lazy dog";
    const std::string secret = encrypted(cipher, text);
    EXPECT_NE(secret, text);
    EXPECT_EQ(secret.size(), text.size());
    EXPECT_EQ(decrypted(cipher, secret), text);
}

// An empty key has no position to take a shift from.
TEST(Vigenere, KeyWithoutLettersLeavesTextUnchanged) {
    const VIGENERE cipher("1234 !?");
    EXPECT_EQ(encrypted(cipher, "Hello, World"), "Hello, World");
    EXPECT_EQ(decrypted(cipher, "Hello, World"), "Hello, World");
    EXPECT_EQ(encrypted(cipher, ""), "");
}

TEST(Vigenere, LettersStayLettersForAnyDirection) {
    const VIGENERE cipher("z");  // shift 25
    // The second argument multiplies the shift: 25 * 2 = 50, which is 24 modulo 26, so a becomes
    // y.
    EXPECT_EQ(cipher.do_encrypt_decrypt("aZ", 2), "yX");
    // 25 * -3 = -75 is 3 modulo 26, but C++'s % gives -23, so a negative remainder has to be
    // brought back into 0 to 25.
    EXPECT_EQ(cipher.do_encrypt_decrypt("aZ", -3), "dC");
}

}  // namespace
