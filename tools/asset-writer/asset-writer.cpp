/*
 * Turns an ASSET description into the byte stream of an asset file, and optionally into a damaged
 * variant of it. One SINK per encoding appends the records in stream order (header, detail blocks,
 * mesh, animations, frames) and notes the offset of each named field in ENCODED. Counts are
 * derived from the containers as they are written, and one that does not fit its field is
 * remembered in the SINK and reported only once the whole stream is written. fileBytes() then
 * applies overrides by field name, cuts the stream and compresses it, in that order, and
 * writeFile() stores the result.
 */
#include "asset-writer/asset-writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace asset_writer {

namespace {

// Appends records and raw arrays to the stream and remembers where the
// named count fields went, so that they can be overridden later.
class SINK {
public:
    // Keeps a reference only, so the ENCODED must outlive the sink. Writing starts at the current
    // end of its bytes.
    explicit SINK(ENCODED& out) : out_(out) {}

    // Appends the record's bytes; returns where it starts.
    template <typename RECORD>
    std::size_t put(const RECORD& record) {
        // The record goes out exactly as it lies in memory, padding included, so its struct layout
        // is the file layout and it must be plain data.
        return putBytes(&record, sizeof(record));
    }

    // Writes the elements only, without a count: the caller has to store the count in a record of
    // its own. An empty vector adds nothing.
    template <typename VALUE>
    void putArray(const std::vector<VALUE>& values) {
        if (!values.empty()) putBytes(values.data(), values.size() * sizeof(VALUE));
    }

    // `text` with its terminating zero, or exactly its bytes.
    void putText(const std::string& text, bool withTerminator) {
        // c_str() guarantees a zero right after the last character, so reading size() + 1 bytes
        // stays in bounds.
        putBytes(text.c_str(), text.size() + (withTerminator ? 1 : 0));
    }

    // `value` in the type of the count field it goes to. A value the field
    // cannot hold is a fault of the description (the loader would read
    // another count), reported through error().
    template <typename FIELD_TYPE>
    FIELD_TYPE count(std::size_t value, const char* what) {
        // Only the first misfit is kept, and writing goes on with the truncated value. For a
        // 16-bit unsigned field, 70000 exceeds 65535, so the error is set and 4464 is written;
        // encodeAt() checks error() at the end and fails.
        if (value > static_cast<std::size_t>(std::numeric_limits<FIELD_TYPE>::max()) && error_.empty())
            error_ = std::string(what) + " of " + std::to_string(value) + " does not fit its field";
        return static_cast<FIELD_TYPE>(value);
    }
    const std::string& error() const { return error_; }

    // Marks `field`, a member of `record` written at `at`.
    template <typename RECORD, typename VALUE>
    void mark(const std::string& name, std::size_t at, const RECORD& record, const VALUE& field) {
        // `field` must be a member of the very object passed as `record`, since the offset is the
        // distance between their addresses. A field 4 bytes into a record written at 100 is noted
        // at 104.
        const auto offset = reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&record);
        out_.fields.push_back({name, at + static_cast<std::size_t>(offset), sizeof(VALUE)});
    }

private:
    std::size_t putBytes(const void* data, std::size_t size) {
        // Taken before the insert, because the old end of the stream is where the new data starts.
        // Offsets stay valid later, since bytes are only ever appended here.
        const std::size_t at = out_.bytes.size();
        const auto* begin = static_cast<const std::uint8_t*>(data);
        out_.bytes.insert(out_.bytes.end(), begin, begin + size);
        return at;
    }

    ENCODED& out_;
    // Empty while every count has fitted; holds the first misfit otherwise.
    std::string error_;
};

// Builds the list part of field names: indexed("frame", 2) gives "frame[2]". Overrides look fields
// up by these exact strings.
std::string indexed(const std::string& list, std::size_t index) {
    return list + "[" + std::to_string(index) + "]";
}

// Fills a fixed-size text field. Clearing it first zeroes the unused tail, so equal descriptions
// give equal bytes, and a null text leaves it all zero. In a 32-byte field, a 40-character text
// keeps its first 31 characters. fieldSize must be at least 1, or the subtraction wraps around.
void copyText(char* field, std::size_t fieldSize, const char* text) {
    // Cut to leave room for the terminator, so the field stays a C string.
    std::memset(field, 0, fieldSize);
    if (text != nullptr) std::memcpy(field, text, std::min(std::strlen(text), fieldSize - 1));
}

