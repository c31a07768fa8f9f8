// Text on screen: FONT_DRAW owns one font asset (an engine font asset or a
// TrueType file baked by the mesh manager) and every TEXT_DRAW it creates;
// a TEXT_DRAW lays out and draws its string letter by letter, one asset
// frame per letter, with the shader and blend state of its current
// animation, and switches animation at in-text markers.
// Depends on the mesh manager, ANIMATION_MANAGER, the device and the
// letter decoding in text-decode.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core_zeq/animation-manager.h"
#include "core_zeq/common-device.h"
#include "core_zeq/renderizable.h"

namespace zeq {

class FONT_DRAW;
class SCENE;
class TEXT_DRAW;

using ON_RESTORE_FONT = bool (*)(FONT_DRAW* font, TEXT_DRAW* text);

class TEXT_DRAW : public RENDERIZABLE, public COMMON_DEVICE, public ANIMATION_MANAGER {
public:
    // Alignment values; any value above kAlignCentre aligns right.
    static constexpr unsigned char kAlignLeft = 0;
    static constexpr unsigned char kAlignCentre = 1;
    static constexpr unsigned char kAlignRight = 2;

    FONT_DRAW* font;                     // not owned: the font owns the text
    ON_RESTORE_FONT onRestoreCallback;
    std::string text;                    // UTF-8 or single-byte, as given
    unsigned char alignment = kAlignLeft;
    float spaceX = 0;                    // world units, not scaled
    float spaceY = 0;                    // font units, scaled with the letter height
    char specialCharacter = 0;           // marker delimiter; 0: no markers
    std::string textWithoutSpecial;      // single-byte codes, for measuring lines
    MESH_ZEQ* mesh = nullptr;            // the font's asset, shared
    float firstLetterShift = 0;
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    TEXT_DRAW(int idScene, bool is3d, bool is2dScreen, ON_RESTORE_FONT callback, FONT_DRAW* font);
    // A null text reads "Hello Font!".
    TEXT_DRAW(int idScene, bool is3d, bool is2dScreen, ON_RESTORE_FONT callback, FONT_DRAW* font,
              const char* text);
    TEXT_DRAW(int idScene, bool is3d, bool is2dScreen, ON_RESTORE_FONT callback, FONT_DRAW* font,
              const char* text, VEC3& position);
    // z stays 0.
    TEXT_DRAW(int idScene, bool is3d, bool is2dScreen, ON_RESTORE_FONT callback, FONT_DRAW* font,
              const char* text, VEC2& position);
    ~TEXT_DRAW() override;

    // printf-like; the extent follows at the next layout.
    void setText(const char* format, ...);
    // The layout; draws too when `render` is true. False when there is no
    // font asset, no current animation or no font block, or a letter's
    // draw fails.
    bool renderText(bool render);
    using RENDERIZABLE::getWidthHeight;
    // The last layout's extent; false without a loaded font asset.
    bool getWidthHeight(float* w, float* h) const override;
    // Lays `str` out with this text's settings; writes nothing on failure.
    bool getWidthHeightString(float* w, float* h, const char* str);
    // Lays out, then sizes the asset's bounding cube and the aabb to the text.
    void forceCalcSize();
    // Decoded letter codes with every marker removed.
    std::string getTextWithoutSpecialLetters() const;
    // Reads the marker whose opening delimiter is at *index; see font.cpp.
    ANIMATION* getNextIndexSpecialAnim(const std::string& text, unsigned length, unsigned* index,
                                       unsigned& indexAnimation);
    // The letter code of the two-byte UTF-8 sequence `lead`, `ch`.
    static unsigned char withoutBOM2Map(unsigned char ch, unsigned char lead);
    void release();

    bool isOver3d(DEVICE* device, float x, float y) const override;
    bool isOver2dw(DEVICE* device, float x, float y) const override;
    bool isOver2ds(DEVICE* device, float x, float y) const override;
    INFO_PHYSICS* getInfoPhysics() const override;
    MESH_ZEQ* getMesh() const override;
    bool isLoaded() const override;
    FX* getFx() const override;
    ANIMATION_MANAGER* getAnimationManager() override;
    bool isOnFrustum() override;
    bool render() override;
    bool onRestoreDevice() override;
    void onStop() override;
    // Stage 0 gives the texture to every frame of the font asset and still
    // answers false; other stages replace the current animation's second texture.
    bool setTexture(const MESH_ZEQ* mesh, const char* fileName, unsigned stage, bool hasAlpha) override;

private:
    // Sizes the shared asset's first bounding cube and the aabb to w by h.
    void sizeBoundsTo(float w, float h);
};

class FONT_DRAW : public COMMON_DEVICE {
public:
    std::string fontName;
    MESH_ZEQ* mesh = nullptr;                     // shared, owned by the mesh manager
    std::vector<std::unique_ptr<TEXT_DRAW>> lsText;
    int idScene;
    std::string fileName;                         // "file|height|spaceX|spaceY"

    explicit FONT_DRAW(const SCENE* scene);
    ~FONT_DRAW() override;
    FONT_DRAW(const FONT_DRAW&) = delete;
    FONT_DRAW& operator=(const FONT_DRAW&) = delete;

    // ".zeq" and ".fnt" load an engine font asset, ".ttf" (any case) bakes a
    // TrueType file at `heightLetter` pixels. True at once when loaded.
    bool loadFont(const char* fileName, float heightLetter, short spaceX, short spaceY, bool saveAsPng);
    // Null when the font is not loaded, or when the text's animations cannot
    // be built: the font then destroys all its texts and is unloaded.
    TEXT_DRAW* addText(const char* text, bool is2d, bool is2dScreen);
    TEXT_DRAW* addText(const char* text, VEC2& position, bool is2d, bool is2dScreen);
    TEXT_DRAW* addText(const char* text, VEC3& position, bool is2d, bool is2dScreen);
    unsigned getTotalText() const;
    TEXT_DRAW* getText(unsigned char index);
    bool isLoaded() const;
    const char* getFileName() const;
    MESH_ZEQ* getMesh();
    void release();
    void onStop();
    // Gives the text the font asset and builds its animations.
    void fillAnimation(TEXT_DRAW* text);
    bool OnRestore(TEXT_DRAW* text);
    static bool OnRestoreFont(FONT_DRAW* font, TEXT_DRAW* text);

private:
    TEXT_DRAW* adopt(std::unique_ptr<TEXT_DRAW> text);
};

}  // namespace zeq
