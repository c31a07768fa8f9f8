/*
 * Gives a drawable its mesh, a built-in circle, rectangle or triangle or geometry from the caller,
 * and draws it. The loaders check their input, get an asset from the mesh manager under the given
 * name, set its physics and end in finishLoad, which sees to the animation and the shader. What
 * was loaded is noted in `recipe`, so that onStop can let the mesh go and onRestoreDevice can run
 * the matching loader again. Dynamic shapes also keep their own arrays, which the callback may
 * edit in isOnFrustum and which render hands to the mesh, so the frustum test has to come before
 * the draw.
 */
#include "render/shape.h"

#include <algorithm>
#include <cstdio>

#include "core_zeq/device.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/physics.h"
#include "core_zeq/scene.h"
#include "core_zeq/shader.h"
#include "core_zeq/texture.h"
#include "render/asset-drawable.h"
#include "render/shape-geometry.h"
#include "render/standard-render.h"

namespace zeq {

namespace {

// The solid colour every built-in shape starts with: setColor(1, 0, 1, 0.7).
constexpr const char* kDefaultColour = "#b3ff00ff";
constexpr int kMinEllipseTriangles = 4;
constexpr int kMinRectangleTriangles = 2;
constexpr int kMinTriangleTriangles = 1;
constexpr unsigned kColourNameSize = 32;
constexpr float kByteMax = 255;

unsigned char colourByte(float value) {
    if (value >= 1) return 255;
    if (value <= 0) return 0;
    return static_cast<unsigned char>(static_cast<unsigned>(value * kByteMax + 0.5f));
}

// The two lines a callback that resized one of the dynamic arrays earns.
bool sizeKept(size_t before, size_t after, const char* array) {
    if (before == after) return true;
    log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "Size of dynamic %s changed detected. Aborting...", array);
    log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "Resizing the %s is not allowed.", array);
    return false;
}

// GL itself does not check client indices against the arrays, so this test stands before the
// upload. An empty list passes.
bool indicesWithin(const unsigned short* index, unsigned count, unsigned vertices) {
    return std::all_of(index, index + count, [&](unsigned short i) { return i < vertices; });
}

// The three counts are floats, not vertices: 4 vertices give 12, 12 and 8.
util::DYNAMIC_SHAPE shapeOver(std::vector<float>& vertex, std::vector<float>& normal, std::vector<float>& uv) {
    return util::DYNAMIC_SHAPE(vertex.data(), normal.data(), uv.data(), static_cast<unsigned>(vertex.size()),
                               static_cast<unsigned>(normal.size()), static_cast<unsigned>(uv.size()));
}

}  // namespace

// The screen flag wins: a shape asked to be both 3D and on the 2D screen is built as a screen
// object.
SHAPE_MESH::SHAPE_MESH(const SCENE* scene, bool is3d_, bool is2dScreen_)
    : RENDERIZABLE(scene ? scene->getIdScene() : -1, TYPE_CLASS_SHAPE_MESH, is3d_ && !is2dScreen_, is2dScreen_) {
    device->addRenderizable(this);
}

SHAPE_MESH::~SHAPE_MESH() {
    // Undoes the registration of the constructor. The mesh is not deleted here, as it came from
    // the mesh manager.
    if (device) device->removeRenderizable(this);
    releaseAnimation();
}

bool SHAPE_MESH::loadCircle(const char* name, float width, float height, bool dynamic, int triangles) {
    return loadBuiltIn(KIND::CIRCLE, name, width, height, dynamic, triangles);
}

bool SHAPE_MESH::loadRectangle(const char* name, float width, float height, bool dynamic, int triangles) {
    return loadBuiltIn(KIND::RECTANGLE, name, width, height, dynamic, triangles);
}

bool SHAPE_MESH::loadTriangle(const char* name, float width, float height, bool dynamic, int triangles) {
    return loadBuiltIn(KIND::TRIANGLE, name, width, height, dynamic, triangles);
}

