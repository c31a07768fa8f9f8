// MESH_ZEQ::load: inflates the asset file, no further than the mesh
// manager's limit, to the temporary file (removed after every load) and
// reads it record by record. Every count and size read from the file is checked
// against the bytes left in the inflated stream before anything is
// allocated for it, and every subset range and index against its frame,
// so a damaged file fails with the message of the record being read.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core_zeq/asset-header.h"
#include "core_zeq/asset-stream.h"
#include "core_zeq/compression.h"
#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-vertex-data.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "core_zeq/uber-image.h"

namespace zeq {
namespace {

// The name is the same for every load, so loads have to take turns: a second one started in
// between would replace the copy the first is still reading.
constexpr const char* kTempFileName = "decompressModel.tmp";
constexpr int kMessageCapacity = 254;
constexpr const char* kTypeApp = "zeq";
constexpr std::size_t kTypeAppLength = 3;
constexpr std::int32_t kVersionLowest = 1;   // versions 1 and 2 are known but no longer read
// Kinds in the order their file texts are tried.
constexpr util::TYPE_MESH kKindsInOrder[] = {util::TYPE_MESH_3D,    util::TYPE_MESH_USER,     util::TYPE_MESH_FONT,
                                             util::TYPE_MESH_SPRITE, util::TYPE_MESH_SHAPE,   util::TYPE_MESH_TILE_MAP,
                                             util::TYPE_MESH_PARTICLE};
// zlib never inflates more than about 1032 bytes from one input byte, so an
// embedded image announcing more than that is damaged; checked before the
// pixel buffer is allocated.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr unsigned kColourPieces = 5;
constexpr float kByteMax = 255.0f;
constexpr unsigned kColourTextureSide = 2;
constexpr unsigned kRgba = 4;
constexpr unsigned kRgb = 3;
constexpr unsigned short kDepth8 = 8;
constexpr unsigned short kDepth4 = 4;
constexpr unsigned short kDepth3 = 3;
constexpr unsigned kBitsPerByte = 8;
// Positions and stored normals fail alike.
constexpr const char* kFailVertex = "failed to read vertex";

// A tile map's grid, layers, objects and properties are content of their
// own (its bricks are checked against its frames by the drawable); every
// other kind draws nothing but its frames.
bool needsFrames(util::TYPE_MESH kind) { return kind != util::TYPE_MESH_TILE_MAP; }

// Reads the instance pointer instead of calling getInstance(), so asking for the limit never
// creates a manager; with none present the default applies.
std::uint64_t inflateLimit() {
    const MESH_MANAGER* manager = MESH_MANAGER::instanceMeshManager;
    return manager ? manager->maxInflatedAssetBytes : MESH_MANAGER::kDefaultMaxInflatedAssetBytes;
}

// The inflated copy can be as large as the inflate limit: it goes with the
// load, whatever the load's outcome.
class INFLATED_COPY {
public:
    // Not copyable, because the destructor of a copy would remove the file while the first
    // object's load still needs it.
    INFLATED_COPY() = default;
    INFLATED_COPY(const INFLATED_COPY&) = delete;
    INFLATED_COPY& operator=(const INFLATED_COPY&) = delete;
    ~INFLATED_COPY() { util::removeWritableFile(kTempFileName); }
};

// Reads one asset into one mesh and is used for a single run(). The readers consume the stream
// strictly in file order, so none can be moved or left out without the next one starting at the
// wrong byte. Each returns false once its failure has been logged, and the caller passes that
// straight up, since the stream has given its file away by then.
class LOADER {
public:
    // Keeps the name as a pointer and the mesh as a reference, so both must outlive the loader.
    LOADER(MESH_ZEQ& mesh, const char* fileName) : mesh(mesh), fileName(fileName) {}
    bool run();

private:
    MESH_ZEQ& mesh;
    const char* fileName;
    std::unique_ptr<util::ASSET_STREAM> stream;
    // Set by readHeader; it decides whether the draw mode record and the old extra block are
    // expected, and which type the detail list must open with.
    std::int32_t version = 0;

