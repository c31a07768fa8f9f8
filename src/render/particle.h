// A drawable of many small textured quads that appear, move, grow or shrink
// and change colour on the CPU each frame, driven by a list of stages taken
// from a particle asset or, for any other image, one default stage. Each
// particle is one draw of a shared six-index buffer through a tiny shader
// the object builds itself. Depends on the mesh manager, the texture
// manager, ANIMATION_MANAGER and the device.
#pragma once

#include <string>
#include <vector>

#include "core_zeq/animation-manager.h"
#include "core_zeq/asset-records.h"
#include "core_zeq/common-device.h"
#include "core_zeq/renderizable.h"

namespace zeq {

class SCENE;
class TEXTURE;

// The motion and colour of one particle.
struct ATT_PARTICLE {
    VEC3 direction{0, 0, 0};  // unit vector
    float speed = 0;
    float lifeTime = 0;
    float timeAlive = 0;
    float size = 0;
    float alpha = 0;
    float red = 0, green = 0, blue = 0;
};

// One particle's quad: corners (-,-), (-,+), (+,-), (+,+), each x y z u v.
struct VERTEX_PARTICLE {
    struct CORNER {
        float x, y, z, u, v;
    };
    CORNER corner[4];
};

class PARTICLE : public RENDERIZABLE, public COMMON_DEVICE, public ANIMATION_MANAGER {
public:
    // No asset or call may ask for more particles than this: a capacity read
    // from a file is trusted only up to here, so a corrupt count cannot
    // allocate gigabytes (about 25 MB of particle state at the cap).
    static constexpr unsigned kMaxParticles = 200000;

    unsigned indexBuffer = 0;
    unsigned totalParticle = 0;
    unsigned totalParticleAlive = 0;
    unsigned indexStageParticle = 0;
    float timeStage = 0;
    std::vector<util::STAGE_PARTICLE*> lsStage;  // owned
    TEXTURE* texture = nullptr;                  // shared, owned by the texture manager
    float widthTexture = 0, heightTexture = 0;
    VEC2 boundMin{0, 0}, boundMax{0, 0};
    ATT_PARTICLE* lsAttParticle = nullptr;        // owned, totalParticle entries
    VERTEX_PARTICLE* lsVertexParticle = nullptr;  // owned, totalParticle entries
    std::string codeShader;
    char operatorShader = '+';
    bool enableAlphaFromColor = false;

    PARTICLE(const SCENE* scene, bool is3d, bool is2dScreen);
    ~PARTICLE() override;
    PARTICLE(const PARTICLE&) = delete;
    PARTICLE& operator=(const PARTICLE&) = delete;

    bool load(const char* fileName, const char* operatorShader, const char* codeShader, unsigned totalParticle,
              bool alive);
    bool addParticle(unsigned count, bool force);
    bool _addParticle(unsigned count);
    void onResuscitate(const util::STAGE_PARTICLE* stage, unsigned total);
    void restartParticle(const util::STAGE_PARTICLE* stage, ATT_PARTICLE* att, VERTEX_PARTICLE* quad,
                         const VEC2* sizeBound);
    unsigned getTotalParticle() const { return totalParticle; }
    unsigned getTotalParticleAlive() const { return totalParticleAlive; }
    unsigned getTotalParticleByStage(unsigned index) const;
    void setTotalParticleByStage(unsigned index, unsigned total);
    util::STAGE_PARTICLE* getStageParticle(unsigned index);
    util::STAGE_PARTICLE* getStageParticle();
    unsigned addStage();
    unsigned getIndexStageParticle() const { return indexStageParticle; }
    void setIndexStageParticle(unsigned index);
    unsigned getTotalStage() const { return static_cast<unsigned>(lsStage.size()); }
    void restartAnimationParticle();
    const char* getTextureFileName() const;
    bool setTexture(const MESH_ZEQ* mesh, const char* fileName, unsigned stage, bool hasAlpha) override;
    bool createAnimationAndShader2Particle(const char* operatorShader, const char* codeShader);
    bool loadParticleShader(const char* operatorShader, const char* codeShader);
    void release();
    bool releaseOnFail();

    INFO_PHYSICS* getInfoPhysics() const override { return nullptr; }
    MESH_ZEQ* getMesh() const override { return nullptr; }
    bool isLoaded() const override { return totalParticle != 0; }
    FX* getFx() const override;
    ANIMATION_MANAGER* getAnimationManager() override { return this; }
    bool isOnFrustum() override;
    bool render() override;
    bool onRestoreDevice() override;
    void onStop() override;

private:
    bool createIndexBuffer();
    bool loadStagesFromAsset(const char* fileName, const char* codeShader);
    bool resizeArrays(unsigned count);
    void freeArrays();
    util::STAGE_PARTICLE* stageForAdding();
    void writeIdentity(const char* sourceName, const char* operatorText);
    void nameAnimationByStage();
    void updateAnimationParticle();
    void renderParticle(const util::STAGE_PARTICLE* stage);
    void stepParticle(const util::STAGE_PARTICLE* stage, unsigned index, const VEC2& sizeBound, float dt);
    void drawParticles();
};

}  // namespace zeq
