// TEXT_DRAW: the letter-by-letter layout (pen, spacing, tabs, new lines,
// alignment, animation markers), the extent it leaves behind, the hit tests
// on that extent, and the life cycle a text shares with its font.
#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "core_zeq/device.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/physics.h"
#include "core_zeq/shader.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "render/asset-drawable.h"
#include "render/font.h"
#include "render/text-decode.h"

namespace zeq {

namespace {

constexpr const char* kDefaultText = "Hello Font!";
constexpr unsigned char kTab = 9;
constexpr unsigned char kNewLine = 10;
// A tab is as wide as four of the letter before it.
constexpr float kTabLetters = 4;
// The depth a text's hit box has when its aabb gives none.
constexpr float kFrustumCubeDepth = 1.0f;
// Distances along the ray through a touched point that isOver3d tests.
constexpr float kRayNear = 100;
constexpr float kRayFar = 1000;
// No animation index is this: the set of advanced animations starts with it.
constexpr unsigned kNoAnimation = 0xFFFFFFFFu;

// The piece of `text` from `start` up to and including its next new line.
std::string lineFrom(const std::string& text, std::size_t start) {
    const std::size_t end = text.find(static_cast<char>(kNewLine), start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

// Bytes that are not UTF-8 still draw, as the single-byte letter codes
// they are, but a caller who meant UTF-8 learns why letters look wrong.
void warnUnlessUtf8(const std::string& text) {
    if (!isUtf8(text))
        log_util::log_tag(log_util::TYPE_LOG_WARN, "WARN", "text is not UTF-8, its bytes are drawn as letter codes: %s",
                          text.c_str());
}

}  // namespace

TEXT_DRAW::TEXT_DRAW(int idScene_, bool is3d_, bool is2dScreen_, ON_RESTORE_FONT callback, FONT_DRAW* font_)
    : TEXT_DRAW(idScene_, is3d_, is2dScreen_, callback, font_, nullptr) {}

TEXT_DRAW::TEXT_DRAW(int idScene_, bool is3d_, bool is2dScreen_, ON_RESTORE_FONT callback, FONT_DRAW* font_,
                     const char* text_)
    : RENDERIZABLE(idScene_, TYPE_CLASS_FONT, is3d_ && !is2dScreen_, is2dScreen_),
      font(font_),
      onRestoreCallback(callback),
      text(text_ ? text_ : kDefaultText) {
    warnUnlessUtf8(text);
    device->addRenderizable(this);
}

TEXT_DRAW::TEXT_DRAW(int idScene_, bool is3d_, bool is2dScreen_, ON_RESTORE_FONT callback, FONT_DRAW* font_,
                     const char* text_, VEC3& position_)
    : TEXT_DRAW(idScene_, is3d_, is2dScreen_, callback, font_, text_) {
    position = position_;
}

TEXT_DRAW::TEXT_DRAW(int idScene_, bool is3d_, bool is2dScreen_, ON_RESTORE_FONT callback, FONT_DRAW* font_,
                     const char* text_, VEC2& position_)
    : TEXT_DRAW(idScene_, is3d_, is2dScreen_, callback, font_, text_) {
    position = VEC3(position_.x, position_.y, 0);
}

TEXT_DRAW::~TEXT_DRAW() {
    if (device) device->removeRenderizable(this);
    release();
}

void TEXT_DRAW::setText(const char* format, ...) {
    if (format == nullptr) {
        log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR, "setText with a null text");
        return;
    }
    va_list args, measure;
    va_start(args, format);
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length >= 0) {
        std::unique_ptr<char[]> formatted(log_util::formatNewMessage(static_cast<unsigned long>(length), format, args));
        if (formatted) text = formatted.get();
        warnUnlessUtf8(text);
    }
    va_end(args);
}

bool TEXT_DRAW::renderText(bool render) {
    const INFO_BOUND_FONT* info = mesh && mesh->isLoaded() ? mesh->getInfoFont() : nullptr;
    ANIMATION* animation = getAnimation();
    if (info == nullptr || animation == nullptr || device == nullptr) return false;
    if (render) {
        animation->updateAnimation(device->delta, this, onEndAnimation, onEndFx);
        // An end callback may have switched or released the animations.
        animation = getAnimation();
        if (animation == nullptr) return false;
    }
    // A copy: a callback run while drawing may replace the text.
    const std::string letters = text;

    static VEC3 posTemp2d;
    if (is3d) {
        posTemp2d = position;
    } else if (is2dScreen) {
        device->transformeScreen2dToWorld2d_scaled(position.x, position.y, posTemp2d);
        posTemp2d.x -= firstLetterShift * scale.x;
    } else {
        posTemp2d = position;
    }
    posTemp2d.z = position.z;
    MatrixTranslationRotationScale(&SHADER::modelView, &posTemp2d, &angle, &scale);
    right = -FLT_MAX;
    if (render) renderState.set(animation->blendState);

    // The pen is the matrix's translation: it moves along the world axes,
    // so a rotated text turns each letter about its centre, lines stay level.
    float& penX = SHADER::modelView._41;
    float& penY = SHADER::modelView._42;
    const float heightLetter = info->heightLetter;
    penY += scale.y * (-0.5f * heightLetter);
    left = penX;
    top = penY;
    if (letters.empty()) {
        right = left;
        bottom = top;
        return true;
    }

    // Alignment shifts each line by what it lacks of the widest one; only
    // a text of several lines has anything to align.
    float widest = 0;
    std::size_t lineStart = 0;
    bool aligns = false;
    if (render && alignment != kAlignLeft) {
        textWithoutSpecial = getTextWithoutSpecialLetters();
        float h = 0;
        aligns = textWithoutSpecial.find(static_cast<char>(kNewLine)) != std::string::npos;
        const MATRIX saved = SHADER::modelView;
        aligns = aligns && getWidthHeightString(&widest, &h, textWithoutSpecial.c_str());
        SHADER::modelView = saved;
    }
    const auto alignLine = [&]() {
        if (!aligns || lineStart > textWithoutSpecial.size()) return;
        const std::string line = lineFrom(textWithoutSpecial, lineStart);
        lineStart += line.size();
        const MATRIX saved = SHADER::modelView;
        float w = 0, h = 0;
        const bool measured = getWidthHeightString(&w, &h, line.c_str());
        SHADER::modelView = saved;
        if (measured && w < widest) penX += alignment == kAlignCentre ? (widest - w) * 0.5f : widest - w;
    };
    alignLine();

    std::set<unsigned> advanced{kNoAnimation};
    const MATRIX& viewProjection = is3d ? device->camera.matrixVP : device->camera.matrixVP2d;
    float lastHalfWidth = 0;
    const auto length = static_cast<unsigned>(letters.size());
    for (unsigned index = 0; index < length;) {
        const DECODED_LETTER decoded = decodeLetter(letters, index);
        const unsigned char code = decoded.code;
        if (code == kTab) {
            penX += scale.x * (kTabLetters * lastHalfWidth + (spaceX > 0 ? kTabLetters * spaceX : 0.0f));
        } else if (code == kNewLine) {
            penX = left;
            penY -= (spaceY + heightLetter) * scale.y;
            alignLine();
        } else if (specialCharacter != 0 && code == static_cast<unsigned char>(specialCharacter)) {
            unsigned markerEnd = index;
            unsigned next = indexCurrentAnimation;
            ANIMATION* switched = getNextIndexSpecialAnim(letters, length, &markerEnd, next);
            // A closed marker is skipped whole; an empty or unclosed one only
            // by its delimiter, so what follows is drawn as letters.
            index = markerEnd >= index + 2 ? markerEnd + 1 : index + 1;
            if (switched == nullptr) continue;
            if (render && advanced.insert(next).second) {
                switched->updateAnimation(device->delta, this, onEndAnimation, onEndFx);
            }
            animation = switched;
            continue;
        } else {
            const util::DETAIL_LETTER* letter = code < util::kFontLetterSlots ? info->letter[code].detail.get() : nullptr;
            if (letter != nullptr && mesh->getBuffer(letter->indexFrame) != nullptr) {
                lastHalfWidth = scale.x * static_cast<std::uint16_t>(letter->widthLetter) * 0.5f;
                if (index == 0) firstLetterShift = lastHalfWidth * 0.5f;
                penX += lastHalfWidth;
                MatrixMultiply(&SHADER::mvpMatrix, &SHADER::modelView, &viewProjection);
                if (render) {
                    animation->fx.shader.update();
                    animation->fx.setBlendOp();
                    const TEXTURE* second = animation->fx.textureStage2;
                    if (!mesh->render(letter->indexFrame, &animation->fx.shader, second ? second->idTexture : 0))
                        return false;
                }
            }
            penX += lastHalfWidth + spaceX;
            if (penX > right) right = penX + lastHalfWidth * 0.5f;
        }
        index += decoded.size;
    }
    // Only tabs, new lines and markers: no letter moved the right edge off
    // its start value, and the text is as wide as the empty one.
    if (right == -FLT_MAX) right = left;
    bottom = penY - scale.y * heightLetter;
    return true;
}

bool TEXT_DRAW::getWidthHeight(float* w, float* h) const {
    if (mesh == nullptr || !mesh->isLoaded() || w == nullptr || h == nullptr) return false;
    *w = right - left;
    *h = top - bottom;
    return true;
}

bool TEXT_DRAW::getWidthHeightString(float* w, float* h, const char* str) {
    if (w == nullptr || h == nullptr || str == nullptr) return false;
    const std::string savedText = text;
    const float saved[] = {left, top, right, bottom, firstLetterShift};
    text = str;
    const bool laidOut = renderText(false);
    if (laidOut) {
        *w = right - left;
        *h = top - bottom;
    }
    text = savedText;
    left = saved[0];
    top = saved[1];
    right = saved[2];
    bottom = saved[3];
    firstLetterShift = saved[4];
    return laidOut;
}

void TEXT_DRAW::sizeBoundsTo(float w, float h) {
    if (mesh == nullptr) return;
    auto& cubes = mesh->infoPhysics.lsCube;
    if (cubes.empty()) {
        auto cube = std::make_unique<CUBE>();
        cube->halfDim = VEC3(0.5f, 0.5f, 0.5f);
        cube->absCenter = VEC3(0, 0, 0);
        cubes.push_back(std::move(cube));
    }
    cubes[0]->halfDim = VEC3(w / 2, h / 2, kFrustumCubeDepth);
    aabb.x = w;
    aabb.y = h;
}

void TEXT_DRAW::forceCalcSize() {
    float w = 0, h = 0;
    if (renderText(false) && getWidthHeight(&w, &h)) sizeBoundsTo(w, h);
}

std::string TEXT_DRAW::getTextWithoutSpecialLetters() const {
    std::string out;
    bool insideMarker = false;
    for (unsigned index = 0; index < text.size();) {
        const DECODED_LETTER decoded = decodeLetter(text, index);
        if (specialCharacter != 0 && decoded.code == static_cast<unsigned char>(specialCharacter))
            insideMarker = !insideMarker;
        else if (!insideMarker)
            out.push_back(static_cast<char>(decoded.code));
        index += decoded.size;
    }
    return out;
}

ANIMATION* TEXT_DRAW::getNextIndexSpecialAnim(const std::string& letters, unsigned length, unsigned* index,
                                              unsigned& indexAnimation) {
    if (index == nullptr) return nullptr;
    length = std::min(length, static_cast<unsigned>(letters.size()));
    std::string number;
    unsigned at = *index + 1;
    bool closed = false;
    while (at < length) {
        const DECODED_LETTER decoded = decodeLetter(letters, at);
        if (decoded.code == static_cast<unsigned char>(specialCharacter)) {
            closed = true;
            break;
        }
        number.push_back(static_cast<char>(decoded.code));
        at += decoded.size;
    }
    if (number.empty()) return nullptr;
    *index = closed ? at : *index + 1;
    const auto wanted = static_cast<unsigned>(std::atoi(number.c_str()) - 1);
    ANIMATION* animation = wanted < getTotalAnimation() ? getAnimation(wanted) : nullptr;
    if (animation != nullptr) indexAnimation = wanted;
    return animation;
}

unsigned char TEXT_DRAW::withoutBOM2Map(unsigned char ch, unsigned char lead) { return latinLetterOf(ch, lead); }

void TEXT_DRAW::release() {
    releaseAnimation();
    mesh = nullptr;
    indexCurrentAnimation = 0;
    specialCharacter = 0;
}

bool TEXT_DRAW::isOver3d(DEVICE* device_, float x, float y) const {
    if (device_ == nullptr) return false;
    VEC3 start, end;
    if (!device_->transformeScreen2dToWorld3d_scaled(x, y, &start, kRayNear) ||
        !device_->transformeScreen2dToWorld3d_scaled(x, y, &end, kRayFar))
        return false;
    const VEC3 centre(position.x + aabb.x / 2, position.y - aabb.y / 2, position.z);
    return segmentMeetsBox(start, end, centre, VEC3(aabb.x / 2, aabb.y / 2, aabb.z / 2));
}

bool TEXT_DRAW::isOver2dw(DEVICE* device_, float x, float y) const {
    if (device_ == nullptr) return false;
    const VEC3 centre(position.x + aabb.x / 2, position.y - aabb.y / 2, position.z);
    return device_->isPointScreen2DOnRectangleWorld2d(VEC2(x, y), VEC2(aabb.x / 2, aabb.y / 2), centre);
}

bool TEXT_DRAW::isOver2ds(DEVICE* device_, float x, float y) const {
    if (device_ == nullptr) return false;
    // Screen y grows downwards, so the text hangs below its position there too.
    const VEC3 centre(position.x + aabb.x / 2, position.y + aabb.y / 2, position.z);
    return device_->isPointScreen2DOnRectangleScreen2d(VEC2(x, y), VEC2(aabb.x / 2, aabb.y / 2), centre);
}

INFO_PHYSICS* TEXT_DRAW::getInfoPhysics() const { return mesh ? &mesh->infoPhysics : nullptr; }
MESH_ZEQ* TEXT_DRAW::getMesh() const { return mesh; }
bool TEXT_DRAW::isLoaded() const { return mesh != nullptr; }
FX* TEXT_DRAW::getFx() const { return currentFx(*this); }
ANIMATION_MANAGER* TEXT_DRAW::getAnimationManager() { return this; }
bool TEXT_DRAW::render() { return renderText(true); }

bool TEXT_DRAW::isOnFrustum() {
    if (mesh == nullptr || getAnimation() == nullptr) return false;
    float w = 0, h = 0;
    if (getWidthHeight(&w, &h)) sizeBoundsTo(w, h);
    // The frustum test looks at a box around the position; the text hangs
    // right of and below it.
    const VEC3 saved = position;
    position.x += w / 2;
    position.y -= h / 2;
    const bool visible = IS_ON_FRUSTUM(this).isOnFrustum(is3d, is2dScreen);
    position = saved;
    return visible;
}

bool TEXT_DRAW::onRestoreDevice() {
    const unsigned remembered = indexCurrentAnimation;
    const bool restored = onRestoreCallback != nullptr && onRestoreCallback(font, this);
    if (restored) {
        setAnimationByIndex(remembered);
        restartAnimation();
    }
    return restored;
}

void TEXT_DRAW::onStop() {
    releaseAnimation();
    mesh = nullptr;
    if (font != nullptr) font->onStop();
}

bool TEXT_DRAW::setTexture(const MESH_ZEQ*, const char* fileNameTexture, unsigned stage, bool hasAlpha) {
    if (getAnimation() == nullptr || fileNameTexture == nullptr) return false;
    TEXTURE* texture = TEXTURE_MANAGER::getInstance()->load(fileNameTexture, hasAlpha);
    if (texture == nullptr) return false;
    if (stage != 0) {
        getAnimation()->fx.textureStage2 = texture;
        return true;
    }
    if (mesh != nullptr) {
        for (unsigned frame = 0; frame < mesh->getTotalFrame(); ++frame)
            mesh->setTexture(frame, 0, fileNameTexture, hasAlpha);
    }
    // The texts' drawing keeps its own idea of success here: stage 0 answers false even when done.
    return false;
}

}  // namespace zeq
