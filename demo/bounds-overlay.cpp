#include "bounds-overlay.h"

#include "sprite-looks.h"

namespace demo {

namespace {

// In front of everything the play scene draws but the restore display.
constexpr float kOutlineZ = -40;
// Lighter than every gem and spark, so an outline shows against each.
constexpr VALUE kOutlineColour{1.0f, 1.0f, 0.45f, 1.0f};
// The engine's bounds, rotation and scale included; but a text's bounds
// are those of its font's asset, and its size is that of its letters as
// laid out.
bool outlinesByAabb(const zeq::RENDERIZABLE& object) { return object.typeClass != zeq::TYPE_CLASS_FONT; }

}  // namespace

void BOUNDS_OVERLAY::build(const zeq::SCENE* scene) {
    zeq::DEVICE& device = *zeq::DEVICE::getInstance();
    // A copy: each new line mesh joins these lists as it is made.
    std::vector<zeq::RENDERIZABLE*> objects;
    for (const auto* list : {&device.lsRenderizable3d, &device.lsRenderizable2dw, &device.lsRenderizable2ds})
        for (zeq::RENDERIZABLE* object : *list)
            if (object->getIdScene() == scene->getIdScene() && object->typeClass != zeq::TYPE_CLASS_LINE_MESH)
                objects.push_back(object);
    for (zeq::RENDERIZABLE* object : objects) {
        auto lines = std::make_unique<zeq::LINE_MESH>(scene, object->is3d, object->is2dScreen);
        lines->position.z = kOutlineZ;
        lines->enableRender = false;
        outlines.push_back(OUTLINE{object, std::move(lines)});
    }
}

void BOUNDS_OVERLAY::step() {
    for (OUTLINE& outline : outlines) {
        zeq::LINE_MESH& lines = *outline.lines;
        lines.enableRender = shown && outline.object->enableRender && outline.object->isLoaded();
        if (!lines.enableRender) continue;
        lines.drawBounding(outline.object, outlinesByAabb(*outline.object));
        // The first outline makes the line mesh's animation, and a restore
        // makes it anew in the engine's red.
        if (zeq::ANIMATION* animation = lines.getAnimation()) holdPixelVariable(*animation, "color", kOutlineColour);
    }
}

}  // namespace demo
