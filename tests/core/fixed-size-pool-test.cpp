// FIXED_SIZE_POOL: slots in the order they are made, reuse of given-back
// slots, slabs handed back when empty, objects it cannot hold, several
// threads at once; and the engine classes and variable lists that live in
// such pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "core_zeq/base-shader.h"
#include "core_zeq/effect-shader.h"
#include "core_zeq/fixed-size-pool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CORE_ZEQ_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define CORE_ZEQ_TEST_ASAN 1
#endif
#endif

namespace {

using zeq::FIXED_SIZE_POOL;

constexpr std::size_t kObjectBytes = 100;  // not a multiple of the alignment
constexpr std::size_t kAlignment = 64;

std::uintptr_t addressOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

class FixedSizePoolTest : public ::testing::Test {
protected:
    // Every slot handed out, each filled with its own byte.
    std::vector<void*> take(std::size_t count) {
        std::vector<void*> slots;
        for (std::size_t i = 0; i < count; ++i) {
            void* slot = pool.allocate();
            if (slot == nullptr) break;
            std::memset(slot, static_cast<int>(slots.size() % 251), kObjectBytes);
            slots.push_back(slot);
        }
        return slots;
    }
    // Each slot still holds its own byte: no slot overlaps another.
    static bool eachHoldsItsByte(const std::vector<void*>& slots) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const auto* bytes = static_cast<const unsigned char*>(slots[i]);
            if (std::any_of(bytes, bytes + kObjectBytes, [&](unsigned char b) { return b != i % 251; })) return false;
        }
        return true;
    }
    void giveBack(const std::vector<void*>& slots) {
        for (void* slot : slots) pool.deallocate(slot);
    }

    FIXED_SIZE_POOL pool{kObjectBytes, kAlignment};
};

TEST_F(FixedSizePoolTest, SlotsMadeOneAfterAnotherLieOneAfterAnotherAligned) {
    EXPECT_EQ(128u, pool.slotBytes());
    const std::size_t count = pool.slotsPerSlab() * 2 + 3;  // three slabs
    std::vector<void*> slots = take(count);
    ASSERT_EQ(count, slots.size());
    EXPECT_EQ(3u, pool.slabCount());
    EXPECT_EQ(count, pool.liveCount());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(0u, addressOf(slots[i]) % kAlignment) << i;
        const bool sameSlab = i % pool.slotsPerSlab() != 0;
        if (i > 0 && sameSlab) {
            EXPECT_EQ(addressOf(slots[i - 1]) + pool.slotBytes(), addressOf(slots[i])) << i;
        }
    }
    EXPECT_TRUE(eachHoldsItsByte(slots));
    giveBack(slots);
    EXPECT_EQ(0u, pool.liveCount());
}

TEST_F(FixedSizePoolTest, GivenBackSlotsAreReusedBeforeANewSlabIsTaken) {
    std::vector<void*> slots = take(pool.slotsPerSlab());
    ASSERT_EQ(1u, pool.slabCount());
    const std::vector<void*> middle = {slots[7], slots[100], slots[3]};
    giveBack(middle);
    std::set<void*> reused;
    for (std::size_t i = 0; i < middle.size(); ++i) reused.insert(pool.allocate());
    EXPECT_EQ(std::set<void*>(middle.begin(), middle.end()), reused);
    EXPECT_EQ(1u, pool.slabCount());
    void* next = pool.allocate();  // the slab is full again
    EXPECT_EQ(2u, pool.slabCount());
    pool.deallocate(next);
    giveBack(slots);
}