bool SHAPE_MESH::loadBuiltIn(KIND kind, const char* name, float width, float height, bool dynamic, int triangles) {
    // A loaded shape reports success and ignores the new arguments; it has to be released before
    // it can become another built-in shape.
    if (mesh != nullptr) return true;
    // One missing size is filled in further down, so only a call without either is refused.
    if (name == nullptr || (width <= 0 && height <= 0)) return false;
    const int least = kind == KIND::CIRCLE      ? kMinEllipseTriangles
                      : kind == KIND::RECTANGLE ? kMinRectangleTriangles
                                                : kMinTriangleTriangles;
    // Every vertex must be reachable by a 16-bit index.
    const int most = static_cast<int>(kMaxShapeVertices) - 2;
    // The rectangle has the most vertices, two more than triangles: 65534 triangles use 65536
    // vertices, whose last index, 65535, still fits. Rounding an odd count up stays inside the
    // limit, because 65534 is even.
    if (triangles < least || triangles > most) return false;
    unsigned count = static_cast<unsigned>(triangles);
    // The strip is built from pairs of triangles, so 3 becomes 4.
    if (kind == KIND::RECTANGLE) count += count % 2;
    // From here on both sizes end up positive, which the builders rely on. A circle given 0 x 5
    // becomes 5 x 5, whereas a triangle given 0 x 5 becomes 1 x 5.
    if (kind == KIND::TRIANGLE && width <= 0) width = 1;
    if (height <= 0) height = width;
    // An ellipse with no width would divide its texture coordinates by zero.
    if (width <= 0) width = height;

    MESH_MANAGER* manager = MESH_MANAGER::getInstance();
    // Shapes loaded under one name share one mesh. When the name is already known no arrays are
    // generated, and the dynamic ones of this object are left as they are.
    mesh = manager->getIfExists(name);
    if (mesh == nullptr) {
        SHAPE_ARRAYS arrays = kind == KIND::CIRCLE      ? makeEllipse(width, height, count)
                              : kind == KIND::RECTANGLE ? makeRectangle(width, height, count)
                                                        : makeTriangle(width, height, count);
        const unsigned floats = static_cast<unsigned>(arrays.vertex.size());
        const unsigned indices = static_cast<unsigned>(arrays.index.size());
        if (dynamic) {
            // The arrays move into the object because a dynamic shape draws from them in each
            // render call; the local ones would be gone on return. The counts were read before the
            // move, which empties the sources.
            vertexDynamic = std::move(arrays.vertex);
            normalDynamic = std::move(arrays.normal);
            uvDynamic = std::move(arrays.uv);
            indexDynamic = std::move(arrays.index);
            mesh = manager->loadDynamicIndex(name, floats, indexDynamic.data(), indices, nullptr,
                                             shapeOver(vertexDynamic, normalDynamic, uvDynamic));
        } else {
            mesh = manager->loadIndex(name, arrays.vertex.data(), arrays.normal.data(), arrays.uv.data(), floats,
                                      arrays.index.data(), indices, nullptr);
        }
    }
    if (mesh == nullptr) {
        abandon();
        return false;
    }

    INFO_PHYSICS& physics = mesh->infoPhysics;
    // The mesh may come from the manager with the physics of an earlier load, so that is released
    // before this shape's single body is added.
    physics.release();
    if (kind == KIND::CIRCLE) {
        auto sphere = std::make_unique<SPHERE>();
        // The sphere reaches the longer half-axis: an ellipse of 4 x 2 gets a radius of 2.
        sphere->ray = std::max(width, height) / 2;
        physics.lsSphere.push_back(std::move(sphere));
    } else if (kind == KIND::RECTANGLE) {
        physics.lsCube.push_back(std::make_unique<CUBE>(CUBE{VEC3(width / 2, height / 2, 0), VEC3(0, 0, 0)}));
    } else {
        auto triangle = std::make_unique<TRIANGLE>();
        triangle->point[0] = VEC3(-width / 2, -height / 2, 0);
        triangle->point[1] = VEC3(0, height / 2, 0);
        triangle->point[2] = VEC3(width / 2, -height / 2, 0);
        physics.lsTriangle.push_back(std::move(triangle));
    }
    const char* animation = kind == KIND::CIRCLE ? "circle" : kind == KIND::RECTANGLE ? "rectangle" : "triangle";
    // On failure finishLoad has already abandoned the shape, so there is nothing left to undo. The
    // recipe is filled in only after it, since abandoning resets the recipe.
    if (!finishLoad(name, animation, true)) return false;
    ANIMATION_MANAGER::setTexture(mesh, kDefaultColour, 0, true);
    recipe.kind = kind;
    // The adjusted sizes and count are kept, not the ones passed in, so a restore goes through the
    // same checks and arrives at the same shape.
    recipe.width = width;
    recipe.height = height;
    recipe.dynamic = dynamic;
    recipe.triangles = count;
    return mesh != nullptr;
}

