/*
 * Draws a picture, a sprite or 3D asset, or a text as a backdrop scaled to the screen and centred
 * on it. Loading picks texture mode or asset mode, measures the picture into halfSize, builds the
 * animations and stores an identity string in fileName, from which onRestoreDevice later loads
 * everything again. The visibility test does more than answer: it renews the scale when the
 * current animation has changed and moves the object to the screen centre, so it has to run before
 * drawing. render then advances the animation, sets the shared SHADER matrices and draws by type.
 */
#include "render/background.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core_zeq/device.h"
#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/scene.h"
#include "core_zeq/shader.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "render/asset-drawable.h"
#include "render/standard-render.h"
#include "render/text-decode.h"
#include "render/texture-quad.h"

namespace zeq {

namespace {

// These keys open the identity string, as in "load|sky.spt" or "loadFont|a.fnt|Hello". The loaders
// write them and onRestoreDevice compares them, so both sides must use the same constants.
constexpr const char* kKeyTexture = "loadTexture";
constexpr const char* kKeyAsset = "load";
constexpr const char* kKeyFont = "loadFont";
constexpr const char* kNoText = "(null)";
constexpr const char kSeparator = '|';
// "loadTexture", file, alpha
constexpr std::size_t kTextureKeyFields = 3;
// A tab is as wide as eight halves of the last letter.
constexpr float kTabHalfLetters = 8;

// Only the part after the last dot counts and the comparison is case-sensitive: "a.b.msh" is an
// asset, while "sky.MSH" or a name with no dot is loaded as a texture.
bool isAssetName(const char* fileName) {
    const char* dot = std::strrchr(fileName, '.');
    if (dot == nullptr) return false;
    const std::string extension = dot + 1;
    return extension == "zeq" || extension == "spt" || extension == "msh";
}

// The identity string's fields after the first `from`, joined again: a
// text may hold the separator itself.
std::string fieldsFrom(const std::vector<std::string>& fields, std::size_t from) {
    std::string joined;
    for (std::size_t i = from; i < fields.size(); ++i) {
        if (i > from) joined += kSeparator;
        joined += fields[i];
    }
    return joined;
}

// The box or sphere of animation `index` (the first when the asset has
// fewer), as half sizes; false when the asset has neither.
bool halfSizeOfShapes(const INFO_PHYSICS& shapes, unsigned index, VEC3& halfSize) {
    // Boxes win over spheres when the asset has both. halfSize is left untouched when the result
    // is false.
    if (!shapes.lsCube.empty()) {
        halfSize = shapes.lsCube[index < shapes.lsCube.size() ? index : 0]->halfDim;
        return true;
    }
    if (!shapes.lsSphere.empty()) {
        const float radius = shapes.lsSphere[index < shapes.lsSphere.size() ? index : 0]->ray;
        halfSize = VEC3(radius, radius, radius);
        return true;
    }
    return false;
}

// A letter the text layout places: its record and the centre of its
// advance on the baseline row, in the font's units.
struct PLACED_LETTER {
    const util::DETAIL_LETTER* letter;
    float x, y;
};

// Walks `text` as a font-mode background lays it out: a tab moves on by
// eight half letters, a line feed starts the next line below, and every
// other code advances by the last letter drawn (and the letter spacing),
// calling `visit` for each letter the font has with a frame in the asset.
// `visit` returns false to stop.
template <typename VISIT>
void layoutText(const std::string& text, const INFO_BOUND_FONT& font, unsigned totalFrames, const VEC2& spaceLetter,
                VISIT visit) {
    // The pen x is moved half a letter before the visit and half after, so letters are placed by
    // their centre. With letters 10 wide and a spacing of 2, the first is centred at 5, the pen
    // goes on to 12 and the second is centred at 17. Until a letter is drawn halfAdvance is 0, so
    // a leading tab moves nothing.
    float x = 0, y = 0, halfAdvance = 0;
    const float lineHeight = spaceLetter.y + font.heightLetter;
    for (unsigned at = 0; at < text.size();) {
        const DECODED_LETTER decoded = decodeLetter(text, at);
        at += decoded.size;
        if (decoded.code == '\t') {
            x += kTabHalfLetters * halfAdvance;
            continue;
        }
        if (decoded.code == '\n') {
            x = -halfAdvance / 2;
            y -= lineHeight;  // y grows upwards: the next line is below
            continue;
        }
        // The slot check comes before the indexing, since a decoded code can be larger than the
        // font's table. A code without a letter still advances below, by half the last letter plus
        // the spacing.
        const util::DETAIL_LETTER* letter =
            decoded.code < util::kFontLetterSlots ? font.letter[decoded.code].detail.get() : nullptr;
        if (letter != nullptr && letter->indexFrame < totalFrames) {
            halfAdvance = static_cast<float>(letter->widthLetter) / 2;
            x += halfAdvance;
            if (!visit(PLACED_LETTER{letter, x, y})) return;
        }
        x += halfAdvance + spaceLetter.x;
    }
}

}  // namespace

// A null scene gives the scene id -1. The z position is the next value of the device's background
// order, and registering with the device is undone by the destructor.
BACKGROUND::BACKGROUND(const SCENE* scene, bool is3d_)
    : RENDERIZABLE(scene ? scene->getIdScene() : -1, TYPE_CLASS_BACKGROUND, is3d_, false) {
    position.z = device->orderRender.getNextZOrderControl2dBackground();
    device->addRenderizable(this);
}

BACKGROUND::~BACKGROUND() {
    if (device) device->removeRenderizable(this);
    forget();
}

// While something is loaded this returns true at once without looking at the name, so another file
// needs a release first. fitOrCover is stored before loading because loadAssetMode scales with it.
bool BACKGROUND::load(const char* fileName_, bool hasAlpha, bool fitOrCover_) {
    if (isLoaded()) return true;
    if (fileName_ == nullptr) return false;
    fitOrCover = fitOrCover_;
    if (!isAssetName(fileName_)) return loadTextureMode(fileName_, hasAlpha);
    if (!loadAssetMode(fileName_)) return false;
    fileName = std::string(kKeyAsset) + kSeparator + fileName_;
    return true;
}

bool BACKGROUND::loadMesh(const char* fileName_) { return load(fileName_, false, true); }

bool BACKGROUND::loadTexture(const char* fileName_, bool hasAlpha) { return load(fileName_, hasAlpha, true); }

// With a null text the member text keeps its value, and the identity string records "(null)" so
// that a restore does not show that marker as text.
bool BACKGROUND::loadFont(const char* fileName_, const char* text_) {
    if (isLoaded()) return true;
    if (fileName_ == nullptr) return false;
    // A font asset is no image whatever its extension (zeq-pack writes ".fnt").
    fitOrCover = true;
    if (!loadAssetMode(fileName_)) return false;
    if (text_ != nullptr) text = text_;
    fileName = std::string(kKeyFont) + kSeparator + fileName_ + kSeparator + (text_ ? text_ : kNoText);
    return true;
}

bool BACKGROUND::loadTextureMode(const char* fileName_, bool hasAlpha) {
    frame.reset();
    texture = TEXTURE_MANAGER::getInstance()->load(fileName_, hasAlpha);
    // The manager's own report may not name the file (a failed host look-up).
    if (texture == nullptr) return log_util::fail(__LINE__, __FILE__, "background: no texture [%s]", fileName_);
    const float width = static_cast<float>(texture->getWidth()), height = static_cast<float>(texture->getHeight());
    VEC3 vertex[kQuadVertices], normal[kQuadVertices];
    VEC2 uv[kQuadVertices];
    // This call also sets halfSize, which loadQuad reads just below; the order of the two matters.
    fillvertexQuadTexture(vertex, normal, uv, width, height);
    frame = std::make_unique<BUFFER_GL>();
    if (!loadQuad(*frame, halfSize.x, halfSize.y)) {
        // The texture pointer is already set here, so without forget a failed load would still
        // count as loaded.
        forget();
        return false;
    }
    frame->idTexture0[0] = texture->idTexture;
    frame->useAlpha[0] = texture->useAlpha ? 1 : 0;
    // A plain texture has no animation headers to build from, so one animation is added by hand;
    // render returns false without a current animation.
    addAnimation();
    type = util::TYPE_MESH_TEXTURE;
    // Gives for example "loadTexture|sky.png|1". onRestoreDevice insists on exactly three fields
    // for this key.
    fileName = std::string(kKeyTexture) + kSeparator + fileName_ + kSeparator + (hasAlpha ? "1" : "0");
    restartAnimation();
    // The scale waits for the first visibility test, when the screen is known.
    indexScaled = -1;
    return true;
}

bool BACKGROUND::loadAssetMode(const char* fileName_) {
    mesh = MESH_MANAGER::getInstance()->load(fileName_);
    if (mesh == nullptr) return false;
    type = mesh->getTypeMesh();
    // The type must be set before setScale, which measures by it. An asset kind that
    // measurePicture does not handle fails here, and release drops the asset again.
    if (!setScale(fitOrCover) || !buildAnimations()) {
        release();
        return false;
    }
    updateAABB();
    return true;
}

bool BACKGROUND::buildAnimations() {
    if (!populateAnimationsFromMesh(mesh)) return false;
    restartAnimation();
    return true;
}

// Refreshes halfSize from whatever is loaded, and for a font the letter spacing too. False means
// that there is nothing to measure, and setScale then changes nothing.
bool BACKGROUND::measurePicture() {
    switch (type) {
        case util::TYPE_MESH_3D:
        case util::TYPE_MESH_SPRITE:
            // An asset without boxes or spheres keeps the half size it had.
            if (mesh == nullptr) return false;
            halfSizeOfShapes(mesh->infoPhysics, getIndexAnimation(), halfSize);
            return true;
        case util::TYPE_MESH_FONT: {
            const INFO_BOUND_FONT* font = mesh ? mesh->getInfoFont() : nullptr;
            if (font == nullptr) return false;
            // The search starts from the present size, so a font can only enlarge it and measuring
            // twice gives the same result. The largest letter sets the scale, not the length of
            // the text: letters up to 12 by 20, from a smaller start, give a half size of 6 by 10.
            float widest = 2 * halfSize.x, tallest = 2 * halfSize.y;
            for (const LETTER& letter : font->letter) {
                if (letter.detail == nullptr) continue;
                widest = std::max(widest, static_cast<float>(letter.detail->widthLetter));
                tallest = std::max(tallest, static_cast<float>(letter.detail->heightLetter));
            }
            halfSize = VEC3(widest / 2, tallest / 2, 0.5f);
            spaceLetter = VEC2(font->spaceXCharacter, font->spaceYCharacter);
            return true;
        }
        case util::TYPE_MESH_TEXTURE:
            if (texture == nullptr) return false;
            halfSize.x = static_cast<float>(texture->getWidth()) / 2;
            halfSize.y = static_cast<float>(texture->getHeight()) / 2;
            return true;
        default:
            return false;
    }
}

bool BACKGROUND::setScale(bool fitOrCover_) {
    if (!measurePicture()) return false;
    // A picture of no size cannot be scaled to the screen.
    if (halfSize.x <= 0 || halfSize.y <= 0) return false;
    // Recorded only after the checks, so that a failed measurement is tried again at the next
    // visibility test.
    indexScaled = static_cast<std::int32_t>(getIndexAnimation());
    float width = device->getScaleBackBufferWidth(), height = device->getScaleBackBufferHeight();
    if (is3d) {
        VEC3 nearDim, farDim;
        device->getDimFromFrustum(&nearDim, &farDim);
        // A 3D background is sized against the view's extent at the near or far side of the
        // frustum instead of the back buffer.
        const VEC3& view = frontGround ? nearDim : farDim;
        width = view.x;
        height = view.y;
    }
    const float sx = width / (2 * halfSize.x), sy = height / (2 * halfSize.y);
    // True takes the larger factor and covers the screen, false the smaller and stays inside it. A
    // 400 by 200 picture on 800 by 600 has factors 2 and 3: covering gives 1200 by 600, fitting
    // gives 800 by 400. One factor for both axes keeps the proportions.
    const float factor = fitOrCover_ ? std::max(sx, sy) : std::min(sx, sy);
    scale.x = scale.y = factor;
    fitOrCover = fitOrCover_;
    return true;
}

// The flag is stored first because setScale reads it in 3D. With nothing loaded the result is
// false, but the flag is kept for a later load.
bool BACKGROUND::setFrontGround(bool frontGround_) {
    frontGround = frontGround_;
    return setScale(fitOrCover);
}

void BACKGROUND::fillvertexQuadTexture(VEC3* vertex, VEC3* normal, VEC2* uv, float width, float height) {
    fillQuad(vertex, normal, uv, width / 2, height / 2);
    halfSize.x = width / 2;
    halfSize.y = height / 2;
}

// Linear interpolation without clamping: from 10 to 20, t = 0.5 gives 15 and t = 2 gives 30.
float BACKGROUND::getValueFromMinMaxValue(float min, float max, float t) { return min + (max - min) * t; }

util::TYPE_MESH BACKGROUND::getType() const { return type; }
TEXTURE* BACKGROUND::getTexture() const { return texture; }

// The name comes from the asset or texture itself, not from the member fileName, which holds the
// identity string with its key.
const char* BACKGROUND::getFileName() const {
    switch (type) {
        case util::TYPE_MESH_3D:
        case util::TYPE_MESH_SPRITE:
        case util::TYPE_MESH_FONT:
        case util::TYPE_MESH_TILE_MAP:
            return mesh ? mesh->getFilenameMesh() : nullptr;
        case util::TYPE_MESH_TEXTURE:
            return texture ? texture->getFileNameTexture() : nullptr;
        default:
            return nullptr;
    }
}

bool BACKGROUND::setTexture(const MESH_ZEQ* mesh_, const char* fileNameTexture, unsigned stage, bool hasAlpha) {
    const bool textureMode = type == util::TYPE_MESH_TEXTURE;
    // In texture mode the base picture belongs to the quad's buffer, so stage 0 is written there;
    // other stages go to the animations. The old texture stays in place until the new one has
    // loaded and the buffer is known to be ready.
    if (textureMode && stage == 0) {
        TEXTURE* loaded = TEXTURE_MANAGER::getInstance()->load(fileNameTexture, hasAlpha);
        if (loaded == nullptr || frame == nullptr || !frame->isLoadedBuffer()) return false;
        texture = loaded;
        frame->idTexture0[0] = texture->idTexture;
        frame->useAlpha[0] = texture->useAlpha ? 1 : 0;
        return true;
    }
    if (!textureMode && mesh_ == nullptr) return false;
    return ANIMATION_MANAGER::setTexture(mesh_, fileNameTexture, stage, hasAlpha);
}

INFO_PHYSICS* BACKGROUND::getInfoPhysics() const { return mesh ? &mesh->infoPhysics : nullptr; }
MESH_ZEQ* BACKGROUND::getMesh() const { return type == util::TYPE_MESH_TEXTURE ? nullptr : mesh; }
bool BACKGROUND::isLoaded() const { return mesh != nullptr || texture != nullptr; }
FX* BACKGROUND::getFx() const { return currentFx(*this); }
ANIMATION_MANAGER* BACKGROUND::getAnimationManager() { return this; }

bool BACKGROUND::isOnFrustum() {
    if (type == util::TYPE_MESH_UNKNOWN || !isLoaded()) return false;
    // A texture load leaves indexScaled at -1, which matches no real index, so the first test
    // always scales. Later ones scale again only after an animation change, whose shapes may
    // differ in size.
    if (indexScaled != static_cast<std::int32_t>(getIndexAnimation()) && !setScale(fitOrCover)) return false;
    if (getIndexAnimation() >= getTotalAnimation()) return false;
    const float centreX = device->getScaleBackBufferWidth() / 2, centreY = device->getScaleBackBufferHeight() / 2;
    if (is3d) {
        const float depth = frontGround ? kFrontGroundDistance : distance3d;
        // The position is worked out again at each test, so the background follows the camera. If
        // the screen centre cannot be mapped into the world it is not drawn.
        if (!device->transformeScreen2dToWorld3d_scaled(centreX, centreY, &position, depth)) return false;
    } else {
        device->transformeScreen2dToWorld2d_scaled(centreX, centreY, position);
    }
    return !isRender2Texture;
}

// Leaves its result in the static SHADER matrices, shared by whatever draws next. It must run
// before the shader update, and renderText takes modelView from here as the place of the whole
// text.
void BACKGROUND::setModelMatrix() {
    if (is3d) {
        device->setBillboard(&SHADER::modelView, &position, &scale);
        MatrixMultiply(&SHADER::mvpMatrix, &SHADER::modelView, &device->camera.matrixVP);
    } else {
        setWorldMatrix(*this, *device);
    }
}

bool BACKGROUND::render() {
    // With alwaysRenderize the test is run here, since it also brings scale and position up to
    // date.
    if (alwaysRenderize && !isOnFrustum()) return false;
    ANIMATION* animation = getAnimation();
    if (animation == nullptr) return false;
    animation->updateAnimation(device->delta, this, onEndAnimation, onEndFx);
    // An end callback may have switched or removed the animations.
    animation = getAnimation();
    if (animation == nullptr) return false;
    setModelMatrix();
    switch (type) {
        case util::TYPE_MESH_3D:
        case util::TYPE_MESH_SPRITE: {
            if (mesh == nullptr) return false;
            renderState.set(animation->blendState);
            animation->fx.shader.update();
            animation->fx.setBlendOp();
            const TEXTURE* second = animation->fx.textureStage2;
            // Texture id 0 stands for no second stage.
            return mesh->render(static_cast<unsigned>(animation->indexFrame), &animation->fx.shader,
                                second ? second->idTexture : 0);
        }
        case util::TYPE_MESH_TEXTURE:
            if (frame == nullptr) return false;
            renderState.set(animation->blendState);
            return drawQuad(*animation, *frame);
        case util::TYPE_MESH_FONT:
            return renderText(*animation);
        default:
            return false;
    }
}

bool BACKGROUND::onRestoreDevice() {
    // Kept because the loaders restart the animations; it is set again at the end if the reloaded
    // asset still has that many.
    const unsigned index = getIndexAnimation();
    releaseAnimation();
    std::vector<std::string> fields;
    util::split(fields, fileName.c_str(), kSeparator);
    if (fields.size() < 2) return false;
    const std::string& key = fields[0];
    const std::string name = fields[1];
    if (key == kKeyAsset || key == kKeyFont) {
        // Whatever load took as an asset comes back, a ".spt" or ".msh" too;
        // a font's asset may have any extension.
        if (key == kKeyAsset && !isAssetName(name.c_str())) return false;
        // The mode loader is called directly: load would return at once while the old asset
        // pointer is still set.
        if (!loadAssetMode(name.c_str())) return false;
        // A text still held by the object wins over the stored one, so a text changed after
        // loading survives the restore.
        if (key == kKeyFont && text.empty() && fields.size() > 2) {
            const std::string stored = fieldsFrom(fields, 2);
            if (stored != kNoText) text = stored;
        }
    } else if (key == kKeyTexture) {
        if (fields.size() != kTextureKeyFields || !loadTextureMode(name.c_str(), fields[2] == "1")) return false;
    } else {
        return true;
    }
    if (index < getTotalAnimation()) setAnimationByIndex(index);
    return true;
}

// The text is centred on the background's place, as its picture would be:
// the letters are laid out once to find their extent, then drawn.
bool BACKGROUND::renderText(ANIMATION& animation) {
    const INFO_BOUND_FONT* font = mesh ? mesh->getInfoFont() : nullptr;
    if (font == nullptr) return false;
    const unsigned frames = mesh->getTotalFrame();
    VEC2 low(0, 0), high(0, 0);
    bool any = false;
    layoutText(text, *font, frames, spaceLetter, [&](const PLACED_LETTER& placed) {
        const float halfWidth = static_cast<float>(placed.letter->widthLetter) / 2;
        const float halfHeight = static_cast<float>(placed.letter->heightLetter) / 2;
        const VEC2 letterLow(placed.x - halfWidth, placed.y - halfHeight);
        const VEC2 letterHigh(placed.x + halfWidth, placed.y + halfHeight);
        // The first letter replaces the initial zeros; merging with them would pull the origin
        // into the extent and shift the centre.
        low = any ? VEC2(std::min(low.x, letterLow.x), std::min(low.y, letterLow.y)) : letterLow;
        high = any ? VEC2(std::max(high.x, letterHigh.x), std::max(high.y, letterHigh.y)) : letterHigh;
        any = true;
        return true;
    });
    // An empty text, or one whose letters the font lacks, counts as drawn.
    if (!any) return true;
    const VEC2 centre((low.x + high.x) / 2, (low.y + high.y) / 2);
    renderState.set(animation.blendState);
    // A copy, not a reference, because the loop below overwrites SHADER::modelView for every
    // letter.
    const MATRIX placement = SHADER::modelView;
    const MATRIX& viewProjection = is3d ? device->camera.matrixVP : device->camera.matrixVP2d;
    const TEXTURE* second = animation.fx.textureStage2;
    bool drawn = true;
    layoutText(text, *font, frames, spaceLetter, [&](const PLACED_LETTER& placed) {
        MATRIX offset;
        // For a text reaching from 0 to 40 the centre is 20, so a letter at 5 is drawn at -15. The
        // offset is multiplied before the placement, so it is in font units and gets the
        // background's scale.
        MatrixTranslation(&offset, placed.x - centre.x, placed.y - centre.y, 0);
        MatrixMultiply(&SHADER::modelView, &offset, &placement);
        MatrixMultiply(&SHADER::mvpMatrix, &SHADER::modelView, &viewProjection);
        // Updated per letter, after the matrices, so that the shader sees this letter's position.
        // A failed draw ends the layout and becomes the result.
        animation.fx.shader.update();
        animation.fx.setBlendOp();
        drawn = mesh->render(placed.letter->indexFrame, &animation.fx.shader, second ? second->idTexture : 0);
        return drawn;
    });
    return drawn;
}

// Drops the shared asset and texture pointers without deleting what they point to. The type, text,
// animation index and identity string stay, so onRestoreDevice can load again after onStop.
void BACKGROUND::forget() {
    releaseAnimation();
    frame.reset();
    mesh = nullptr;
    texture = nullptr;
}

void BACKGROUND::onStop() { forget(); }

// Goes further than forget: the first animation becomes current again and the text is emptied.
void BACKGROUND::release() {
    forget();
    indexCurrentAnimation = 0;
    text.clear();
}

}  // namespace zeq
