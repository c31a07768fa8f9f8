/*
 * Turns the --anim texts into checked animation records for the asset, or makes one default record
 * when there are none. animations() hands each text to parseAnimation(), which splits it at the
 * colons, checks the fields against the frame count and looks its stages up through findStage().
 * The stage library is a static shared by all lookups. A bad field throws PACK_ERROR at once, so
 * callers get the whole list or none of it. One table of play modes serves parsing, help text and
 * the way back from value to name.
 */
#include "anim-option.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core_zeq/asset-records.h"
#include "core_zeq/shader-cfg-loader.h"
#include "core_zeq/type-animation.h"
#include "pack-error.h"
#include "text-values.h"

namespace zeq_pack {

namespace {

// In TYPE_ANIMATION order: the name of mode i is kPlayModes[i].
constexpr const char* kPlayModes[] = {"paused",    "once",           "loop",     "back-once",
                                      "back-loop", "ping-pong-once", "ping-pong"};
constexpr std::size_t kPlayModeCount = sizeof(kPlayModes) / sizeof(kPlayModes[0]);
constexpr std::size_t kLeastFields = 4;
constexpr std::size_t kMostFields = 6;
constexpr std::size_t kPixelField = 4;
constexpr std::size_t kVertexField = 5;
// Keeps the later casts of both frame numbers to int32_t lossless where long is wider.
constexpr long kLastFrameIndex = INT32_MAX;
// The name the engine gives an animation that has none.
constexpr const char* kDefaultAnimationName = "default";

// The engine's own library, parsed as its first frame does, so a stage is
// known here exactly when the engine will find it.
zeq::SHADER_CFG_LOADER& stageLibrary() {
    // Built once, on the first call, so a run that names no stage never parses the library.
    static const std::unique_ptr<zeq::SHADER_CFG_LOADER> library = [] {
        auto loaded = std::make_unique<zeq::SHADER_CFG_LOADER>();
        loaded->parserCFGFromResource();
        loaded->sortShader();
        return loaded;
    }();
    return *library;
}

// Compares addresses, not names, so `stage` must be a pointer the library itself gave out.
bool listed(const std::vector<std::unique_ptr<zeq::SHADER_CFG>>& list, const zeq::SHADER_CFG* stage) {
    return std::any_of(list.begin(), list.end(), [stage](const auto& entry) { return entry.get() == stage; });
}

// The stage as the asset stores it: its library name, a play mode that never
// ends, and each variable's default and maximum as the two ends.
asset_writer::SHADER_STAGE effectStage(const zeq::SHADER_CFG& stage) {
    asset_writer::SHADER_STAGE result;
    result.shaderName = stage.fileName;
    result.typeAnimation = zeq::TYPE_ANIMATION_PING_PONG_LOOP;
    result.timeAnimation = kEffectSeconds;
    // Entry i of typeVars, minVars and maxVars describes the same variable, so the three grow
    // together.
    for (const auto& variable : stage.lsVar) {
        result.typeVars.push_back(static_cast<std::uint8_t>(variable->varType));
        asset_writer::SHADER_VALUE low{}, high{};
        std::copy(std::begin(variable->defaultValue), std::end(variable->defaultValue), low.begin());
        std::copy(std::begin(variable->maxValue), std::end(variable->maxValue), high.begin());
        result.minVars.push_back(low);
        result.maxVars.push_back(high);
    }
    return result;
}

// The named stage of the pixel or the vertex list; an empty name is none.
asset_writer::SHADER_STAGE findStage(const std::string& name, bool pixel, const std::string& argument) {
    if (name.empty()) return {};
    zeq::SHADER_CFG_LOADER& library = stageLibrary();
    const zeq::SHADER_CFG* stage = library.getShader(name.c_str());
    if (stage == nullptr) throw PACK_ERROR(argument, "no built-in stage '" + name + "'");
    // getShader() is not told which kind is wanted, so a name of the wrong kind is caught by
    // looking for the stage in the list it should be in.
    if (pixel && !listed(library.lsPixelShader, stage))
        throw PACK_ERROR(argument, "'" + name + "' is a vertex stage; the pixel stage comes first");
    if (!pixel && !listed(library.lsVertexShader, stage))
        throw PACK_ERROR(argument, "'" + name + "' is a pixel stage; the vertex stage comes second");
    return effectStage(*stage);
}

// Keeps empty fields, which is what lets a vertex stage stand without a pixel stage: "a::b"
// becomes "a", "" and "b". An empty text gives one empty field.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        fields.push_back(text.substr(start, at - start));
    fields.push_back(text.substr(start));
    return fields;
}

// The position in the table is the stored value, so "loop" gives 2; only the exact spelling
// matches.
std::int32_t playModeOf(const std::string& name, const std::string& argument) {
    for (std::size_t mode = 0; mode < kPlayModeCount; ++mode)
        if (name == kPlayModes[mode]) return static_cast<std::int32_t>(mode);
    throw PACK_ERROR(argument, "unknown play mode '" + name + "' (one of " + playModeNames() + ")");
}

asset_writer::ANIMATION parseAnimation(const std::string& text, std::size_t frameCount) {
    const std::string argument = named("--anim", text);
    const std::vector<std::string> fields = split(text, ':');
    if (fields.size() < kLeastFields || fields.size() > kMostFields)
        throw PACK_ERROR(argument, "expected NAME:FIRST-LAST:INTERVAL:MODE[:PIXEL_STAGE[:VERTEX_STAGE]]");
    const std::string& name = fields[0];
    // One place of kAnimationNameSize is kept for the closing zero, which the strcmp() in
    // animations() relies on.
    if (name.empty() || name.size() >= util::kAnimationNameSize)
        throw PACK_ERROR(argument,
                         "the name must have 1 to " + std::to_string(util::kAnimationNameSize - 1) + " characters");
    const std::vector<std::string> range = split(fields[1], '-');
    // "0-3" gives two parts; "5" gives one and "-1-3" three, so a lone or negative number fails
    // here.
    if (range.size() != 2) throw PACK_ERROR(argument, "expected a frame range FIRST-LAST, such as 0-3");
    const long first = parseWhole(range[0], 0, kLastFrameIndex, argument);
    const long last = parseWhole(range[1], 0, kLastFrameIndex, argument);
    if (first > last) throw PACK_ERROR(argument, "FIRST is above LAST (the back modes play a range backwards)");
    // With 4 frames LAST may be 3 at most; FIRST needs no check of its own, as it is not above
    // LAST.
    if (static_cast<std::size_t>(last) >= frameCount)
        throw PACK_ERROR(argument,
                         "frames " + fields[1] + " are outside the asset's frames 0-" + std::to_string(frameCount - 1));
    // An interval of 0 is a frame that never changes, as the engine plays it.
    const float interval = parsePositive(fields[2], true, argument);
    asset_writer::ANIMATION animation =
        asset_writer::animation(name.c_str(), static_cast<std::int32_t>(first), static_cast<std::int32_t>(last),
                                interval, playModeOf(fields[3], argument));
    // NAME:0-3:0.1:loop::STAGE has 6 fields, so pixel is empty and vertex is STAGE; with 4 fields
    // both are empty and no effect is set here.
    const std::string pixel = fields.size() > kPixelField ? fields[kPixelField] : "";
    const std::string vertex = fields.size() > kVertexField ? fields[kVertexField] : "";
    if (!pixel.empty() || !vertex.empty())
        animation.effect = asset_writer::EFFECT{findStage(pixel, true, argument), findStage(vertex, false, argument)};
    return animation;
}

}  // namespace

