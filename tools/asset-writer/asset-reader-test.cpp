// The asset reader against the writer: every sample asset read back and
// encoded again gives the same stream; every cut of a stream and every
// count too large for the bytes behind it fails with a message, before
// anything is allocated for it.
#include "asset-writer/asset-reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sample-assets.h"
#include "support/temp-dir.h"

namespace {

using namespace asset_writer;

// Gives the stream of an asset. A failed encode is reported as a non-fatal failure, so the calling
// test still goes on with the result.
ENCODED encoded(const ASSET& asset) {
    ENCODED result;
    std::string error;
    EXPECT_TRUE(encode(asset, result, error)) << error;
    return result;
}

TEST(AssetReaderTest, EverySampleReadsBackToTheStreamItCameFrom) {
    for (const sample_assets::SAMPLE& sample : sample_assets::samples()) {
        SCOPED_TRACE(sample.name);
        const BYTES stream = encoded(sample.asset).bytes;
        // The kind given here does not matter: reading the header replaces the whole asset with
        // one of the stream's kind and version.
        ASSET read(util::TYPE_MESH_UNKNOWN);
        std::string error;
        // Starts as true so that the check below proves decode() has set it to false.
        bool more = true;
        ASSERT_TRUE(decode(stream, read, more, error)) << error;
        EXPECT_FALSE(more);
        EXPECT_EQ(encoded(read).bytes, stream);
        EXPECT_EQ(read.frames.size(), sample.asset.frames.size());
        EXPECT_EQ(read.details.size(), sample.asset.details.size());
    }
}

TEST(AssetReaderTest, EveryCutOfAStreamFailsWithAMessage) {
    for (const sample_assets::SAMPLE& sample : sample_assets::samples()) {
        SCOPED_TRACE(sample.name);
        const BYTES stream = encoded(sample.asset).bytes;
        // Runs from 0, the empty stream, to size() - 1, so the whole stream is the one prefix left
        // out.
        for (std::size_t length = 0; length < stream.size(); ++length) {
            ASSET read(util::TYPE_MESH_UNKNOWN);
            std::string error;
            bool more = false;
            EXPECT_FALSE(decode(BYTES(stream.begin(), stream.begin() + length), read, more, error))
                << "cut at " << length;
            EXPECT_FALSE(error.empty()) << "cut at " << length;
        }
    }
}

// One field of one sample to overwrite after encoding, and the complete message decode() must then
// give. For example, with mesh.totalFrame at 0x7FFFFFFF frame 0 is still read from its real bytes,
// and the read fails at "frame 1", whose header is not there.
struct OVERRIDE_CASE {
    const char* sample;
    const char* field;
    // 64 bits wide, so that one column can hold both -1 and 0xFFFFFFFF.
    std::int64_t value;
    const char* message;
};

// Counts a damaged file could hold; each would allocate gigabytes if trusted
// before its bytes were there.
const OVERRIDE_CASE kOverrides[] = {
    {"sprite-colour-textures.spt", "mesh.totalFrame", 0x7FFFFFFF, "frame 1 is cut short"},
    {"sprite-colour-textures.spt", "frame[0].sizeVertexBuffer", 0x7FFFFFFF, "frame 0's positions is cut short"},
    {"sprite-colour-textures.spt", "frame[0].totalSubset", 0x7FFFFFFF, "frame 0's subset 3 is cut short"},
    {"sprite-colour-textures.spt", "frame[0].sizeVertexBuffer", -1, "frame 0 has -1 vertices"},
    {"sprite-colour-textures.spt", "frame[0].stride", 4, "frame 0 has stride 4"},
    {"sprite-colour-textures.spt", "mesh.totalAnimation", 0x7FFFFFFF, "animation 6 is cut short"},
    {"sprite-colour-textures.spt", "detailList.totalInfo", 0x7FFFFFFF, "detail block 0 has unknown type 1065353216"},
    {"sprite-animation-effects.spt", "animation[1].pixel.lenDataVars", 0x7FFF,
     "animation 1's pixel stage's variables is cut short"},
    {"sprite-animation-effects.spt", "animation[1].pixel.lenDataVars", 2,
     "animation 1's pixel stage: variable data of 2 bytes"},
    {"sprite-embedded-image.spt", "frame[0].subset[0].image.sizeCompressed", 0x7FFFFFFF,
     "frame 0's subset 0's image is cut short"},
    {"font-letters-v4.fnt", "font.totalLetter", 0xFFFF, "detail block 0's letters is cut short"},
    {"tile-map-layers-objects-properties.zeq", "tile.countWidthTile", 0xFFFFFFFF,
     "detail block 0's layer 0's tiles is cut short"},
    {"tile-map-layers-objects-properties.zeq", "tile.layerCount", 3, "detail block 0: 3 layers, but the block says 2"},
    {"tile-map-layers-objects-properties.zeq", "tile.totalObj", 0xFFFFFFFF, "tile object 5's name is cut short"},
    {"mesh-old-extra-info-v3.msh", "oldExtra.totalInfo", 0x7FFFFFFF, "the old extra block is cut short"},
    {"sprite-colour-textures.spt", "header.version", 6, "asset version 6 is not read by the engine"},
    {"user-mesh-triangle-fan.zeq", "drawMode.modeCullFace", 1030, "invalid draw mode: mode cull face:1030"},
};

TEST(AssetReaderTest, CountsBeyondTheStreamAreRefusedWithTheirRecord) {
    // Kept for the whole test, because the iterator found below points into this vector.
    const std::vector<sample_assets::SAMPLE> samples = sample_assets::samples();
    for (const OVERRIDE_CASE& c : kOverrides) {
        SCOPED_TRACE(std::string(c.sample) + " " + c.field + " = " + std::to_string(c.value));
        const auto sample = std::find_if(samples.begin(), samples.end(),
                                         [&](const sample_assets::SAMPLE& s) { return s.name == c.sample; });
        ASSERT_NE(sample, samples.end());
        ENCODED stream = encoded(sample->asset);
        std::string error;
        // Makes sure the field name exists in this sample; otherwise an unchanged stream would be
        // decoded and the case would test nothing.
        ASSERT_TRUE(overrideField(stream, c.field, c.value, error)) << error;
        ASSET read(util::TYPE_MESH_UNKNOWN);
        bool more = false;
        EXPECT_FALSE(decode(stream.bytes, read, more, error));
        // Comparing the whole text pins down the record at which the reader stopped, not just that
        // it failed somewhere.
        EXPECT_EQ(error, c.message);
    }
}

// The loader ignores what follows the last frame; the reader only says
// that something does, without reading it.
TEST(AssetReaderTest, BytesAfterTheLastFrameAreToldNotRead) {
    const std::vector<sample_assets::SAMPLE> samples = sample_assets::samples();
    BYTES stream = encoded(samples.front().asset).bytes;
    // The zeros are compressed together with the asset, so a single zlib stream inflates to the
    // asset and 4096 bytes more.
    stream.resize(stream.size() + 4096, 0);
    BYTES file;
    std::string error;
    ASSERT_TRUE(deflate(stream, 9, file, error)) << error;
    const test_support::TEMP_DIR dir;
    const std::string path = dir.write("padded.msh", std::string(file.begin(), file.end()));
    ASSET read(util::TYPE_MESH_UNKNOWN);
    bool more = false;
    ASSERT_TRUE(readFile(path, read, more, error)) << error;
    EXPECT_TRUE(more);
    EXPECT_EQ(read.frames.size(), samples.front().asset.frames.size());

    // Twenty compressed bytes do not inflate to a whole file header, so the reader reports that
    // this is no asset file instead of naming a record that is cut short.
    const std::string cutInHeader = dir.write("header.msh", std::string(file.begin(), file.begin() + 20));
    EXPECT_FALSE(readFile(cutInHeader, read, more, error));
    EXPECT_EQ(error, "not an asset file: its zlib stream is cut short");
    BYTES whole;
    ASSERT_TRUE(deflate(encoded(samples.front().asset).bytes, 0, whole, error))
        << error;  // stored: cuts land where asked
    // A zlib stream ends with a 4-byte checksum, so dropping 12 bytes also reaches into the data
    // of frame 0, while the records before it still read well.
    const std::string cutInFrame = dir.write("frame.msh", std::string(whole.begin(), whole.end() - 12));
    EXPECT_FALSE(readFile(cutInFrame, read, more, error));
    // Matches the frame and the reason but not the array between them, which depends on what the
    // first sample stores last.
    EXPECT_NE(error.find("frame 0's"), std::string::npos) << error;
    EXPECT_NE(error.find(" is cut short: its zlib stream is cut short"), std::string::npos) << error;
    // The first byte, 'n', is 0x6E; its low four bits are 14, where a zlib header has 8, so
    // inflating fails at once.
    const std::string text = dir.write("text.msh", "not compressed at all");
    EXPECT_FALSE(readFile(text, read, more, error));
    EXPECT_EQ(error, "not an asset file: not a zlib stream, or a damaged one");
}

TEST(AssetReaderTest, InflateStopsAtItsLimitAndAtDamage) {
    // A thousand bytes of value 7. The last check passes them uncompressed: 7 in the low four bits
    // is no zlib header either.
    const BYTES data(1000, 7);
    BYTES compressed, out;
    std::string error;
    ASSERT_TRUE(deflate(data, 9, compressed, error)) << error;
    EXPECT_TRUE(inflate(compressed, data.size(), out, error)) << error;
    EXPECT_EQ(out, data);
    // With a limit of 999, inflate() leaves room for 1000 bytes, and the thousandth shows that the
    // data is too long.
    EXPECT_FALSE(inflate(compressed, data.size() - 1, out, error));
    EXPECT_EQ(error, "inflates to more than 999 bytes");
    // Five bytes take the 4-byte checksum and the last byte of the compressed data, so the input
    // runs out before zlib sees the end.
    EXPECT_FALSE(inflate(BYTES(compressed.begin(), compressed.end() - 5), data.size(), out, error));
    EXPECT_EQ(error, "not a zlib stream, or a damaged one");
    EXPECT_FALSE(inflate(data, data.size(), out, error));
}

}  // namespace
