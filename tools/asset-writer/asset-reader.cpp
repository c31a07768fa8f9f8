/*
 * Turns an asset stream, held in memory or inflated from a file while it is read, into an ASSET,
 * and inflates single zlib blocks up to a size limit. decode() and readFile() wrap their input in
 * a SOURCE and share decodeFrom(), which reads the header, the detail blocks and the mesh through
 * one READER. That order is the format's own: the source cannot go back, and later records depend
 * on earlier ones, such as the version or the mesh's texture-coordinate mode. A failure leaves its
 * message in the caller's error and ends the read, with the asset possibly half filled.
 */
#include "asset-writer/asset-reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "asset-writer/embedded-image.h"
#include "core_zeq/asset-header.h"

namespace asset_writer {

namespace {

// zlib never inflates more than about 1032 bytes from one input byte, so an
// embedded image announcing more than that is damaged.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// Far beyond any asset a phone loads: records past it are not read, so a
// damaged count cannot make the reader keep more than this.
constexpr std::size_t kMaxInflatedAsset = std::size_t{1} << 28;
// Sets three sizes at once: the file buffer, the step by which arrays grow and the step by which
// inflate() grows its output.
constexpr std::size_t kInflateChunk = std::size_t{1} << 16;
constexpr std::size_t kTypeAppLength = 3;
constexpr std::uint64_t kBitsPerByte = 8;
constexpr std::uint16_t kChannelRgb = 3;
constexpr std::uint16_t kChannelRgba = 4;
constexpr std::size_t kFloatsPerNormal = 3;
constexpr std::size_t kFloatsPerUv = 2;

// Builds the record names used in messages, counted from 0: nested calls give "frame 0's subset
// 3".
std::string indexed(const std::string& list, std::size_t index) { return list + " " + std::to_string(index); }

// Where the records come from: a stream in memory, or a file inflated only
// as far as it is read, so a file that inflates to gigabytes of padding
// costs no memory beyond the records actually kept.
class SOURCE {
public:
    virtual ~SOURCE() = default;
    // Up to `size` bytes; fewer only where the stream ends or breaks.
    virtual std::size_t read(std::uint8_t* out, std::size_t size) = 0;
    // Why the stream broke off; empty when it simply ended.
    virtual std::string damage() const { return {}; }
};

// Keeps a reference to the stream, which must outlive the source; decode() holds both for the
// length of one call.
class MEMORY_SOURCE : public SOURCE {
public:
    explicit MEMORY_SOURCE(const BYTES& stream) : stream_(stream) {}
    std::size_t read(std::uint8_t* out, std::size_t size) override {
        // at_ never passes the end, as count is capped by what is left, so this subtraction cannot
        // wrap.
        const std::size_t count = std::min(size, stream_.size() - at_);
        // An empty vector may have a null data(), which memcpy must not be given even for 0 bytes.
        if (count != 0) std::memcpy(out, stream_.data() + at_, count);
        at_ += count;
        return count;
    }

private:
    const BYTES& stream_;
    std::size_t at_ = 0;
};

// Inflates a file straight into the caller's buffer. The file is borrowed: it must stay open while
// reads go on, and it is closed by its owner.
class INFLATING_SOURCE : public SOURCE {
public:
    explicit INFLATING_SOURCE(FILE* file) : file_(file) { started_ = inflateInit(&stream_) == Z_OK; }
    ~INFLATING_SOURCE() override {
        if (started_) inflateEnd(&stream_);
    }
    // Two copies would both call inflateEnd on the same zlib state.
    INFLATING_SOURCE(const INFLATING_SOURCE&) = delete;
    INFLATING_SOURCE& operator=(const INFLATING_SOURCE&) = delete;