SUBSET subsetWithTexture(const char* texture, bool hasAlpha) {
    SUBSET result;
    copyText(result.header.texture, sizeof(result.header.texture), texture);
    result.header.hasAlpha = hasAlpha ? 1 : 0;
    return result;
}

// ------------------------------------------------------------ container

void writeHeader(SINK& sink, const ASSET& asset) {
    // The version just written decides what follows: a draw mode record for one version, an extra
    // block for another, and nothing more for the rest.
    const std::size_t at = sink.put(asset.header);
    sink.mark("header.version", at, asset.header, asset.header.version);
    if (asset.header.version == util::kAssetVersionDrawMode) {
        const util::INFO_DRAW_MODE& mode = asset.drawMode;
        const std::size_t modeAt = sink.put(mode);
        sink.mark("drawMode.modeDraw", modeAt, mode, mode.modeDraw);
        sink.mark("drawMode.modeCullFace", modeAt, mode, mode.modeCullFace);
        sink.mark("drawMode.modeFrontFace", modeAt, mode, mode.modeFrontFace);
    }
    if (asset.header.version == util::kAssetVersionOldExtra) {
        util::DETAIL_MESH extra;
        extra.typeInfo = asset.oldExtraType;
        extra.totalInfo = sink.count<std::int32_t>(asset.oldExtraInfo.size(), "old extra block size");
        // put() runs as an argument, so the record is in the stream before mark() notes its field,
        // and the block's contents follow directly after it.
        sink.mark("oldExtra.totalInfo", sink.put(extra), extra, extra.totalInfo);
        sink.putArray(asset.oldExtraInfo);
    }
}

// ---------------------------------------------------------- detail blocks

// Writes the block's DETAIL_MESH and marks its two fields.
void writeDetail(SINK& sink, const std::string& name, std::uint32_t typeInfo, std::size_t totalInfo) {
    // The count is passed in rather than taken from a container, because its meaning depends on
    // the block: shapes, particle stages or layers, and a plain 0 for a font.
    util::DETAIL_MESH detail;
    detail.typeInfo = typeInfo;
    detail.totalInfo = sink.count<std::int32_t>(totalInfo, "detail block count");
    const std::size_t at = sink.put(detail);
    sink.mark(name + ".typeInfo", at, detail, detail.typeInfo);
    sink.mark(name + ".totalInfo", at, detail, detail.totalInfo);
}

// Serves the shape types whose block is just a count followed by the raw array; the caller
// supplies the matching type code.
template <typename SHAPE>
void writeShapes(SINK& sink, const std::string& name, std::uint32_t typeInfo, const std::vector<SHAPE>& shapes) {
    writeDetail(sink, name, typeInfo, shapes.size());
    sink.putArray(shapes);
}

void writeFont(SINK& sink, const std::string& name, const FONT& font) {
    // The loader ignores the font block's count.
    writeDetail(sink, name, util::kDetailFont, 0);
    util::DETAIL_HEADER_FONT header;
    // The length includes the terminating zero that putText() adds below, so a name of 3
    // characters is stored as 4. Tile names, by contrast, are counted and written without one.
    header.lenName = sink.count<std::uint16_t>(font.name.size() + 1, "font name length");
    header.totalLetter = sink.count<std::uint16_t>(font.letters.size(), "letter count");
    header.spaceXCharacter = font.spaceXCharacter;
    header.spaceYCharacter = font.spaceYCharacter;
    header.heightLetter = font.heightLetter;
    const std::size_t at = sink.put(header);
    sink.mark("font.lenName", at, header, header.lenName);
    sink.mark("font.totalLetter", at, header, header.totalLetter);
    sink.putText(font.name, true);
    sink.putArray(font.letters);
}

void writeParticles(SINK& sink, const std::string& name, const PARTICLES& stages) {
    writeDetail(sink, name, util::kDetailParticle, stages.size());
    sink.putArray(stages);
}

