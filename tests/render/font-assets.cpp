/*
 * Turns a list of letter codes and widths into an in-memory font asset. Each entry gives one
 * two-triangle frame and one letter record that points at it by index, and the finished letter
 * block is attached last.
 */
#include "font-assets.h"

namespace render_test {

namespace {

// Two triangles without an index buffer, so the two shared corners are stored twice.
constexpr unsigned kQuadVertices = 6;

}  // namespace

asset_writer::ASSET quadFontAsset(const QUAD_FONT& font) {
    asset_writer::ASSET asset(util::TYPE_MESH_FONT);
    asset_writer::FONT block;
    block.name = "quads";
    block.spaceXCharacter = font.spaceX;
    block.spaceYCharacter = font.spaceY;
    block.heightLetter = static_cast<std::uint16_t>(font.heightLetter);
    // Divided as float so odd sizes keep their half: width 5 gives 2.5.
    const float h = font.heightLetter / 2.0f;
    for (std::size_t i = 0; i < font.letters.size(); ++i) {
        const float w = font.letters[i].width / 2.0f;
        asset_writer::FRAME frame;
        frame.stride = util::kStride2d;
        frame.subsets.push_back(asset_writer::vertexSubset(font.texture.c_str(), 0, kQuadVertices));
        // Bottom-left, top-left, bottom-right; bottom-right, top-left, top-right: clockwise.
        frame.positions = {-w, -h, -w, h, w, -h, w, -h, -w, h, w, h};
        frame.uv = {0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1};
        asset.frames.push_back(frame);
        util::DETAIL_LETTER letter;
        letter.letter = font.letters[i].code;
        // The frame was pushed in this same pass, so i is also its position in asset.frames.
        letter.indexFrame = static_cast<std::uint8_t>(i);
        letter.widthLetter = static_cast<std::int16_t>(font.letters[i].width);
        letter.heightLetter = static_cast<std::int16_t>(font.heightLetter);
        block.letters.push_back(letter);
    }
    asset.details.push_back(block);
    return asset;
}

}  // namespace render_test
