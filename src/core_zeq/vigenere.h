// The classic Vigenere cipher over ASCII letters: each letter of a text is
// shifted by the next letter of the key, keeping its case; every other
// character passes unchanged but still uses up a key position. The key lives
// only in the object.
#pragma once

#include <string>

namespace zeq {

class VIGENERE {
public:
    // One shift per ASCII letter of the key text, 0 (A or a) to 25 (Z or z);
    // other characters of the key text are dropped.
    std::string key;

    explicit VIGENERE(const std::string& keyText);
    virtual ~VIGENERE() = default;

    // Replace out with the cipher text (shift forward) or the plain text
    // (shift back) of in. A key text with no letter leaves the text as it is.
    void encrypt(const std::string& in, std::string& out) const;
    void decrypt(const std::string& in, std::string& out) const;
    // The shared worker: direction +1 encrypts, -1 decrypts. An int, not a
    // char: plain char is unsigned on arm64, where -1 would arrive as 255.
    std::string do_encrypt_decrypt(const std::string& in, int direction) const;
};

}  // namespace zeq