    // Goes on until the buffer is full, the zlib stream ends or something breaks. Input not yet
    // used stays in input_ for the next call, so records need not line up with the chunks read
    // from the file.
    std::size_t read(std::uint8_t* out, std::size_t size) override {
        if (!started_) damage_ = "zlib cannot start inflating";
        stream_.next_out = out;
        stream_.avail_out = static_cast<uInt>(size);
        while (stream_.avail_out != 0 && damage_.empty() && !ended_) {
            if (stream_.avail_in == 0 && !refill()) break;
            const int status = ::inflate(&stream_, Z_NO_FLUSH);
            if (status == Z_STREAM_END)
                ended_ = true;
            else if (status != Z_OK)
                damage_ = "not a zlib stream, or a damaged one";
        }
        const std::size_t count = size - stream_.avail_out;
        total_ += count;
        // The total is checked after each read, so it can pass the limit of 268435456 bytes by one
        // request at most. That request is then reported as failed.
        if (total_ > kMaxInflatedAsset)
            damage_ = "it inflates to more than " + std::to_string(kMaxInflatedAsset) + " bytes";
        // A broken read counts as 0 bytes even if some arrived, and as damage_ is never cleared,
        // later reads give 0 too. A stream that ended properly gives its short count and leaves
        // damage_ empty.
        return damage_.empty() ? count : 0;
    }
    std::string damage() const override { return damage_; }

private:
    // Called only while zlib has not reported the end of its stream, so a file with no bytes left
    // is damage here and not a normal end.
    bool refill() {
        const std::size_t got = std::fread(input_, 1, sizeof(input_), file_);
        if (got == 0) {
            damage_ = std::ferror(file_) ? "cannot read the file" : "its zlib stream is cut short";
            return false;
        }
        stream_.next_in = input_;
        stream_.avail_in = static_cast<uInt>(got);
        return true;
    }

    FILE* file_;
    // Zeroed before the constructor calls inflateInit: zlib reads the allocator fields there, and
    // null ones select its own allocator.
    z_stream stream_{};
    bool started_ = false;
    // Set at the end of the zlib stream; inflate is not called after that, and file bytes behind
    // the stream are ignored.
    bool ended_ = false;
    std::uint64_t total_ = 0;
    std::string damage_;
    // stream_.next_in points into this buffer between reads, so it is refilled only when avail_in
    // is 0.
    std::uint8_t input_[kInflateChunk];
};

// Reads records in stream order. Every failure leaves its message in the
// error given at construction and answers false, so callers just pass the
// result up. Arrays grow as their bytes arrive: a count the stream cannot
// back fails when the stream ends, having cost no more than the stream held.
class READER {
public:
    // Both are kept by reference and must outlive the reader.
    READER(SOURCE& source, std::string& error) : source_(source), error_(error) {}

    bool fail(const std::string& message) {
        error_ = message;
        return false;
    }

    // Copies stream bytes straight over the record, so RECORD has to be a plain struct laid out
    // exactly as in the stream. After a failure it may be partly overwritten.
    template <typename RECORD>
    bool read(RECORD& record, const std::string& what) {
        return bytes(&record, sizeof(record)) || cutShort(what);
    }

    // Reads `count` items in steps of at most 65536 bytes. For 4-byte items a step is 16384 items:
    // if the count says 0x7FFFFFFF but 100 bytes are left, the vector grows to 16384 items and the
    // first step fails. A count of 0 gives an empty vector and succeeds.
    template <typename VALUE>
    bool array(std::vector<VALUE>& out, std::int64_t count, const std::string& what) {
        if (!notNegative(count, what)) return false;
        // At least 1, or an item larger than a chunk would make steps of 0 items and the loop
        // would never end.
        constexpr std::size_t kItemsPerRead = std::max<std::size_t>(1, kInflateChunk / sizeof(VALUE));
        out.clear();
        while (out.size() < static_cast<std::uint64_t>(count)) {
            const std::size_t at = out.size();
            const std::size_t items = static_cast<std::size_t>(
                std::min<std::uint64_t>(kItemsPerRead, static_cast<std::uint64_t>(count) - at));
            out.resize(at + items);
            if (!bytes(out.data() + at, items * sizeof(VALUE))) return cutShort(what);
        }
        return true;
    }

    // `length` bytes as text; cut at the first zero when the format
    // terminates the text.
    bool text(std::string& out, std::int64_t length, bool terminated, const std::string& what) {
        std::vector<char> chars;
        if (!array(chars, length, what)) return false;
        out.assign(chars.begin(), chars.end());
        // Drops the first zero and what follows it: the bytes 'a', 'b', 0, 'c' become "ab".
        if (terminated) out = out.c_str();
        return true;
    }

