// Linked GL programs shared by every holder whose stages have the same two
// GLSL sources, counted by reference, and what each program is known to
// hold: its uniform locations by name and the last value uploaded to each
// uniform. GL keeps uniform values per program, so a value known for a
// program stays true while other programs are in use; it is unknown only
// for a program linked anew. Uploads that go around SHARED_PROGRAM (glUniform
// on the name) must be followed by forgetValues(), or a later upload of the
// value it held before would be skipped.
// Depends on GLES2, and on the draw batch, whose pending run is drawn before
// a program it may use is deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zeq {

class SHARED_PROGRAM {
public:
    // Locations of the names every drawable's program may use (-1 = absent).
    struct STANDARD_LOCATIONS {
        int mvpMatrix = -1;  // uniform "mvpMatrix"
        int mvMatrix = -1;   // uniform "mvMatrix"
        int position = -1;   // attribute "aPosition"
        int textCoord = -1;  // attribute "aTextCoord"
        int sample0 = -1;    // uniform "sample0"
        int sample1 = -1;    // uniform "sample1"
        int normal = -1;     // attribute "aNormal"
    };

    ~SHARED_PROGRAM() = default;
    SHARED_PROGRAM(const SHARED_PROGRAM&) = delete;
    SHARED_PROGRAM& operator=(const SHARED_PROGRAM&) = delete;

    unsigned id() const { return idProgram; }
    const STANDARD_LOCATIONS& standard() const { return locations; }
    // glGetUniformLocation asked once per name for the life of the program.
    int uniformLocation(const char* name);

    // Each uploads to this program, which must be the one in use, unless it
    // already holds the value; location -1 uploads nothing, as GL would.
    // `count` floats (1 to 4) go to a float or vecN uniform; another count
    // uploads nothing.
    void uniformFloats(int location, int count, const float* value);
    void uniformInt(int location, int value);
    // Every value unknown again.
    void forgetValues() { known.clear(); }

private:
    friend class PROGRAM_CACHE;
    static constexpr int kMaxFloats = 4;
    // Only the first `count` floats count; the kind keeps an int and a float
    // upload of the same bits apart.
    enum class KIND : std::uint8_t { NONE, FLOATS, INT };
    struct KNOWN_VALUE {
        KIND kind = KIND::NONE;
        std::uint8_t count = 0;
        float value[kMaxFloats] = {};
    };
    // Slot of a location in `known`; null for a location too large to keep
    // (it is then uploaded every time) or one the list has not grown to yet.
    KNOWN_VALUE* slotOf(int location);
    // A location the list can keep but has not grown to yet.
    bool needsSlot(int location) const;
    void growKnown(std::size_t size);
    void uniformFloatsAfterGrowing(int location, int count, const float* value);
    // True when the slot already holds these bits; otherwise records them.
    bool holds(int location, KIND kind, int count, const float* value);

    SHARED_PROGRAM(unsigned id, std::string sourcesKey);

    unsigned idProgram;
    std::string key;  // both sources, the cache's key
    unsigned holders = 0;
    bool lost = false;  // its context is gone: never deleted, never handed out
    STANDARD_LOCATIONS locations;
    std::unordered_map<std::string, int> uniformByName;
    std::vector<KNOWN_VALUE> known;  // by location
};

class PROGRAM_CACHE {
public:
    // The program linked from the two sources, shared with every other holder
    // of the same pair, or linked now; null (logged with the stages' names)
    // when a stage does not compile or the pair does not link. Each non-null
    // result is one reference, to be handed back to release().
    static SHARED_PROGRAM* acquire(const char* vertexCode, const char* pixelCode, const char* vertexName,
                                   const char* pixelName);
    // Drops one reference; the last one deletes the GL program, unless its
    // context is gone. Null is ignored.
    static void release(SHARED_PROGRAM* program);
    // The context of `program` is gone (null is ignored): it is taken out of
    // the cache, so the pair links anew, and dropped like release() without
    // deleting the name. Other holders keep it until they let go too.
    static void abandon(SHARED_PROGRAM* program);
    // The GL context is going or gone: every program is taken out of the cache
    // without deleting its name; the holders let go of them as they restore.
    static void onContextLost();

    // The cached program of GL name `idProgram`, or null.
    static SHARED_PROGRAM* find(unsigned idProgram);
    // Location of a uniform of program `idProgram`, asked of GL once per name
    // when the program is cached, every time when it is not.
    static int uniformLocation(unsigned idProgram, const char* name);
    // A compiled shader object of GL_VERTEX_SHADER or GL_FRAGMENT_SHADER, or 0
    // (a failure is logged with the stage's name).
    static unsigned compileStage(unsigned glShaderType, const char* code, const char* stageName);
    // Programs linked since the process started, over every context.
    static std::uint64_t linkedCount();
    // Programs in the cache now.
    static std::size_t size();

private:
    // Out of the cache's lists: the pair links anew on its next acquire.
    static void uncache(SHARED_PROGRAM* program);
};

// Uploads through `program`'s record, or straight to GL when it is null (a
// program no cache entry knows). The program must be the one in use.
void uploadFloats(SHARED_PROGRAM* program, int location, int count, const float* value);
void uploadInt(SHARED_PROGRAM* program, int location, int value);

}  // namespace zeq
