#include "core_zeq/effect-shader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core_zeq/fixed-size-pool.h"

namespace zeq {

void* EFFECT_SHADER::operator new(std::size_t size) { return newPooled<EFFECT_SHADER>(size); }
void EFFECT_SHADER::operator delete(void* effect, std::size_t size) { deletePooled<EFFECT_SHADER>(effect, size); }

namespace {

constexpr unsigned kSlots = 4;  // every value array holds four floats

// A variable's four slots are stepped together, as one vector of each of
// its float arrays (GCC's and clang's vector extensions: SSE on x86, NEON on
// ARM), with the slots past `sizeVar` masked off so they keep their values.
// A slot gets the same operations, in the same order, as one stepped alone,
// so the values have the same bits. Stepping slot by slot cost a mispredicted
// loop exit per variable, since sizes vary along a stage's list.
using FLOATS = float __attribute__((vector_size(16)));
using MASK = std::int32_t __attribute__((vector_size(16)));  // all ones or zero per slot

// The four bools of a flag array read as one word, one byte per slot.
static_assert(sizeof(bool) == 1, "four flags are read and written as one 32-bit word");
using FLAG_WORD = std::uint32_t;

FLOATS loadFloats(const float* from) {
    FLOATS value;
    std::memcpy(&value, from, sizeof(value));
    return value;
}

void storeFloats(float* to, FLOATS value) { std::memcpy(to, &value, sizeof(value)); }

FLAG_WORD loadFlags(const bool* from) {
    FLAG_WORD word;
    std::memcpy(&word, from, sizeof(word));
    return word;
}

void storeFlags(bool* to, FLAG_WORD word) { std::memcpy(to, &word, sizeof(word)); }

// Each slot's byte of a flag word, in the slot's own lane.
const MASK kSlotBytes = {0xff, 0xff00, 0xff0000, static_cast<std::int32_t>(0xff000000)};

MASK maskOf(FLAG_WORD word) {
    const std::int32_t bits = static_cast<std::int32_t>(word);
    const MASK everyLane = {bits, bits, bits, bits};
    return (everyLane & kSlotBytes) != 0;
}

// A true byte (1) in every slot the mask holds.
FLAG_WORD flagsOf(MASK mask) {
    const MASK ones = mask & MASK{0x1, 0x100, 0x10000, 0x1000000};
    return static_cast<FLAG_WORD>(ones[0] | ones[1] | ones[2] | ones[3]);
}

FLOATS select(MASK where, FLOATS then, FLOATS otherwise) {
    return reinterpret_cast<FLOATS>((where & reinterpret_cast<MASK>(then)) | (~where & reinterpret_cast<MASK>(otherwise)));
}

// True bytes in the slots a variable of `sizeVar` components uses; a size
// past four uses four, one below one none.
FLAG_WORD slotsInUse(int sizeVar) {
    static constexpr FLAG_WORD kFirstSlots[kSlots + 1] = {0, 0x1, 0x101, 0x10101, 0x1010101};
    return kFirstSlots[sizeVar <= 0 ? 0 : sizeVar >= static_cast<int>(kSlots) ? kSlots : sizeVar];
}

// Effects, stages and variables lie in their pools in the order they were
// made (FIXED_SIZE_POOL), so the neighbours after an object most often belong
// to the effects updated next. Each update fetches those of the effect after
// the next (the next one's were fetched by the update before), so that they
// are in cache when they are stepped, even from main memory; when they belong
// to something else the fetch is all it costs.
constexpr std::size_t kCacheLineBytes = 64;
constexpr unsigned kVariablesPerStage = 4;  // a typical stage's count
// An FX makes its pixel and its vertex effect together, so two FX ahead is
// four effects ahead.
constexpr unsigned kEffectsPerFx = 2;

// The `count` objects of T that start `ahead` objects after `object`.
// Inlined by force: a function that only prefetches has no effect the
// optimiser counts, so GCC drops a call to it.
template <typename T>
__attribute__((always_inline)) inline void prefetchNeighbours(const T* object, unsigned ahead, unsigned count) {
    const char* from = reinterpret_cast<const char*>(object) + ahead * sizeof(T);
    for (std::size_t offset = 0; offset < count * sizeof(T); offset += kCacheLineBytes)
        __builtin_prefetch(from + offset);
}

__attribute__((always_inline)) inline void prefetchForTheEffectAfterNext(const EFFECT_SHADER* effect,
                                                                         const BASE_SHADER& stage) {
    prefetchNeighbours(effect, 2 * kEffectsPerFx, kEffectsPerFx);
    prefetchNeighbours(&stage, 2, 1);
    if (stage.lsVars.empty()) return;
    // A short list is one pooled block (base-shader.h); the blocks of the
    // stages made after it follow it.
    if (stage.lsVars.capacity() <= kPooledVariableListLength)
        prefetchNeighbours(stage.lsVars.data(), 2 * kPooledVariableListLength, kPooledVariableListLength);
    prefetchNeighbours(stage.lsVars.back().get(), 1 + kVariablesPerStage, kVariablesPerStage);
}

}  // namespace

BASE_SHADER* EFFECT_SHADER::loadEffect(const char* fileName, const char* code, TYPE_ANIMATION type) {
    if (fileName == nullptr || code == nullptr) {
        disableEffect();
        return nullptr;
    }
    typeAnim = type;
    auto cached = lsShader.find(fileName);
    if (cached != lsShader.end()) {
        shader = cached->second.get();
        restart();
        return shader;
    }
    auto stage = std::make_unique<BASE_SHADER>();
    if (!stage->loadShader(fileName, code)) {
        shader = nullptr;
        return nullptr;
    }
    shader = stage.get();
    lsShader[fileName] = std::move(stage);
    return shader;
}

void EFFECT_SHADER::disableEffect() {
    shader = nullptr;
    typeAnim = TYPE_ANIMATION_PAUSED;
}

void EFFECT_SHADER::restart() {
    if (shader == nullptr || typeAnim > TYPE_ANIMATION_PING_PONG_LOOP) return;
    const bool fromMax = typeAnim == TYPE_ANIMATION_BACKWARD || typeAnim == TYPE_ANIMATION_BACKWARD_LOOP;
    stateFx = fromMax ? STATE_TO_MIN : STATE_TO_MAX;
    for (const auto& var : shader->lsVars) {
        VAR_SHADER& v = *var;
        for (unsigned k = 0; k < kSlots; ++k) {
            v.running[k] = true;
            v.current[k] = fromMax ? v.maxValue[k] : v.minValue[k];
        }
    }
}

// Every component of every variable moves one step. A stopping move leaves a
// component that already arrived where it is and counts it as finished; one
// that arrives in this step is clamped to its end and counts from the next
// update on, so an effect ends or turns one update after its last arrival.
// A looping move jumps back to the other end instead. Returns whether every
// component counted as finished.
template <bool ADVANCE, bool STOPPING>
bool EFFECT_SHADER::moveAll(float delta) {
    const FLOATS deltas = {delta, delta, delta, delta};
    bool allFinished = true;
    for (const auto& var : shader->lsVars) {
        VAR_SHADER& v = *var;
        const FLAG_WORD running = STOPPING ? loadFlags(v.running) : 0;
        const FLAG_WORD movingSlots = STOPPING ? slotsInUse(v.sizeVar) & running : slotsInUse(v.sizeVar);
        if (movingSlots == 0) continue;
        if (STOPPING) allFinished = false;
        const MASK moving = maskOf(movingSlots);
        const FLOATS current = loadFloats(v.current);
        const FLOATS moved = loadFloats(v.step) * deltas;
        const FLOATS next = current + (ADVANCE ? moved : -moved);
        // Arriving is reaching the end the move heads for, in the direction
        // of the variable's range: at or past max moving forward on a rising
        // range, at or below it on a falling one, and the mirror towards min.
        const FLOATS end = loadFloats(ADVANCE ? v.maxValue : v.minValue);
        const MASK rising = maskOf(loadFlags(v.increasing));
        const MASK towardsGreater = ADVANCE ? rising : ~rising;
        const MASK arrived = moving & ((towardsGreater & (next >= end)) | (~towardsGreater & (next <= end)));
        // A stopping move clamps at its end; a looping one jumps to the other.
        const FLOATS landing = STOPPING ? end : loadFloats(ADVANCE ? v.minValue : v.maxValue);
        storeFloats(v.current, select(arrived, landing, select(moving, next, current)));
        if (STOPPING) storeFlags(v.running, running & ~flagsOf(arrived));
    }
    return allFinished;
}

void EFFECT_SHADER::rearm() {
    for (const auto& var : shader->lsVars) {
        VAR_SHADER& v = *var;
        for (unsigned k = 0; k < kSlots; ++k) v.running[k] = true;
    }
}

void EFFECT_SHADER::moveVariables(float delta) {
    prefetchForTheEffectAfterNext(this, *shader);
    switch (typeAnim) {
        case TYPE_ANIMATION_PAUSED: return;
        case TYPE_ANIMATION_FORWARD:
        case TYPE_ANIMATION_BACKWARD:
            if ((typeAnim == TYPE_ANIMATION_FORWARD ? moveAll<true, true>(delta) : moveAll<false, true>(delta)) && stateFx != STATE_REPORTED)
                stateFx = STATE_ENDED;
            return;
        case TYPE_ANIMATION_FORWARD_LOOP: moveAll<true, false>(delta); return;
        case TYPE_ANIMATION_BACKWARD_LOOP: moveAll<false, false>(delta); return;
        case TYPE_ANIMATION_PING_PONG:
        case TYPE_ANIMATION_PING_PONG_LOOP: {
            const bool loops = typeAnim == TYPE_ANIMATION_PING_PONG_LOOP;
            if (stateFx == STATE_TO_MAX) {
                if (moveAll<true, true>(delta)) {
                    rearm();
                    stateFx = STATE_TO_MIN;
                }
            } else if (stateFx == STATE_TO_MIN) {
                if (moveAll<false, true>(delta)) {
                    rearm();
                    stateFx = loops ? STATE_TO_MAX : STATE_ENDED;
                }
            } else if (loops || (stateFx != STATE_ENDED && stateFx != STATE_REPORTED)) {
                // A forced end restarts the endless cycle; an unknown state starts it.
                stateFx = STATE_TO_MAX;
            }
            return;
        }
    }
}

void EFFECT_SHADER::forceEndFx() {
    if (shader != nullptr) {
        const bool toMin = typeAnim >= TYPE_ANIMATION_BACKWARD && typeAnim <= TYPE_ANIMATION_PING_PONG_LOOP;
        for (unsigned i = 0; i < shader->getTotalVar(); ++i) {
            VAR_SHADER& v = *shader->getVar(i);
            for (unsigned k = 0; k < kSlots; ++k) v.current[k] = toMin ? v.minValue[k] : v.maxValue[k];
        }
    }
    stateFx = STATE_ENDED;
}

bool EFFECT_SHADER::setNewTimeAnim(float seconds) {
    timeAnim = seconds;
    if (shader == nullptr) return false;
    for (const auto& var : shader->lsVars) {
        VAR_SHADER& v = *var;
        // set() writes the ends it reads; hand it copies.
        float min[kSlots], max[kSlots];
        std::copy(v.minValue, v.minValue + kSlots, min);
        std::copy(v.maxValue, v.maxValue + kSlots, max);
        v.set(min, max, seconds);
    }
    return true;
}

bool EFFECT_SHADER::adjustMinMax(unsigned index, const float* min, const float* max, float seconds) {
    if (shader == nullptr || min == nullptr || max == nullptr) return false;
    if (shader->getTotalVar() == 0) return true;
    if (index >= shader->getTotalVar()) return false;
    shader->getVar(index)->set(min, max, seconds);
    return true;
}

}  // namespace zeq