    bool notNegative(std::int64_t count, const std::string& what) {
        return count >= 0 || fail(what + ": negative count " + std::to_string(count));
    }

    // Something follows what was read.
    bool more() {
        // The probe takes a byte from the source and throws it away, so no record can be read
        // after it; decodeFrom() calls it last.
        std::uint8_t byte = 0;
        return source_.read(&byte, 1) == 1;
    }

    std::string damage() const { return source_.damage(); }

private:
    bool bytes(void* out, std::size_t size) { return source_.read(static_cast<std::uint8_t*>(out), size) == size; }

    // Gives "frame 1 is cut short" for a stream that simply ended, and adds the source's reason
    // after a colon when it broke off.
    bool cutShort(const std::string& what) {
        const std::string damage = source_.damage();
        return fail(what + " is cut short" + (damage.empty() ? "" : ": " + damage));
    }

    SOURCE& source_;
    std::string& error_;
};

// ------------------------------------------------------------ container

bool readHeader(READER& in, ASSET& asset) {
    util::HEADER header;
    if (!in.read(header, "the file header")) {
        // Damage before the header is complete says more about the file than about a record, so
        // the message is replaced. A plain stream that is too short has no damage and keeps "the
        // file header is cut short".
        const std::string damage = in.damage();
        if (!damage.empty()) in.fail("not an asset file: " + damage);
        return false;
    }
    if (std::strncmp(header.typeApp, "zeq", kTypeAppLength) != 0) return in.fail("not an asset file");
    util::TYPE_MESH kind = util::TYPE_MESH_UNKNOWN;
    if (!util::typeMeshOfTypeFile(header.typeFile, kind)) {
        // The field may fill all its bytes without a terminating zero, so its length is bounded by
        // its size.
        const std::string type(header.typeFile, strnlen(header.typeFile, sizeof(header.typeFile)));
        return in.fail("not an asset file: unknown kind \"" + type + "\"");
    }
    if (header.version < util::kAssetVersionOldest || header.version > util::kAssetVersionNewest)
        return in.fail("asset version " + std::to_string(header.version) + " is not read by the engine");
    // Drops whatever the caller's asset held. The steps below append to its lists, so without this
    // a second read into the same asset would add to the first. The header is stored afterwards
    // because this assignment would overwrite it.
    asset = ASSET(kind, header.version);
    asset.header = header;
    // The draw mode is stored in this one version only; for others the stream goes straight on,
    // and reading it would shift every later record.
    if (header.version == util::kAssetVersionDrawMode) {
        if (!in.read(asset.drawMode, "the draw mode")) return false;
        std::string message;
        if (!util::is_any_mode_valid(asset.drawMode, message)) return in.fail("invalid draw mode: " + message);
    }
    if (header.version == util::kAssetVersionOldExtra) {
        util::DETAIL_MESH extra;
        if (!in.read(extra, "the old extra block")) return false;
        if (extra.typeInfo != util::kDetailOldExtraA && extra.typeInfo != util::kDetailOldExtraB)
            return in.fail("the old extra block has type " + std::to_string(extra.typeInfo));
        // Two types are accepted here, so the one found is kept with the data.
        asset.oldExtraType = extra.typeInfo;
        if (!in.array(asset.oldExtraInfo, extra.totalInfo, "the old extra block")) return false;
    }
    return true;
}

// ---------------------------------------------------------- detail blocks

template <typename SHAPE>
bool readShapes(READER& in, ASSET& asset, std::int32_t count, const std::string& what) {
    std::vector<SHAPE> shapes;
    if (!in.array(shapes, count, what)) return false;
    // The block's type number is not stored; the element type of the vector tells the shapes
    // apart. A count of 0 still adds an empty block, so the number of blocks stays the same.
    asset.details.emplace_back(std::move(shapes));
    return true;
}

bool readFont(READER& in, ASSET& asset, const std::string& what) {
    util::DETAIL_HEADER_FONT header;
    FONT font;
    // The operands run from left to right, which is the order in the stream: header, name,
    // letters. The name's length and the letter count are known only once the header is read.
    if (!in.read(header, what) || !in.text(font.name, header.lenName, true, what + "'s name") ||
        !in.array(font.letters, header.totalLetter, what + "'s letters"))
        return false;
    font.spaceXCharacter = header.spaceXCharacter;
    font.spaceYCharacter = header.spaceYCharacter;
    font.heightLetter = header.heightLetter;
    asset.details.emplace_back(std::move(font));
    return true;
}

bool readTileObjects(READER& in, TILE_MAP& map, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string what = indexed("tile object", i);
        util::BTILE_OBJ_HEADER header;
        TILE_OBJECT object;
        // Object names are not zero-terminated in the stream, so all lenName bytes are kept,
        // unlike a font's name.
        if (!in.read(header, what) || !in.text(object.name, header.lenName, false, what + "'s name") ||
            !in.array(object.points, header.totalPoint, what + "'s points"))
            return false;
        object.typeObj = header.typeObj;
        map.objects.push_back(std::move(object));
    }
    return true;
}

bool readTileProperties(READER& in, TILE_MAP& map, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string what = indexed("tile property", i);
        util::BTILE_PROPERTY_HEADER header;
        TILE_PROPERTY property;
        // The three lengths stand together in the header, and the texts follow as name, value,
        // owner.
        if (!in.read(header, what) || !in.text(property.name, header.lenName, false, what) ||
            !in.text(property.value, header.lenValue, false, what) ||
            !in.text(property.owner, header.lenOwner, false, what))
            return false;
        property.typeProperty = header.typeProperty;
        map.properties.push_back(std::move(property));
    }
    return true;
}