// The range is checked before the table is read: 6 gives "ping-pong", while 7 and -1 give null.
const char* playModeName(std::int32_t mode) {
    return mode >= 0 && static_cast<std::size_t>(mode) < kPlayModeCount ? kPlayModes[mode] : nullptr;
}

std::string playModeNames() {
    std::string names;
    for (const char* mode : kPlayModes) names += (names.empty() ? "" : ", ") + std::string(mode);
    return names;
}

std::vector<asset_writer::ANIMATION> animations(const std::vector<std::string>& texts, std::size_t frameCount) {
    if (texts.empty()) {
        // One frame gives last = 0 and a paused animation; four give last = 3 and a loop over 0-3.
        const auto last = static_cast<std::int32_t>(frameCount) - 1;
        return {asset_writer::animation(kDefaultAnimationName, 0, last, kDefaultInterval,
                                        last > 0 ? zeq::TYPE_ANIMATION_FORWARD_LOOP : zeq::TYPE_ANIMATION_PAUSED)};
    }
    std::vector<asset_writer::ANIMATION> result;
    for (const std::string& text : texts) {
        asset_writer::ANIMATION animation = parseAnimation(text, frameCount);
        for (const asset_writer::ANIMATION& earlier : result)
            if (std::strcmp(earlier.header.nameAnimation, animation.header.nameAnimation) == 0)
                throw PACK_ERROR(named("--anim", text),
                                 "a second animation named '" + std::string(earlier.header.nameAnimation) + "'");
        result.push_back(std::move(animation));
    }
    return result;
}

}  // namespace zeq_pack
