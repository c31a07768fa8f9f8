// The ordered list of named animations every drawable carries, one of them
// current, and the two end callbacks the host may set. Animations are built
// from an asset's animation headers and effect records, or added empty by
// drawables that make their own geometry. Depends on ANIMATION, the asset
// records, the shader library and the texture manager.
#pragma once

#include <memory>
#include <vector>

#include "core_zeq/animation.h"
#include "core_zeq/asset-records.h"

namespace zeq {

class MESH_ZEQ;

class ANIMATION_MANAGER {
public:
    unsigned indexCurrentAnimation = 0;
    // Run inside the owner's render; they may switch or restart animations
    // but must not remove the one that is ending, which is still in use.
    ON_END_ANIMATION onEndAnimation = nullptr;
    ON_END_FX onEndFx = nullptr;
    std::vector<std::unique_ptr<ANIMATION>> lsAnimation;

    virtual ~ANIMATION_MANAGER() = default;

    bool populateAnimationFromHeader(MESH_ZEQ* mesh, util::HEADER_ANIMATION* header, unsigned index);
    void populateTextureStage2FromMesh(MESH_ZEQ* mesh);
    // Every animation the mesh's headers describe, then their second
    // textures; false at the first animation that does not build, the
    // second textures then left unloaded.
    bool populateAnimationsFromMesh(MESH_ZEQ* mesh);
    unsigned addAnimation();

    // Inline: every drawable asks for its current animation each frame.
    ANIMATION* getAnimation() { return getAnimation(indexCurrentAnimation); }
    ANIMATION* getAnimation(unsigned index) {
        return index < lsAnimation.size() ? lsAnimation[index].get() : nullptr;
    }
    unsigned getTotalAnimation() const;
    unsigned getIndexAnimation() const;
    bool setAnimationByIndex(unsigned index);
    void setAnimation(const char* name);
    void restartAnimation();
    const char* getNameAnimation() const;
    const char* getNameAnimation(unsigned index) const;
    bool isEndedAnimation() const;
    void removeAnimation(unsigned index);
    void releaseAnimation();

    virtual bool setTexture(const MESH_ZEQ* mesh, const char* fileNameTexture, unsigned stage, bool hasAlpha);
};

}  // namespace zeq