TEST_F(FixedSizePoolTest, EmptySlabsGoBackButTheLastWithRoomStaysAndRefillsFromItsStart) {
    std::vector<void*> slots = take(pool.slotsPerSlab() * 3);
    ASSERT_EQ(3u, pool.slabCount());
    // Emptied out of order: the first two slabs to empty are handed back.
    std::vector<void*> shuffled = slots;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + static_cast<std::ptrdiff_t>(pool.slotsPerSlab() / 2),
                shuffled.end());
    giveBack(shuffled);
    EXPECT_EQ(1u, pool.slabCount());
    EXPECT_EQ(0u, pool.liveCount());

    // The slab kept is filled in address order again, not in the order its
    // slots were given back.
    std::vector<void*> again = take(pool.slotsPerSlab());
    for (std::size_t i = 1; i < again.size(); ++i)
        ASSERT_EQ(addressOf(again[i - 1]) + pool.slotBytes(), addressOf(again[i])) << i;
    EXPECT_EQ(1u, pool.slabCount());
    giveBack(again);
    pool.deallocate(nullptr);  // ignored
    EXPECT_EQ(1u, pool.slabCount());
}

TEST(FixedSizePoolLimitsTest, ObjectsItCannotHoldAreNotPooled) {
    const struct {
        std::size_t objectBytes, alignment;
    } cases[] = {
        {FIXED_SIZE_POOL::kSlabBytes, 64},  // larger than a slab leaves room for
        {64, 48},                           // alignment not a power of two
        {64, 0},
        {64, FIXED_SIZE_POOL::kSlabBytes * 2},
    };
    for (const auto& c : cases) {
        FIXED_SIZE_POOL pool(c.objectBytes, c.alignment);
        EXPECT_EQ(0u, pool.slotsPerSlab()) << c.objectBytes << " " << c.alignment;
        EXPECT_EQ(nullptr, pool.allocate()) << c.objectBytes << " " << c.alignment;
        EXPECT_EQ(0u, pool.slabCount());
    }
    FIXED_SIZE_POOL tiny(1, 1);  // a slot always has room for the free list's link
    EXPECT_EQ(sizeof(void*), tiny.slotBytes());
    void* a = tiny.allocate();
    void* b = tiny.allocate();
    EXPECT_EQ(addressOf(a) + sizeof(void*), addressOf(b));
    tiny.deallocate(a);
    tiny.deallocate(b);
}

TEST_F(FixedSizePoolTest, SeveralThreadsTakeAndGiveBackDistinctSlots) {
    constexpr int kThreads = 4;
    constexpr std::size_t kRounds = 50, kPerRound = 300;
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t round = 0; round < kRounds; ++round) {
                std::vector<void*> mine;
                for (std::size_t i = 0; i < kPerRound; ++i) mine.push_back(pool.allocate());
                // Half go back at once, half are kept to the end.
                for (std::size_t i = 0; i < mine.size(); ++i) {
                    if (i % 2 == 0) pool.deallocate(mine[i]);
                    else kept[static_cast<std::size_t>(t)].push_back(mine[i]);
                }
            }
        });
    for (auto& thread : threads) thread.join();
    std::set<void*> distinct;
    for (const auto& slots : kept) distinct.insert(slots.begin(), slots.end());
    EXPECT_EQ(kThreads * kRounds * kPerRound / 2, distinct.size());
    EXPECT_EQ(distinct.size(), pool.liveCount());
    for (const auto& slots : kept) giveBack(slots);
    EXPECT_EQ(0u, pool.liveCount());
    EXPECT_EQ(1u, pool.slabCount());
}

#if defined(CORE_ZEQ_TEST_ASAN)
TEST_F(FixedSizePoolTest, AGivenBackSlotIsPoisonedUntilHandedOutAgain) {
    void* slot = pool.allocate();
    void* untouched = pool.allocate();
    EXPECT_FALSE(__asan_address_is_poisoned(slot));
    pool.deallocate(slot);
    EXPECT_TRUE(__asan_address_is_poisoned(slot));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(untouched) + pool.slotBytes()));
    EXPECT_EQ(slot, pool.allocate());
    EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(slot) + kObjectBytes - 1));
    pool.deallocate(slot);
    pool.deallocate(untouched);
}
#endif

// A type derived from a pooled class has another size: it takes the global
// heap and goes back there.
struct TAGGED_VARIABLE : zeq::VAR_SHADER {
    TAGGED_VARIABLE() : VAR_SHADER(zeq::TYPE_VAR_RGBA) {}
    char tag[200] = {};
};

