// A render target with a size and nothing to draw, for the texture manager's
// off-screen colour targets.
#pragma once

#include "core_zeq/renderizable.h"
#include "support/stub-drawable.h"

class STUB_TARGET : public test_support::STUB_DRAWABLE<zeq::RENDERIZABLE_TO_TARGET> {
public:
    STUB_TARGET(int targetWidth, int targetHeight)
        : STUB_DRAWABLE(nullptr, zeq::TYPE_CLASS_TEXTURE, false, false) {
        width = targetWidth;
        height = targetHeight;
    }
    bool render2Texture() override { return true; }
    void removeFromRender2Texture(zeq::RENDERIZABLE*) override {}
};
