/*
 * Emits, moves and draws textured quads kept in client memory, with one draw call per live
 * particle. load() prepares the index buffer, texture, shader and two parallel arrays; render()
 * then advances the emission clock, steps the live particles and draws them. Slots below
 * totalParticleAlive hold the live ones and totalParticle is the capacity, so births fill the end
 * and a death moves the last one down. Stages hold the emission settings and follow one another as
 * timeStage passes their length. fileName doubles as a recipe that onRestoreDevice() checks, so a
 * new capacity must be written into it.
 */
#include "render/particle.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core_zeq/asset-particle.h"
#include "core_zeq/device.h"
#include "core_zeq/draw-batch.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/program-cache.h"
#include "core_zeq/scene.h"
#include "core_zeq/shader.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "core_zeq/utilities.h"

namespace zeq {

namespace {

// Two triangles sharing the edge between corners 1 and 2. The corners are in the order of
// restartParticle(): (-x, -y), (-x, +y), (+x, -y), (+x, +y).
constexpr GLushort kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
// Longest identity text without its terminator; writeIdentity() cuts off what goes past it.
constexpr unsigned kIdentityMax = 254;
constexpr const char* kNoCode = "nullptr";
constexpr const char* kPixelStageName = "__particle.ps";
constexpr const char* kVertexStageName = "__particle.vs";
// Ends in an open expression, completed by the operator, kPixelAfterOperator, the caller's code
// and kPixelTail. With "+" the line becomes outColor.rgb = color.rgb + texColor.rgb. The caller's
// code comes after it, so it can still alter outColor before that is written out.
constexpr const char* kPixelHead =
    "precision mediump float;\nuniform vec4 color;\nuniform float enableAlphaFromColor;\nvarying vec2 vTexCoord;\n"
    "uniform sampler2D sample0;\nvoid main()\n{\n  vec4 texColor;\n  vec4 outColor;\n"
    "  texColor = texture2D( sample0, vTexCoord );\n  if(enableAlphaFromColor > 0.5)\n     outColor.a = color.a;\n"
    "  else\n     outColor.a = texColor.a;\n  outColor.rgb = color.rgb ";
constexpr const char* kPixelAfterOperator = " texColor.rgb;\n";
constexpr const char* kPixelTail = "  gl_FragColor = outColor;\n}\n";
constexpr const char* kVertexCode =
    "attribute vec4 aPosition;attribute vec2 aTextCoord;uniform mat4 mvpMatrix;varying vec2 vTexCoord;void main(){"
    "     gl_Position = mvpMatrix * aPosition;     vTexCoord = aTextCoord;}";
// Stands in for a zero arise time or rate, so the clock never divides by 0.
constexpr float kTinyTime = 0.0001f;
constexpr unsigned kCorners = 4;
constexpr GLsizei kCornerStride = sizeof(VERTEX_PARTICLE::CORNER);
constexpr std::uint16_t kLargestBlend = 255;

bool isParticleAssetName(const char* name) {
    const std::size_t length = std::strlen(name);
    // Only the last three letters count, in upper or lower case. The minimum of five leaves room
    // for one letter and a dot: "a.ptl" passes, ".ptl" does not.
    return length >= 5 && strcasecmp(name + length - 3, "ptl") == 0;
}

// Why a stage read from a file cannot be run, or null when it can. Every
// float must be finite (NaN passes every comparison and spreads through the
// arrays) and times and sizes not negative.
const char* stageFault(const util::STAGE_PARTICLE& s) {
    if (s.totalParticle > PARTICLE::kMaxParticles) return "more particles than the maximum";
    // Walks the stage as a flat run of floats from its start up to totalParticle. This relies on
    // those members being floats with nothing else between them, so a member of another type
    // belongs after totalParticle.
    const float* floats = &s.minOffsetPosition.x;
    const std::size_t count = offsetof(util::STAGE_PARTICLE, totalParticle) / sizeof(float);
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(floats[i])) return "a value that is not a finite number";
    if (s.minLifeTime < 0 || s.maxLifeTime < 0) return "a negative life time";
    if (s.minSize < 0 || s.maxSize < 0) return "a negative size";
    if (s.ariseTime < 0 || s.stageTime < 0) return "a negative time";
    return nullptr;
}

// Texture coordinate of a corner from its place inside the bounds.
void uvByPosition(VERTEX_PARTICLE::CORNER& c, const VEC2& boundMin, const VEC2& sizeBound) {
    // With a lower bound of -32 and a width of 64, a corner at x = 0 gets u = 0.5. A side of zero
    // length gives 0 instead of a division by zero.
    c.u = sizeBound.x != 0 ? (c.x - boundMin.x) / sizeBound.x : 0;
    c.v = sizeBound.y != 0 ? (c.y - boundMin.y) / sizeBound.y : 0;
}

}  // namespace

// The 2D screen flag wins over the 3D flag, so the base never gets both. Without a scene the id is
// -1.
PARTICLE::PARTICLE(const SCENE* scene, bool is3d_, bool is2dScreen_)
    : RENDERIZABLE(scene ? scene->getIdScene() : -1, TYPE_CLASS_PARTICLE, is3d_ && !is2dScreen_, is2dScreen_) {
    enableRender = true;
    device->addRenderizable(this);
}

PARTICLE::~PARTICLE() {
    release();
    if (device) device->removeRenderizable(this);
}

