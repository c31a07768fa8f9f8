/*
 * Builds a sprite asset from separate pictures or from the cells of one sheet. Both inputs are
 * first reduced to the same list of source frames, each with its pixel size, its transparency and
 * either its own pixels or a texture name with coordinates, so the rest need not know where a
 * frame came from. Every source then becomes one quad with one subset, and a single box covers
 * them all. The option combination, depth and size are checked before any picture is read, and a
 * fault ends the packing with a PACK_ERROR.
 */
#include "pack-sprite.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "anim-option.h"
#include "asset-writer/embedded-image.h"
#include "pack-error.h"
#include "png-image.h"
#include "text-values.h"
#include "texture-reference.h"

namespace zeq_pack {

namespace {

constexpr std::int32_t kQuadVertices = 6;
constexpr std::uint16_t kRgb = 3;
constexpr std::uint16_t kRgba = 4;

// What one frame shows: its own picture (when embedding) or the part
// (u0, v0)-(u1, v1) of a texture file; v runs down the picture, as the
// engine uploads rows top first.
struct SOURCE_FRAME {
    // Set only when embedding, and subsetOf() decides by it: with a picture the texture name is
    // left unused, without one it is the reference written.
    std::optional<PNG_IMAGE> picture;
    std::string texture;
    bool hasAlpha = false;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float width = 0, height = 0;  // pixels
};

// Each file is read even when it is only referred to, because the quad needs its pixel size and
// the subset its transparency.
std::vector<SOURCE_FRAME> framesFromFiles(const SPRITE_OPTIONS& options) {
    std::vector<SOURCE_FRAME> frames;
    for (const std::string& path : options.frames) {
        const std::string argument = named("--frame", path);
        SOURCE_FRAME frame;
        PNG_IMAGE picture = readPng(path, argument);
        frame.width = static_cast<float>(picture.width);
        frame.height = static_cast<float>(picture.height);
        frame.hasAlpha = picture.hasTransparency();
        // The picture is moved away last, after its size and transparency have been taken from it.
        if (options.embed)
            frame.picture = std::move(picture);
        else
            frame.texture = fileReference(path, argument);
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The cells row by row from the top-left one. Without embedding every frame
// names the sheet and picks its cell by texture coordinates.
std::vector<SOURCE_FRAME> framesFromSheet(const SPRITE_OPTIONS& options) {
    const std::string sheetArgument = named("--sheet", options.sheet);
    const PNG_IMAGE sheet = readPng(options.sheet, sheetArgument);
    const std::string texture = options.embed ? "" : fileReference(options.sheet, sheetArgument);
    const std::string gridArgument = named("--grid", options.grid);
    const auto [columnText, rowText] = splitDimensions(options.grid, gridArgument);
    // The lower limit of 1 matters because both numbers are divisors below; the upper one keeps a
    // cell at least one pixel wide and high.
    const auto columns = static_cast<unsigned>(parseWhole(columnText, 1, sheet.width, gridArgument));
    const auto rows = static_cast<unsigned>(parseWhole(rowText, 1, sheet.height, gridArgument));
    if (sheet.width % columns != 0 || sheet.height % rows != 0)
        throw PACK_ERROR(gridArgument, "the " + std::to_string(sheet.width) + "x" + std::to_string(sheet.height) +
                                           " sheet does not split into equal cells");
    const long cells = long{columns} * rows;
    // A count below the number of cells leaves out the last ones, for a sheet whose final row is
    // not full. With a 4x2 grid and a count of 6, cells 6 and 7 are skipped.
    const long count =
        options.count.empty() ? cells : parseWhole(options.count, 1, cells, named("--count", options.count));
    const unsigned cellWidth = sheet.width / columns, cellHeight = sheet.height / rows;
    std::vector<SOURCE_FRAME> frames;
    for (long i = 0; i < count; ++i) {
        // The remainder gives the column and the quotient the row. On a 128x64 sheet with a 4x2
        // grid the cells are 32x32, and i = 5 gives column 1, row 1, so x = 32 and y = 32.
        const unsigned x = static_cast<unsigned>(i % columns) * cellWidth;
        const unsigned y = static_cast<unsigned>(i / columns) * cellHeight;
        SOURCE_FRAME frame;
        frame.width = static_cast<float>(cellWidth);
        frame.height = static_cast<float>(cellHeight);
        if (options.embed) {
            frame.picture = sheet.cell(x, y, cellWidth, cellHeight);
            // An embedded cell is judged by its own pixels, so an opaque cell of a partly
            // transparent sheet is stored without alpha.
            frame.hasAlpha = frame.picture->hasTransparency();
        } else {
            frame.texture = texture;
            // Here the frames share one texture, so transparency anywhere on the sheet marks them
            // all.
            frame.hasAlpha = sheet.hasTransparency();
            // For the cell at (32, 32) in that 128x64 sheet this gives u from 0.25 to 0.5 and v
            // from 0.5 to 1.
            frame.u0 = static_cast<float>(x) / sheet.width;
            frame.v0 = static_cast<float>(y) / sheet.height;
            frame.u1 = static_cast<float>(x + cellWidth) / sheet.width;
            frame.v1 = static_cast<float>(y + cellHeight) / sheet.height;
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

void checkCombination(const SPRITE_OPTIONS& options) {
    // The two sides are equal when both inputs are missing and when both are given, so one test
    // refuses both cases. From here on exactly one of them is set.
    if (options.frames.empty() == options.sheet.empty())
        throw PACK_ERROR("sprite", "give either --frame files or one --sheet");
    if (!options.sheet.empty() && options.grid.empty()) throw PACK_ERROR("--sheet", "needs --grid CxR");
    if (options.sheet.empty() && !options.grid.empty()) throw PACK_ERROR("--grid", "only goes with --sheet");
    if (options.sheet.empty() && !options.count.empty()) throw PACK_ERROR("--count", "only goes with --sheet");
    // The depth is used only for pixels stored in the asset, so it would have no effect on a
    // texture named by file.
    if (!options.embed && !options.depth.empty()) throw PACK_ERROR("--depth", "only goes with --embed");
}

std::uint16_t depthOf(const SPRITE_OPTIONS& options) {
    if (options.depth.empty()) return asset_writer::kImageDepthFull;
    const std::string argument = named("--depth", options.depth);
    // The limits are those of the type returned, so that neither cast below changes the value.
    // Which depths exist is a separate test, with its own message.
    const long depth = parseWhole(options.depth, 0, std::numeric_limits<std::uint16_t>::max(), argument);
    if (!asset_writer::isImageDepth(static_cast<unsigned>(depth)))
        throw PACK_ERROR(argument, "the depth is 8, 4 or 3 bits per channel");
    return static_cast<std::uint16_t>(depth);
}

// One quad of width x height centred on the origin: bottom-left, top-left,
// bottom-right, then bottom-right, top-left, top-right, which is clockwise
// with y up.
asset_writer::FRAME quad(const SOURCE_FRAME& source, float width, float height, asset_writer::SUBSET subset) {
    asset_writer::FRAME frame;
    frame.stride = util::kStride2d;
    const float x = width / 2, y = height / 2;
    frame.positions = {-x, -y, -x, y, x, -y, x, -y, -x, y, x, y};
    const float u0 = source.u0, v0 = source.v0, u1 = source.u1, v1 = source.v1;
    // Follows the order of the positions pair by pair. The bottom corners take v1, because v runs
    // down the picture while y runs up. A 64x32 quad spans -32 to 32 in x and -16 to 16 in y.
    frame.uv = {u0, v1, u0, v0, u1, v1, u1, v1, u0, v0, u1, v0};
    frame.subsets.push_back(std::move(subset));
    return frame;
}

// The index goes into the name of an embedded picture, to tell the frames of one asset apart.
asset_writer::SUBSET subsetOf(const SOURCE_FRAME& source, const std::string& out, std::size_t index,
                              std::uint16_t depth) {
    if (!source.picture) return asset_writer::vertexSubset(source.texture.c_str(), 0, kQuadVertices, source.hasAlpha);
    asset_writer::SUBSET subset =
        asset_writer::vertexSubset(embeddedReference(out, index).c_str(), 0, kQuadVertices, source.hasAlpha);
    const PNG_IMAGE& picture = *source.picture;
    // The channel count, the pixel buffer and the alpha flag have to change together: four
    // channels from rgba, or three from rgb() when nothing is transparent.
    subset.image = source.hasAlpha
                       ? asset_writer::embeddedImage(picture.width, picture.height, kRgba, picture.rgba, depth, true)
                       : asset_writer::embeddedImage(picture.width, picture.height, kRgb, picture.rgb(), depth, false);
    return subset;
}

}  // namespace

asset_writer::ASSET packSprite(const SPRITE_OPTIONS& options) {
    checkCombination(options);
    const std::uint16_t depth = depthOf(options);
    // Left empty, each frame keeps its own pixel size; once set, it applies to every frame,
    // whatever the picture's proportions.
    std::optional<std::pair<float, float>> size;
    if (!options.size.empty()) {
        const std::string argument = named("--size", options.size);
        const auto [width, height] = splitDimensions(options.size, argument);
        size = std::make_pair(parsePositive(width, false, argument), parsePositive(height, false, argument));
    }
    const std::vector<SOURCE_FRAME> sources =
        options.sheet.empty() ? framesFromFiles(options) : framesFromSheet(options);

    asset_writer::ASSET asset(util::TYPE_MESH_SPRITE);
    // The animation options are read against the number of frames, so the sources have to be
    // complete first.
    asset.animations = animations(options.anims, sources.size());
    zeq::CUBE bounds;
    // Zero is the starting point for the maxima taken in the loop.
    bounds.halfDim = zeq::VEC3(0, 0, 0);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const float width = size ? size->first : sources[i].width;
        const float height = size ? size->second : sources[i].height;
        // Width and height grow independently, and every quad is centred on the origin, so the
        // largest halves contain them all. Frames of 64x32 and 32x48 give 32 by 24, a box larger
        // than either frame. The depth stays 0 because the quads are flat.
        bounds.halfDim = zeq::VEC3(std::max(bounds.halfDim.x, width / 2), std::max(bounds.halfDim.y, height / 2), 0);
        asset.frames.push_back(quad(sources[i], width, height, subsetOf(sources[i], options.out, i, depth)));
    }
    asset.details.push_back(std::vector<zeq::CUBE>{bounds});
    return asset;
}

}  // namespace zeq_pack
