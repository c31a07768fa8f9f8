// Letters are tested as ASCII ranges rather than with isalpha, so that a
// host's locale can never turn a byte above 127 into a "letter" whose shift
// falls outside the alphabet.
#include "core_zeq/vigenere.h"

namespace zeq {

namespace {

constexpr int kLetters = 26;

bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

VIGENERE::VIGENERE(const std::string& keyText) {
    for (const char c : keyText) {
        if (isAsciiUpper(c))
            key.push_back(static_cast<char>(c - 'A'));
        else if (isAsciiLower(c))
            key.push_back(static_cast<char>(c - 'a'));
    }
}

std::string VIGENERE::do_encrypt_decrypt(const std::string& in, int direction) const {
    // With no key letter there is no shift to apply: the text stays as it is.
    if (key.empty()) return in;
    std::string result(in.size(), '\0');
    size_t k = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const char x = in[i];
        if (isAsciiUpper(x) || isAsciiLower(x)) {
            const char base = isAsciiUpper(x) ? 'A' : 'a';
            // Reduced twice so that any direction, not only +1 and -1, keeps
            // letters inside the alphabet.
            const int shifted = (key[k] * direction + (x - base)) % kLetters;
            result[i] = static_cast<char>(base + (shifted + kLetters) % kLetters);
        } else {
            result[i] = x;
        }
        // Every character uses up a key position, letter or not.
        k = (k + 1) % key.size();
    }
    return result;
}

void VIGENERE::encrypt(const std::string& in, std::string& out) const { out = do_encrypt_decrypt(in, +1); }

void VIGENERE::decrypt(const std::string& in, std::string& out) const { out = do_encrypt_decrypt(in, -1); }

}  // namespace zeq
