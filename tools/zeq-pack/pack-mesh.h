// `zeq-pack mesh`: a 3D mesh asset from any model assimp reads (OBJ, glTF
// 2.0, FBX, ...). Every mesh of the model, triangulated and with its node
// transforms applied, becomes one subset of a single indexed frame, drawing
// its material's diffuse texture (by file name) or, without one, its diffuse
// colour. The model is turned from assimp's right-handed space, front faces
// counter-clockwise, into the engine's left-handed one, front faces
// clockwise: z is mirrored, so the engine's camera on -z sees what a camera
// on +z saw, left still on the left; that picture has the same windings, so
// each triangle's corners are also reversed. A collision box holds the bounds.
// Depends on the asset writer, assimp and the animation options.
#pragma once

#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"

namespace zeq_pack {

struct MESH_OPTIONS {
    std::string out;
    std::string model;
    std::string scale;               // --scale S; empty: 1
    std::vector<std::string> anims;  // --anim
};

// Throws PACK_ERROR naming the argument at fault.
asset_writer::ASSET packMesh(const MESH_OPTIONS& options);

}  // namespace zeq_pack
