// Merging of consecutive draws into one: while the main loop draws a frame,
// a small frame drawn through the default vertex stage is not sent to GL at
// once but transformed on the CPU by its SHADER::mvpMatrix and appended to
// a pending run; the run goes to GL as one draw from its own client-side
// vertex array, with the identity as its matrix, when a draw that cannot join it
// comes, when the pass or the frame buffer changes and at the frame's end.
// A draw joins the run only when everything GL would draw it with is the
// same: program, effect values, textures on both units, blend function and
// equation, depth test, culling. So the pixels are those of one draw per
// object, in the same order.
// Depends on GLES2, SHADER, BASE_SHADER, BUFFER_GL and RENDER_STATE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core_zeq/math-library.h"
#include "core_zeq/render-state.h"

namespace zeq {

class BUFFER_GL;
class SHADER;

class DRAW_BATCH {
public:
    // The value of CORE_ZEQ_BATCH_DRAWS in the environment as a switch:
    // "0", "off" or "false" turn batching off; anything else, or nothing, on.
    static bool switchedOnByEnvironment();

    DRAW_BATCH() = default;
    ~DRAW_BATCH();
    // Holds a GL buffer name: a copy would delete it twice.
    DRAW_BATCH(const DRAW_BATCH&) = delete;
    DRAW_BATCH& operator=(const DRAW_BATCH&) = delete;

    // The main loop's frame: only between the two are draws deferred, so a
    // host that calls render() itself still gets its pixels at once.
    void beginFrame();
    // Flushes and stops deferring.
    void endFrame();
    bool isDeferring() const { return deferring; }

    // Takes the draw of `buffer` through `shader` with `idTexture1` on unit
    // 1, under SHADER::mvpMatrix and the blend function and operation given,
    // after the caller has set that state and uploaded the effect values as
    // for its own draw. False when it cannot be merged (not deferring, a
    // vertex stage of its own, a frame without a CPU copy, ...): the pending
    // run has then been drawn, and the caller draws this one itself.
    bool add(const SHADER& shader, const BUFFER_GL& buffer, unsigned idTexture1, BLEND_OPENGLES blend,
             int blendOperation);
    // Takes the draw only when all of it joins the pending run as it is,
    // before the caller has set any GL state or uploaded any value for it:
    // the run's first draw set the same, and the run is drawn with its own
    // state. False, with nothing done, otherwise: the caller then sets its
    // state and calls add().
    bool extend(const SHADER& shader, const BUFFER_GL& buffer, unsigned idTexture1, BLEND_OPENGLES blend,
                int blendOperation);
    // Draws the pending run, if any. GL is left as the run's own draws would
    // have left it where every draw sets its state anew (textures, samplers,
    // culling, buffers), and as it was found where the caller may already
    // have set its own (program in use, blend function and equation, depth
    // test, the run's program's effect values).
    void flush();
    // A draw that does not go through the batch is about to be made.
    void beforeDirectDraw();
    // Before the GL context goes: the pending run is dropped, the buffer deleted.
    void onStop();

    // beginFrame() for its life, endFrame() when it ends.
    class FRAME {
    public:
        explicit FRAME(DRAW_BATCH& batch_) : batch(batch_) { batch.beginFrame(); }
        ~FRAME() { batch.endFrame(); }
        FRAME(const FRAME&) = delete;
        FRAME& operator=(const FRAME&) = delete;

    private:
        DRAW_BATCH& batch;
    };

    // Counters since the last resetCounters(), for tests and benchmarks.
    std::uint64_t mergedDraws = 0;   // draws the batch issued
    std::uint64_t mergedFrames = 0;  // subsets those draws held
    std::uint64_t directDraws = 0;   // draws made past the batch while deferring
    void resetCounters() { mergedDraws = mergedFrames = directDraws = 0; }

private:
    // One effect variable as uploaded: location, component count, value.
    struct UNIFORM_VALUE {
        int location;
        int components;
        float value[4];
    };
    // Everything GL draws a subset with, besides its vertices.
    struct STATE {
        unsigned program = 0;
        bool indexed = false;  // drawn with glDrawElements, as the frames are
        int locMvpMatrix = -1, locPosition = -1, locTextCoord = -1, locNormal = -1;
        int locSample0 = -1, locSample1 = -1;
        unsigned texture0 = 0, texture1 = 0;
        BLEND_OPENGLES blend = BLEND_DISABLE;
        int blendOperation = 0;
        unsigned cullFace = 0, frontFace = 0;
        // Of the clip position each vertex carries: 3 while every object's
        // w is 1, else 4.
        int clipComponents = 4;
        std::vector<UNIFORM_VALUE> values;
        // Read from GL when a run starts: the operation may leave the
        // equation as it was, and the pass sets the depth test.
        int equationRgb = 0, equationAlpha = 0;
        bool depthTest = true;
    };

    static bool mergeable(const SHADER& shader, const BUFFER_GL& buffer);
    // Whether the subset would draw with exactly the pending run's state.
    bool joins(const SHADER& shader, const BUFFER_GL& buffer, unsigned subset, unsigned idTexture1,
               BLEND_OPENGLES blend, int blendOperation) const;
    void start(const SHADER& shader, const BUFFER_GL& buffer, unsigned subset, unsigned idTexture1,
               BLEND_OPENGLES blend, int blendOperation);
    void append(const BUFFER_GL& buffer, unsigned subset);
    // Vertices the pending run can still take.
    size_t room() const { return kMaxPendingVertices - pendingVertices; }
    void draw();
    // The run's vertices bound to the attributes.
    void bindVertices();
    // Binds an element buffer counting 0 .. count - 1.
    void streamIndices(size_t count);
    void deleteBuffers();

    // A run is drawn before it grows past what 16-bit indices address; the
    // buffer stays a megabyte and a half however many objects a frame has.
    static constexpr size_t kMaxPendingVertices = 65536;

    bool deferring = false;
    STATE pending;
    unsigned pendingSubsets = 0;
    // x y z (w) of the clip position, then u v, for each vertex; sized for
    // kMaxPendingVertices once, so appending never grows or clears it.
    std::vector<float> vertices;
    size_t pendingVertices = 0;
    MATRIX lastMvp;               // of the run's last object
    unsigned indexBuffer = 0;
    size_t uploadedIndices = 0;  // length of the count held by indexBuffer
    RENDER_STATE renderState;
};

// beforeDirectDraw() on the device's batch; nothing when there is no device.
void flushBeforeDirectDraw();
// flush() on the device's batch, before GL deletes something a pending run
// may draw with; nothing when there is no device.
void flushDrawBatch();

}  // namespace zeq