void writeTileObjects(SINK& sink, const TILE_MAP& map) {
    // No count is written here: writeTileMap() has already stored the number of objects in its
    // BTILE_DETAIL_HEADER, so both must come from the same container.
    for (std::size_t i = 0; i < map.objects.size(); ++i) {
        const TILE_OBJECT& object = map.objects[i];
        util::BTILE_OBJ_HEADER header;
        // Exact length, as the name is written without a terminator: "door" gives 4, and the
        // points start right after the "r".
        header.lenName = sink.count<std::uint16_t>(object.name.size(), "tile object name length");
        header.typeObj = object.typeObj;
        header.totalPoint = sink.count<std::uint16_t>(object.points.size(), "tile object point count");
        const std::size_t at = sink.put(header);
        const std::string name = indexed("tile.obj", i);
        sink.mark(name + ".lenName", at, header, header.lenName);
        sink.mark(name + ".totalPoint", at, header, header.totalPoint);
        sink.putText(object.name, false);
        sink.putArray(object.points);
    }
}

void writeTileProperties(SINK& sink, const TILE_MAP& map) {
    for (std::size_t i = 0; i < map.properties.size(); ++i) {
        const TILE_PROPERTY& property = map.properties[i];
        util::BTILE_PROPERTY_HEADER header;
        header.typeProperty = property.typeProperty;
        // The three lengths are all that separates the texts, which follow back to back without
        // terminators. Their order below must match the reader's: name, value, owner.
        header.lenName = sink.count<std::uint16_t>(property.name.size(), "tile property name length");
        header.lenValue = sink.count<std::uint16_t>(property.value.size(), "tile property value length");
        header.lenOwner = sink.count<std::uint16_t>(property.owner.size(), "tile property owner length");
        const std::size_t at = sink.put(header);
        const std::string name = indexed("tile.property", i);
        sink.mark(name + ".lenName", at, header, header.lenName);
        sink.mark(name + ".lenValue", at, header, header.lenValue);
        sink.mark(name + ".lenOwner", at, header, header.lenOwner);
        sink.putText(property.name, false);
        sink.putText(property.value, false);
        sink.putText(property.owner, false);
    }
}

void writeTileMap(SINK& sink, const std::string& name, const TILE_MAP& map) {
    // The loader insists that the block's count equals the layer count.
    writeDetail(sink, name, util::kDetailTileMap, map.layers.size());
    // A copy, so that the counts can be taken from the containers whatever map.header says, while
    // its other fields pass through unchanged.
    util::BTILE_HEADER_MAP header = map.header;
    header.layerCount = sink.count<std::uint32_t>(map.layers.size(), "layer count");
    header.countBrick = sink.count<std::uint32_t>(map.bricks.size(), "brick count");
    const std::size_t at = sink.put(header);
    sink.mark("tile.countWidthTile", at, header, header.countWidthTile);
    sink.mark("tile.countHeightTile", at, header, header.countHeightTile);
    sink.mark("tile.layerCount", at, header, header.layerCount);
    sink.mark("tile.countBrick", at, header, header.countBrick);
    sink.putArray(map.bricks);
    // Each layer is its placement followed directly by its tiles. No tile count goes into the
    // stream with them.
    for (const TILE_LAYER& layer : map.layers) {
        sink.put(layer.placement);
        sink.putArray(layer.tiles);
    }
    // The totals of objects and properties come after the layers, not in the map header, and must
    // precede both lists.
    util::BTILE_DETAIL_HEADER detail;
    detail.totalObj = sink.count<std::uint32_t>(map.objects.size(), "tile object count");
    detail.totalProperty = sink.count<std::uint32_t>(map.properties.size(), "tile property count");
    const std::size_t detailAt = sink.put(detail);
    sink.mark("tile.totalObj", detailAt, detail, detail.totalObj);
    sink.mark("tile.totalProperty", detailAt, detail, detail.totalProperty);
    writeTileObjects(sink, map);
    writeTileProperties(sink, map);
}