    // Logs through onFailed, which closes the stream; always false.
    template <typename... ARGS>
    bool fail(const char* format, ARGS... args) {
        // Until inflate() has created the stream there is no file to hand over, hence the null.
        return log_util::onFailed(stream ? stream->take() : nullptr, __FILE__, __LINE__, format, args...);
    }
    // The file name is the sole argument, so a format passed here, including one returned by a
    // block reader, must hold exactly one %s and no other conversion.
    bool failNamed(const char* format) { return fail(format, fileName); }
    // A block reader's result: null on success, else its message format.
    bool succeeded(const char* failure) { return failure == nullptr || failNamed(failure); }

    bool inflate();
    bool readHeader();
    bool readDrawMode();
    bool readOldExtraInfo();
    bool readDetails();
    bool readShapes(const util::DETAIL_MESH& detail);
    bool readFont();
    bool readParticles(std::int32_t total);
    bool readTileMap(std::int32_t totalInfo);
    bool readMeshHeader(util::HEADER_MESH& header);
    bool readFrame(BUFFER_MESH& frame);
    // `range` is the frame's index count for indexed frames, its vertex count otherwise.
    bool readSubset(std::int64_t range, bool indexed, util::SUBSET& subset, unsigned& idTexture, unsigned char& alpha);
    TEXTURE* resolveTexture(char* reference, bool hasAlpha, bool& failed);
    TEXTURE* readEmbeddedImage(const char* name, bool& failed);
    TEXTURE* colourTexture(const char* reference);
    bool readIndices(const util::HEADER_FRAME& header, std::vector<unsigned short>& indices);
    bool readVertexData(const util::HEADER_FRAME& header, const std::vector<unsigned short>* indices,
                        MESH_VERTEX_DATA& data);
    // Logs two lines, the detail and then the frame message. The first call passes no file, which
    // leaves the closing to failNamed.
    bool failVertex(const char* message) {
        log_util::onFailed(nullptr, __FILE__, __LINE__, "%s", message);
        return failNamed("failed to read vertex buffer of frame [%s]");
    }