bool PARTICLE::createIndexBuffer() {
    glGenBuffers(1, &indexBuffer);
    if (indexBuffer == 0) return false;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

// Copies the stages of a particle asset into lsStage and builds the shader with the first one's
// operator. On false the texture and some stages may already be set; load() then clears them with
// releaseOnFail().
bool PARTICLE::loadStagesFromAsset(const char* fileName, const char* code) {
    MESH_ZEQ* asset = MESH_MANAGER::getInstance()->load(fileName);
    if (asset == nullptr) return false;
    texture = asset->getTexture(0, 0);
    const PARTICLE_STAGES* stages = asset->getInfoParticle();
    if (stages == nullptr) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "type of file is not particle!\ntype: %s",
                          MESH_MANAGER::typeClassName(asset->getTypeMesh()));
        return false;
    }
    for (unsigned i = 0; i < stages->size(); ++i) {
        const char* fault = stageFault(*(*stages)[i]);
        if (fault != nullptr) {
            log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "particle stage %u of [%s] has %s (at most %u particles)",
                              i + 1, fileName, fault, kMaxParticles);
            return false;
        }
        // A copy owned by lsStage, because the stage counts are changed later by this object.
        lsStage.push_back(new util::STAGE_PARTICLE((*stages)[i].get()));
    }
    // The asset's operator takes the place of the one given to load(); without stages it is '*'.
    // The 0 ends the one-letter string.
    const char firstOperator[2] = {lsStage.empty() ? '*' : lsStage.front()->operatorShader, 0};
    if (!createAnimationAndShader2Particle(firstOperator, code)) {
        log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR, "error on add animation!!");
        return false;
    }
    const auto& headers = asset->infoAnimation.lsHeaderAnim;
    if (!headers.empty()) {
        ANIMATION* animation = getAnimation();
        const std::uint16_t blend = headers.front()->headerAnimation.blendState;
        // Out of range still reaches RENDER_STATE::set, which has a fallback for it.
        animation->blendState = static_cast<BLEND_OPENGLES>(blend <= kLargestBlend ? blend : kLargestBlend);
        if (headers.front()->infoFx) animation->fx.blendOperation = headers.front()->infoFx->blendOperation;
    }
    return true;
}

// Builds the object from scratch: release() runs first, so a failure leaves it empty. A particle
// asset brings its own stages and texture, while any other name is loaded as the texture itself.
// `total` is the capacity, and 0 still allocates one slot.
bool PARTICLE::load(const char* fileName_, const char* operatorText, const char* code, unsigned total, bool alive) {
    release();
    if (fileName_ == nullptr) return false;
    if (total > kMaxParticles) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "%u particles asked for [%s]: at most %u", total,
                          fileName_, kMaxParticles);
        return false;
    }
    if (!createIndexBuffer()) return false;
    const unsigned n = total == 0 ? 1 : total;
    if (isParticleAssetName(fileName_)) {
        if (!loadStagesFromAsset(fileName_, code)) return releaseOnFail();
    } else if (!createAnimationAndShader2Particle(operatorText, code)) {
        log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR, "error on add animation!!");
        return releaseOnFail();
    }
    if (texture == nullptr) texture = TEXTURE_MANAGER::getInstance()->load(fileName_, true);
    if (texture == nullptr) return releaseOnFail();
    widthTexture = static_cast<float>(texture->width);
    heightTexture = static_cast<float>(texture->height);
    if (!resizeArrays(n)) return releaseOnFail();
    totalParticleAlive = 0;
    // The bounds start as the texture centred on the origin: 64 by 32 gives (-32, -16) to (32,
    // 16). They must be set before onResuscitate(), which needs them for texture coordinates by
    // position.
    boundMin = VEC2(-widthTexture / 2, -heightTexture / 2);
    boundMax = VEC2(widthTexture / 2, heightTexture / 2);
    if (alive) {
        if (lsStage.empty()) addStage();
        // The requested count replaces the one the first stage brought from its asset.
        lsStage.front()->totalParticle = n;
        onResuscitate(lsStage.front(), totalParticle);
    }
    writeIdentity(fileName_, operatorText ? operatorText : "+");
    enableRender = true;
    alwaysRenderize = true;
    // The single slot made for a total of 0 must not count as a live particle.
    if (total == 0) totalParticleAlive = 0;
    updateAABB();
    return true;
}

// Writes name@capacity@operator@code, for example smoke.png@50@+@nullptr when there is no extra
// code. onRestoreDevice() fails if the count in it differs from totalParticle, so it has to be
// written again after a change of capacity.
void PARTICLE::writeIdentity(const char* sourceName, const char* operatorText) {
    char identity[kIdentityMax + 1];
    std::snprintf(identity, sizeof(identity), "%s@%u@%s@%s", sourceName, totalParticle, operatorText,
                  codeShader.empty() ? kNoCode : codeShader.c_str());
    fileName = identity;
}