// Reads the map header, the bricks, each layer with its placement and tiles, then a second header
// that counts the objects and properties after it. The map joins the asset only when all of it was
// read.
bool readTileMap(READER& in, ASSET& asset, std::int32_t totalInfo, const std::string& what) {
    TILE_MAP map;
    if (!in.read(map.header, what)) return false;
    // The layer count is stored twice and both must agree. They are compared in 64 bits so that
    // mixing signed and unsigned cannot make different counts look equal.
    if (static_cast<std::int64_t>(map.header.layerCount) != totalInfo)
        return in.fail(what + ": " + std::to_string(map.header.layerCount) + " layers, but the block says " +
                       std::to_string(totalInfo));
    if (!in.array(map.bricks, map.header.countBrick, what + "'s bricks")) return false;
    // Multiplied in 64 bits. With both sides at 4294967295 the product still fits but is above
    // INT64_MAX, so the loop checks it before casting it to a signed count.
    const std::uint64_t tiles = std::uint64_t{map.header.countWidthTile} * map.header.countHeightTile;
    for (std::uint32_t l = 0; l < map.header.layerCount; ++l) {
        TILE_LAYER layer;
        const std::string layerName = what + "'s " + indexed("layer", l);
        if (tiles > static_cast<std::uint64_t>(INT64_MAX)) return in.fail(layerName + ": too many tiles");
        if (!in.read(layer.placement, layerName) ||
            !in.array(layer.tiles, static_cast<std::int64_t>(tiles), layerName + "'s tiles"))
            return false;
        map.layers.push_back(std::move(layer));
    }
    util::BTILE_DETAIL_HEADER detail;
    if (!in.read(detail, what + "'s object header") || !readTileObjects(in, map, detail.totalObj) ||
        !readTileProperties(in, map, detail.totalProperty))
        return false;
    asset.details.emplace_back(std::move(map));
    return true;
}