// Writes one detail block by what it holds.
struct BLOCK_WRITER {
    // Visitor for the detail variant: the block's type picks the overload, which supplies the type
    // code. A new alternative in the variant does not compile until it can be handled here.
    SINK& sink;
    std::string name;
    void operator()(const std::vector<zeq::CUBE>& shapes) const { writeShapes(sink, name, util::kDetailCube, shapes); }
    void operator()(const std::vector<zeq::SPHERE>& shapes) const { writeShapes(sink, name, util::kDetailSphere, shapes); }
    void operator()(const std::vector<zeq::CUBE_COMPLEX>& shapes) const {
        writeShapes(sink, name, util::kDetailCubeComplex, shapes);
    }
    void operator()(const std::vector<zeq::TRIANGLE>& shapes) const {
        writeShapes(sink, name, util::kDetailTriangle, shapes);
    }
    void operator()(const FONT& font) const { writeFont(sink, name, font); }
    void operator()(const PARTICLES& stages) const { writeParticles(sink, name, stages); }
    void operator()(const TILE_MAP& map) const { writeTileMap(sink, name, map); }
};

void writeDetails(SINK& sink, const ASSET& asset) {
    util::DETAIL_MESH list;
    // The list record's type depends on the file version, so a change of header.version alters
    // this record as well as the header.
    list.typeInfo = asset.header.version == util::kAssetVersionOldExtra ? util::kDetailListVersion3
                                                                        : util::kDetailListPhysics;
    list.totalInfo = sink.count<std::int32_t>(asset.details.size(), "detail block count");
    const std::size_t at = sink.put(list);
    sink.mark("detailList.typeInfo", at, list, list.typeInfo);
    sink.mark("detailList.totalInfo", at, list, list.totalInfo);
    for (std::size_t i = 0; i < asset.details.size(); ++i)
        std::visit(BLOCK_WRITER{sink, indexed("detail", i)}, asset.details[i]);
}

// ------------------------------------------------------------- animations

void writeShaderStage(SINK& sink, const std::string& name, const SHADER_STAGE& stage) {
    util::HEADER_INFO_SHADER_STEP header;
    // The shader name decides whether the stage has a body. Without one, only the header is
    // written, with lenNameShader 0, and the function returns early.
    const bool hasShader = !stage.shaderName.empty();
    // Non-empty names are counted with their terminator, so "blur" is stored as 5, and 0 is left
    // to mean that no name follows.
    header.lenNameShader = hasShader ? sink.count<std::int16_t>(stage.shaderName.size() + 1, "shader name length") : 0;
    header.lenTextureStage2 =
        stage.textureStage2.empty() ? 0 : sink.count<std::int16_t>(stage.textureStage2.size() + 1, "stage texture name length");
    // The field holds the number of variables times kLenDataPerShaderVar, not the number itself,
    // so the limit of the 16-bit field applies to the product.
    header.lenDataVars = sink.count<std::int16_t>(stage.typeVars.size() * util::kLenDataPerShaderVar, "shader variable count");
    header.typeAnimation = stage.typeAnimation;
    header.blendOperation = stage.blendOperation;
    header.timeAnimation = stage.timeAnimation;
    const std::size_t at = sink.put(header);
    sink.mark(name + ".lenNameShader", at, header, header.lenNameShader);
    sink.mark(name + ".lenTextureStage2", at, header, header.lenTextureStage2);
    sink.mark(name + ".lenDataVars", at, header, header.lenDataVars);
    if (!hasShader) return;
    sink.putText(stage.shaderName, true);
    if (!stage.textureStage2.empty()) sink.putText(stage.textureStage2, true);
    // Types, minima and maxima go out as three whole arrays, not interleaved per variable. Only
    // typeVars feeds lenDataVars, so the other two must hold matching amounts of data.
    sink.putArray(stage.typeVars);
    sink.putArray(stage.minVars);
    sink.putArray(stage.maxVars);
}

