// The level's minimap: a render target holding a copy of the map drawn a
// quarter of its size and a small copy of the hero as its marker, shown as
// a quad in the bottom-right corner of the screen; it can save what it shows
// as a PNG into the writable directory. Depends on the engine's render
// targets and clones.
#pragma once

#include <core_zeq/core_zeq.h>

#include <memory>
#include <string>

namespace demo {

class MINIMAP {
public:
    // `map` and `hero` are the scene's own, drawn at `mapAt` and `mapScale`
    // in the 2D world; the copies follow them from then on.
    void build(const zeq::SCENE* scene, zeq::RENDERIZABLE& map, zeq::RENDERIZABLE& hero, const zeq::VEC3& mapAt,
               float mapScale);
    // Hands the copies to the target again: a lost context gives back what a target holds.
    void hold();
    // The marker goes where `hero` is on the map; the quad to the corner of
    // the visible world (`half` its size).
    void place(const zeq::RENDERIZABLE& hero, const zeq::VEC2& half);
    // The whole texture as `fileName` in the writable directory; the path
    // written, or empty after the engine has logged why not.
    std::string save(const char* fileName);
    // The texture's size in texels.
    static zeq::VEC2 textureSize();

private:
    std::unique_ptr<zeq::RENDER_2_TEXTURE> target;
    std::unique_ptr<zeq::RENDERIZABLE> mapCopy;
    std::unique_ptr<zeq::RENDERIZABLE> marker;
    zeq::VEC3 mapAt{0, 0, 0};
    float mapScale = 1;
};

}  // namespace demo
