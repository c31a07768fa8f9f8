// What the drawables that show a shared asset as authored (SPRITE, MESH) do
// alike: load the asset through the mesh manager and build one animation
// per animation header, forget it again, reload it after a lost context,
// and the visibility test. Each works on the three parts such a drawable
// has: its RENDERIZABLE side, its ANIMATION_MANAGER side and its asset
// pointer. Depends on the mesh manager, ANIMATION_MANAGER, the log and the
// visibility test of RENDERIZABLE.
#pragma once

#include "core_zeq/renderizable.h"

namespace zeq {

class ANIMATION_MANAGER;
class FX;
class MESH_ZEQ;

// Which asset kinds a drawable accepts.
enum class ASSET_KINDS { ANY, SPRITE_ONLY };

struct ASSET_DRAWABLE {
    RENDERIZABLE& object;
    ANIMATION_MANAGER& animations;
    MESH_ZEQ*& mesh;  // shared, owned by the mesh manager; null = not loaded

    // True at once when already loaded (another file needs forget() first).
    // False for a null name; false after logging when the asset cannot be
    // had, is of a kind not accepted, or one of its animations cannot be
    // built, leaving the drawable unloaded with no animations. On success
    // the file name is stored for the reload and the current animation is
    // restarted.
    bool load(const char* fileName, ASSET_KINDS kinds);
    // Deletes the animations (and their GL programs) and drops the asset;
    // the current animation index keeps its value.
    void forget();
    // Forgets, and the first animation becomes the current one again.
    void release();
    // Forgets, then loads again from the stored file name.
    bool reload(ASSET_KINDS kinds);
    // False while not loaded; otherwise the frustum test for the object's
    // 3D and 2D-screen flags. `needsFrames`: also false while the asset has
    // no frames. Inline: the main loop runs it for every sprite of every frame.
    bool isOnFrustum(bool needsFrames) const {
        if (mesh == nullptr || (needsFrames && !meshHasFrames())) return false;
        return IS_ON_FRUSTUM(&object).isOnFrustum(object.is3d, object.is2dScreen);
    }

private:
    bool meshHasFrames() const;
};

// The current animation's effect, or null when there is none.
FX* currentFx(const ANIMATION_MANAGER& animations);

}  // namespace zeq