void writeAnimations(SINK& sink, const ASSET& asset) {
    for (std::size_t i = 0; i < asset.animations.size(); ++i) {
        const ANIMATION& animation = asset.animations[i];
        util::HEADER_ANIMATION header = animation.header;
        // An effect forces the flag on, so the stages below are announced. Without an effect, the
        // header's own value is written as it stands.
        if (animation.effect) header.hasShaderEffect = util::kHasShaderEffect;
        const std::string name = indexed("animation", i);
        sink.mark(name + ".hasShaderEffect", sink.put(header), header, header.hasShaderEffect);
        if (!animation.effect) continue;
        // Both stages are written whenever there is an effect, pixel first; an unused one still
        // takes up its header.
        writeShaderStage(sink, name + ".pixel", animation.effect->pixel);
        writeShaderStage(sink, name + ".vertex", animation.effect->vertex);
    }
}

// ----------------------------------------------------------------- frames

bool writeSubsets(SINK& sink, const std::string& frameName, const FRAME& frame, int level, std::string& error) {
    for (std::size_t i = 0; i < frame.subsets.size(); ++i) {
        const SUBSET& subset = frame.subsets[i];
        sink.put(subset.header);
        if (!subset.image) continue;
        // Works on a copy, because the compressed size is known only after deflating and the
        // description is const.
        zeq::HEADER_IMG image = subset.image->header;
        BYTES compressed;
        // Each image is a zlib stream of its own inside the asset stream, so it must be compressed
        // before its header can be written. A failure stops the encoding at once, unlike a count
        // that does not fit.
        if (!deflate(subset.image->packed, level, compressed, error)) return false;
        image.sizeCompressed = sink.count<std::uint32_t>(compressed.size(), "embedded image size");
        sink.mark(indexed(frameName + ".subset", i) + ".image.sizeCompressed", sink.put(image), image,
                  image.sizeCompressed);
        sink.putArray(compressed);
    }
    return true;
}

bool writeFrame(SINK& sink, const ASSET& asset, std::size_t index, int level, std::string& error) {
    const FRAME& frame = asset.frames[index];
    util::HEADER_FRAME header;
    // The counts come from the containers, so they agree with the arrays written below unless an
    // override changes them later.
    header.totalSubset = sink.count<std::int32_t>(frame.subsets.size(), "subset count");
    header.sizeIndexBuffer = sink.count<std::int32_t>(frame.indices.size(), "index count");
    header.stride = frame.stride;
    // A stride the loader refuses still gets a header, for damaged files.
    header.sizeVertexBuffer =
        frame.stride > 0
            ? sink.count<std::int32_t>(frame.positions.size() / static_cast<std::size_t>(frame.stride), "vertex count")
            : 0;
    // An explicit type wins, even if it contradicts the data; otherwise the presence of indices
    // decides. copyText() cuts it to the field.
    const std::string type =
        frame.typeBuffer ? *frame.typeBuffer : (frame.indices.empty() ? util::kTypeBufferVertex : util::kTypeBufferIndexed);
    copyText(header.typeBuffer, sizeof(header.typeBuffer), type.c_str());
    const std::size_t at = sink.put(header);
    const std::string name = indexed("frame", index);
    sink.mark(name + ".totalSubset", at, header, header.totalSubset);
    sink.mark(name + ".sizeIndexBuffer", at, header, header.sizeIndexBuffer);
    sink.mark(name + ".sizeVertexBuffer", at, header, header.sizeVertexBuffer);
    sink.mark(name + ".stride", at, header, header.stride);
    if (!writeSubsets(sink, name, frame, level, error)) return false;

    // Array order is part of the format: indices, positions, normals, uv. Normals and uv have no
    // count of their own in the frame header.
    sink.putArray(frame.indices);
    sink.putArray(frame.positions);
    if (asset.mesh.hasNormal != 0) sink.putArray(frame.normals);
    // In shared mode only frame 0 stores uv; with three frames, the uv of frames 1 and 2 is left
    // out even if set. Any mode other than these two stores none.
    const bool storesUv = asset.mesh.uvMode == util::kUvModePerFrame || (asset.mesh.uvMode == util::kUvModeShared && index == 0);
    if (storesUv) sink.putArray(frame.uv);
    return true;
}

