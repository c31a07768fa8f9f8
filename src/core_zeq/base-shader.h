// One shader stage as text: its name in the shader library, its GLSL source
// and its tunable uniform variables (VAR_SHADER), which effects move between
// a minimum and a maximum over time and upload before every draw.
// Depends on GLES2, PROGRAM_CACHE, FIXED_SIZE_POOL (where variables, stages
// and short variable lists live) and on the variable kinds of shader-var-type.h.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core_zeq/shader-var-type.h"

namespace zeq {

class SHARED_PROGRAM;

// One uniform variable of a stage. Only the first `sizeVar` entries of each
// array are meaningful.
struct alignas(64) VAR_SHADER {
    static constexpr int kMaxComponents = 4;

    explicit VAR_SHADER(TYPE_VAR_SHADER type);

    // Variables made with new live side by side in one pool (FIXED_SIZE_POOL),
    // in the order they were made, so that every frame's walk over the
    // stages of many effects reads memory in order instead of one scattered
    // block each.
    static void* operator new(std::size_t size);
    static void operator delete(void* variable, std::size_t size);

    // For each component: the two ends, whether the value rises from min to
    // max, and the change per second that crosses the range in `timeSeconds`
    // (0 when the time is 0 or the ends are equal). `current` and `running`
    // are left alone.
    void set(const float* min, const float* max, float timeSeconds);

    // What every frame's step and upload read comes first, within one cache
    // line; the ends (read when a component arrives) and the name follow.
    float current[kMaxComponents] = {0, 0, 0, 0};  // uploaded at the next draw
    float step[kMaxComponents] = {0, 0, 0, 0};
    bool running[kMaxComponents] = {true, true, true, true};
    bool increasing[kMaxComponents] = {false, false, false, false};
    TYPE_VAR_SHADER varType;
    int sizeVar;
    int location = -1;  // GL uniform location; -1 until looked up
    float minValue[kMaxComponents] = {0, 0, 0, 0};
    float maxValue[kMaxComponents] = {0, 0, 0, 0};
    std::string name;
};

// Storage of a stage's variable list (the allocator below): lists of up to
// kPooledVariableListLength variables share one pool of one-cache-line
// blocks, longer ones take the heap.
constexpr std::size_t kPooledVariableListLength = 8;
void* allocateVariableList(std::size_t count);
void deallocateVariableList(void* list, std::size_t count) noexcept;

}  // namespace zeq

namespace std {

// BASE_SHADER::lsVars keeps its public type, std::vector<std::unique_ptr<VAR_SHADER>>.
// This specialization of that vector's allocator (the standard allows one for
// a type that depends on a type of the program's own) is std::allocator in
// every respect but where the memory comes from: short lists lie in one pool,
// one cache line each, in the order they were made, so that the per-frame walk
// over many stages reads their lists in order, as it reads their variables.
template <>
class allocator<unique_ptr<zeq::VAR_SHADER>> {
public:
    using value_type = unique_ptr<zeq::VAR_SHADER>;
    using pointer = value_type*;
    using const_pointer = const value_type*;
    using reference = value_type&;
    using const_reference = const value_type&;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using propagate_on_container_move_assignment = true_type;
    using is_always_equal = true_type;
    template <class OTHER>
    struct rebind {
        using other = allocator<OTHER>;
    };

    allocator() noexcept = default;
    allocator(const allocator&) noexcept = default;
    template <class OTHER>
    allocator(const allocator<OTHER>&) noexcept {}

    value_type* allocate(size_t count, const void* = nullptr) {
        return static_cast<value_type*>(zeq::allocateVariableList(count));
    }
    void deallocate(value_type* list, size_t count) noexcept { zeq::deallocateVariableList(list, count); }
    size_t max_size() const noexcept { return static_cast<size_t>(-1) / sizeof(value_type); }
    template <class OBJECT, class... ARGUMENTS>
    void construct(OBJECT* at, ARGUMENTS&&... arguments) {
        ::new (static_cast<void*>(at)) OBJECT(std::forward<ARGUMENTS>(arguments)...);
    }
    template <class OBJECT>
    void destroy(OBJECT* at) {
        at->~OBJECT();
    }
    friend bool operator==(const allocator&, const allocator&) noexcept { return true; }
    friend bool operator!=(const allocator&, const allocator&) noexcept { return false; }
};

}  // namespace std

namespace zeq {

class BASE_SHADER {
public:
    // Names this long or longer are refused, so a name always fits the
    // 255-byte buffers hosts and asset records keep it in.
    static constexpr size_t kMaxNameLength = 255;

    BASE_SHADER() = default;
    virtual ~BASE_SHADER() = default;
    // Stages made with new share a pool too, for the same walk.
    static void* operator new(std::size_t size);
    static void operator delete(void* stage, std::size_t size);

    // Fails on a null name or a null or empty source; otherwise stores both.
    bool loadShader(const char* fileName, const char* code);
    const char* getCode() const { return code.c_str(); }

    // Adds a variable the linked program `idProgram` has. Refused: a null
    // name or one of kMaxNameLength characters or more, a name already in
    // the list (the first stays), a kind outside 1-5, program 0, or a
    // uniform the program lacks (also one the GLSL compiler dropped because
    // the stage never reads it). `initialValue` gives `sizeVar` floats of
    // the first value; null starts at zeros.
    bool addVar(const char* name, TYPE_VAR_SHADER type, const float* initialValue, unsigned idProgram);
    VAR_SHADER* getVarByName(const char* name) const;  // null if absent or name null
    VAR_SHADER* getVar(unsigned index) const;          // null past the end
    bool isThereVarIntoLsVars(const char* name) const;
    unsigned getTotalVar() const { return static_cast<unsigned>(lsVars.size()); }
    std::vector<std::unique_ptr<VAR_SHADER>>& getVars() { return lsVars; }
    void releaseVars() { lsVars.clear(); }

    // Makes `idProgram` current and uploads every variable's `current`, in
    // list order, skipping a value the program is known to hold already
    // (PROGRAM_CACHE); does nothing for program 0.
    void update(unsigned idProgram) const;
    // The same for a program whose record is at hand.
    void update(SHARED_PROGRAM& program) const;

    std::string fileName;  // the stage's name in the shader library, e.g. "blend.ps"
    std::vector<std::unique_ptr<VAR_SHADER>> lsVars;
    std::string code;  // GLSL source

private:
    // Every variable to the program in use; null = a program with no record.
    void upload(SHARED_PROGRAM* program) const;
};

}  // namespace zeq
