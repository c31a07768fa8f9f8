/*
 * Keeps one stage's source text and the list of its uniforms, and sends their current values to
 * GL. A uniform enters the list only once a linked program has given it a location, so addVar
 * comes after linking. Both update overloads make the program current before upload walks the
 * list, because GL writes uniforms to the program in use. Variables, stages and short lists come
 * from pools.
 */
#include "core_zeq/base-shader.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "core_zeq/fixed-size-pool.h"
#include "core_zeq/program-cache.h"

namespace zeq {

namespace {

// One cache line, the block of a pooled variable list.
struct alignas(64) VARIABLE_LIST_BLOCK {
    std::unique_ptr<VAR_SHADER> slots[kPooledVariableListLength];
};
// With 8-byte pointers the eight slots fill the 64 bytes; with 4-byte pointers they take 32 and
// the alignment pads the rest.
static_assert(sizeof(VARIABLE_LIST_BLOCK) == 64, "a pooled list is one cache line");

// Allocation and deallocation both decide through this test, so a block goes back where it came
// from as long as the same count is passed.
bool isPooledList(std::size_t count) {
    return count <= kPooledVariableListLength && poolOf<VARIABLE_LIST_BLOCK>().slotsPerSlab() > 0;
}

}  // namespace

void* allocateVariableList(std::size_t count) {
    if (isPooledList(count)) return poolOf<VARIABLE_LIST_BLOCK>().allocate();
    return ::operator new(count * sizeof(std::unique_ptr<VAR_SHADER>));
}

// The count must be the one given at allocation. When a ninth variable outgrows the reserved
// eight, the new list comes from the heap and the old block returns here with count 8.
void deallocateVariableList(void* list, std::size_t count) noexcept {
    if (isPooledList(count)) poolOf<VARIABLE_LIST_BLOCK>().deallocate(list);
    else ::operator delete(list);
}

void* VAR_SHADER::operator new(std::size_t size) { return newPooled<VAR_SHADER>(size); }
void VAR_SHADER::operator delete(void* variable, std::size_t size) { deletePooled<VAR_SHADER>(variable, size); }
void* BASE_SHADER::operator new(std::size_t size) { return newPooled<BASE_SHADER>(size); }
void BASE_SHADER::operator delete(void* stage, std::size_t size) { deletePooled<BASE_SHADER>(stage, size); }

VAR_SHADER::VAR_SHADER(TYPE_VAR_SHADER type) : varType(type), sizeVar(componentsOf(type)) {}

// Reads sizeVar floats from each array. Going from min 1 to max 0 in 2 seconds gives a step of
// -0.5 and increasing false.
void VAR_SHADER::set(const float* min, const float* max, float timeSeconds) {
    for (int k = 0; k < sizeVar; ++k) {
        minValue[k] = min[k];
        maxValue[k] = max[k];
        increasing[k] = min[k] <= max[k];
        // Both directions reduce to (max - min) / t: negative when falling.
        step[k] = (timeSeconds == 0 || min[k] == max[k]) ? 0 : (max[k] - min[k]) / timeSeconds;
    }
}

bool BASE_SHADER::loadShader(const char* name, const char* source) {
    if (name == nullptr || source == nullptr || source[0] == 0) return false;
    fileName = name;
    code = source;
    return true;
}

bool BASE_SHADER::addVar(const char* name, TYPE_VAR_SHADER type, const float* initialValue, unsigned idProgram) {
    if (name == nullptr || std::strlen(name) >= kMaxNameLength || isThereVarIntoLsVars(name)) return false;
    if (componentsOf(type) == 0 || idProgram == 0) return false;
    auto var = std::make_unique<VAR_SHADER>(type);
    var->name = name;
    var->location = PROGRAM_CACHE::uniformLocation(idProgram, name);
    // Returning here frees the variable through its unique_ptr and leaves the list unchanged.
    if (var->location == -1) return false;
    if (initialValue) std::memcpy(var->current, initialValue, sizeof(float) * static_cast<size_t>(var->sizeVar));
    // The whole pooled block at once: the list is not moved as it grows.
    if (lsVars.capacity() == 0) lsVars.reserve(kPooledVariableListLength);
    lsVars.push_back(std::move(var));
    return true;
}

VAR_SHADER* BASE_SHADER::getVarByName(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const auto& var : lsVars)
        if (var->name == name) return var.get();
    return nullptr;
}

// A negative int passed as index converts to a huge unsigned value and so yields null.
VAR_SHADER* BASE_SHADER::getVar(unsigned index) const {
    return index < lsVars.size() ? lsVars[index].get() : nullptr;
}

bool BASE_SHADER::isThereVarIntoLsVars(const char* name) const { return getVarByName(name) != nullptr; }

void BASE_SHADER::update(unsigned idProgram) const {
    if (idProgram == 0) return;
    glUseProgram(idProgram);
    upload(PROGRAM_CACHE::find(idProgram));
}

void BASE_SHADER::update(SHARED_PROGRAM& program) const {
    glUseProgram(program.id());
    upload(&program);
}

void BASE_SHADER::upload(SHARED_PROGRAM* program) const {
    // The record is asked for once, not once per variable.
    if (program == nullptr) {
        for (const auto& var : lsVars) uploadFloats(nullptr, var->location, componentsOf(var->varType), var->current);
        return;
    }
    for (const auto& var : lsVars) program->uniformFloats(var->location, componentsOf(var->varType), var->current);
}

}  // namespace zeq