bool writeMesh(SINK& sink, const ASSET& asset, int level, std::string& error) {
    // A copy, so that both totals follow the containers; the remaining fields, hasNormal and
    // uvMode among them, are taken as the caller set them and steer what writeFrame() stores.
    util::HEADER_MESH mesh = asset.mesh;
    mesh.totalAnimation = sink.count<std::int32_t>(asset.animations.size(), "animation count");
    mesh.totalFrame = sink.count<std::int32_t>(asset.frames.size(), "frame count");
    const std::size_t at = sink.put(mesh);
    sink.mark("mesh.totalAnimation", at, mesh, mesh.totalAnimation);
    sink.mark("mesh.totalFrame", at, mesh, mesh.totalFrame);
    sink.mark("mesh.hasNormal", at, mesh, mesh.hasNormal);
    sink.mark("mesh.uvMode", at, mesh, mesh.uvMode);
    writeAnimations(sink, asset);
    for (std::size_t i = 0; i < asset.frames.size(); ++i)
        if (!writeFrame(sink, asset, i, level, error)) return false;
    return true;
}

// Tells whether an override can be stored in a field of `size` bytes. A 2-byte field accepts
// -32768 to 65535. Eight bytes take any value and must return early, as shifting by 64 is
// undefined.
bool fits(std::int64_t value, std::size_t size) {
    const int bits = static_cast<int>(size * 8);
    if (bits >= 64) return true;
    // Either signed or unsigned reading of the field may be meant.
    return value >= -(std::int64_t(1) << (bits - 1)) && value < (std::int64_t(1) << bits);
}

// Deflate level of embedded images when encode() is called on its own.
constexpr int kEncodeLevel = 9;

bool encodeAt(const ASSET& asset, int level, ENCODED& out, std::string& error) {
    // Drops whatever a previous encoding left, so that offsets start at 0 and no old field names
    // remain.
    out = ENCODED{};
    SINK sink(out);
    writeHeader(sink, asset);
    writeDetails(sink, asset);
    if (!writeMesh(sink, asset, level, error)) return false;
    // Checked last, since count() lets writing continue. On failure `out` still holds the bytes
    // written so far, so callers must go by the return value.
    if (!sink.error().empty()) {
        error = sink.error();
        return false;
    }
    return true;
}

}  // namespace

// Fills the header only. `effect` stays unset, so no shader stages are written unless the caller
// adds one.
ANIMATION animation(const char* name, std::int32_t initialFrame, std::int32_t finalFrame, float timeBetweenFrame,
                    std::int32_t typeAnimation) {
    ANIMATION result;
    copyText(result.header.nameAnimation, sizeof(result.header.nameAnimation), name);
    result.header.initialFrame = initialFrame;
    result.header.finalFrame = finalFrame;
    result.header.timeBetweenFrame = timeBetweenFrame;
    result.header.typeAnimation = typeAnimation;
    return result;
}

// Sets the vertex range only; the index range keeps its defaults. Use it for frames without an
// index buffer, and indexSubset() for the others.
SUBSET vertexSubset(const char* texture, std::int32_t start, std::int32_t count, bool hasAlpha) {
    SUBSET result = subsetWithTexture(texture, hasAlpha);
    result.header.vertexStart = start;
    result.header.vertexCount = count;
    return result;
}

SUBSET indexSubset(const char* texture, std::int32_t start, std::int32_t count, bool hasAlpha) {
    SUBSET result = subsetWithTexture(texture, hasAlpha);
    result.header.indexStart = start;
    result.header.indexCount = count;
    return result;
}

// Builds a square centred on the origin from two triangles that share the diagonal from upper left
// to lower right. No indices are set, so the shared corners are repeated: 6 vertices, 12
// coordinates. A halfSide of 0.5 gives a side of 1.
FRAME squareFrame(const char* texture, float halfSide, bool rowZeroOnTop) {
    constexpr std::int32_t kSquareVertices = 6;
    const float h = halfSide;
    FRAME frame;
    frame.stride = util::kStride2d;
    frame.subsets.push_back(vertexSubset(texture, 0, kSquareVertices));
    frame.positions = {-h, -h, -h, h, h, -h, h, -h, -h, h, h, h};
    // The uv pairs run parallel to the positions. With row zero on top, the corner (-h, -h) gets
    // (0, 1) and (-h, h) gets (0, 0); otherwise v is flipped, so 0 lies at the bottom edge.
    if (rowZeroOnTop)
        frame.uv = {0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0};
    else
        frame.uv = {0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1};
    return frame;
}

