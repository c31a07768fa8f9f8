// A picture (image file, the glyph atlas of a TrueType font) shown as a textured quad filling the view with its aspect kept.
// The engine has no drawable for a bare texture here, so the quad is what
// any game could build: a procedural asset from the mesh manager, drawn by
// a MESH whose one animation's frame takes the picture as its texture.
#include <filesystem>

#include "core_zeq/device.h"
#include "core_zeq/file-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "render/mesh.h"
#include "view-framing.h"
#include "view-subject.h"

namespace zeq_view {

namespace {

// The procedural asset's cache key; no asset file is called that.
constexpr const char* kQuadName = "zeq-view:picture-quad";
constexpr unsigned kQuadCorners = 4;
constexpr unsigned kFloatsPerCorner = 3;
constexpr unsigned kQuadIndexCount = 6;

// The texture manager finds a file by its base name on the search list, so
// the picture's folder joins the list first.
const zeq::TEXTURE& loadPicture(const SUBJECT_SOURCE& source) {
    const VIEW_REQUEST& request = source.request;
    util::addPath(std::filesystem::absolute(request.file).c_str());
    zeq::TEXTURE_MANAGER& textures = *zeq::TEXTURE_MANAGER::getInstance();
    const unsigned frame = request.frame.value_or(0);
    if (frame > 0)
        throw badInput("--frame " + std::to_string(frame), request.file + " is a single picture (frame 0)");
    const zeq::TEXTURE* picture = source.kind == INPUT_KIND::FONT
                                      ? textures.loadTTF(request.file.c_str(), nullptr, nullptr,
                                                         zeq::TEXTURE::kDefaultLetterHeight, false)
                                      : textures.load(request.file.c_str(), true);
    if (picture == nullptr)
        throw engineRefused(source, source.kind == INPUT_KIND::FONT ? "the engine cannot bake this font"
                                                                    : "the engine cannot decode this image");
    return *picture;
}

// Corners in the order the engine's own glyph quads use, which the default
// draw mode shows from the front: bottom-left, top-left, bottom-right,
// top-right. Image rows start at the top, so the top edge samples t = 0.
zeq::MESH_ZEQ* buildQuad(float width, float height) {
    const float x = width / 2, y = height / 2;
    float corners[kQuadCorners * kFloatsPerCorner] = {-x, -y, 0, -x, y, 0, x, -y, 0, x, y, 0};
    float uv[kQuadCorners * 2] = {0, 1, 0, 0, 1, 1, 1, 0};
    unsigned short index[kQuadIndexCount] = {0, 1, 2, 2, 1, 3};
    return zeq::MESH_MANAGER::getInstance()->loadIndex(
        kQuadName, corners, nullptr, uv, sizeof corners / sizeof *corners, index, kQuadIndexCount, nullptr);
}

}  // namespace

std::unique_ptr<zeq::RENDERIZABLE> makePictureSubject(const SUBJECT_SOURCE& source, const zeq::SCENE& scene) {
    const VIEW_REQUEST& request = source.request;
    if (request.animation)
        throw badInput("--anim " + *request.animation, request.file + " is a picture; only assets have animations");
    if (request.seconds) throw badInput("--time", request.file + " is a picture; only assets and GIFs play");
    const zeq::TEXTURE& picture = loadPicture(source);
    const auto width = static_cast<float>(picture.getWidth()), height = static_cast<float>(picture.getHeight());
    if (buildQuad(width, height) == nullptr) throw engineRefused(source, "the engine cannot build a quad for it");
    auto quad = std::make_unique<zeq::MESH>(&scene, false, false);
    if (!quad->load(kQuadName)) throw engineRefused(source, "the engine cannot show the picture's quad");
    quad->addAnimation();
    if (!quad->setTexture(quad->getMesh(), picture.getFileNameTexture(), 0, true))
        throw engineRefused(source, "the engine cannot put the picture on its quad");
    quad->alwaysRenderize = true;
    const zeq::DEVICE& device = *zeq::COMMON_DEVICE::device;
    fitToView(*quad, zeq::VEC2(-width / 2, -height / 2), zeq::VEC2(width / 2, height / 2), device.backBufferWidth,
              device.backBufferHeight);
    return quad;
}

}  // namespace zeq_view
