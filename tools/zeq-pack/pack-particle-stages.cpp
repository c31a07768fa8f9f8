/*
 * Turns a stages file into stage records in two passes. The first parses the whole text and
 * refuses syntax errors and repeated keys; the second walks the finished array and fills one
 * default-constructed record per object, finding each key in the shared field table, checking its
 * value by kind and copying the bytes to the field's offset. The first fault ends the read with a
 * PACK_ERROR, so a caller gets either all the stages or none.
 */
#include "pack-particle-stages.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "input-file.h"
#include "pack-error.h"
#include "pack-particle-fields.h"
#include "render/particle.h"

namespace zeq_pack {

namespace {

using nlohmann::json;

constexpr std::size_t kVectorSize = 3;
constexpr unsigned kLargestFlag = 255;
// Half a unit in the last place of FLT_MAX is 2^103 (24-bit mantissa, top exponent 127).
constexpr int kFloatHalfUlpExponent = 103;

// "a string", "an array": what a value is, for "expected ..., not ...".
std::string aKindOf(const json& value) {
    // The names nlohmann gives include "object", "array", "string", "number", "boolean" and
    // "null"; the last reads better without an article.
    const std::string kind = value.type_name();
    if (value.is_null()) return kind;
    return (std::strchr("aeiou", kind[0]) ? "an " : "a ") + kind;
}

// What nlohmann says, without its "[json.exception.parse_error.101] " tag.
std::string parserMessage(const json::exception& e) {
    const std::string what = e.what();
    // The tag ends at the first "] ", and the 2 added below skips those two characters. A message
    // without a tag is passed on whole.
    const std::size_t tagEnd = what.find("] ");
    return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

// A negative index means that no stage has been reached, so the message then names only the file.
std::string stagePrefix(long index) { return index < 0 ? "" : "stage " + std::to_string(index) + ": "; }

// The whole file as JSON. A key given twice in one object is refused: the
// parser would keep the last value and the first would be lost unseen.
json parseFile(const std::string& path) {
    requireReadableFile(path, path);
    std::ifstream in(path, std::ios::binary);
    // One set of keys for each object still open, the innermost last. The same key may therefore
    // appear in two stages, or in an outer and an inner object, but not twice in one.
    std::vector<std::set<std::string>> keysOfOpenObjects;
    long stage = -1;
    // The depth counts the containers already open when an object starts: 0 for an object at the
    // root, 1 for one directly in the top array. Deeper objects leave the stage number alone.
    constexpr int kStageDepth = 1;  // objects inside the top array
    const json::parser_callback_t noteKey = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) {
            keysOfOpenObjects.emplace_back();
            if (depth == kStageDepth) ++stage;
        } else if (event == json::parse_event_t::object_end) {
            keysOfOpenObjects.pop_back();
        } else if (event == json::parse_event_t::key && !keysOfOpenObjects.empty()) {
            const std::string key = parsed.get<std::string>();
            // insert reports false in second when the key is already in the set.
            if (!keysOfOpenObjects.back().insert(key).second)
                throw PACK_ERROR(path, stagePrefix(stage) + "field \"" + key + "\" is given twice");
        }
        // True tells the parser to keep the value; false would drop it from the result.
        return true;
    };
    try {
        return json::parse(in, noteKey);
    } catch (const json::exception& e) {  // a syntax error, or a number past a double
        throw PACK_ERROR(path, parserMessage(e));
    }
}

// Sets one stage's members from its object, naming the stage and member
// in every failure.
class STAGE_READER {
public:
    STAGE_READER(const std::string& path, std::size_t index) : path_(path), index_(static_cast<long>(index)) {}

    util::STAGE_PARTICLE read(const json& object) {
        if (!object.is_object())
            throw PACK_ERROR(path_, stagePrefix(index_) + "expected an object of fields, not " + aKindOf(object));
        // Starts from the record's defaults, which is what a field missing from the object keeps.
        util::STAGE_PARTICLE stage;
        // json keeps an object's keys sorted, so with several faults the one reported is the first
        // by name, not by place in the file: a bad "maxSpeed" comes before a bad "minSpeed".
        for (const auto& [key, value] : object.items()) {
            const STAGE_FIELD* field = find(key);
            if (field == nullptr) throw PACK_ERROR(path_, stagePrefix(index_) + "unknown field \"" + key + "\"");
            // fail() quotes this name, so it has to be set before the value is checked.
            field_ = field->name;
            set(stage, *field, value);
        }
        return stage;
    }

private:
    // The match is exact, including case. The pointer leads into the static table and so outlives
    // the call.
    static const STAGE_FIELD* find(const std::string& name) {
        for (const STAGE_FIELD& field : stageFields())
            if (name == field.name) return &field;
        return nullptr;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw PACK_ERROR(path_, stagePrefix(index_) + "\"" + field_ + "\": " + what);
    }