bool SHAPE_MESH::load(const char* name, AUTO_VERTEX* vertex, const util::INFO_DRAW_MODE* mode) {
    if (mesh != nullptr) return true;
    if (vertex == nullptr || !loadUser(KIND::USER, name, *vertex, mode)) return false;
    // Done here and not in loadUser, because onRestoreDevice calls loadUser directly and would
    // otherwise add the asset's offset to the position a second time.
    takeAssetPlacement();
    return true;
}

bool SHAPE_MESH::loadIndexed(const char* name, AUTO_VERTEX* vertex, const util::INFO_DRAW_MODE* mode) {
    if (mesh != nullptr) return true;
    if (vertex == nullptr || !loadUser(KIND::USER_INDEXED, name, *vertex, mode)) return false;
    takeAssetPlacement();
    return true;
}

void SHAPE_MESH::takeAssetPlacement() {
    // The offset is added to where the object stands, while the angle is replaced. `mesh` must be
    // set.
    position = position + mesh->vecA;
    angle = mesh->vecB;
}

bool SHAPE_MESH::loadUser(KIND kind, const char* name, const AUTO_VERTEX& given, const util::INFO_DRAW_MODE* mode) {
    const bool indexed = kind == KIND::USER_INDEXED;
    if (name == nullptr || given.vertex == nullptr || given.totalVertexFloat == 0) return false;
    if (indexed && (given.index == nullptr || given.totalIndex == 0)) return false;
    const unsigned floatsPerVertex = is3d ? 3 : 2;
    // Floats that do not fill a whole vertex are ignored: 9 floats in 2D make 4 vertices.
    const unsigned vertices = given.totalVertexFloat / floatsPerVertex;
    if (vertices == 0) return false;
    // An index past the vertices would make GL read beyond the arrays.
    if (indexed && (vertices > kMaxShapeVertices || !indicesWithin(given.index, given.totalIndex, vertices)))
        return false;

    SHAPE_ARRAYS arrays;
    // Positions are widened to three floats, and for 2D input z keeps the zero written here.
    arrays.vertex.assign(3 * vertices, 0);
    for (unsigned i = 0; i < vertices; ++i)
        std::copy(given.vertex + floatsPerVertex * i, given.vertex + floatsPerVertex * (i + 1), &arrays.vertex[3 * i]);
    arrays.normal.assign(3 * vertices, 0);
    if (!is3d) {
        // A flat object faces the 2D camera, whatever normals came with it.
        for (unsigned i = 0; i < vertices; ++i) arrays.normal[3 * i + 2] = -1;
    } else if (given.normal != nullptr) {
        // Normals and texture coordinates come without a count of their own, so the caller must
        // supply 3 and 2 floats for each vertex.
        std::copy(given.normal, given.normal + 3 * vertices, arrays.normal.begin());
    } else if (indexed) {
        indexedNormals(arrays.vertex.data(), vertices, given.index, given.totalIndex, arrays.normal.data());
    } else {
        triangleListNormals(arrays.vertex.data(), vertices, arrays.normal.data());
    }
    const SHAPE_BOUNDS bounds = boundsOf(arrays.vertex.data(), vertices);
    arrays.uv.assign(2 * vertices, 0);
    if (given.uv != nullptr)
        std::copy(given.uv, given.uv + 2 * vertices, arrays.uv.begin());
    else
        uvOverBounds(arrays.vertex.data(), vertices, bounds, arrays.uv.data());

    MESH_MANAGER* manager = MESH_MANAGER::getInstance();
    float* normal = arrays.normal.data();
    mesh = indexed ? manager->loadIndex(name, arrays.vertex.data(), normal, arrays.uv.data(), 3 * vertices,
                                        given.index, given.totalIndex, mode)
                   : manager->load(name, arrays.vertex.data(), normal, arrays.uv.data(), 3 * vertices, mode);
    // No abandon is needed here: up to this point only local arrays were filled and the recipe has
    // not been touched.
    if (mesh == nullptr) return false;
    INFO_PHYSICS& physics = mesh->infoPhysics;
    physics.release();
    const VEC3 half(halfExtentAroundOrigin(bounds.min[0], bounds.max[0]),
                    halfExtentAroundOrigin(bounds.min[1], bounds.max[1]),
                    halfExtentAroundOrigin(bounds.min[2], bounds.max[2]));
    physics.lsCube.push_back(std::make_unique<CUBE>(CUBE{half, VEC3(0, 0, 0)}));
    if (!finishLoad(name, "unic-anim", true)) return false;

    recipe.kind = kind;
    // The input is kept as it was given, two floats per vertex in 2D, because a restore sends it
    // through this method again. Normals and texture coordinates that were derived are not kept
    // and are derived anew.
    recipe.vertex.assign(given.vertex, given.vertex + given.totalVertexFloat);
    recipe.normal.clear();
    if (given.normal != nullptr) recipe.normal.assign(given.normal, given.normal + 3 * vertices);
    recipe.uv.clear();
    if (given.uv != nullptr) recipe.uv.assign(given.uv, given.uv + 2 * vertices);
    recipe.index.clear();
    if (indexed) recipe.index.assign(given.index, given.index + given.totalIndex);
    keepMode(mode);
    return true;
}

