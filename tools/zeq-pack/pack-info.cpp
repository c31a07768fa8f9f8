/*
 * Reads an asset file into memory and writes a plain-text report of it to a stream. printInfo()
 * drives it: the file is checked and parsed first, so one that cannot be read throws before a line
 * is written, and then the sections go out in a fixed order, from the header line to the note on
 * trailing bytes. Small helpers turn single values into phrases, and the print functions put these
 * together into lines. The parsed asset is passed along by const reference and nothing is kept
 * between calls. Detail blocks are gone through several times: for the shape counts, for the
 * cubes, and for the records that are not collision shapes.
 */
#include "pack-info.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <variant>

#include "anim-option.h"
#include "asset-writer/asset-reader.h"
#include "core_zeq/asset-header.h"
#include "input-file.h"
#include "pack-error.h"
#include "pack-particle-fields.h"
#include "pack-tiles-info.h"

namespace zeq_pack {

namespace {

using asset_writer::ASSET;

// Indexed directly by the GL primitive value, so the order must stay that of the GL constants:
// GL_POINTS is 0, GL_TRIANGLES is 4, GL_TRIANGLE_FAN is 6.
constexpr const char* kPrimitives[] = {"points",    "lines",          "line loop",   "line strip",
                                       "triangles", "triangle strip", "triangle fan"};
constexpr std::size_t kPrimitiveCount = sizeof(kPrimitives) / sizeof(kPrimitives[0]);
constexpr std::uint16_t kRgba = 4;

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string inQuotes(const std::string& text) { return "'" + text + "'"; }

// Values outside the known ones still give text: a primitive of 7 or more is shown by number, as
// in "primitive 7". A cull mode that is neither front nor back reads as "front and back", and a
// front face other than clockwise reads as counter-clockwise.
std::string drawMode(const util::INFO_DRAW_MODE& mode) {
    const std::string primitive =
        mode.modeDraw < kPrimitiveCount ? kPrimitives[mode.modeDraw] : "primitive " + std::to_string(mode.modeDraw);
    const char* cull = mode.modeCullFace == util::kGlFront  ? "front"
                       : mode.modeCullFace == util::kGlBack ? "back"
                                                            : "front and back";
    return primitive + ", culling " + cull + " faces, front faces " +
           (mode.modeFrontFace == util::kGlCw ? "clockwise" : "counter-clockwise");
}

std::string texture(const asset_writer::SUBSET& subset) {
    std::string reference = subset.header.texture;
    if (!subset.image) return inQuotes(reference);
    const zeq::HEADER_IMG& image = subset.image->header;
    // Only the part before '#' is shown; a reference without that mark is shown whole, since
    // find() then returns npos and substr() takes everything.
    return "embedded " + inQuotes(reference.substr(0, reference.find('#'))) + " " + std::to_string(image.width) + "x" +
           std::to_string(image.height) + (image.channel == kRgba ? " RGBA" : " RGB") + " at " +
           std::to_string(image.depth) + " bits";
}

// A frame's description after its number, subsets included.
std::string describeFrame(const asset_writer::FRAME& frame) {
    std::ostringstream out;
    // Positions are a flat run of floats, so 12 floats at a stride of 3 are 4 vertices. The stride
    // is a divisor here and must not be 0.
    const std::size_t vertices = frame.positions.size() / static_cast<std::size_t>(frame.stride);
    const bool indexed = !frame.indices.empty();
    out << plural(vertices, "vertex", "vertices");
    if (indexed) out << ", " << plural(frame.indices.size(), "index", "indices");
    out << " (" << (frame.stride == util::kStride2d ? "2D" : "3D") << "), "
        << plural(frame.subsets.size(), "subset", "subsets") << "\n";
    for (std::size_t s = 0; s < frame.subsets.size(); ++s) {
        const util::HEADER_DESC_SUBSET& header = frame.subsets[s].header;
        // The range is written as start+count, not start-end: "indices 6+6" covers indices 6 to
        // 11. An indexed frame takes the pair from the index fields, any other from the vertex
        // fields.
        out << "    subset " << s << ": " << (indexed ? "indices " : "vertices ")
            << (indexed ? header.indexStart : header.vertexStart) << "+"
            << (indexed ? header.indexCount : header.vertexCount) << ", " << texture(frame.subsets[s]) << "\n";
    }
    return out.str();
}

// A run of frames that read alike (a font's letters, say) is told once.
void printFrames(const ASSET& asset, std::ostream& out) {
    // The loop header has no step because the body moves `first` past the whole run. Frames are
    // compared by their description, which therefore must not contain the frame number. If frames
    // 0 to 2 read alike and 3 differs, the output is "frames 0-2" and then "frame 3". Alike means
    // the same counts, ranges and textures, not the same vertex data.
    for (std::size_t first = 0; first < asset.frames.size();) {
        const std::string description = describeFrame(asset.frames[first]);
        std::size_t last = first;
        while (last + 1 < asset.frames.size() && describeFrame(asset.frames[last + 1]) == description) ++last;
        if (last == first)
            out << "  frame " << first << ": " << description;
        else
            out << "  frames " << first << "-" << last << ": " << description;
        first = last + 1;
    }
}

// Letters as text while that stays short, otherwise as ranges of codes.
std::string lettersOf(const std::vector<util::DETAIL_LETTER>& letters) {
    constexpr std::size_t kMostLettersAsText = 32;
    // True for an empty list as well, which then prints as a pair of quotes with nothing between.
    const bool printable = std::all_of(letters.begin(), letters.end(), [](const util::DETAIL_LETTER& letter) {
        return letter.letter >= ' ' && letter.letter < 0x7F;
    });
    std::string text;
    if (printable && letters.size() <= kMostLettersAsText) {
        for (const util::DETAIL_LETTER& letter : letters) text += static_cast<char>(letter.letter);
        return "\"" + text + "\"";
    }
    std::vector<unsigned> codes;
    for (const util::DETAIL_LETTER& letter : letters) codes.push_back(letter.letter);
    // The ranges below need ascending codes without repeats. Unsorted codes would split runs, and
    // a repeat would too: 65, 65, 66 would come out as "65,65-66" instead of "65-66".
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    text = "(codes ";
    // Each pass writes one run: 65, 66, 67, 200 becomes "(codes 65-67,200)".
    for (std::size_t first = 0; first < codes.size();) {
        std::size_t last = first;
        while (last + 1 < codes.size() && codes[last + 1] == codes[last] + 1) ++last;
        text += (first == 0 ? "" : ",") + std::to_string(codes[first]) +
                (last == first ? "" : "-" + std::to_string(codes[last]));
        first = last + 1;
    }
    return text + ")";
}

std::string playMode(std::int32_t mode) {
    // The name is null for a mode that has none, so the number is shown instead.
    const char* name = playModeName(mode);
    return name ? name : "play mode " + std::to_string(mode);
}

std::string stage(const char* role, const asset_writer::SHADER_STAGE& stage) {
    // A stage without a shader name adds nothing to the animation's line, so an effect may show
    // one stage, both or neither.
    if (stage.shaderName.empty()) return "";
    std::ostringstream text;
    text << "; " << role << " " << inQuotes(stage.shaderName) << " ("
         << plural(stage.typeVars.size(), "variable", "variables") << ", " << playMode(stage.typeAnimation) << " over "
         << stage.timeAnimation << " s";
    if (!stage.textureStage2.empty()) text << ", second texture " << inQuotes(stage.textureStage2);
    text << ")";
    return text.str();
}

void printAnimations(const ASSET& asset, std::ostream& out) {
    out << "animations: " << asset.animations.size() << "\n";
    for (const asset_writer::ANIMATION& animation : asset.animations) {
        const util::HEADER_ANIMATION& header = animation.header;
        // The length is capped at the size of the array, so a name that fills it without a
        // terminating zero is not read past its end.
        const std::string name(header.nameAnimation, strnlen(header.nameAnimation, sizeof(header.nameAnimation)));
        out << "  " << (name.empty() ? "(no name)" : name) << ": frames " << header.initialFrame << "-"
            << header.finalFrame << ", " << header.timeBetweenFrame << " s each, " << playMode(header.typeAnimation);
        if (animation.effect)
            out << stage("pixel", animation.effect->pixel) << stage("vertex", animation.effect->vertex);
        out << "\n";
    }
}

// Detail blocks of one kind of collision shape, summed over the file.
template <typename SHAPE>
std::size_t shapesOf(const ASSET& asset) {
    std::size_t count = 0;
    for (const asset_writer::DETAIL_BLOCK& block : asset.details)
        if (const auto* shapes = std::get_if<std::vector<SHAPE>>(&block)) count += shapes->size();
    return count;
}

void printCubes(const ASSET& asset, std::ostream& out) {
    for (const asset_writer::DETAIL_BLOCK& block : asset.details)
        if (const auto* cubes = std::get_if<std::vector<zeq::CUBE>>(&block))
            for (const zeq::CUBE& cube : *cubes)
                out << "  cube: half size " << cube.halfDim.x << " " << cube.halfDim.y << " " << cube.halfDim.z
                    << ", centre " << cube.absCenter.x << " " << cube.absCenter.y << " " << cube.absCenter.z << "\n";
}

// The record of the asset's kind, one line each.
struct RECORD_PRINTER {
    std::ostream& out;
    // Collision shapes are told on the collision line.
    template <typename SHAPES>
    void operator()(const SHAPES&) const {}
    // A plain overload wins over the template for its exact type, so fonts, particles and tile
    // maps get here and to the two below. A new kind of block without its own overload would fall
    // to the template and print nothing, without a compile error.
    void operator()(const asset_writer::FONT& font) const {
        out << "font " << inQuotes(font.name) << ": " << plural(font.letters.size(), "letter", "letters") << " "
            << lettersOf(font.letters) << ", " << font.heightLetter << " pixels high, spacing " << font.spaceXCharacter << " "
            << font.spaceYCharacter << "\n";
    }
    void operator()(const asset_writer::PARTICLES& stages) const {
        out << "particles: " << plural(stages.size(), "stage", "stages");
        for (std::size_t i = 0; i < stages.size(); ++i)
            out << (i == 0 ? ": " : ", ") << stages[i].totalParticle << " over " << stages[i].stageTime << " s";
        out << "\n";
        printStages(stages, out);
    }
    void operator()(const asset_writer::TILE_MAP& map) const { printTileMap(map, out); }
};

}  // namespace

void printInfo(const std::string& path, std::ostream& out) {
    requireReadableFile(path, path);
    ASSET asset(util::TYPE_MESH_UNKNOWN);
    std::string error;
    bool more = false;
    if (!asset_writer::readFile(path, asset, more, error)) throw PACK_ERROR(path, error);
    // Set before the lookup so that it has a defined value even if the lookup leaves it alone; the
    // lookup's result is not checked.
    util::TYPE_MESH kind = util::TYPE_MESH_UNKNOWN;
    util::typeMeshOfTypeFile(asset.header.typeFile, kind);
    out << path << ": " << util::typeMeshName(kind) << " (\"" << asset.header.typeFile << "\"), version "
        << asset.header.version << ", " << std::filesystem::file_size(path) << " bytes\n";
    // Shown for exactly this version; a file of any other version gets no draw mode line.
    if (asset.header.version == util::kAssetVersionDrawMode) out << "draw mode: " << drawMode(asset.drawMode) << "\n";
    out << "frames: " << asset.frames.size() << (asset.mesh.hasNormal != 0 ? ", normals stored" : "") << "\n";
    printFrames(asset, out);
    printAnimations(asset, out);
    out << "collision: " << plural(shapesOf<zeq::CUBE>(asset), "cube", "cubes") << ", "
        << plural(shapesOf<zeq::SPHERE>(asset), "sphere", "spheres") << ", "
        << plural(shapesOf<zeq::CUBE_COMPLEX>(asset), "complex cube", "complex cubes") << ", "
        << plural(shapesOf<zeq::TRIANGLE>(asset), "triangle", "triangles") << "\n";
    printCubes(asset, out);
    for (const asset_writer::DETAIL_BLOCK& block : asset.details) std::visit(RECORD_PRINTER{out}, block);
    if (more) out << "more bytes follow the last frame; the engine ignores them\n";
}

}  // namespace zeq_pack