// Changes the capacity of both arrays, keeps the existing elements and gives new slots default
// values. The blocks may move, so no pointer or reference into them may be held across a call.
// `count` must be at least 1, as both callers ensure.
bool PARTICLE::resizeArrays(unsigned count) {
    auto* att = static_cast<ATT_PARTICLE*>(std::realloc(lsAttParticle, sizeof(ATT_PARTICLE) * count));
    if (att == nullptr) return false;
    // Stored at once because realloc has already given up the old block. If the second realloc
    // fails, both pointers are still valid and totalParticle still holds the old count.
    lsAttParticle = att;
    auto* quads = static_cast<VERTEX_PARTICLE*>(std::realloc(lsVertexParticle, sizeof(VERTEX_PARTICLE) * count));
    if (quads == nullptr) return false;
    lsVertexParticle = quads;
    for (unsigned i = totalParticle; i < count; ++i) {
        lsAttParticle[i] = ATT_PARTICLE();
        lsVertexParticle[i] = VERTEX_PARTICLE();
    }
    totalParticle = count;
    return true;
}

void PARTICLE::freeArrays() {
    std::free(lsAttParticle);
    std::free(lsVertexParticle);
    lsAttParticle = nullptr;
    lsVertexParticle = nullptr;
}

// Returns the object to the empty state load() starts from. The stages are deleted because lsStage
// owns them, while the texture is only forgotten. fileName, operatorShader and codeShader keep
// their values.
void PARTICLE::release() {
    releaseAnimation();
    enableRender = false;
    if (indexBuffer != 0) glDeleteBuffers(1, &indexBuffer);
    indexBuffer = 0;
    freeArrays();
    for (util::STAGE_PARTICLE* stage : lsStage) delete stage;
    lsStage.clear();
    texture = nullptr;
    totalParticle = totalParticleAlive = indexStageParticle = 0;
    timeStage = 0;
}

// Cleans up and returns false in one statement. Pointers to stages, animations or array slots
// taken before the call are dead after it.
bool PARTICLE::releaseOnFail() {
    release();
    return false;
}

bool PARTICLE::createAnimationAndShader2Particle(const char* operatorText, const char* code) {
    releaseAnimation();
    // Not addAnimation(): it links the default program, which particles never
    // draw with; with nothing else holding it, every system made or restored
    // linked it only to let it go again a moment later.
    lsAnimation.push_back(std::make_unique<ANIMATION>());
    ANIMATION* animation = lsAnimation.back().get();
    animation->isEndedAnim = false;
    // For particles `forward` is a mark: it turns true once the death of the last particle has
    // been reported, so that updateAnimationParticle() reports it only once.
    animation->forward = false;
    animation->typeAnim = TYPE_ANIMATION_PAUSED;
    animation->blendState = BLEND_ONE;
    indexCurrentAnimation = 0;
    indexStageParticle = 0;
    nameAnimationByStage();
    return loadParticleShader(operatorText, code);
}

// Assembles the pixel code, links it with the fixed vertex code and registers the two shader
// variables. A null or empty operator counts as "+". The operator letter and the code are kept in
// members because onRestoreDevice() builds the shader from them again.
bool PARTICLE::loadParticleShader(const char* operatorText, const char* code) {
    ANIMATION* animation = getAnimation();
    if (animation == nullptr) return false;
    const char* op = operatorText && operatorText[0] ? operatorText : "+";
    operatorShader = op[0];
    codeShader = code ? code : "";
    const std::string pixelCode = std::string(kPixelHead) + op + kPixelAfterOperator + codeShader + kPixelTail;
    FX& fx = animation->fx;
    BASE_SHADER* pixel = fx.fxPS->loadEffect(kPixelStageName, pixelCode.c_str(), TYPE_ANIMATION_PAUSED);
    BASE_SHADER* vertex = fx.fxVS->loadEffect(kVertexStageName, kVertexCode, TYPE_ANIMATION_PAUSED);
    fx.shader.releaseShader();
    if (pixel == nullptr || vertex == nullptr || !fx.shader.compileShader(pixel, vertex)) return false;
    const float white[4] = {1, 1, 1, 1};
    const float one = 1;
    // Old variables go first, and the new ones wait until after the link because they need the id
    // of the linked program. The value 1 passes the shader's 0.5 test, so alpha comes from the
    // particle's colour and not from the texture.
    pixel->releaseVars();
    pixel->addVar("color", TYPE_VAR_RGBA, white, fx.shader.idProgram);
    pixel->addVar("enableAlphaFromColor", TYPE_VAR_FLOAT, &one, fx.shader.idProgram);
    return true;
}

// Names count from 1 while the index counts from 0, so index 0 is "stage:1". The end-of-stage
// callback is handed this text.
void PARTICLE::nameAnimationByStage() {
    ANIMATION* animation = getAnimation();
    if (animation != nullptr)
        std::snprintf(animation->nameAnimation, ANIMATION::kNameSize, "stage:%u", indexStageParticle + 1);
}

util::STAGE_PARTICLE* PARTICLE::getStageParticle(unsigned index) {
    return index < lsStage.size() ? lsStage[index] : nullptr;
}

util::STAGE_PARTICLE* PARTICLE::getStageParticle() { return getStageParticle(indexStageParticle); }

unsigned PARTICLE::getTotalParticleByStage(unsigned index) const {
    return index < lsStage.size() ? lsStage[index]->totalParticle : 0;
}

// Returns the new number of stages, not an index: the stage just added is at the result minus 1.
unsigned PARTICLE::addStage() {
    lsStage.push_back(new util::STAGE_PARTICLE());
    return getTotalStage();
}

// An index past the end is ignored. Only the index changes here; the clock, the live particles and
// the animation's name stay as they were.
void PARTICLE::setIndexStageParticle(unsigned index) {
    if (index < lsStage.size()) indexStageParticle = index;
}

