/*
 * Links pairs of GLSL sources into GL programs, keeps one program per pair for all its holders,
 * and skips uniform uploads that would change nothing. acquire looks a pair up by its sources and
 * compiles and links it only on a miss; release deletes the program with its last holder. When a
 * context is lost, programs leave the lookup maps but their records stay until the holders let go,
 * and no GL name is deleted for them. The state is one per process, and the calls that reach GL
 * need its context current.
 */
#include "core_zeq/program-cache.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core_zeq/draw-batch.h"
#include "core_zeq/log-util.h"

namespace zeq {

namespace {

// `held` owns the records and the two maps only point at them, so a record must leave the maps
// before it leaves `held`. The records are allocated one by one, so their addresses stay valid
// when the vector grows.
struct CACHE_STATE {
    // Every program some holder still has, cached or lost.
    std::vector<std::unique_ptr<SHARED_PROGRAM>> held;
    std::unordered_map<std::string, SHARED_PROGRAM*> bySources;  // cached only
    std::unordered_map<unsigned, SHARED_PROGRAM*> byName;        // cached only
    std::uint64_t linked = 0;
};

// Never destroyed: holders in static storage may let go after the cache's
// own static storage would have been torn down.
CACHE_STATE& state() {
    static CACHE_STATE* const cache = new CACHE_STATE;
    return *cache;
}

// A source cannot hold a NUL, so the pair is told apart at it.
std::string keyOf(const char* vertexCode, const char* pixelCode) {
    // Without the NUL, the pairs "ab" + "c" and "a" + "bc" would both give the key "abc" and share
    // one program.
    std::string key(vertexCode);
    key.push_back('\0');
    key.append(pixelCode);
    return key;
}

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return "(no info log)";
    // The extra zeroed byte ends the text even if GL writes no terminator.
    std::vector<char> text(static_cast<size_t>(length) + 1, 0);
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

// Returns a program the caller must delete, or 0 after deleting whatever it had created up to the
// failure.
GLuint link(const char* vertexCode, const char* pixelCode, const char* vertexName, const char* pixelName) {
    const GLuint vertex = PROGRAM_CACHE::compileStage(GL_VERTEX_SHADER, vertexCode, vertexName);
    if (vertex == 0) return 0;
    const GLuint fragment = PROGRAM_CACHE::compileStage(GL_FRAGMENT_SHADER, pixelCode, pixelName);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    if (program == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        log_util::fail(__LINE__, __FILE__, "no GL program for [%s] and [%s]", vertexName, pixelName);
        return 0;
    }
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Starts as false, so a query that writes nothing counts as a failed link.
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Flagged for deletion; GL frees them with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (linked != GL_TRUE) {
        // The log is read before the program is deleted, since it goes with it.
        log_util::fail(__LINE__, __FILE__, "stages [%s] and [%s] do not link:\n%s", vertexName, pixelName,
                       infoLog(program, true).c_str());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Needs a linked program, as locations are assigned by linking. They stay fixed until another
// link, so one lookup in the constructor is enough.
SHARED_PROGRAM::STANDARD_LOCATIONS lookUp(GLuint program) {
    SHARED_PROGRAM::STANDARD_LOCATIONS at;
    at.position = glGetAttribLocation(program, "aPosition");
    at.mvpMatrix = glGetUniformLocation(program, "mvpMatrix");
    at.mvMatrix = glGetUniformLocation(program, "mvMatrix");
    at.textCoord = glGetAttribLocation(program, "aTextCoord");
    at.sample0 = glGetUniformLocation(program, "sample0");
    at.sample1 = glGetUniformLocation(program, "sample1");
    at.normal = glGetAttribLocation(program, "aNormal");
    return at;
}

void uploadFloatsToGl(int location, int count, const float* v) {
    switch (count) {
        case 1: glUniform1f(location, v[0]); return;
        case 2: glUniform2f(location, v[0], v[1]); return;
        case 3: glUniform3f(location, v[0], v[1], v[2]); return;
        case 4: glUniform4f(location, v[0], v[1], v[2], v[3]); return;
        default: return;
    }
}

}  // namespace

SHARED_PROGRAM::SHARED_PROGRAM(unsigned id, std::string sourcesKey)
    : idProgram(id), key(std::move(sourcesKey)), locations(lookUp(id)) {}

int SHARED_PROGRAM::uniformLocation(const char* name) {
    if (name == nullptr) return -1;
    auto found = uniformByName.find(name);
    if (found != uniformByName.end()) return found->second;
    const int location = glGetUniformLocation(idProgram, name);
    // A -1 is stored too, so a name the program lacks is also asked of GL only once.
    uniformByName.emplace(name, location);
    return location;
}

void SHARED_PROGRAM::sendFloats(int location, int count, const float* value) { uploadFloatsToGl(location, count, value); }

// The caller must have ruled out negative locations. The pointer leads into `known`, so it is good
// only until the list grows or is cleared.
SHARED_PROGRAM::KNOWN_VALUE* SHARED_PROGRAM::keptSlot(int location) {
    if (location >= kMaxKnownLocation) return nullptr;
    const size_t at = static_cast<size_t>(location);
    // Location 7 with 3 slots grows the list to 8. The new slots have kind NONE, which matches no
    // upload, so the first value for each is sent even if it is zero.
    if (at >= known.size()) known.resize(at + 1);
    return &known[at];
}

void SHARED_PROGRAM::uniformFloatsPastKnown(int location, int count, const float* value) {
    KNOWN_VALUE* slot = keptSlot(location);
    // holds() also records the new value when it differs, so a false result must be followed by
    // the upload. Without a slot there is no record and the value is sent each time.
    if (slot != nullptr && holds(*slot, KIND::FLOATS, count, value)) return;
    sendFloats(location, count, value);
}

void SHARED_PROGRAM::uniformInt(int location, int value) {
    if (location < 0) return;
    float bits[1];
    static_assert(sizeof(bits) == sizeof(value), "an int is kept in the bits of one float slot");
    // Copies the bits instead of converting, since a float cannot represent every int: 16777217
    // would become 16777216 and pass for a value already held.
    std::memcpy(bits, &value, sizeof(value));
    KNOWN_VALUE* slot = keptSlot(location);
    if (slot != nullptr && holds(*slot, KIND::INT, 1, bits)) return;
    glUniform1i(location, value);
}

SHARED_PROGRAM* PROGRAM_CACHE::acquire(const char* vertexCode, const char* pixelCode, const char* vertexName,
                                       const char* pixelName) {
    // No pair to look up: linking fails and logs the stage without a source.
    if (vertexCode == nullptr || pixelCode == nullptr) {
        link(vertexCode, pixelCode, vertexName, pixelName);
        return nullptr;
    }
    CACHE_STATE& cache = state();
    std::string key = keyOf(vertexCode, pixelCode);
    auto found = cache.bySources.find(key);
    if (found != cache.bySources.end()) {
        // A hit costs no GL call, and the stage names passed in are not used.
        ++found->second->holders;
        return found->second;
    }
    const GLuint id = link(vertexCode, pixelCode, vertexName, pixelName);
    if (id == 0) return nullptr;
    ++cache.linked;
    // Uses new because the constructor is private and std::make_unique could not reach it. `key`
    // is moved from here, so the map entry below takes program->key.
    cache.held.push_back(std::unique_ptr<SHARED_PROGRAM>(new SHARED_PROGRAM(id, std::move(key))));
    SHARED_PROGRAM* program = cache.held.back().get();
    program->holders = 1;
    cache.bySources[program->key] = program;
    // A name GL hands out again belongs to the new program: the entry of
    // a lost one under it was taken out already.
    cache.byName[id] = program;
    return program;
}

void PROGRAM_CACHE::uncache(SHARED_PROGRAM* program) {
    CACHE_STATE& cache = state();
    auto bySources = cache.bySources.find(program->key);
    // The pointer is compared so that an entry now belonging to another program with the same
    // sources or GL name stays in place.
    if (bySources != cache.bySources.end() && bySources->second == program) cache.bySources.erase(bySources);
    auto byName = cache.byName.find(program->idProgram);
    if (byName != cache.byName.end() && byName->second == program) cache.byName.erase(byName);
}

void PROGRAM_CACHE::release(SHARED_PROGRAM* program) {
    if (program == nullptr || program->holders == 0) return;
    if (--program->holders != 0) return;
    CACHE_STATE& cache = state();
    // A lost program's name may have been given to another program in the new context, so deleting
    // it here could destroy that one.
    if (!program->lost) {
        uncache(program);
        // A merged draw still to come may be of this program.
        flushDrawBatch();
        glDeleteProgram(program->idProgram);
    }
    auto owned = std::find_if(cache.held.begin(), cache.held.end(),
                              [program](const std::unique_ptr<SHARED_PROGRAM>& p) { return p.get() == program; });
    // Frees the record itself, so the pointer is dangling for anyone who still keeps it.
    if (owned != cache.held.end()) cache.held.erase(owned);
}

void PROGRAM_CACHE::abandon(SHARED_PROGRAM* program) {
    if (program == nullptr) return;
    if (!program->lost) {
        uncache(program);
        // Set before release(), which would otherwise delete the GL name. With two holders, the
        // first abandon leaves one reference, and the second holder's release or abandon frees the
        // record without touching GL.
        program->lost = true;
    }
    release(program);
}

void PROGRAM_CACHE::onContextLost() {
    CACHE_STATE& cache = state();
    // Holder counts are left alone, as each holder still has a reference to give back. Meanwhile
    // the same sources can be linked again, so an old and a new record of one pair may exist side
    // by side.
    for (const auto& program : cache.held) program->lost = true;
    cache.bySources.clear();
    cache.byName.clear();
}

// Finds cached programs only: a lost one gives null even while it has holders. 0 is GL's value for
// no program.
SHARED_PROGRAM* PROGRAM_CACHE::find(unsigned idProgram) {
    if (idProgram == 0) return nullptr;
    const CACHE_STATE& cache = state();
    auto found = cache.byName.find(idProgram);
    return found == cache.byName.end() ? nullptr : found->second;
}

int PROGRAM_CACHE::uniformLocation(unsigned idProgram, const char* name) {
    if (name == nullptr) return -1;
    if (SHARED_PROGRAM* program = find(idProgram)) return program->uniformLocation(name);
    return glGetUniformLocation(idProgram, name);
}

// The caller owns the returned shader object and must delete it. A type other than the two stages
// gives 0 without a log line.
unsigned PROGRAM_CACHE::compileStage(unsigned glShaderType, const char* code, const char* stageName) {
    if (glShaderType != GL_VERTEX_SHADER && glShaderType != GL_FRAGMENT_SHADER) return 0;
    if (code == nullptr) {
        log_util::fail(__LINE__, __FILE__, "stage [%s] has no source", stageName);
        return 0;
    }
    const GLuint shader = glCreateShader(glShaderType);
    if (shader == 0) return 0;
    // The null length array tells GL that the source ends at its NUL.
    glShaderSource(shader, 1, &code, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        log_util::fail(__LINE__, __FILE__, "stage [%s] does not compile:\n%s", stageName,
                       infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Releasing a program or losing the context does not lower this count.
std::uint64_t PROGRAM_CACHE::linkedCount() { return state().linked; }

// Lost programs that still have holders are not counted.
std::size_t PROGRAM_CACHE::size() { return state().bySources.size(); }

void uploadFloats(SHARED_PROGRAM* program, int location, int count, const float* value) {
    // Both ignore a count GL has no call for.
    if (program != nullptr)
        program->uniformFloats(location, count, value);
    else
        uploadFloatsToGl(location, count, value);
}

// Without a record nothing is compared, so the value is sent on every call. Location -1 has no
// effect on either path.
void uploadInt(SHARED_PROGRAM* program, int location, int value) {
    if (program != nullptr)
        program->uniformInt(location, value);
    else
        glUniform1i(location, value);
}

}  // namespace zeq