    float number(const json& value, bool notNegative, const std::string& where = "") const {
        if (!value.is_number()) fail(where + "expected a number, not " + aKindOf(value));
        // Read as a double first, because converting straight to float would hide an overflow from
        // the range check below.
        const double read = value.get<double>();
        // From halfway between FLT_MAX and the next power of two (2^128) on,
        // a double rounds to an infinite float, which the engine refuses.
        // Below it, it rounds to FLT_MAX at most: "3.4028235e+38", which
        // info prints for FLT_MAX, must read back.
        static const double kRoundsToInfinity = static_cast<double>(FLT_MAX) + std::ldexp(1.0, kFloatHalfUlpExponent);
        // The limit is 2^128 - 2^103. That exact value already rounds to infinity, so the
        // comparison is strict; written as a negated "less than", it would refuse a NaN as well.
        if (!(std::fabs(read) < kRoundsToInfinity)) fail(where + value.dump() + " does not fit a float");
        if (notNegative && read < 0) fail(where + value.dump() + " is negative; a time or a size is 0 or more");
        return static_cast<float>(read);
    }

    zeq::VEC3 vector(const json& value) const {
        if (!value.is_array()) fail("expected [x, y, z], not " + aKindOf(value));
        // The size is checked before the elements are read, since indexing a const array past its
        // end is undefined.
        if (value.size() != kVectorSize) fail("expected [x, y, z], not an array of " + std::to_string(value.size()));
        return zeq::VEC3(number(value[0], false, "x: "), number(value[1], false, "y: "),
                         number(value[2], false, "z: "));
    }

    // A float without a fraction also counts as whole, so 200, 200.0 and 2e2 all give 200 while
    // 1.5 is refused.
    std::uint32_t count(const json& value) const {
        const bool whole = value.is_number_integer() ||
                           (value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>());
        // The test of whole comes first so that get<double>() is not called on a string or an
        // array, where it would throw nlohmann's own error without the stage and field.
        if (!whole || value.get<double>() < 0 || value.get<double>() > zeq::PARTICLE::kMaxParticles)
            fail((value.is_number() ? value.dump() : aKindOf(value)) + " is not a whole number from 0 to " +
                 std::to_string(zeq::PARTICLE::kMaxParticles) + ", the most particles the engine runs");
        return static_cast<std::uint32_t>(value.get<double>());
    }

    std::uint8_t flag(const json& value) const {
        if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
        // Unlike a count, a flag written 1.0 is refused. An unsigned number too large for int64_t
        // turns negative in the conversion, 18446744073709551615 into -1, and fails the first
        // comparison.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > kLargestFlag)
            fail("expected true, false or a whole number from 0 to " + std::to_string(kLargestFlag) + ", not " +
                 (value.is_number() ? value.dump() : aKindOf(value)));
        return static_cast<std::uint8_t>(value.get<std::int64_t>());
    }

    char shaderOperator(const json& value) const {
        // Any other type becomes an empty text, which the length test below refuses.
        const std::string text = value.is_string() ? value.get<std::string>() : "";
        // strchr would also find the terminator of "\u0000".
        if (text.size() != 1 || text[0] == 0 || std::strchr(kStageOperators, text[0]) == nullptr)
            fail(std::string("expected one of \"+\", \"-\", \"*\", \"/\", not ") +
                 (value.is_string() ? value.dump() : aKindOf(value)));
        return text[0];
    }

    // Copies sizeof(VALUE) bytes, and VALUE is deduced from the argument. The checkers' return
    // types therefore must match the member types: a double passed here would overwrite four bytes
    // beyond a float.
    template <typename VALUE>
    static void store(util::STAGE_PARTICLE& stage, std::size_t offset, VALUE value) {
        std::memcpy(reinterpret_cast<unsigned char*>(&stage) + offset, &value, sizeof(value));
    }

    void set(util::STAGE_PARTICLE& stage, const STAGE_FIELD& field, const json& value) const {
        switch (field.kind) {
            case STAGE_VALUE::VECTOR:
                return store(stage, field.offset, vector(value));
            case STAGE_VALUE::NUMBER:
                return store(stage, field.offset, number(value, false));
            case STAGE_VALUE::NOT_NEGATIVE:
                return store(stage, field.offset, number(value, true));
            case STAGE_VALUE::COUNT:
                return store(stage, field.offset, count(value));
            case STAGE_VALUE::FLAG:
                return store(stage, field.offset, flag(value));
            case STAGE_VALUE::OPERATOR:
                return store(stage, field.offset, shaderOperator(value));
        }
    }

    // A reference, so the path must outlive the reader; readStages makes a temporary reader for
    // each element, well within the life of its argument.
    const std::string& path_;
    long index_;
    std::string field_;
};

}  // namespace

std::vector<util::STAGE_PARTICLE> readStages(const std::string& path) {
    const json root = parseFile(path);
    if (!root.is_array()) throw PACK_ERROR(path, "expected an array of stages, not " + aKindOf(root));
    std::vector<util::STAGE_PARTICLE> stages;
    // An empty array gives an empty list, not an error. The index passed on is the one that
    // messages show, counted from 0.
    for (std::size_t i = 0; i < root.size(); ++i) stages.push_back(STAGE_READER(path, i).read(root[i]));
    return stages;
}

}  // namespace zeq_pack