bool readDetail(READER& in, ASSET& asset, std::size_t index) {
    const std::string what = indexed("detail block", index);
    util::DETAIL_MESH detail;
    if (!in.read(detail, what)) return false;
    switch (detail.typeInfo) {
        case util::kDetailCube:
            return readShapes<zeq::CUBE>(in, asset, detail.totalInfo, what);
        case util::kDetailSphere:
            return readShapes<zeq::SPHERE>(in, asset, detail.totalInfo, what);
        case util::kDetailCubeComplex:
            return readShapes<zeq::CUBE_COMPLEX>(in, asset, detail.totalInfo, what);
        case util::kDetailTriangle:
            return readShapes<zeq::TRIANGLE>(in, asset, detail.totalInfo, what);
        case util::kDetailFont:
            return readFont(in, asset, what);
        case util::kDetailParticle: {
            PARTICLES stages;
            if (!in.array(stages, detail.totalInfo, what)) return false;
            asset.details.emplace_back(std::move(stages));
            return true;
        }
        case util::kDetailTileMap:
            return readTileMap(in, asset, detail.totalInfo, what);
        default:
            // Nothing tells how many bytes an unknown block takes, so it cannot be skipped. A
            // block count that is too large also ends up here when the bytes after the real list
            // are taken for a block header.
            return in.fail(what + " has unknown type " + std::to_string(detail.typeInfo));
    }
}

bool readDetails(READER& in, ASSET& asset) {
    util::DETAIL_MESH list;
    if (!in.read(list, "the detail list")) return false;
    const std::uint32_t expected =
        asset.header.version == util::kAssetVersionOldExtra ? util::kDetailListVersion3 : util::kDetailListPhysics;
    if (list.typeInfo != expected) return in.fail("the detail list has type " + std::to_string(list.typeInfo));
    // A negative count would run the loop zero times and pass as an empty list.
    if (!in.notNegative(list.totalInfo, "the detail list")) return false;
    for (std::int32_t i = 0; i < list.totalInfo; ++i)
        if (!readDetail(in, asset, static_cast<std::size_t>(i))) return false;
    return true;
}

// ------------------------------------------------------------- animations

bool readShaderStage(READER& in, SHADER_STAGE& stage, const std::string& what) {
    util::HEADER_INFO_SHADER_STEP header;
    if (!in.read(header, what)) return false;
    stage.typeAnimation = header.typeAnimation;
    stage.blendOperation = header.blendOperation;
    stage.timeAnimation = header.timeAnimation;
    // Without a shader name the stage ends after its header: no texture name or variables are
    // read, whatever the other lengths say.
    if (header.lenNameShader == 0) return true;
    if (!in.text(stage.shaderName, header.lenNameShader, true, what + "'s shader name")) return false;
    if (header.lenTextureStage2 != 0 &&
        !in.text(stage.textureStage2, header.lenTextureStage2, true, what + "'s texture name"))
        return false;
    if (header.lenDataVars == 0) return true;
    // Each variable has one entry in each of three arrays: all types, then all minimums, then all
    // maximums. The division rounds down, so 2 bytes make 0 variables, which is refused here.
    const std::int64_t variables = header.lenDataVars / util::kLenDataPerShaderVar;
    if (variables == 0) return in.fail(what + ": variable data of " + std::to_string(header.lenDataVars) + " bytes");
    return in.array(stage.typeVars, variables, what + "'s variables") &&
           in.array(stage.minVars, variables, what + "'s variables") &&
           in.array(stage.maxVars, variables, what + "'s variables");
}

bool readAnimations(READER& in, ASSET& asset, std::int32_t count) {
    if (!in.notNegative(count, "the animations")) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string what = indexed("animation", static_cast<std::size_t>(i));
        ANIMATION animation;
        if (!in.read(animation.header, what)) return false;
        // Any other value means that no effect follows. When there is one, both stages are read,
        // pixel before vertex, even if one of them has no shader name.
        if (animation.header.hasShaderEffect == util::kHasShaderEffect) {
            EFFECT effect;
            if (!readShaderStage(in, effect.pixel, what + "'s pixel stage") ||
                !readShaderStage(in, effect.vertex, what + "'s vertex stage"))
                return false;
            animation.effect = std::move(effect);
        }
        asset.animations.push_back(std::move(animation));
    }
    return true;
}

// ----------------------------------------------------------------- frames

