// A reference to the GL program built from a pixel and a vertex stage, and
// the draw calls of a frame's buffers through it. Every SHADER whose stages
// have the same two sources holds the same program (PROGRAM_CACHE), so
// they share its name, its locations and what it was last given; each
// still uploads its own stages' values before its draw. The attribute names "aPosition",
// "aTextCoord", "aNormal" and the uniform names "mvpMatrix", "mvMatrix",
// "sample0", "sample1" are the contract between every drawable and every
// stage. The two static matrices are the one shared pair every drawable
// computes right before it draws.
// Depends on GLES2, BASE_SHADER, BUFFER_GL and PROGRAM_CACHE.
#pragma once

#include "core_zeq/math-library.h"

namespace zeq {

class BASE_SHADER;
class BUFFER_GL;
class SHARED_PROGRAM;

class SHADER {
public:
    static MATRIX mvpMatrix;  // model-view-projection of the object being drawn
    static MATRIX modelView;  // model matrix of the object being drawn

    // Sources used where a stage is not given.
    static const char* const kDefaultVertexCode;
    static const char* const kDefaultPixelCode;

    SHADER() = default;
    virtual ~SHADER();
    // Holds one reference to a program: a copy would let go of it twice.
    SHADER(const SHADER&) = delete;
    SHADER& operator=(const SHADER&) = delete;

    // Records both stage pointers (null = default stage). Takes the program
    // of the stages' sources, linking it when no other SHADER holds it, only
    // when there is none yet: to change stages, releaseShader() first.
    // Compile and link failures are logged with the stages' names.
    bool compileShader(BASE_SHADER* pixel, BASE_SHADER* vertex);
    // Takes the program of two sources the same way; true at once if one
    // is held. The locations are left as they are.
    bool loadShaderProgram(const char* vertexCode, const char* fragmentCode);
    // A compiled shader object of GL_VERTEX_SHADER or GL_FRAGMENT_SHADER, or 0.
    unsigned compileCodeShader(unsigned glShaderType, const char* code);

    // Draws every subset of a loaded buffer with SHADER::mvpMatrix and
    // SHADER::modelView; false (nothing drawn) for a buffer that is null, not
    // loaded or lacks its layout's buffers, or when there is no program.
    bool render(const BUFFER_GL* buffer) const;
    // The same with client-side vertex arrays; `vertex` must not be null.
    bool renderDynamic(const BUFFER_GL* buffer, const VEC3* vertex, const VEC3* normal, const VEC2* uv) const;

    // Uploads the variables of the pixel stage, then of the vertex stage,
    // each unless the program already holds its value.
    void update();
    // Lets go of the program (the last holder deletes it); back to empty.
    void releaseShader();
    // After the GL context was lost: forgets the program name, locations and
    // stages without deleting anything (the name is not ours any more); the
    // stages' sources link anew on the next compileShader().
    void onRestore();
    bool isLoad() const { return idProgram != 0; }
    // What is known of the program named idProgram, or null when no SHADER
    // took it from the cache (a name set by hand). Uploads to it go through
    // uploadFloats() / uploadInt() (program-cache.h), or are followed by
    // its forgetValues().
    SHARED_PROGRAM* getSharedProgram() const;

    unsigned idProgram = 0;
    int locMvpMatrix = -1;  // uniform "mvpMatrix"
    int locMvMatrix = -1;   // uniform "mvMatrix"
    int locPosition = -1;   // attribute "aPosition"
    int locTextCoord = -1;  // attribute "aTextCoord"
    int locSample0 = -1;    // uniform "sample0"
    int locSample1 = -1;    // uniform "sample1"
    int locNormal = -1;     // attribute "aNormal"
    BASE_SHADER* pixelStage = nullptr;   // not owned; null = default stage
    BASE_SHADER* vertexStage = nullptr;  // not owned; null = default stage

private:
    // Takes the program of the pair unless one is held; false if none links.
    bool takeProgram(const char* vertexCode, const char* fragmentCode, const char* vertexName,
                     const char* pixelName);
    void copyLocations();
    // Empty again: no program, locations -1, no stages.
    void forget();
    // Unit 0 <- the subset's texture, unit 1 <- the buffer's second texture.
    void bindTextures(const BUFFER_GL& buffer, unsigned subset) const;
    // Textures, then the subset's draw call in the buffer's layout.
    void drawSubset(const BUFFER_GL& buffer, unsigned subset) const;
    void uploadMatrices() const;
    static void unbindIndices(const BUFFER_GL& buffer);
    void applyDrawMode(const BUFFER_GL& buffer) const;

    SHARED_PROGRAM* program = nullptr;  // the reference held; null = none
};

}  // namespace zeq