    // `count` is in elements, not bytes: 6 indices of two bytes each take 12 bytes from the
    // stream. The bytes are copied straight into the elements, so T must be a plain type laid out
    // as in the file. The cast to an unsigned size relies on holds() having refused a negative
    // count.
    template <typename T>
    bool readArray(std::vector<T>& out, std::int64_t count) {
        if (!stream->holds(count, sizeof(T))) return false;
        out.assign(static_cast<std::size_t>(count), T());
        return stream->read(out.data(), out.size() * sizeof(T));
    }
};

bool LOADER::inflate() {
    // Opened and closed again just to tell a missing file from one that does not inflate, as the
    // two are reported differently.
    FILE* probe = util::openFile(fileName, "rb");
    if (probe == nullptr) return failNamed("failed to open file [%s]");
    std::fclose(probe);
    // One character longer than the capacity handed to decompressFile and zeroed, so the text
    // stays terminated even when all 254 characters are used.
    char message[kMessageCapacity + 1] = {};
    MINIZ miniz;
    if (!miniz.decompressFile(fileName, kTempFileName, inflateLimit(), message, kMessageCapacity))
        return fail("failed to uncompress file [%s]\n%s", fileName, message);
    FILE* file = util::openFile(kTempFileName, "rb");
    if (file == nullptr) return failNamed("failed to open file [%s]");
    stream = std::make_unique<util::ASSET_STREAM>(file);
    mesh.fileName = fileName;
    return true;
}

bool LOADER::readHeader() {
    util::HEADER header;
    if (!stream->read(&header, sizeof(header))) return failNamed("failed to read header file [%s]");
    header.typeFile[util::HEADER::kTypeSize - 1] = 0;   // printed below; the file need not terminate it
    const char* notZeq = "[%s] is not a zeq file!!\ntype of file: %s";
    // Compares the first three characters alone; whatever follows them in typeApp does not matter.
    if (std::strncmp(header.typeApp, kTypeApp, kTypeAppLength) != 0) return fail(notZeq, fileName, header.typeFile);
    bool known = false;
    for (util::TYPE_MESH kind : kKindsInOrder) {
        if (std::strcmp(header.typeFile, util::typeFileOfTypeMesh(kind)) != 0) continue;
        mesh.typeMesh = kind;
        known = true;
        break;
    }
    if (!known) return fail(notZeq, fileName, header.typeFile);
    version = header.version;
    // This lets through versions from 1 up to the newest; run() then turns away those below the
    // oldest readable one with a message of its own.
    if (version < kVersionLowest || version > util::kAssetVersionNewest)
        return fail("incompatible version [%s] version [%d]", fileName, version);
    return true;
}

bool LOADER::readDrawMode() {
    // One version alone carries this record. For the others nothing is consumed and the mesh keeps
    // the draw mode it already had.
    if (version != util::kAssetVersionDrawMode) return true;
    util::INFO_DRAW_MODE mode;
    if (!stream->read(&mode, sizeof(mode))) return failNamed("failed to read info INFO_DRAW_MODE [%s]");
    std::string message;
    // The mode is checked before it is stored, because readFrame later hands mesh.infoDrawMode to
    // loadBuffer for each frame.
    if (!util::is_any_mode_valid(mode, message)) return fail("Invalid mode %s detected:[%s]", message.c_str(), fileName);
    mesh.infoDrawMode = mode;
    return true;
}

bool LOADER::readOldExtraInfo() {
    if (version != util::kAssetVersionOldExtra) return true;
    util::DETAIL_MESH extra;
    if (!stream->read(&extra, sizeof(extra))) return failNamed("failed to read info DETAIL_MESH [%s]");
    if (extra.typeInfo != util::kDetailOldExtraA && extra.typeInfo != util::kDetailOldExtraB)
        return failNamed("expected first DETAIL_MESH [%s] as size info extra information at version == "
                         "DETAIL_MESH_VERSION_ZEQ_HEADER");
    // Here totalInfo is a length in bytes. The sign is tested before the cast, which would turn -1
    // into 18446744073709551615 bytes to skip.
    if (extra.totalInfo < 0 || !stream->skip(static_cast<std::uint64_t>(extra.totalInfo)))
        return failNamed("failed to read old and deprected extra info [%s]");
    return true;
}

// Each record is read over a copy of the prototype, so SHAPE must be a plain type whose memory
// layout is that of the file. Shapes are added to the list rather than replacing it: a block of 3
// cubes followed by one of 2 leaves 5. When a read fails, the shape just added stays in the list,
// and MESH_ZEQ::load then releases the mesh.
template <typename SHAPE>
static bool appendShapes(util::ASSET_STREAM& stream, std::int32_t count, std::vector<std::unique_ptr<SHAPE>>& list,
                         const SHAPE& prototype) {
    if (!stream.holds(count, sizeof(SHAPE))) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        list.push_back(std::make_unique<SHAPE>(prototype));
        if (!stream.read(list.back().get(), sizeof(SHAPE))) return false;
    }
    return true;
}

// A new block replaces the kind-specific record of an earlier one.
bool LOADER::readFont() {
    auto& font = mesh.extraInfo.emplace<std::unique_ptr<INFO_BOUND_FONT>>(std::make_unique<INFO_BOUND_FONT>());
    return succeeded(readFontBlock(*stream, *font));
}

// The list exists even when the block holds no stage.
bool LOADER::readParticles(std::int32_t total) {
    auto& stages = mesh.extraInfo.emplace<std::unique_ptr<PARTICLE_STAGES>>(std::make_unique<PARTICLE_STAGES>());
    return succeeded(readParticleBlock(*stream, total, *stages));
}

bool LOADER::readShapes(const util::DETAIL_MESH& detail) {
    INFO_PHYSICS& physics = mesh.infoPhysics;
    bool ok = false;
    switch (detail.typeInfo) {
        case util::kDetailCube: ok = appendShapes(*stream, detail.totalInfo, physics.lsCube, CUBE()); break;
        case util::kDetailSphere: ok = appendShapes(*stream, detail.totalInfo, physics.lsSphere, SPHERE()); break;
        case util::kDetailCubeComplex:
            ok = appendShapes(*stream, detail.totalInfo, physics.lsCubeComplex, CUBE_COMPLEX());
            break;
        // readDetails sends types from kDetailCube to kDetailTriangle here, and whatever has no
        // case of its own is read as triangles. A new type placed inside that range therefore
        // needs its own case.
        default: ok = appendShapes(*stream, detail.totalInfo, physics.lsTriangle, TRIANGLE()); break;
    }
    return ok ? true : failNamed("failed to read bounding box [%s]");
}

bool LOADER::readTileMap(std::int32_t totalInfo) {
    auto& map = mesh.extraInfo.emplace<std::unique_ptr<util::BTILE_INFO>>(std::make_unique<util::BTILE_INFO>());
    // The block reader returns a finished text, empty on success. It is printed through "%s" and
    // not used as a format, so a percent sign in it does no harm.
    const std::string failure = util::readTileMapBlock(*stream, totalInfo, *map);
    return failure.empty() || fail("%s", failure.c_str());
}

// The opening record's totalInfo is the number of blocks that follow. The totalInfo of a block
// means what its own reader takes it for: a number of shapes for the bounding types, and nothing
// for a font, whose reader is not given it.
bool LOADER::readDetails() {
    util::DETAIL_MESH list;
    if (!stream->read(&list, sizeof(list))) return failNamed("failed to read info DETAIL_MESH [%s]");
    if (version == util::kAssetVersionOldExtra && list.typeInfo != util::kDetailListVersion3)
        return failNamed("expected 'H' at DETAIL_MESH [%s]");
    if (version != util::kAssetVersionOldExtra && list.typeInfo != util::kDetailListPhysics)
        return failNamed("expected 'P' from Physics at DETAIL_MESH [%s]");
    // Every block is at least its 8-byte opening record.
    if (!stream->holds(list.totalInfo, sizeof(util::DETAIL_MESH))) return failNamed("failed to read DETAIL_MESH [%s]");
    for (std::int32_t i = 0; i < list.totalInfo; ++i) {
        util::DETAIL_MESH detail;
        if (!stream->read(&detail, sizeof(detail))) return failNamed("failed to read DETAIL_MESH [%s]");
        bool ok = true;
        // The type selects the reader, which must consume exactly its block for the next opening
        // record to be found. An unknown type ends the load, as there is no telling how many bytes
        // to pass over.
        if (detail.typeInfo >= util::kDetailCube && detail.typeInfo <= util::kDetailTriangle)
            ok = readShapes(detail);
        else if (detail.typeInfo == util::kDetailFont)
            ok = readFont();
        else if (detail.typeInfo == util::kDetailParticle)
            ok = readParticles(detail.totalInfo);
        else if (detail.typeInfo == util::kDetailTileMap)
            ok = readTileMap(detail.totalInfo);
        else
            return fail("unknown type bounding box [%d] [%s]", static_cast<int>(detail.typeInfo), fileName);
        if (!ok) return false;
    }
    return true;
}

bool LOADER::readMeshHeader(util::HEADER_MESH& header) {
    if (!stream->read(&header, sizeof(header))) return failNamed("failed to read HEADER_MESH [%s]");
    std::memcpy(mesh.headerFloats, header.headerFloats, sizeof(mesh.headerFloats));
    mesh.vecA = header.vecA;
    mesh.vecB = header.vecB;
    // These two must be on the mesh before the first frame: readVertexData looks at them to decide
    // whether normals and texture coordinates are stored in the stream or have to be derived.
    mesh.hasNormal = header.hasNormal;
    mesh.uvMode = header.uvMode;
    if (header.totalAnimation == 0) return failNamed("there is no animation [%s]");
    return true;
}

// Makes a small plain texture from the average of the colours in the reference, which starts at
// its '#'. The first character of each piece is dropped and the rest parsed as hexadecimal RGB.
// With FF0000, 0000FF and three black pieces the sums are 1, 0, 1 over 2 used pieces, so the
// averages are 0.5, 0, 0.5 and the pixel becomes (128, 0, 128, 255).
TEXTURE* LOADER::colourTexture(const char* reference) {
    std::vector<std::string> pieces;
    util::split(pieces, reference + std::strlen(util::kTextureColourMark), '|');
    // Null here, as for five black pieces below, means a subset without texture and not a failed
    // load: resolveTexture has already set `failed` to false.
    if (pieces.size() != kColourPieces) return nullptr;
    float sum[kRgb] = {0, 0, 0};
    unsigned used = 0;
    for (const std::string& piece : pieces) {
        const unsigned long rgb = piece.size() < 2 ? 0 : std::strtoul(piece.c_str() + 1, nullptr, 16);
        const unsigned long channel[kRgb] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
        if (channel[0] == 0 && channel[1] == 0 && channel[2] == 0) continue;   // black pieces are unset slots
        for (unsigned c = 0; c < kRgb; ++c) sum[c] += channel[c] / kByteMax;
        ++used;
    }
    if (used == 0) return nullptr;
    unsigned char pixel[kRgba] = {0, 0, 0, 0xFF};
    for (unsigned c = 0; c < kRgb; ++c) {
        const float value = sum[c] / used;
        // The added 0.5 rounds to the nearest byte, since the cast alone would cut 127.5 down to
        // 127.
        pixel[c] = value >= 1 ? 0xFF : value <= 0 ? 0 : static_cast<unsigned char>(value * kByteMax + 0.5f);
    }
    std::vector<unsigned char> pixels;
    // Four copies of the pixel fill the 2 x 2 RGBA image, 16 bytes in all.
    for (unsigned i = 0; i < kColourTextureSide * kColourTextureSide; ++i) pixels.insert(pixels.end(), pixel, pixel + kRgba);
    return TEXTURE_MANAGER::getInstance()->load(kColourTextureSide, kColourTextureSide, pixels.data(), reference,
                                                kDepth8, kRgba);
}

TEXTURE* LOADER::readEmbeddedImage(const char* name, bool& failed) {
    // Assumed failed until the pixels are inflated, so each early return reports a failure. The
    // flag is needed because a null texture by itself is a valid result for a subset.
    failed = true;
    HEADER_IMG image;
    if (!stream->read(&image, sizeof(image)) || image.sizeCompressed == 0) {
        failNamed("failed to read header image [%s]");
        return nullptr;
    }
    std::vector<unsigned char> compressed;
    if (!readArray(compressed, image.sizeCompressed)) {
        failNamed("failed to read image [%s]");
        return nullptr;
    }
    // A channel count of 0 in the file stands for RGB.
    if (image.channel == 0) image.channel = kRgb;
    if (image.channel != kRgb && image.channel != kRgba) {
        failNamed("failed to read image! Channel != [3 || 4] [%s]");
        return nullptr;
    }
    // Computes the packed size in bytes, rounded up to a whole byte. A 3 x 3 RGB image has 27
    // values; at depth 3 that is 81 bits, and (81 + 7) / 8 gives 11 bytes, while depth 8 gives 27.
    // Starting from a 64-bit width makes the whole product 64 bits wide. Another depth leaves
    // `expected` at 0, which is refused below.
    const std::uint64_t values = std::uint64_t{image.width} * image.height * image.channel;
    std::uint64_t expected = 0;
    if (image.depth == kDepth8 || image.depth == kDepth4 || image.depth == kDepth3)
        expected = (values * image.depth + kBitsPerByte - 1) / kBitsPerByte;
    // Zero pixels, a depth that is none of the three, or more pixels than the data could inflate to.
    if (expected == 0 || expected > kMaxInflateRatio * image.sizeCompressed || expected >= MINIZ::kMaxSize) {
        // For example, 100 compressed bytes allow at most 103200, so a 200 x 200 RGBA image at
        // depth 8, which needs 160000, ends here before decompressStream is called.
        failNamed("failed to read image [%s]");
        return nullptr;
    }
    MINIZ miniz;
    if (!miniz.decompressStream(compressed.data(), image.sizeCompressed, static_cast<unsigned>(expected))) {
        failNamed("failed to uncompress file [%s]");
        return nullptr;
    }
    // The mesh has one depth field, so with several embedded images the last one read decides it.
    mesh.imageDepth = image.depth;
    failed = false;
    return TEXTURE_MANAGER::getInstance()->load(image.width, image.height, miniz.getDataStreamOut(), name, image.depth,
                                                image.channel, image.hasAlpha != 0);
}

// Turns the reference of a subset into a texture by what follows its first '#': an embedded image,
// a colour list, or neither, which makes it a name for the texture manager. The result may be null
// with `failed` false, and the subset is then untextured. The reference is changed in place when
// an image is embedded.
TEXTURE* LOADER::resolveTexture(char* reference, bool hasAlpha, bool& failed) {
    failed = false;
    if (std::strcmp(reference, util::kTextureNone) == 0) return nullptr;
    char* mark = std::strchr(reference, '#');
    // Only the character after '#' is compared with the mark. Cutting the text at '#' leaves the
    // part before it as the texture's name.
    if (mark && mark[1] == util::kTextureEmbeddedMark[1]) {
        *mark = 0;
        return readEmbeddedImage(reference, failed);
    }
    if (mark && mark[1] == util::kTextureColourMark[1]) return colourTexture(mark);
    // A '#' followed by some other character also ends up here, and the name is passed on with the
    // '#' still in it.
    return TEXTURE_MANAGER::getInstance()->load(reference, hasAlpha);
}

bool LOADER::readSubset(std::int64_t range, bool indexed, util::SUBSET& subset, unsigned& idTexture,
                        unsigned char& alpha) {
    util::HEADER_DESC_SUBSET header;
    if (!stream->read(&header, sizeof(header))) return failNamed("failed to read header of subset [%s]");
    // The range must lie inside the frame's buffer; 64-bit sums cannot overflow.
    const std::int64_t start = indexed ? header.indexStart : header.vertexStart;
    const std::int64_t count = indexed ? header.indexCount : header.vertexCount;
    // In a frame of 36 indices, start 30 with count 6 ends at 36 and passes, while count 7 ends at
    // 37 and fails.
    if (start < 0 || count < 0 || start + count > range) return failNamed("failed to read header of subset [%s]");
    // Both pairs are copied, but the test above covered just the one that fits the frame's kind;
    // the other is as the file gave it and must not be used as a range.
    subset.vertexStart = header.vertexStart;
    subset.vertexCount = header.vertexCount;
    subset.indexStart = header.indexStart;
    subset.indexCount = header.indexCount;
    header.texture[util::kSubsetTextureSize - 1] = 0;   // the file need not terminate it
    bool failed = false;
    // Has to happen before the next subset is read, because the bytes of an embedded image come
    // directly after this subset's header.
    subset.texture = resolveTexture(header.texture, header.hasAlpha != 0, failed);
    if (failed) return false;
    // A subset without texture is recorded as texture id 0 with alpha off.
    idTexture = subset.texture ? subset.texture->idTexture : 0;
    alpha = subset.texture ? subset.texture->useAlpha : 0;
    return true;
}

// Indices are checked once the frame's vertex count is trusted: the
// computed normals check the triples they read, the frame all of them.
bool LOADER::readIndices(const util::HEADER_FRAME& header, std::vector<unsigned short>& indices) {
    if (!readArray(indices, header.sizeIndexBuffer)) return failNamed("failed to read index buffer of frame [%s]");
    return true;
}

// Fills the three arrays, each with one entry per vertex, in the order the file stores them:
// positions, normals, texture coordinates. What the file does not store is derived and consumes
// nothing. `indices` is null for a frame without an index buffer, and normals are then computed
// from consecutive vertices.
bool LOADER::readVertexData(const util::HEADER_FRAME& header, const std::vector<unsigned short>* indices,
                            MESH_VERTEX_DATA& data) {
    if (header.stride != util::kStride2d && header.stride != util::kStride3d) return failVertex("stride unknown. must be 2 or 3");
    // In shared mode the first frame with vertices reads the coordinates and keeps them in
    // mesh.uvShared; once that is filled, later frames find nothing of their own in the stream and
    // copy from it.
    const bool readsUv = mesh.uvMode == util::kUvModePerFrame || (mesh.uvMode == util::kUvModeShared && mesh.uvShared.empty());
    const std::size_t n = static_cast<std::size_t>(header.sizeVertexBuffer);
    // Each stored array is checked against the stream before it is made; the
    // derived ones are no larger than the positions already read.
    std::vector<float> stored;
    if (!readArray(stored, static_cast<std::int64_t>(n) * header.stride)) return failVertex(kFailVertex);
    data.positions.assign(n, VEC3());
    for (std::size_t i = 0; i < n; ++i) {
        // With stride 3, vertex 2 starts at float 6; with stride 2 it starts at float 4 and its z
        // becomes 0.
        const float* p = &stored[i * header.stride];
        data.positions[i] = VEC3(p[0], p[1], header.stride == util::kStride3d ? p[2] : 0);
    }
    if (mesh.hasNormal) {
        if (!readArray(data.normals, header.sizeVertexBuffer)) return failVertex(kFailVertex);
    } else {
        // Sized before computeNormals, which writes by index and does not grow the array. A vertex
        // that no whole triple reaches keeps this default.
        data.normals.assign(n, VEC3());
        if (!computeNormals(data, indices)) return failVertex("inconsistent index to normal");
    }
    if (mesh.uvMode == util::kUvModePerFrame || mesh.uvMode == util::kUvModeShared) {
        if (readsUv) {
            if (!readArray(data.uv, header.sizeVertexBuffer)) return failVertex("failed to read data uv");
            if (mesh.uvMode == util::kUvModeShared) {
                mesh.uvShared = data.uv;
                mesh.totalUvShared = static_cast<unsigned>(n);
            }
        } else {
            data.uv.assign(n, VEC2());
            // Copies no more than both sides hold: with 4 shared entries and 6 vertices, the last
            // 2 keep the default, and with 3 vertices the fourth entry is left out.
            std::copy(mesh.uvShared.begin(), mesh.uvShared.begin() + std::min(n, mesh.uvShared.size()), data.uv.begin());
        }
    } else {
        // Any other mode stores no coordinates. The pattern follows the order of the vertices,
        // even in an indexed frame.
        data.uv.assign(n, VEC2());
        generateUv(data.uv);
    }
    return true;
}

// Reads one frame in file order, header, subsets with their embedded images, indices and then
// vertex data, and uploads it at the end. The upload waits until all indices and ranges are
// checked, because loadBuffer gets bare pointers and could not tell a bad index itself.
bool LOADER::readFrame(BUFFER_MESH& frame) {
    util::HEADER_FRAME header;
    if (!stream->read(&header, sizeof(header))) return failNamed("failed to read header of frame [%s]");
    header.typeBuffer[util::kTypeBufferSize - 1] = 0;
    // Both conditions count: a frame marked as indexed with an index size of 0 is neither indexed
    // nor plain, and fails as an unknown buffer type.
    const bool indexed = header.sizeIndexBuffer != 0 && std::strcmp(header.typeBuffer, util::kTypeBufferIndexed) == 0;
    const bool plain = !indexed && std::strcmp(header.typeBuffer, util::kTypeBufferVertex) == 0;
    if (header.sizeVertexBuffer < 0) return failNamed("failed to read header of frame [%s]");
    // Every subset is at least its record; the vertex count is checked with its data.
    if (!stream->holds(header.totalSubset, sizeof(util::HEADER_DESC_SUBSET)))
        return failNamed("failed to read header of subset [%s]");
    const unsigned totalSubset = static_cast<unsigned>(header.totalSubset);
    frame.subset = std::make_unique<util::SUBSET[]>(totalSubset);
    frame.totalSubset = totalSubset;
    // Texture ids and alpha flags are collected here because the subsets are read long before the
    // frame's BUFFER_GL exists; they are copied into it after the upload.
    std::vector<unsigned> idTextures(totalSubset, 0);
    std::vector<unsigned char> alphas(totalSubset, 0);
    // A frame of unknown type fails after its subsets; their ranges then bound nothing.
    const std::int64_t range = indexed ? header.sizeIndexBuffer : plain ? header.sizeVertexBuffer : INT64_MAX;
    for (unsigned i = 0; i < totalSubset; ++i)
        if (!readSubset(range, indexed, frame.subset[i], idTextures[i], alphas[i])) return false;
    if (!indexed && !plain) return failNamed("unknown buffer type [%s]");

    std::vector<unsigned short> indices;
    if (indexed && !readIndices(header, indices)) return false;
    MESH_VERTEX_DATA data;
    if (!readVertexData(header, indexed ? &indices : nullptr, data)) return false;
    // Every index must address a vertex: the computed normals read only
    // whole triples, and stored normals leave the indices unread until GL.
    const auto outside = [&](unsigned short index) { return index >= data.positions.size(); };
    if (indexed && std::any_of(indices.begin(), indices.end(), outside))
        return failNamed("failed to read index buffer of frame [%s]");

    // loadBuffer wants starts and counts as separate arrays, in indices for an indexed frame and
    // in vertices otherwise, the same pair that readSubset checked.
    std::vector<int> starts(totalSubset), counts(totalSubset);
    for (unsigned i = 0; i < totalSubset; ++i) {
        starts[i] = indexed ? frame.subset[i].indexStart : frame.subset[i].vertexStart;
        counts[i] = indexed ? frame.subset[i].indexCount : frame.subset[i].vertexCount;
    }
    frame.bufferGL = std::make_unique<BUFFER_GL>();
    const unsigned n = static_cast<unsigned>(data.positions.size());
    const bool loaded =
        indexed ? frame.bufferGL->loadBuffer(data.positions.data(), data.normals.data(), data.uv.data(), n, indices.data(),
                                             totalSubset, starts.data(), counts.data(), &mesh.infoDrawMode)
                : frame.bufferGL->loadBuffer(data.positions.data(), data.normals.data(), data.uv.data(), n, totalSubset,
                                             starts.data(), counts.data(), &mesh.infoDrawMode);
    if (!loaded) return failNamed("error on load buffer bufferTriangleList [%s]");
    BUFFER_GL& gl = *frame.bufferGL;
    // BUFFER_GL sizes these two vectors itself, so the loop stops at the shortest of the three
    // lengths instead of taking them to match totalSubset.
    for (unsigned i = 0; i < totalSubset && i < gl.idTexture0.size() && i < gl.useAlpha.size(); ++i) {
        gl.idTexture0[i] = idTextures[i];
        gl.useAlpha[i] = alphas[i];
    }
    return true;
}

bool LOADER::run() {
    if (!inflate() || !readHeader() || !readDrawMode()) return false;
    // Texture filtering is switched off for tile maps. It has to come after readHeader, which
    // finds the kind, and before the frames, whose subsets load the textures.
    TEXTURE::enableFilter(mesh.typeMesh != util::TYPE_MESH_TILE_MAP);
    if (version < util::kAssetVersionOldest) return fail("Imcompatible version [%d]", version);
    util::HEADER_MESH header;
    if (!readOldExtraInfo() || !readDetails() || !readMeshHeader(header) ||
        !succeeded(util::readAnimationBlocks(*stream, header.totalAnimation, mesh.infoAnimation)))
        return false;
    // Every frame is at least its header.
    if (!stream->holds(header.totalFrame, sizeof(util::HEADER_FRAME))) return failNamed("failed to read header of frame [%s]");
    if (header.totalFrame == 0 && needsFrames(mesh.typeMesh))
        return fail("asset [%s] has no frame: a %s draws nothing without one", fileName,
                    util::typeMeshName(mesh.typeMesh));
    mesh.totalFrame = header.totalFrame;
    // For a tile map without frames this is an empty array and not a null pointer, and the loop
    // below does not run.
    mesh.buffer = std::make_unique<BUFFER_MESH[]>(static_cast<std::size_t>(header.totalFrame));
    for (std::int32_t i = 0; i < header.totalFrame; ++i)
        if (!readFrame(mesh.buffer[i])) return false;
    // take() gives the file up, so this is the one place where it is closed after a good load; a
    // failed one is closed through fail().
    std::fclose(stream->take());
    // The shared coordinates are needed only between frames. Left filled, they would make readsUv
    // false for the first frame of another load into this mesh.
    mesh.uvShared.clear();
    mesh.totalUvShared = 0;
    return true;
}

}  // namespace

bool MESH_ZEQ::load(const char* name) {
    // Comes before the name is looked at, so the mesh is emptied even when the name is null.
    release();
    if (name == nullptr) return log_util::onFailed(nullptr, __FILE__, __LINE__, "failed to open file [%s]", "(null)");
    // Created before the loader, so a copy left half written by a failed inflate is removed too.
    // The removal happens when this function returns, after run() has closed the file, which
    // matters on systems that refuse to delete an open one.
    const INFLATED_COPY inflated;
    // A record can fail after some frames were built; dropping them keeps a
    // failed load from looking loaded and rendering half an asset.
    if (LOADER(*this, name).run()) return true;
    release();
    return false;
}

}  // namespace zeq