bool readEmbeddedImage(READER& in, SUBSET& subset, const std::string& what) {
    EMBEDDED_IMAGE image;
    BYTES compressed;
    if (!in.read(image.header, what) || !in.array(compressed, image.header.sizeCompressed, what)) return false;
    // A channel value of 0 is taken as three channels. The header keeps the 0; just the size
    // calculation uses 3.
    const std::uint64_t channels = image.header.channel == 0 ? kChannelRgb : image.header.channel;
    if (channels != kChannelRgb && channels != kChannelRgba)
        return in.fail(what + " has " + std::to_string(channels) + " channels");
    if (!isImageDepth(image.header.depth)) return in.fail(what + " has depth " + std::to_string(image.header.depth));
    const std::uint64_t bits = std::uint64_t{image.header.width} * image.header.height * channels * image.header.depth;
    // A last partial byte counts as a whole one: 75 bits take (75 + 7) / 8 = 10 bytes.
    const std::uint64_t expected = (bits + kBitsPerByte - 1) / kBitsPerByte;
    // Compares the announced size with what the compressed bytes could give before anything is
    // inflated: 100 bytes allow at most 103200. This also refuses images without pixels.
    if (expected == 0 || expected > kMaxInflateRatio * compressed.size())
        return in.fail(what + ": " + std::to_string(image.header.width) + "x" + std::to_string(image.header.height) +
                       " pixels cannot come from " + std::to_string(compressed.size()) + " bytes");
    std::string error;
    // The limit stops output that is too long, and the size check catches output that is too
    // short. The inner error is dropped for a message that names the image.
    if (!inflate(compressed, static_cast<std::size_t>(expected), image.packed, error) ||
        image.packed.size() != expected)
        return in.fail(what + ": its pixels do not inflate to " + std::to_string(expected) + " bytes");
    subset.image = std::move(image);
    return true;
}

bool readSubsets(READER& in, FRAME& frame, std::int32_t count, const std::string& frameName) {
    if (!in.notNegative(count, frameName + "'s subsets")) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string what = frameName + "'s " + indexed("subset", static_cast<std::size_t>(i));
        SUBSET subset;
        if (!in.read(subset.header, what)) return false;
        // Ends the texture name by force, so strchr stays inside the field. A '#' can then stand
        // at the last but one place at the latest, and mark[1] is still part of the field.
        subset.header.texture[util::kSubsetTextureSize - 1] = 0;
        const char* mark = std::strchr(subset.header.texture, '#');
        // Only the character after the first '#' decides. The image stands right behind this
        // subset's header, so it must be read before the next subset.
        if (mark && mark[1] == util::kTextureEmbeddedMark[1] && !readEmbeddedImage(in, subset, what + "'s image"))
            return false;
        frame.subsets.push_back(std::move(subset));
    }
    return true;
}

// Reads the header, subsets, indices, positions, normals and texture coordinates, in that order.
// It needs asset.mesh filled already, since the mesh header says which of the last two are stored.
bool readFrame(READER& in, ASSET& asset, std::size_t index) {
    const std::string what = indexed("frame", index);
    util::HEADER_FRAME header;
    if (!in.read(header, what)) return false;
    FRAME frame;
    frame.stride = header.stride;
    if (header.stride != util::kStride2d && header.stride != util::kStride3d)
        return in.fail(what + " has stride " + std::to_string(header.stride));
    const std::string type(header.typeBuffer, strnlen(header.typeBuffer, sizeof(header.typeBuffer)));
    // From here on the name hides the indexed() function. An indexed type with an index count of 0
    // is not treated as indexed, and the next line refuses it.
    const bool indexed = type == util::kTypeBufferIndexed && header.sizeIndexBuffer != 0;
    if (!indexed && type != util::kTypeBufferVertex) return in.fail(what + " has unknown buffer type \"" + type + "\"");
    if (!readSubsets(in, frame, header.totalSubset, what)) return false;
    if (indexed && !in.array(frame.indices, header.sizeIndexBuffer, what + "'s indices")) return false;
    // Widened to 64 bits before the products below: 2147483647 vertices with 3 floats each are
    // 6442450941 values, too many for 32 bits.
    const std::int64_t vertices = header.sizeVertexBuffer;
    if (vertices < 0) return in.fail(what + " has " + std::to_string(vertices) + " vertices");
    if (!in.array(frame.positions, vertices * header.stride, what + "'s positions")) return false;
    if (asset.mesh.hasNormal != 0 && !in.array(frame.normals, vertices * kFloatsPerNormal, what + "'s normals"))
        return false;
    // Shared coordinates are stored with frame 0 alone, so later frames keep an empty uv. Modes
    // other than these two store none.
    const bool storesUv =
        asset.mesh.uvMode == util::kUvModePerFrame || (asset.mesh.uvMode == util::kUvModeShared && index == 0);
    if (storesUv && !in.array(frame.uv, vertices * kFloatsPerUv, what + "'s texture coordinates")) return false;
    // Added only once complete, so a read that fails midway leaves no partial frame in the asset.
    asset.frames.push_back(std::move(frame));
    return true;
}

