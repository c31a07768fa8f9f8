// FONT_DRAW: loading the font asset, creating and owning the texts, and
// giving the asset back to every text after a lost context.
#include "render/font.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "core_zeq/file-util.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/scene.h"

namespace zeq {

namespace {

// The identity string's pieces: file, height, spaceX, spaceY.
constexpr std::size_t kIdentityPieces = 4;
constexpr float kTextZ2d = 1.0f;

enum class FONT_FILE { ASSET, TRUE_TYPE, OTHER };

FONT_FILE fontFileOf(const char* fileName) {
    std::vector<std::string> pieces;
    util::split(pieces, fileName, '.');
    // A name without a dot has no extension: the one piece is the name itself.
    if (pieces.size() < 2) return FONT_FILE::OTHER;
    const char* extension = pieces.back().c_str();
    if (strcasecmp(extension, "zeq") == 0 || strcasecmp(extension, "fnt") == 0) return FONT_FILE::ASSET;
    if (strcasecmp(extension, "ttf") == 0) return FONT_FILE::TRUE_TYPE;
    return FONT_FILE::OTHER;
}

// A font whose every letter is missing or names a frame the asset lacks
// would lay out any text as empty spacing: refused at load.
bool hasDrawableLetter(const MESH_ZEQ& mesh) {
    const INFO_BOUND_FONT* info = mesh.getInfoFont();
    for (const LETTER& slot : info->letter)
        if (slot.detail && mesh.getBuffer(slot.detail->indexFrame) != nullptr) return true;
    return false;
}

}  // namespace

FONT_DRAW::FONT_DRAW(const SCENE* scene) : idScene(scene ? scene->getIdScene() : -1) {}

FONT_DRAW::~FONT_DRAW() { release(); }

bool FONT_DRAW::loadFont(const char* fileName_, float heightLetter, short spaceX, short spaceY, bool saveAsPng) {
    if (mesh != nullptr) return true;
    if (fileName_ == nullptr) return false;
    switch (fontFileOf(fileName_)) {
        case FONT_FILE::ASSET: mesh = MESH_MANAGER::getInstance()->load(fileName_); break;
        case FONT_FILE::TRUE_TYPE:
            mesh = MESH_MANAGER::getInstance()->loadTrueTypeFont(fileName_, heightLetter, spaceX, spaceY, saveAsPng);
            if (mesh == nullptr)
                log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR,
                                                "failed to bake the TrueType font [%s]", fileName_);
            break;
        case FONT_FILE::OTHER: return false;
    }
    if (mesh == nullptr) return false;
    if (mesh->getTypeMesh() != util::TYPE_MESH_FONT || mesh->getInfoFont() == nullptr) {
        const util::TYPE_MESH kind = mesh->getTypeMesh();
        mesh->release();
        mesh = nullptr;
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "type of file is not font!\ntype: %s",
                          MESH_MANAGER::typeClassName(kind));
        return false;
    }
    if (!hasDrawableLetter(*mesh)) {
        mesh = nullptr;
        log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR,
                                        "font has no letter with a frame to draw [%s]", fileName_);
        return false;
    }
    fontName = mesh->getInfoFont()->fontName;
    // Texts made before a lost context get the new asset's animations. A
    // failure destroys them all, and the list with them.
    for (std::size_t i = 0; i < lsText.size() && mesh != nullptr; ++i) {
        lsText[i]->releaseAnimation();
        fillAnimation(lsText[i].get());
    }
    if (mesh == nullptr) return false;
    char identity[64];
    std::snprintf(identity, sizeof(identity), "|%f|%d|%d", static_cast<double>(heightLetter), spaceX, spaceY);
    fileName = std::string(fileName_) + identity;
    return true;
}

TEXT_DRAW* FONT_DRAW::addText(const char* text, bool is2d, bool is2dScreen) {
    VEC3 origin(0, 0, 0);
    return addText(text, origin, is2d, is2dScreen);
}

TEXT_DRAW* FONT_DRAW::addText(const char* text, VEC2& position, bool is2d, bool is2dScreen) {
    VEC3 at(position.x, position.y, kTextZ2d);
    return addText(text, at, is2d, is2dScreen);
}

TEXT_DRAW* FONT_DRAW::addText(const char* text, VEC3& position, bool is2d, bool is2dScreen) {
    if (mesh == nullptr) {
        log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR,
                                        "addText on a font that is not loaded");
        return nullptr;
    }
    const bool is3d = !is2d && !is2dScreen;
    return adopt(std::make_unique<TEXT_DRAW>(idScene, is3d, is2dScreen, &FONT_DRAW::OnRestoreFont, this, text,
                                             position));
}

TEXT_DRAW* FONT_DRAW::adopt(std::unique_ptr<TEXT_DRAW> owned) {
    TEXT_DRAW* text = owned.get();
    lsText.push_back(std::move(owned));
    fillAnimation(text);
    // The failure destroyed every text, this one too: nothing to hand out.
    if (lsText.empty()) return nullptr;
    text->restartAnimation();
    text->forceCalcSize();
    text->updateAABB();
    return text;
}

unsigned FONT_DRAW::getTotalText() const { return static_cast<unsigned>(lsText.size()); }

TEXT_DRAW* FONT_DRAW::getText(unsigned char index) { return index < lsText.size() ? lsText[index].get() : nullptr; }

bool FONT_DRAW::isLoaded() const { return mesh != nullptr; }

const char* FONT_DRAW::getFileName() const { return fileName.c_str(); }

MESH_ZEQ* FONT_DRAW::getMesh() { return mesh; }

void FONT_DRAW::release() {
    mesh = nullptr;
    // Moved out first: a text's destructor must not find itself in a list being cleared.
    std::vector<std::unique_ptr<TEXT_DRAW>> texts;
    texts.swap(lsText);
    texts.clear();
}

void FONT_DRAW::onStop() { mesh = nullptr; }

void FONT_DRAW::fillAnimation(TEXT_DRAW* text) {
    if (text == nullptr || mesh == nullptr) return;
    const INFO_BOUND_FONT* info = mesh->getInfoFont();
    text->mesh = mesh;
    text->spaceX = info ? static_cast<float>(info->spaceXCharacter) : 0.0f;
    text->spaceY = info ? static_cast<float>(info->spaceYCharacter) : 0.0f;
    if (!text->populateAnimationsFromMesh(mesh)) {
        release();
        log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR, "error on add animation!!");
        return;
    }
    // Markers draw with animations that never become current: each starts
    // from its first state here, or its effect would show the stage's defaults.
    for (const auto& animation : text->lsAnimation) animation->restartAnimation();
}

bool FONT_DRAW::OnRestore(TEXT_DRAW* text) {
    if (lsText.empty()) return false;
    if (mesh != nullptr) {
        text->mesh = mesh;
        return true;
    }
    std::vector<std::string> pieces;
    util::split(pieces, fileName.c_str(), '|');
    if (pieces.size() != kIdentityPieces) return false;
    return loadFont(pieces[0].c_str(), static_cast<float>(std::atof(pieces[1].c_str())),
                    static_cast<short>(std::atoi(pieces[2].c_str())),
                    static_cast<short>(std::atoi(pieces[3].c_str())), false);
}

bool FONT_DRAW::OnRestoreFont(FONT_DRAW* font, TEXT_DRAW* text) { return font && font->OnRestore(text); }

}  // namespace zeq