TEST(PooledEngineObjectsTest, VariablesStagesAndEffectsComeAndGoThroughNewAndDelete) {
    std::vector<std::unique_ptr<zeq::VAR_SHADER>> variables;
    for (int i = 0; i < 1000; ++i) variables.push_back(std::make_unique<zeq::VAR_SHADER>(zeq::TYPE_VAR_VEC2));
    for (const auto& v : variables) {
        EXPECT_EQ(0u, addressOf(v.get()) % alignof(zeq::VAR_SHADER));
        EXPECT_EQ(2, v->sizeVar);
    }
    variables.erase(variables.begin() + 10, variables.begin() + 600);

    auto tagged = std::make_unique<TAGGED_VARIABLE>();
    std::memset(tagged->tag, 7, sizeof(tagged->tag));
    EXPECT_EQ(0u, addressOf(tagged.get()) % alignof(zeq::VAR_SHADER));
    EXPECT_EQ(4, tagged->sizeVar);
    std::unique_ptr<zeq::VAR_SHADER> asBase = std::make_unique<zeq::VAR_SHADER>(zeq::TYPE_VAR_FLOAT);
    tagged.reset();

    auto effect = std::make_unique<zeq::EFFECT_SHADER>();
    zeq::BASE_SHADER* stage = effect->loadEffect("a.ps", "void main(){}", zeq::TYPE_ANIMATION_FORWARD);
    ASSERT_NE(nullptr, stage);
    stage->lsVars.push_back(std::move(asBase));
    stage->lsVars.back()->set(std::vector<float>{0}.data(), std::vector<float>{1}.data(), 1);
    effect->updateEffect(0.5f);
    EXPECT_FLOAT_EQ(0.5f, stage->lsVars.back()->current[0]);
    effect.reset();  // its stages and their variables go with it
}

// A stage's variable list is a std::vector whose short storage is a pooled
// cache line: it must still behave as any vector through growth past the
// block, shrinking back into one, moves, swaps and copies of its elements.
TEST(PooledEngineObjectsTest, VariableListsBehaveAsVectorsInAndOutOfTheirPooledBlock) {
    using LIST = std::vector<std::unique_ptr<zeq::VAR_SHADER>>;
    const auto kinds = [](const LIST& list) {
        std::vector<int> sizes;
        for (const auto& v : list) sizes.push_back(v->sizeVar);
        return sizes;
    };
    const zeq::TYPE_VAR_SHADER cycle[] = {zeq::TYPE_VAR_FLOAT, zeq::TYPE_VAR_VEC2, zeq::TYPE_VAR_VEC3,
                                          zeq::TYPE_VAR_RGBA};
    LIST list;
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) {
        list.push_back(std::make_unique<zeq::VAR_SHADER>(cycle[i % 4]));
        expected.push_back(i % 4 + 1);
        if (list.capacity() <= zeq::kPooledVariableListLength) {
            EXPECT_EQ(0u, addressOf(list.data()) % 64) << "a short list is one aligned block";
        }
    }
    EXPECT_EQ(expected, kinds(list));
    list.erase(list.begin() + 3, list.end());
    list.shrink_to_fit();
    expected.resize(3);
    EXPECT_EQ(expected, kinds(list));
    EXPECT_EQ(0u, addressOf(list.data()) % 64) << "back in a pooled block";

    LIST other;
    other.reserve(zeq::kPooledVariableListLength + 4);  // on the heap
    other.push_back(std::make_unique<zeq::VAR_SHADER>(zeq::TYPE_VAR_RGB));
    list.swap(other);
    EXPECT_EQ(std::vector<int>{3}, kinds(list));
    EXPECT_EQ(expected, kinds(other));
    LIST moved = std::move(other);
    EXPECT_EQ(expected, kinds(moved));
    list = std::move(moved);
    EXPECT_EQ(expected, kinds(list));
    LIST assigned;
    assigned.assign(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    EXPECT_EQ(expected, kinds(assigned));
}

}  // namespace
