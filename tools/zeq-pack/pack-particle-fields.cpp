/*
 * Ties each stage member's name to a value kind and a byte offset in one table, and turns members
 * into text through it. The stages reader looks up its keys in the same table and writes through
 * the same offsets, while the printer here walks it from front to back, so one row serves both
 * directions. The kind decides which C++ type is copied out of the record, so it has to agree with
 * the member's real type.
 */
#include "pack-particle-fields.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zeq_pack {

namespace {

using util::STAGE_PARTICLE;

// The shortest text that reads back as the same float, so that what info
// prints can be pasted into a stages file without drift.
std::string floatText(float value) {
    // JSON reads "-0" as the whole number 0, which loses the sign.
    if (value == 0 && std::signbit(value)) return "-0.0";
    // The shortest form of a float needs at most about 15 characters, as in "-1.1754944e-38", so
    // the conversion cannot run out of room and its error code is not looked at.
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

// Copies bytes out, so VALUE must be exactly the member's type: reading a one-byte flag as a float
// would take in three bytes of whatever follows it.
template <typename VALUE>
VALUE member(const STAGE_PARTICLE& stage, std::size_t offset) {
    VALUE value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&stage) + offset, sizeof(value));
    return value;
}

}  // namespace

// The reader accepts an operator by searching this text. Its error message spells the four
// characters out again, so a change here needs one there.
const char* const kStageOperators = "+-*/";

const std::vector<STAGE_FIELD>& stageFields() {
    using K = STAGE_VALUE;
    // Built once, on the first call. The reader holds pointers to rows while it sets a stage,
    // which is sound because the table stays unchanged after that.
    static const std::vector<STAGE_FIELD> fields = {
        {"minOffsetPosition", K::VECTOR, offsetof(STAGE_PARTICLE, minOffsetPosition)},
        {"maxOffsetPosition", K::VECTOR, offsetof(STAGE_PARTICLE, maxOffsetPosition)},
        {"minDirection", K::VECTOR, offsetof(STAGE_PARTICLE, minDirection)},
        {"maxDirection", K::VECTOR, offsetof(STAGE_PARTICLE, maxDirection)},
        {"minColor", K::VECTOR, offsetof(STAGE_PARTICLE, minColor)},
        {"maxColor", K::VECTOR, offsetof(STAGE_PARTICLE, maxColor)},
        {"minSpeed", K::NUMBER, offsetof(STAGE_PARTICLE, minSpeed)},
        {"maxSpeed", K::NUMBER, offsetof(STAGE_PARTICLE, maxSpeed)},
        {"minLifeTime", K::NOT_NEGATIVE, offsetof(STAGE_PARTICLE, minLifeTime)},
        {"maxLifeTime", K::NOT_NEGATIVE, offsetof(STAGE_PARTICLE, maxLifeTime)},
        {"minSize", K::NOT_NEGATIVE, offsetof(STAGE_PARTICLE, minSize)},
        {"maxSize", K::NOT_NEGATIVE, offsetof(STAGE_PARTICLE, maxSize)},
        {"ariseTime", K::NOT_NEGATIVE, offsetof(STAGE_PARTICLE, ariseTime)},
        {"stageTime", K::NOT_NEGATIVE, offsetof(STAGE_PARTICLE, stageTime)},
        {"totalParticle", K::COUNT, offsetof(STAGE_PARTICLE, totalParticle)},
        {"textureByPosition", K::FLAG, offsetof(STAGE_PARTICLE, textureByPosition)},
        {"growing", K::FLAG, offsetof(STAGE_PARTICLE, growing)},
        {"revive", K::FLAG, offsetof(STAGE_PARTICLE, revive)},
        {"operatorShader", K::OPERATOR, offsetof(STAGE_PARTICLE, operatorShader)},
        {"invertRed", K::FLAG, offsetof(STAGE_PARTICLE, invertRed)},
        {"invertGreen", K::FLAG, offsetof(STAGE_PARTICLE, invertGreen)},
        {"invertBlue", K::FLAG, offsetof(STAGE_PARTICLE, invertBlue)},
        {"invertAlpha", K::FLAG, offsetof(STAGE_PARTICLE, invertAlpha)},
    };
    return fields;
}

// The kind picks the type to read at the offset; a vector of 0, -1 and 0.5 gives "[0, -1, 0.5]".
std::string fieldText(const STAGE_PARTICLE& stage, const STAGE_FIELD& field) {
    switch (field.kind) {
        case STAGE_VALUE::VECTOR: {
            const auto v = member<zeq::VEC3>(stage, field.offset);
            return "[" + floatText(v.x) + ", " + floatText(v.y) + ", " + floatText(v.z) + "]";
        }
        // The two kinds differ only in what the reader accepts; both are stored as a float.
        case STAGE_VALUE::NUMBER:
        case STAGE_VALUE::NOT_NEGATIVE:
            return floatText(member<float>(stage, field.offset));
        case STAGE_VALUE::COUNT:
            return std::to_string(member<std::uint32_t>(stage, field.offset));
        case STAGE_VALUE::FLAG:
            // The byte is promoted to int, so it prints as a number: a flag given as true prints
            // as 1, which reads back as the same byte.
            return std::to_string(member<std::uint8_t>(stage, field.offset));
        case STAGE_VALUE::OPERATOR: {
            // A file the packer did not write may hold any byte here.
            const char op = member<char>(stage, field.offset);
            // isprint is undefined for a negative char, hence the cast. Byte 200 prints as "code
            // 200".
            if (std::isprint(static_cast<unsigned char>(op))) return std::string("\"") + op + "\"";
            return "code " + std::to_string(static_cast<unsigned char>(op));
        }
    }
    return "";
}

void printStages(const std::vector<STAGE_PARTICLE>& stages, std::ostream& out) {
    for (std::size_t i = 0; i < stages.size(); ++i) {
        out << "  stage " << i << ":\n";
        for (const STAGE_FIELD& field : stageFields())
            out << "    " << field.name << ": " << fieldText(stages[i], field) << "\n";
    }
}

}  // namespace zeq_pack