// Unlike the other loaders this one also works on a loaded shape and replaces its mesh. Arguments
// that fail the checks leave the shape as it was, but a failure after them abandons it, the
// earlier mesh included. The vectors are taken over or emptied; `index` is only read and stays
// with the caller.
bool SHAPE_MESH::loadIndexedDynamic(const char* name, std::vector<float>&& vertex, std::vector<float>&& normal,
                                    std::vector<float>&& uv, std::unique_ptr<unsigned short[]>&& index,
                                    unsigned totalVertexFloat, unsigned totalIndex,
                                    const util::INFO_DRAW_MODE* mode) {
    if (name == nullptr || totalIndex == 0 || totalVertexFloat == 0 || vertex.empty() || !index) return false;
    const unsigned floatsPerVertex = is3d ? 3 : 2;
    const unsigned vertices = totalVertexFloat / floatsPerVertex;
    // The counts must fit the arrays behind them, and every index a vertex.
    if (vertices == 0 || vertices > kMaxShapeVertices || vertex.size() < totalVertexFloat) return false;
    if ((!normal.empty() && normal.size() < 3 * vertices) || (!uv.empty() && uv.size() < 2 * vertices)) return false;
    if (!indicesWithin(index.get(), totalIndex, vertices)) return false;

    // The texture goes over to the rebuilt asset.
    std::string texture;
    bool textureAlpha = true;
    if (TEXTURE* current = mesh ? mesh->getTexture(0, 0) : nullptr) {
        // Copied into a string of its own, since the mesh it is read from is about to be replaced.
        texture = current->fileName;
        textureAlpha = current->useAlpha;
    }

    vertexDynamic.assign(3 * vertices, 0);
    for (unsigned i = 0; i < vertices; ++i)
        std::copy(&vertex[floatsPerVertex * i], &vertex[floatsPerVertex * (i + 1)], &vertexDynamic[3 * i]);
    vertex.clear();
    normalDynamic = std::move(normal);
    if (normalDynamic.empty()) {
        normalDynamic.assign(3 * vertices, 0);
        if (is3d)
            indexedNormals(vertexDynamic.data(), vertices, index.get(), totalIndex, normalDynamic.data());
        else
            for (unsigned i = 0; i < vertices; ++i) normalDynamic[3 * i + 2] = -1;
    }
    // The checks above ruled out short arrays, so this only cuts off a surplus. The three arrays
    // then describe the same number of vertices.
    normalDynamic.resize(3 * vertices);
    uvDynamic = std::move(uv);
    if (uvDynamic.empty()) {
        uvDynamic.assign(2 * vertices, 0);
        uvOverBounds(vertexDynamic.data(), vertices, boundsOf(vertexDynamic.data(), vertices), uvDynamic.data());
    }
    uvDynamic.resize(2 * vertices);
    indexDynamic.assign(index.get(), index.get() + totalIndex);

    if (!loadDynamicArrays(name, mode)) return false;
    // The rebuilt mesh gets the earlier picture back; a shape that had none is left without one
    // here.
    if (!texture.empty()) mesh->setTexture(0, 0, texture.c_str(), textureAlpha);
    recipe.kind = KIND::USER_DYNAMIC;
    keepMode(mode);
    return true;
}