// Never returns null: it gives the current stage, or the first one when the index is not valid,
// and creates that one if there is none.
util::STAGE_PARTICLE* PARTICLE::stageForAdding() {
    if (util::STAGE_PARTICLE* current = getStageParticle()) return current;
    if (lsStage.empty()) addStage();
    return lsStage.front();
}

// Goes back to the first stage with nothing alive and the clock at 0. The arrays and their
// capacity are kept, so births can begin again without a new allocation.
void PARTICLE::restartAnimationParticle() {
    if (totalParticle == 0) return;
    indexStageParticle = 0;
    if (ANIMATION* animation = getAnimation()) {
        animation->isEndedAnim = false;
        animation->forward = false;
    }
    nameAnimationByStage();
    totalParticleAlive = 0;
    timeStage = 0;
}

const char* PARTICLE::getTextureFileName() const { return texture ? texture->fileName.c_str() : nullptr; }

// Stage 0 is the particles' own texture; another number means the second texture of the current
// animation. The load comes before the replacement, so a failed one leaves the old texture in
// place.
bool PARTICLE::setTexture(const MESH_ZEQ*, const char* name, unsigned stage, bool hasAlpha) {
    if (stage != 0 && getAnimation() == nullptr) return false;
    TEXTURE* loaded = name ? TEXTURE_MANAGER::getInstance()->load(name, hasAlpha) : nullptr;
    if (loaded == nullptr) return false;
    if (stage == 0)
        texture = loaded;
    else
        getAnimation()->fx.textureStage2 = loaded;
    return true;
}

FX* PARTICLE::getFx() const {
    return indexCurrentAnimation < lsAnimation.size() ? &lsAnimation[indexCurrentAnimation]->fx : nullptr;
}

// Fills one slot with a particle picked at random from the stage's ranges, both for births and for
// revivals. `sizeBound` is read only when the stage maps the texture by position.
void PARTICLE::restartParticle(const util::STAGE_PARTICLE* s, ATT_PARTICLE* att, VERTEX_PARTICLE* quad,
                               const VEC2* sizeBound) {
    using util::getRandomFloat;
    // A growing particle starts at the smallest size and a shrinking one at the largest. Size is
    // the full width, so a size of 10 puts the corners 5 away from the centre on each axis.
    att->size = s->growing ? s->minSize : s->maxSize;
    const float h = att->size / 2;
    const float x = getRandomFloat(s->minOffsetPosition.x, s->maxOffsetPosition.x);
    const float y = getRandomFloat(s->minOffsetPosition.y, s->maxOffsetPosition.y);
    const float z = getRandomFloat(s->minOffsetPosition.z, s->maxOffsetPosition.z);
    const float signX[kCorners] = {-1, -1, 1, 1}, signY[kCorners] = {-1, 1, -1, 1};
    for (unsigned c = 0; c < kCorners; ++c) quad->corner[c] = {x + signX[c] * h, y + signY[c] * h, z, 0, 0};

    // The random components only serve to pick two angles, whose sine and cosine give the
    // direction. Its length is then brought to 1 so that speed alone decides the distance covered
    // per second.
    const float a = getRandomFloat(s->minDirection.x, s->maxDirection.x);
    const float b = getRandomFloat(s->minDirection.y, s->maxDirection.y);
    const float theta = calcAzimuth(a, b);
    const float c = getRandomFloat(s->minDirection.z, s->maxDirection.z);
    const float phi = calcAzimuth(a, c);
    VEC3 direction(std::sin(theta), std::cos(theta), std::cos(phi));
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length > 0) {
        direction.x /= length;
        direction.y /= length;
        direction.z /= length;
    }
    att->direction = direction;
    att->speed = getRandomFloat(s->minSpeed, s->maxSpeed);
    att->lifeTime = getRandomFloat(s->minLifeTime, s->maxLifeTime);
    att->timeAlive = 0;
    if (s->textureByPosition) {
        for (auto& corner : quad->corner) uvByPosition(corner, boundMin, *sizeBound);
    } else {
        // v runs against y: the two corners with the lower y get v = 1 and the other two v = 0.
        const float u[kCorners] = {0, 0, 1, 1}, v[kCorners] = {1, 0, 1, 0};
        for (unsigned k = 0; k < kCorners; ++k) {
            quad->corner[k].u = u[k];
            quad->corner[k].v = v[k];
        }
    }
    // Stays zero until stepParticle() interpolates a colour. A particle revived inside
    // stepParticle() is not stepped further in that frame, so it is drawn once with these zeros.
    att->alpha = att->red = att->green = att->blue = 0;
}

// `total` is the live count to reach, not the number to add, and is capped at the capacity. With 3
// alive and a total of 5, slots 3 and 4 are filled; with 5 or more alive nothing happens.
void PARTICLE::onResuscitate(const util::STAGE_PARTICLE* stage, unsigned total) {
    const VEC2 sizeBound(boundMax.x - boundMin.x, boundMax.y - boundMin.y);
    if (total > totalParticle) total = totalParticle;
    for (; totalParticleAlive < total; ++totalParticleAlive)
        restartParticle(stage, &lsAttParticle[totalParticleAlive], &lsVertexParticle[totalParticleAlive], &sizeBound);
}