std::string colourTexture(const std::array<std::uint32_t, 5>& rgb) {
    std::string text = util::kTextureColourMark;
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        char piece[16];
        // The mask drops the top byte, so there are exactly six digits: 0xFF102030 becomes
        // "#102030". A piece takes at most 9 bytes with separator and terminator, which fits the
        // buffer.
        std::snprintf(piece, sizeof(piece), "%s#%06X", i == 0 ? "" : "|", static_cast<unsigned>(rgb[i] & 0xFFFFFFu));
        text += piece;
    }
    return text;
}

// The file type is derived from the mesh kind. The version also selects the optional header
// records and the type of the detail list.
ASSET::ASSET(util::TYPE_MESH kind, std::int32_t version) : header(util::typeFileOfTypeMesh(kind), version) {}

// Linear search that returns the first match, or null for an unknown name. The pointer refers into
// `fields` and is valid only while that vector is unchanged.
const FIELD* ENCODED::find(const std::string& name) const {
    for (const FIELD& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

// The result is not compressed as a whole; the level applies to embedded images only.
bool encode(const ASSET& asset, ENCODED& out, std::string& error) { return encodeAt(asset, kEncodeLevel, out, error); }

bool overrideField(ENCODED& encoded, const std::string& name, std::int64_t value, std::string& error) {
    const FIELD* field = encoded.find(name);
    if (field == nullptr) {
        error = "no field named " + name;
        return false;
    }
    if (!fits(value, field->size)) {
        error = std::to_string(value) + " does not fit field " + name;
        return false;
    }
    // Stores the lowest byte first, in place, so the stream keeps its length. In a 2-byte field,
    // 258 becomes 02 01 and -1 becomes FF FF. Going through the unsigned type gives negative
    // values their two's complement bytes.
    for (std::size_t i = 0; i < field->size; ++i)
        encoded.bytes[field->offset + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    return true;
}

bool deflate(const BYTES& data, int level, BYTES& out, std::string& error) {
    // The buffer starts at zlib's worst-case size, so compress2() cannot run out of room. It then
    // sets `size` to the length really used, and the second resize drops the rest.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    out.resize(size);
    const int status = compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
    if (status != Z_OK) {
        error = "zlib compress2 failed with status " + std::to_string(status);
        return false;
    }
    out.resize(size);
    return true;
}

bool fileBytes(const ASSET& asset, const WRITE_OPTIONS& options, BYTES& out, std::string& error) {
    ENCODED encoded;
    if (!encodeAt(asset, options.level, encoded, error)) return false;
    // Overrides come before the cut, so every noted offset still lies inside the stream, and
    // before compression, after which the offsets would mean nothing.
    for (const auto& [name, value] : options.overrides)
        if (!overrideField(encoded, name, value, error)) return false;
    // Cutting the plain stream leaves the compression around it intact, so a reader inflates it
    // cleanly and runs out of data inside a record. A cut at or beyond the end changes nothing.
    if (options.cutAt && *options.cutAt < encoded.bytes.size()) encoded.bytes.resize(*options.cutAt);
    if (!options.compress) {
        out = std::move(encoded.bytes);
        return true;
    }
    return deflate(encoded.bytes, options.level, out, error);
}

bool writeFile(const ASSET& asset, const std::string& path, const WRITE_OPTIONS& options, std::string& error) {
    BYTES bytes;
    // The bytes are complete before the file is opened, so a failed encoding leaves an existing
    // file at `path` untouched.
    if (!fileBytes(asset, options, bytes, error)) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    // The whole buffer counts as one item, so a short write returns 0. Empty data, possible with a
    // cut at 0, is skipped because fwrite() returns 0 for it too.
    if (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, file.get()) != 1) {
        error = "cannot write " + path;
        return false;
    }
    // Closed by hand because buffered data may be flushed only now, and that can fail. release()
    // gives up ownership first, so the file is not closed twice; the early return above leaves
    // closing to the pointer.
    if (std::fclose(file.release()) != 0) {
        error = "cannot close " + path;
        return false;
    }
    return true;
}

}  // namespace asset_writer