// Works from the arrays already in the object, which is why a restore can call it directly: the
// shape comes back with the values the callback last wrote, not with those first loaded.
bool SHAPE_MESH::loadDynamicArrays(const char* name, const util::INFO_DRAW_MODE* mode) {
    mesh = MESH_MANAGER::getInstance()->loadDynamicIndex(name, static_cast<unsigned>(vertexDynamic.size()),
                                                         indexDynamic.data(),
                                                         static_cast<unsigned>(indexDynamic.size()), mode,
                                                         shapeOver(vertexDynamic, normalDynamic, uvDynamic));
    if (mesh == nullptr) {
        abandon();
        return false;
    }
    sizeCubeToDynamicArrays();
    return finishLoad(name, "unic-anim", false);
}

void SHAPE_MESH::sizeCubeToDynamicArrays() {
    INFO_PHYSICS& physics = mesh->infoPhysics;
    // Only the first cube is resized below, so one has to exist; its starting size is overwritten
    // at once.
    if (physics.lsCube.empty())
        physics.lsCube.push_back(std::make_unique<CUBE>(CUBE{VEC3(0.5f, 0.5f, 0.5f), VEC3(0, 0, 0)}));
    const unsigned vertices = static_cast<unsigned>(vertexDynamic.size() / 3);
    // Measured when the arrays are loaded. Changes the callback makes later in isOnFrustum do not
    // resize the cube.
    const SHAPE_BOUNDS bounds = boundsOf(vertexDynamic.data(), vertices);
    physics.lsCube[0]->halfDim = VEC3(halfExtentAroundOrigin(bounds.min[0], bounds.max[0]),
                                      halfExtentAroundOrigin(bounds.min[1], bounds.max[1]),
                                      halfExtentAroundOrigin(bounds.min[2], bounds.max[2]));
}

// Common end of the loaders; `mesh` must be set. The built-in and static loaders add an animation
// each time, while the dynamic one adds one only when there is none, so that rebuilding a shape
// keeps the animations it has.
bool SHAPE_MESH::finishLoad(const char* name, const char* animationName, bool alwaysAddAnimation) {
    if (alwaysAddAnimation || lsAnimation.empty()) {
        addAnimation();
        std::snprintf(lsAnimation.back()->nameAnimation, ANIMATION::kNameSize, "%s", animationName);
    }
    if (!lsAnimation.back()->fx.shader.compileShader(nullptr, nullptr)) {
        abandon();
        return false;
    }
    // The manager files procedural assets under their name but leaves
    // their own file name empty; the shape's name is the one to report.
    if (mesh->fileName.empty()) mesh->fileName = name;
    recipe.name = name;
    fileName = name;
    updateAABB();
    return true;
}

