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
#include <cstring>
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
    // Uniform locations are small indices on the drivers the engine meets; a
    // location from here on is uploaded every time rather than given a slot.
    static constexpr int kMaxKnownLocation = 1024;
    // Only the first `count` floats count; the kind keeps an int and a float
    // upload of the same bits apart.
    enum class KIND : std::uint8_t { NONE, FLOATS, INT };
    struct KNOWN_VALUE {
        KIND kind = KIND::NONE;
        std::uint8_t count = 0;
        float value[kMaxFloats] = {};
    };
    // The slot of a location of 0 or more, the list grown to it; null for a
    // location too large to keep.
    KNOWN_VALUE* keptSlot(int location);
    // A location the list does not reach yet: uploads through keptSlot.
    void uniformFloatsPastKnown(int location, int count, const float* value);
    // True when the slot already holds these bits; otherwise records them.
    static bool holds(KNOWN_VALUE& slot, KIND kind, int count, const float* value);
    static void sendFloats(int location, int count, const float* value);

    SHARED_PROGRAM(unsigned id, std::string sourcesKey);

    unsigned idProgram;
    std::string key;  // both sources, the cache's key
    unsigned holders = 0;
    bool lost = false;  // its context is gone: never deleted, never handed out
    STANDARD_LOCATIONS locations;
    std::unordered_map<std::string, int> uniformByName;
    std::vector<KNOWN_VALUE> known;  // by location
};

// The float upload's check is inline in its callers: it runs for every
// variable of every drawn effect, and a call per variable cost more than the
// check itself.
inline bool SHARED_PROGRAM::holds(KNOWN_VALUE& slot, KIND kind, int count, const float* value) {
    // Bits, not float equality: -0 and 0 differ to a shader, and a NaN the
    // program holds is held. The value is read into two words in registers,
    // zero past the count, and kept whole: two compares and two stores per
    // upload, with no loop and no copy through memory (narrow stores to a
    // padded array read back wide stall the load on every upload).
    std::uint64_t low = 0, high = 0;
    std::uint32_t word = 0;
    switch (count) {
        case 1:
            std::memcpy(&word, value, sizeof(word));
            low = word;
            break;
        case 2: std::memcpy(&low, value, sizeof(low)); break;
        case 3:
            std::memcpy(&low, value, sizeof(low));
            std::memcpy(&word, value + 2, sizeof(word));
            high = word;
            break;
        default:
            std::memcpy(&low, value, sizeof(low));
            std::memcpy(&high, value + 2, sizeof(high));
            break;
    }
    std::uint64_t heldLow, heldHigh;
    std::memcpy(&heldLow, slot.value, sizeof(heldLow));
    std::memcpy(&heldHigh, slot.value + 2, sizeof(heldHigh));
    if (slot.kind == kind && slot.count == count && heldLow == low && heldHigh == high) return true;
    slot.kind = kind;
    slot.count = static_cast<std::uint8_t>(count);
    std::memcpy(slot.value, &low, sizeof(low));
    std::memcpy(slot.value + 2, &high, sizeof(high));
    return false;
}

inline void SHARED_PROGRAM::uniformFloats(int location, int count, const float* value) {
    if (location < 0 || count < 1 || count > kMaxFloats) return;
    if (static_cast<std::size_t>(location) >= known.size()) return uniformFloatsPastKnown(location, count, value);
    if (holds(known[static_cast<std::size_t>(location)], KIND::FLOATS, count, value)) return;
    sendFloats(location, count, value);
}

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