// Brings `count` more particles to life at once, growing the arrays when they are too small. A
// failed growth releases the whole object and returns false.
bool PARTICLE::_addParticle(unsigned count) {
    if (count == 0 || totalParticle == 0 || lsVertexParticle == nullptr) return false;
    const util::STAGE_PARTICLE* stage = stageForAdding();
    // Added in 64 bits so that a huge count cannot wrap round and pass the limit test.
    const unsigned long long target = static_cast<unsigned long long>(totalParticleAlive) + count;
    if (target > kMaxParticles) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "%llu particles asked for: at most %u", target,
                          kMaxParticles);
        return false;
    }
    if (totalParticle < target) {
        if (!resizeArrays(static_cast<unsigned>(target))) return releaseOnFail();
        // The capacity has changed, so the count inside fileName must follow. The first piece is
        // taken as the source only when there are exactly three separators; otherwise the
        // texture's name is used.
        const std::string identity = fileName;
        const std::size_t first = identity.find('@');
        const bool fourPieces = std::count(identity.begin(), identity.end(), '@') == 3;
        const std::string source = fourPieces ? identity.substr(0, first) : (getTextureFileName() ? getTextureFileName() : "");
        const char operatorText[2] = {operatorShader, 0};
        onResuscitate(stage, static_cast<unsigned>(target));
        writeIdentity(source.c_str(), operatorText);
    } else {
        onResuscitate(stage, static_cast<unsigned>(target));
    }
    return true;
}

// With `force` the particles are born at once. Without it nothing is born here: the stage's total
// is raised if needed and the clock is moved, which lets updateAnimationParticle() emit them in
// later frames.
bool PARTICLE::addParticle(unsigned count, bool force) {
    if (count == 0 || lsVertexParticle == nullptr) return false;
    util::STAGE_PARTICLE* stage = stageForAdding();
    const unsigned long long wanted = static_cast<unsigned long long>(totalParticleAlive) + count;
    if (wanted > kMaxParticles) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "%llu particles asked for: at most %u", wanted,
                          kMaxParticles);
        return false;
    }
    // Only the part beyond the capacity is added: with a capacity of 10, 8 alive and a count of 5,
    // the stage's total rises by 3.
    if (wanted > totalParticle) stage->totalParticle += static_cast<unsigned>(wanted - totalParticle);
    if (force) {
        const bool added = _addParticle(count);
        // A failed growth deletes the stages, so the pointer is read only if it is still the stage
        // in use.
        if (stage == stageForAdding() && stage->totalParticle < totalParticle) stage->totalParticle = totalParticle;
        return added;
    }
    const float arise = stage->ariseTime;
    const float rate = stage->totalParticle / (arise != 0 ? arise : kTinyTime);
    // Sets the clock so that `count` births still fit in the rest of the arise time. With 100
    // particles over 2 seconds the rate is 50 per second, so a count of 25 gives 2 - 0.5 = 1.5.
    // With an arise time of 0 the clock goes to 0.
    timeStage = std::max(arise - count / (rate > 0 ? rate : kTinyTime), 0.0f);
    return true;
}

// A total above the capacity goes through addParticle(), which moves the clock, and the exact
// total is written afterwards over whatever that call added. A total within the capacity trims the
// live particles and starts the clock again. An unknown stage or a total above the maximum changes
// nothing.
void PARTICLE::setTotalParticleByStage(unsigned index, unsigned total) {
    util::STAGE_PARTICLE* stage = getStageParticle(index);
    if (stage == nullptr || total > kMaxParticles) return;
    if (total > totalParticle) {
        addParticle(total - totalParticle, false);
        stage->totalParticle = total;
    } else {
        stage->totalParticle = total;
        if (totalParticleAlive > total) totalParticleAlive = total;
        timeStage = 0;
    }
}

// Moves the stage clock on by one frame and handles births first, then the end of the stage, then
// the report that no particle is left.
void PARTICLE::updateAnimationParticle() {
    util::STAGE_PARTICLE* stage = getStageParticle();
    ANIMATION* animation = getAnimation();
    if (totalParticle == 0 || stage == nullptr || animation == nullptr) return;
    const float dt = device->delta;
    const float previous = timeStage;
    timeStage += dt;
    // Births are due while the arise time runs, and also at the very start of the clock, so that a
    // stage whose arise time is 0 or shorter than one frame still emits.
    if (totalParticleAlive < stage->totalParticle && (previous <= dt || timeStage <= stage->ariseTime)) {
        if (previous > 0 || stage->ariseTime > 0) {
            const float span = stage->ariseTime > 0 ? stage->ariseTime : timeStage;
            // The live count should match the elapsed share of the arise time, rounded up. At 0.5
            // of 2 seconds a total of 100 calls for 25, so with 20 alive 5 are due. The result can
            // be negative, so it is tested before the cast to unsigned.
            const float due = std::ceil(timeStage * stage->totalParticle / span) - totalParticleAlive;
            // The stage's count bounds the new ones, so a huge quotient cannot overflow.
            const float most = static_cast<float>(stage->totalParticle - totalParticleAlive);
            if (due >= 1) _addParticle(static_cast<unsigned>(std::min(due, most)));
        } else {
            // First frame of a stage without an arise time: the whole count appears at once.
            _addParticle(stage->totalParticle - totalParticleAlive);
        }
    }
    // On the last stage isEndedAnim stays true, which keeps the callback from running again on
    // each later frame. `stage` must not be read after the callback, which may have deleted it.
    if (!animation->isEndedAnim && timeStage > stage->stageTime) {
        animation->isEndedAnim = true;
        if (onEndAnimation) onEndAnimation(animation->nameAnimation, this);
        // The callback may have released or reloaded the object.
        animation = getAnimation();
        if (animation == nullptr) return;
        if (indexStageParticle + 1 < lsStage.size()) {
            // The next stage counts its own time from 0 and takes over the particles that are
            // still alive.
            ++indexStageParticle;
            nameAnimationByStage();
            animation->isEndedAnim = false;
            animation->forward = false;
            timeStage = 0;
        }
    }
    // Reports once that no particle is left, under the borrowed name "particle:0". The clock must
    // be past its first frame, because an empty system that has only just started is not a
    // finished one.
    if (!animation->forward && timeStage > dt && totalParticleAlive == 0) {
        animation->forward = true;
        if (onEndAnimation) {
            std::snprintf(animation->nameAnimation, ANIMATION::kNameSize, "particle:0");
            onEndAnimation(animation->nameAnimation, this);
        }
        // A missing stage means the callback released the object, and then there is no name to put
        // back. `animation` is not used after the callback for the same reason.
        if (getStageParticle() != nullptr) nameAnimationByStage();
    }
}