bool readMesh(READER& in, ASSET& asset) {
    // The animations stand between the mesh header and the frames, so they are read before the
    // frame count is used.
    if (!in.read(asset.mesh, "the mesh header") || !readAnimations(in, asset, asset.mesh.totalAnimation) ||
        !in.notNegative(asset.mesh.totalFrame, "the frames"))
        return false;
    for (std::int32_t i = 0; i < asset.mesh.totalFrame; ++i)
        if (!readFrame(in, asset, static_cast<std::size_t>(i))) return false;
    return true;
}

bool decodeFrom(SOURCE& source, ASSET& asset, bool& moreAfterLastFrame, std::string& error) {
    READER in(source, error);
    if (!readHeader(in, asset) || !readDetails(in, asset) || !readMesh(in, asset)) return false;
    // Reached only on success; after a failure the caller's flag keeps the value it had.
    moreAfterLastFrame = in.more();
    return true;
}

}  // namespace

// Inflates a whole zlib stream into `out`, which grows chunk by chunk up to maxSize. On failure
// `out` may hold what was inflated until then, up to one byte more than maxSize.
bool inflate(const BYTES& data, std::size_t maxSize, BYTES& out, std::string& error) {
    out.clear();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        error = "zlib cannot start inflating";
        return false;
    }
    // zlib may declare next_in without const, but inflate only reads from it.
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const std::size_t at = out.size();
        // With maxSize 999 the first step has room for 1000 bytes. A longer stream fills the extra
        // byte and fails, while one of exactly 999 ends normally. `at` is at most maxSize here, so
        // room is at least 1.
        const std::size_t room = std::min(kInflateChunk, maxSize - at + 1);  // one byte past the limit tells
        out.resize(at + room);
        stream.next_out = out.data() + at;
        stream.avail_out = static_cast<uInt>(room);
        status = ::inflate(&stream, Z_NO_FLUSH);
        // Shrinks `out` to the bytes really written, so its size is the true total for the checks
        // below and the start of the next step.
        out.resize(at + room - stream.avail_out);
        // Comes after the inflate call so that it also overrides Z_STREAM_END, for a stream that
        // ends exactly one byte past the limit.
        if (out.size() > maxSize) status = Z_BUF_ERROR;
        // With the input used up and room left, no more output can come. If the room is full, zlib
        // may still hold output, so the loop goes on.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) status = Z_DATA_ERROR;  // ends early
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        error = out.size() > maxSize ? "inflates to more than " + std::to_string(maxSize) + " bytes"
                                     : "not a zlib stream, or a damaged one";
        return false;
    }
    return true;
}

bool decode(const BYTES& stream, ASSET& asset, bool& moreAfterLastFrame, std::string& error) {
    MEMORY_SOURCE source(stream);
    return decodeFrom(source, asset, moreAfterLastFrame, error);
}

bool readFile(const std::string& path, ASSET& asset, bool& moreAfterLastFrame, std::string& error) {
    // Declared before the source, so the file is closed after the source that reads from it is
    // gone. A null pointer is never passed to fclose.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = "cannot open the file";
        return false;
    }
    INFLATING_SOURCE source(file.get());
    return decodeFrom(source, asset, moreAfterLastFrame, error);
}

}  // namespace asset_writer