void SHAPE_MESH::keepMode(const util::INFO_DRAW_MODE* mode) {
    recipe.hasMode = mode != nullptr;
    // A null mode is remembered as such through hasMode, so a restore passes null again and not a
    // default one.
    recipe.mode = mode ? *mode : util::INFO_DRAW_MODE();
}

bool SHAPE_MESH::setColor(float red, float green, float blue, float alpha) {
    // Alpha takes the top byte: setColor(1, 0, 1, 0.7) packs b3, ff, 00, ff, which is the text of
    // kDefaultColour. The colour then goes through setTexture like the name of a picture.
    const unsigned packed = static_cast<unsigned>(colourByte(alpha)) << 24 |
                            static_cast<unsigned>(colourByte(red)) << 16 |
                            static_cast<unsigned>(colourByte(green)) << 8 | colourByte(blue);
    char name[kColourNameSize];
    std::snprintf(name, sizeof name, "#%x", packed);
    return ANIMATION_MANAGER::setTexture(mesh, name, 0, true);
}

const char* SHAPE_MESH::getFileName() const { return mesh ? mesh->getFilenameMesh() : nullptr; }

// Goes further than abandon, which a failed load uses too: the callback is dropped only here, so
// it survives a failed load.
void SHAPE_MESH::release() {
    abandon();
    indexCurrentAnimation = 0;
    onUpdateDynamic = nullptr;
}

// Lets go of what depends on the context but keeps the recipe and the dynamic arrays, from which
// onRestoreDevice rebuilds. The mesh is not deleted, only no longer pointed to.
void SHAPE_MESH::forget() {
    releaseAnimation();
    mesh = nullptr;
}

// Ends in a state nothing can be restored from, for a release or a load that failed part way.
void SHAPE_MESH::abandon() {
    forget();
    vertexDynamic.clear();
    normalDynamic.clear();
    uvDynamic.clear();
    indexDynamic.clear();
    recipe = RECIPE();
}

INFO_PHYSICS* SHAPE_MESH::getInfoPhysics() const { return mesh ? &mesh->infoPhysics : nullptr; }
MESH_ZEQ* SHAPE_MESH::getMesh() const { return mesh; }
bool SHAPE_MESH::isLoaded() const { return mesh != nullptr; }
FX* SHAPE_MESH::getFx() const { return currentFx(*this); }
ANIMATION_MANAGER* SHAPE_MESH::getAnimationManager() { return this; }

bool SHAPE_MESH::isOnFrustum() {
    if (mesh == nullptr || !IS_ON_FRUSTUM(this).isOnFrustum(is3d, is2dScreen)) return false;
    // The callback runs only for a dynamic shape that passed the frustum test, so a shape out of
    // view is not updated.
    if (vertexDynamic.empty() || !onUpdateDynamic) return true;
    // Sizes are taken before the callback because it receives the vectors themselves and could
    // resize them, while the mesh was created for these counts.
    const size_t vertexSize = vertexDynamic.size(), normalSize = normalDynamic.size();
    const size_t uvSize = uvDynamic.size(), indexSize = indexDynamic.size();
    onUpdateDynamic(this, &vertexDynamic, &normalDynamic, &uvDynamic, &indexDynamic);
    if (dynamicArraysIntact(vertexSize, normalSize, uvSize, indexSize)) return true;
    // For good: the asset goes, and with it every later frame and restore.
    mesh = nullptr;
    recipe.kind = KIND::NONE;
    return false;
}

