#include "render/text-decode.h"

namespace zeq {

namespace {

constexpr unsigned char kLeadLatinLow = 0xC2;   // U+0080 to U+00BF: the second byte is the code
constexpr unsigned char kLeadLatinHigh = 0xC3;  // U+00C0 to U+00FF
// Lead bytes of sequences whose code points lie beyond the letter slots.
constexpr unsigned char kLeadTwoFirst = 0xC4, kLeadTwoLast = 0xDF;
constexpr unsigned char kLeadThreeFirst = 0xE0, kLeadThreeLast = 0xEF;
constexpr unsigned char kLeadFourFirst = 0xF0, kLeadFourLast = 0xF4;
// The second byte of 0xC3 sequences this far apart from the letter's code.
constexpr unsigned char kLatinShift = 0x40;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence a lead byte of a code point beyond U+00FF opens; 0 for any other byte.
unsigned wideSequenceLength(unsigned char lead) {
    if (lead >= kLeadTwoFirst && lead <= kLeadTwoLast) return 2;
    if (lead >= kLeadThreeFirst && lead <= kLeadThreeLast) return 3;
    if (lead >= kLeadFourFirst && lead <= kLeadFourLast) return 4;
    return 0;
}

bool inRange(unsigned char b, unsigned char first, unsigned char last) { return b >= first && b <= last; }

}  // namespace

unsigned char latinLetterOf(unsigned char ch, unsigned char lead) {
    if (lead != kLeadLatinHigh) return ch;
    // À-Ã, Ç-Ê, Ì-Î, Ò-Õ, Ù-Û and their small forms; the letters between
    // (Ä, Å, Æ, Ë, Ï, ...) keep the second byte as their code.
    const bool moved = inRange(ch, 0x80, 0x83) || inRange(ch, 0x87, 0x8A) || inRange(ch, 0x8C, 0x8E) ||
                       inRange(ch, 0x92, 0x95) || inRange(ch, 0x99, 0x9B) || inRange(ch, 0xA0, 0xA3) ||
                       inRange(ch, 0xA7, 0xAA) || inRange(ch, 0xAC, 0xAE) || inRange(ch, 0xB2, 0xB5) ||
                       inRange(ch, 0xB9, 0xBB);
    return moved ? static_cast<unsigned char>(ch + kLatinShift) : ch;
}

bool isUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        unsigned length = 1;
        if (lead >= 0x80) {
            length = lead == kLeadLatinLow || lead == kLeadLatinHigh ? 2 : wideSequenceLength(lead);
            if (length == 0 || i + length > text.size()) return false;
            for (unsigned k = 1; k < length; ++k)
                if (!isContinuation(static_cast<unsigned char>(text[i + k]))) return false;
        }
        i += length;
    }
    return true;
}

DECODED_LETTER decodeLetter(const std::string& text, unsigned index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    const bool hasNext = index + 1 < text.size();
    if ((byte == kLeadLatinHigh || byte == kLeadLatinLow) && hasNext) {
        const auto next = static_cast<unsigned char>(text[index + 1]);
        return {byte == kLeadLatinHigh ? latinLetterOf(next, byte) : next, 2};
    }
    // A whole sequence of a code point no slot holds is one missing letter;
    // a broken one is single-byte text, each byte its own code.
    const unsigned length = wideSequenceLength(byte);
    if (length == 0 || index + length > text.size()) return {byte, 1};
    for (unsigned i = 1; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[index + i]))) return {byte, 1};
    return {kNoLetter, length};
}

}  // namespace zeq