// With nothing alive the clock still has to advance, because births come from it. Particles born
// in that call are first drawn by the next one.
bool PARTICLE::render() {
    if (totalParticleAlive == 0) {
        updateAnimationParticle();
        return false;
    }
    VEC3 where = position;
    // A position on the 2D screen is turned into world coordinates first. Only x and y go into the
    // conversion, so z is set after it.
    if (!is3d && is2dScreen) device->transformeScreen2dToWorld2d_scaled(position.x, position.y, where);
    where.z = position.z;
    MatrixTranslationRotationScale(&SHADER::modelView, &where, &angle, &scale);
    MatrixMultiply(&SHADER::mvpMatrix, &SHADER::modelView, is3d ? &device->camera.matrixVP : &device->camera.matrixVP2d);
    util::STAGE_PARTICLE* stage = getStageParticle();
    if (stage == nullptr) return false;
    // A copy: the emission step may hand the stage to a callback that changes it.
    const util::STAGE_PARTICLE taken(*stage);
    updateAnimationParticle();
    // A callback run by the step above may have released the object.
    if (getAnimation() == nullptr || totalParticle == 0) return false;
    renderParticle(&taken);
    return true;
}

// Ages one live particle and then revives, removes or moves it. It works through references into
// both arrays, so nothing it calls may resize them.
void PARTICLE::stepParticle(const util::STAGE_PARTICLE* s, unsigned i, const VEC2& sizeBound, float dt) {
    ATT_PARTICLE& att = lsAttParticle[i];
    VERTEX_PARTICLE& quad = lsVertexParticle[i];
    att.timeAlive += dt;
    if (att.timeAlive > att.lifeTime) {
        if (s->revive) {
            restartParticle(s, &att, &quad, &sizeBound);
        } else {
            // The last live particle fills the freed slot, which keeps the live ones together:
            // with 5 alive and slot 1 dying, slot 4 is copied to slot 1 and 4 remain. The copied
            // one is not stepped again until the next frame.
            --totalParticleAlive;
            att = lsAttParticle[totalParticleAlive];
            quad = lsVertexParticle[totalParticleAlive];
        }
        return;
    }
    const float range = s->maxSize - s->minSize;
    // Size change per second: from 10 to 30 over a life of 4 seconds is 5.
    const float rate = att.lifeTime > 0 ? range / att.lifeTime : 0;
    const float width = quad.corner[2].x - quad.corner[0].x;
    float d = 0;
    const bool grows = s->growing && att.size < s->maxSize;
    const bool shrinks = !s->growing && att.size > s->minSize;
    if (grows || shrinks) {
        // This is the width before the current frame's change. Below, d is applied to both sides,
        // so the width then changes by 2d.
        att.size = width;
        // The width can pass maxSize by one frame's growth before the size
        // check sees it; clamping keeps the colour inside the stage's range.
        const float along = range != 0 ? std::clamp((att.size - s->minSize) / range, 0.0f, 1.0f) : 0;
        // t goes from 0 to 1 in both directions. A particle shrinking from 30 to 10 has along =
        // 0.75 at size 25 and so t = 0.25. Colour therefore runs from minColor to maxColor whether
        // the particle grows or shrinks.
        const float t = grows ? along : 1 - along;
        att.alpha = t;
        att.red = s->minColor.x + (s->maxColor.x - s->minColor.x) * t;
        att.green = s->minColor.y + (s->maxColor.y - s->minColor.y) * t;
        att.blue = s->minColor.z + (s->maxColor.z - s->minColor.z) * t;
        d = (grows ? dt : -dt) * rate;
    }
    if (s->invertAlpha) att.alpha = 1 - att.alpha;
    if (s->invertRed) att.red = 1 - att.red;
    if (s->invertGreen) att.green = 1 - att.green;
    if (s->invertBlue) att.blue = 1 - att.blue;
    const VEC3 move(dt * att.speed * att.direction.x, dt * att.speed * att.direction.y,
                    dt * att.speed * att.direction.z);
    const float signX[kCorners] = {-1, -1, 1, 1}, signY[kCorners] = {-1, 1, -1, 1};
    // `move` shifts the corners together and d pushes them apart or together, so a change of size
    // keeps the quad centred on its path.
    for (unsigned c = 0; c < kCorners; ++c) {
        VERTEX_PARTICLE::CORNER& corner = quad.corner[c];
        corner.x += move.x + signX[c] * d;
        corner.y += move.y + signY[c] * d;
        corner.z += move.z;
        if (s->textureByPosition) uvByPosition(corner, boundMin, sizeBound);
    }
    // The bounds are only widened here, never narrowed. Once particles have spread, isOnFrustum()
    // goes on using the larger area until load() sets the bounds again.
    boundMin.x = std::min(boundMin.x, quad.corner[0].x);
    boundMin.y = std::min(boundMin.y, quad.corner[0].y);
    boundMax.x = std::max(boundMax.x, quad.corner[0].x);
    boundMax.y = std::max(boundMax.y, quad.corner[0].y);
}