bool SHAPE_MESH::dynamicArraysIntact(size_t vertexSize, size_t normalSize, size_t uvSize, size_t indexSize) {
    if (!sizeKept(vertexSize, vertexDynamic.size(), "vertex") || !sizeKept(normalSize, normalDynamic.size(), "normal") ||
        !sizeKept(uvSize, uvDynamic.size(), "uv") || !sizeKept(indexSize, indexDynamic.size(), "index"))
        return false;
    const unsigned vertices = static_cast<unsigned>(vertexDynamic.size() / 3);
    // The callback may write new index values without changing the size, so they are checked after
    // each call. With 4 vertices the highest index allowed is 3.
    for (size_t i = 0; i < indexDynamic.size(); ++i) {
        if (indexDynamic[i] < vertices) continue;
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR",
                          "Dynamic index %u at %zu is past the %u vertices. Aborting...", indexDynamic[i], i,
                          vertices);
        return false;
    }
    return true;
}

bool SHAPE_MESH::render() {
    // Without arrays of its own the shape draws from the mesh alone; a missing mesh is left to
    // renderStandard as well.
    if (vertexDynamic.empty() || mesh == nullptr) return renderStandard(*this, *this, mesh);
    ANIMATION* animation = prepareStandardDraw(*this, *this, mesh);
    // An end callback may also have released the shape.
    if (animation == nullptr || mesh == nullptr) return false;
    const TEXTURE* second = animation->fx.textureStage2;
    return mesh->renderDynamic(static_cast<unsigned>(animation->indexFrame), &animation->fx.shader,
                               reinterpret_cast<VEC3*>(vertexDynamic.data()),
                               reinterpret_cast<VEC3*>(normalDynamic.data()),
                               reinterpret_cast<VEC2*>(uvDynamic.data()), second ? second->idTexture : 0);
}

void SHAPE_MESH::onStop() {
    // The colour or picture lives in the texture manager, which goes with
    // the context: its name is kept to be asked for again.
    if (TEXTURE* current = mesh ? mesh->getTexture(0, 0) : nullptr) {
        recipe.texture = current->fileName;
        recipe.textureAlpha = current->useAlpha;
    }
    // Comes last, since it clears the pointer through which the texture was read above.
    forget();
}

bool SHAPE_MESH::onRestoreDevice() {
    if (mesh != nullptr) return true;
    // A copy, because the loaders write to `recipe` while they run and reset it on failure; the
    // name and the arrays passed to them must outlive that.
    const RECIPE kept = recipe;
    const util::INFO_DRAW_MODE* mode = kept.hasMode ? &kept.mode : nullptr;
    bool loaded = false;
    switch (kept.kind) {
        case KIND::NONE:
            return false;
        case KIND::CIRCLE:
        case KIND::RECTANGLE:
        case KIND::TRIANGLE:
            loaded = loadBuiltIn(kept.kind, kept.name.c_str(), kept.width, kept.height, kept.dynamic,
                                 static_cast<int>(kept.triangles));
            break;
        case KIND::USER:
        case KIND::USER_INDEXED: {
            std::vector<float> vertex = kept.vertex, normal = kept.normal, uv = kept.uv;
            std::vector<unsigned short> index = kept.index;
            AUTO_VERTEX given;
            given.vertex = vertex.data();
            // An empty array has to become null: loadUser takes any other pointer as normals,
            // texture coordinates or indices to read, and derives the first two only when they are
            // null.
            given.normal = normal.empty() ? nullptr : normal.data();
            given.uv = uv.empty() ? nullptr : uv.data();
            given.index = index.empty() ? nullptr : index.data();
            given.totalVertexFloat = static_cast<unsigned>(vertex.size());
            given.totalIndex = static_cast<unsigned>(index.size());
            loaded = loadUser(kept.kind, kept.name.c_str(), given, mode);
            break;
        }
        case KIND::USER_DYNAMIC:
            loaded = loadDynamicArrays(kept.name.c_str(), mode);
            break;
    }
    if (!loaded) return false;
    recipe.texture = kept.texture;
    recipe.textureAlpha = kept.textureAlpha;
    // Runs after the loader, because loadBuiltIn has just set the default colour and this puts
    // back the one the shape had.
    if (!kept.texture.empty()) ANIMATION_MANAGER::setTexture(mesh, kept.texture.c_str(), 0, kept.textureAlpha);
    return true;
}

}  // namespace zeq
