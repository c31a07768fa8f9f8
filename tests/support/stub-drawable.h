// The operations of a drawable that most tests do not care about: no asset,
// effect or animations, loaded, on screen, drawn and restored. BASE is
// RENDERIZABLE or RENDERIZABLE_TO_TARGET; a test overrides what it examines.
#pragma once

#include "core_zeq/renderizable.h"

namespace test_support {

template <typename BASE>
class STUB_DRAWABLE : public BASE {
public:
    using BASE::BASE;
    zeq::INFO_PHYSICS* getInfoPhysics() const override { return nullptr; }
    zeq::MESH_ZEQ* getMesh() const override { return nullptr; }
    bool isLoaded() const override { return true; }
    zeq::FX* getFx() const override { return nullptr; }
    zeq::ANIMATION_MANAGER* getAnimationManager() override { return nullptr; }
    bool isOnFrustum() override { return true; }
    bool render() override { return true; }
    bool onRestoreDevice() override { return true; }
    void onStop() override {}
};

}  // namespace test_support