// Uses the stage copy made by render(), since onEndFx may release the object. In that case the
// live count is 0, the loop does nothing and drawParticles() returns early.
void PARTICLE::renderParticle(const util::STAGE_PARTICLE* stage) {
    ANIMATION* animation = getAnimation();
    const float dt = device->delta;
    animation->fx.shader.update();
    animation->fx.setBlendOp();
    animation->updateAnimation(dt, this, nullptr, onEndFx);
    const VEC2 sizeBound(boundMax.x - boundMin.x, boundMax.y - boundMin.y);
    // The limit is read afresh on each pass because stepParticle() lowers it when a particle dies.
    for (unsigned i = 0; i < totalParticleAlive; ++i) stepParticle(stage, i, sizeBound, dt);
    drawParticles();
}

void PARTICLE::drawParticles() {
    ANIMATION* animation = getAnimation();
    if (animation == nullptr || indexBuffer == 0) return;
    SHADER& shader = animation->fx.shader;
    if (!shader.isLoad()) return;
    flushBeforeDirectDraw();
    glUseProgram(shader.idProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture->idTexture : 0);
    if (shader.locSample0 >= 0) glUniform1i(shader.locSample0, 0);
    // Unit 1 is set even without a second texture, so that one left there by an earlier draw is
    // not used. Unit 0 is then made active again for the code that follows.
    glActiveTexture(GL_TEXTURE1);
    const TEXTURE* second = animation->fx.textureStage2;
    glBindTexture(GL_TEXTURE_2D, second ? second->idTexture : 0);
    if (second && shader.locSample1 >= 0) glUniform1i(shader.locSample1, 1);
    glActiveTexture(GL_TEXTURE0);
    // Left as the pass had it: the 2D-screen pass draws without the depth
    // test, and objects drawn there after particles must not get it back.
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    glDisable(GL_DEPTH_TEST);
    renderState.set(animation->blendState);
    if (shader.locMvpMatrix >= 0) glUniformMatrix4fv(shader.locMvpMatrix, 1, GL_FALSE, &SHADER::mvpMatrix._11);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // With no array buffer bound, the attribute pointers below are addresses inside
    // lsVertexParticle; a bound buffer would make GL take them as offsets. The index buffer does
    // stay bound, so the null given to glDrawElements means offset 0.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    BASE_SHADER* pixel = animation->fx.fxPS->shader;
    VAR_SHADER* colour = pixel ? pixel->getVarByName("color") : nullptr;
    SHARED_PROGRAM* known = shader.getSharedProgram();
    if (shader.locPosition >= 0) glEnableVertexAttribArray(static_cast<GLuint>(shader.locPosition));
    if (shader.locTextCoord >= 0) glEnableVertexAttribArray(static_cast<GLuint>(shader.locTextCoord));
    for (unsigned i = 0; i < totalParticleAlive; ++i) {
        const ATT_PARTICLE& att = lsAttParticle[i];
        if (colour != nullptr && colour->location >= 0) {
            // Through the program's record: the stage's own upload of the
            // colour is skipped when the program holds it.
            const float rgba[] = {att.red, att.green, att.blue, att.alpha};
            uploadFloats(known, colour->location, componentsOf(TYPE_VAR_RGBA), rgba);
        }
        const VERTEX_PARTICLE::CORNER* corners = lsVertexParticle[i].corner;
        if (shader.locPosition >= 0)
            glVertexAttribPointer(static_cast<GLuint>(shader.locPosition), 3, GL_FLOAT, GL_FALSE, kCornerStride,
                                  &corners->x);
        if (shader.locTextCoord >= 0)
            glVertexAttribPointer(static_cast<GLuint>(shader.locTextCoord), 2, GL_FLOAT, GL_FALSE, kCornerStride,
                                  &corners->u);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    // Unbound so that a later draw with its indices in client memory does not take them from this
    // buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (depthTest) glEnable(GL_DEPTH_TEST);
}

// Tests two areas, the scaled texture and the bounds the particles have reached; one of them in
// view is enough.
bool PARTICLE::isOnFrustum() {
    if (isRender2Texture || totalParticle == 0 || totalParticleAlive == 0) return false;
    const VEC2 b(boundMax.x - boundMin.x, boundMax.y - boundMin.y);
    // Bounds wider or higher than half the back buffer mark the object through alwaysRenderize,
    // and this method never clears that mark.
    if (scale.x * b.x > device->getScaleBackBufferWidth() / 2 || scale.y * b.y > device->getScaleBackBufferHeight() / 2)
        alwaysRenderize = true;
    const float textureRadius = std::max(scale.x * widthTexture / 2, scale.y * heightTexture / 2);
    const float boundRadius = std::max(b.x, b.y);
    if (is3d) {
        // The box test gets a position and a scale but no angle, so a rotated object is tested
        // with spheres, which turning does not change. The 2D branch uses circles for the same
        // reason.
        if (angle.x != 0 || angle.y != 0 || angle.z != 0)
            return device->isSphereAtFrustum(position, textureRadius) || device->isSphereAtFrustum(position, boundRadius);
        CUBE byTexture{VEC3(scale.x * widthTexture / 2, scale.y * heightTexture / 2, textureRadius), VEC3(0, 0, 0)};
        CUBE byBounds{VEC3(b.x, b.y, boundRadius), VEC3(0, 0, 0)};
        return device->isCubeAtFrustum(position, scale, byTexture) || device->isCubeAtFrustum(position, scale, byBounds);
    }
    const auto circle = [&](float r) {
        return is2dScreen ? device->isCircleScreen2dOnScreen2D_scaled(position.x, position.y, r)
                          : device->isCircleWorld2dOnScreen2D_scaled(position.x, position.y, r);
    };
    const auto rectangle = [&](float w, float h) {
        return is2dScreen ? device->isRectangleScreen2dOnScreen2D_scaled(position.x, position.y, w, h)
                          : device->isRectangleWorld2dOnScreen2D_scaled(position.x, position.y, w, h);
    };
    if (angle.z != 0) return circle(textureRadius) || circle(boundRadius);
    return rectangle(scale.x * widthTexture, scale.y * heightTexture) || rectangle(scale.x * b.x, scale.y * b.y);
}

// Only the index buffer goes; particles, stages and clock stay for the restore. The 0 left here
// tells onRestoreDevice() that the context was stopped, and it keeps drawParticles() from drawing
// meanwhile.
void PARTICLE::onStop() {
    if (indexBuffer != 0) glDeleteBuffers(1, &indexBuffer);
    indexBuffer = 0;
}

// Only the GL side is rebuilt: capacity, stages, live particles and the
// stage clock stay as they were, so the kept arrays always match the count.
bool PARTICLE::onRestoreDevice() {
    texture = nullptr;
    if (indexBuffer != 0) {
        // Rebuilt while its context lives (a copy made onto it; a stop
        // deletes the buffer first): the buffer goes now, and the program
        // references go back to the cache with the animations the rebuild
        // replaces.
        glDeleteBuffers(1, &indexBuffer);
        indexBuffer = 0;
    } else {
        // The old program names belong to the lost context: forget them,
        // never delete them (the new context may reuse the numbers).
        for (auto& each : lsAnimation) each->fx.shader.onRestore();
    }
    const std::string identity = fileName;
    std::vector<std::string> pieces;
    // Splits fileName at each @. Extra code may contain an @ itself, so four or more pieces are
    // accepted. Only the name and the count are used from it; the operator and the code come from
    // the members.
    for (std::size_t start = 0;;) {
        const std::size_t at = identity.find('@', start);
        pieces.push_back(identity.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    if (pieces.size() <= 3 || totalParticle == 0 || std::atoi(pieces[1].c_str()) != static_cast<int>(totalParticle))
        return releaseOnFail();
    // The rebuild makes a new animation and resets the stage index, so what must survive is taken
    // here and written back below. Without the ended and forward marks, callbacks that have
    // already run could run a second time.
    ANIMATION* animation = getAnimation();
    const bool ended = animation && animation->isEndedAnim, dead = animation && animation->forward;
    const BLEND_OPENGLES blend = animation ? animation->blendState : BLEND_ONE;
    const int blendOperation = animation ? animation->fx.blendOperation : BLEND_OPERATION_ADD;
    const unsigned keptStage = indexStageParticle;
    const char operatorText[2] = {operatorShader, 0};
    const std::string code = codeShader;
    bool rebuilt = createIndexBuffer();
    if (rebuilt && isParticleAssetName(pieces[0].c_str())) {
        MESH_ZEQ* asset = MESH_MANAGER::getInstance()->load(pieces[0].c_str());
        texture = asset ? asset->getTexture(0, 0) : nullptr;
    }
    // Serves plain texture names, and also a particle asset that gave no texture of its own.
    if (rebuilt && texture == nullptr) texture = TEXTURE_MANAGER::getInstance()->load(pieces[0].c_str(), true);
    rebuilt = rebuilt && texture != nullptr && createAnimationAndShader2Particle(operatorText, code.empty() ? nullptr : code.c_str());
    if (!rebuilt) return releaseOnFail();
    indexStageParticle = keptStage;
    animation = getAnimation();
    animation->isEndedAnim = ended;
    animation->forward = dead;
    animation->blendState = blend;
    animation->fx.blendOperation = blendOperation;
    nameAnimationByStage();
    // loadParticleShader() registers this variable as 1, so the object's own flag has to be put
    // back after the rebuild. Current value, minimum and maximum are set alike.
    const float flag = enableAlphaFromColor ? 1.0f : 0.0f;
    const float flags[4] = {flag, flag, flag, flag};
    animation->fx.setVarPShader("enableAlphaFromColor", flags);
    animation->fx.setMinVarPShader("enableAlphaFromColor", flags);
    animation->fx.setMaxVarPShader("enableAlphaFromColor", flags);
    return true;
}

}  // namespace zeq
