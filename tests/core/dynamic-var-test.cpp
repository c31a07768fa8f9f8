// Every kind of DYNAMIC_VAR: what it stores, what its accessors give back,
// that kind 10 only borrows its pointer, and that no accessor writes past
// the storage a kind has (the asan preset turns such a write into a failure).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core_zeq/dynamic-var.h"

namespace {

using zeq::DYNAMIC_TYPE;
using zeq::DYNAMIC_VAR;

// Lets the loops below use plain numbers, including ones such as -3 or 1000 that stand for no kind
// with storage.
DYNAMIC_TYPE kind(int k) { return static_cast<DYNAMIC_TYPE>(k); }

// Both pairs of accessors work on the same single byte. That is why setBool(false) makes getChar
// return 0, and why 'A', being non-zero, reads as true.
TEST(DynamicVar, OneByteKindsHoldBoolAndChar) {
    for (int k : {1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(k));
        const char initial = 'A';
        DYNAMIC_VAR var(kind(k), &initial);
        EXPECT_EQ(var.type, k);
        EXPECT_EQ(var.getChar(), 'A');
        EXPECT_TRUE(var.getBool());
        var.setChar('z');
        EXPECT_EQ(var.getChar(), 'z');
        EXPECT_EQ(*static_cast<char*>(var.getVoid()), 'z');
        var.setBool(false);
        EXPECT_FALSE(var.getBool());
        EXPECT_EQ(var.getChar(), 0);
        var.setBool(true);
        EXPECT_EQ(var.getChar(), 1) << "a stored true is 1";
    }
}

TEST(DynamicVar, TwoByteKindHoldsShort) {
    const short initial = -1234;
    DYNAMIC_VAR var(zeq::DYNAMIC_SHORT, &initial);
    EXPECT_EQ(var.getShort(), -1234);
    var.setShort(321);
    EXPECT_EQ(var.getShort(), 321);
    EXPECT_EQ(*static_cast<short*>(var.getVoid()), 321);
}

// The int and float accessors share the same four bytes and do not look at the kind, so each of
// these kinds can hold either. The floats used are exact in binary, which allows comparing with
// EXPECT_EQ.
TEST(DynamicVar, FourByteKindsHoldIntAndFloat) {
    for (int k : {3, 4, 7, 8, 9}) {
        SCOPED_TRACE("kind " + std::to_string(k));
        const int initial = 123456789;
        DYNAMIC_VAR var(kind(k), &initial);
        EXPECT_EQ(var.getInt(), 123456789);
        var.setInt(-5);
        EXPECT_EQ(var.getInt(), -5);
        EXPECT_EQ(*static_cast<int*>(var.getVoid()), -5);
        var.setFloat(-0.75f);
        EXPECT_EQ(var.getFloat(), -0.75f);

        // The constructor copies the bytes without converting them: 2.5f given to any of these
        // kinds comes back as 2.5f from getFloat.
        const float initialFloat = 2.5f;
        DYNAMIC_VAR fromFloat(kind(k), &initialFloat);
        EXPECT_EQ(fromFloat.getFloat(), 2.5f);

        // setVoid copies four bytes into the storage.
        const uint32_t bits = 0x11223344;
        var.setVoid(&bits);
        EXPECT_EQ(static_cast<uint32_t>(var.getInt()), 0x11223344u);
        // A null source is ignored, so the value stored just before is still there.
        var.setVoid(nullptr);
        EXPECT_EQ(static_cast<uint32_t>(var.getInt()), 0x11223344u);
    }
}

TEST(DynamicVar, StringKindOwnsACopyOfTheText) {
    char text[] = "hello";
    DYNAMIC_VAR var(zeq::DYNAMIC_STRING, text);
    // Turns the caller's buffer into "Jello"; the variable must still say "hello".
    text[0] = 'J';
    EXPECT_STREQ(var.getString(), "hello");
    // At 28 characters against 5, this does not fit in the room needed for the first text, so the
    // storage has to be replaced or grown.
    var.setString("a longer text than the first");
    EXPECT_STREQ(var.getString(), "a longer text than the first");
    // A null text is stored as an empty string, so getString still returns a valid pointer for
    // this kind.
    var.setString(nullptr);
    ASSERT_NE(var.getString(), nullptr);
    EXPECT_STREQ(var.getString(), "");
}

TEST(DynamicVar, PointerKindBorrowsItsPointer) {
    // Stack memory: deleting it would be reported by the asan preset.
    char borrowed[4] = {'a', 'b', 'c', 'd'};
    {
        // The inner block ends the variable's life before the last check, so that check covers the
        // destructor as well as the setters.
        DYNAMIC_VAR var(zeq::DYNAMIC_POINTER, borrowed);
        EXPECT_EQ(var.getVoid(), borrowed);
        EXPECT_EQ(var.value, borrowed);
        // If a setter wrote through the pointer, these bytes would replace the letters with
        // digits. If it replaced the pointer, getVoid would no longer return the array's address.
        const uint32_t bits = 0x31323334;
        var.setVoid(&bits);
        var.setInt(7);
        var.setBool(true);
        var.setString("x");
        EXPECT_EQ(var.getVoid(), borrowed);
    }
    // The array has no terminating zero, so the string is built with an explicit length of 4.
    EXPECT_EQ(std::string(borrowed, 4), "abcd") << "the borrowed object is neither written nor freed";
}

// For these kinds the initial value is dropped and value stays null. Each setter then has to do
// nothing, and each getter has to answer false, zero or null without touching memory.
TEST(DynamicVar, KindsWithoutStorageAnswerNothing) {
    for (int k : {0, 11, -3, 1000}) {
        SCOPED_TRACE("kind " + std::to_string(k));
        const int initial = 99;
        DYNAMIC_VAR var(kind(k), &initial);
        EXPECT_EQ(var.value, nullptr);
        var.setBool(true);
        var.setChar('c');
        var.setShort(5);
        var.setInt(6);
        var.setFloat(7);
        var.setString("eight");
        var.setVoid(&initial);
        EXPECT_FALSE(var.getBool());
        EXPECT_EQ(var.getChar(), 0);
        EXPECT_EQ(var.getShort(), 0);
        EXPECT_EQ(var.getInt(), 0);
        EXPECT_EQ(var.getFloat(), 0);
        EXPECT_EQ(var.getString(), nullptr);
        EXPECT_EQ(var.getVoid(), nullptr);
    }
}

TEST(DynamicVar, NullInitialValueGivesEmptyStorage) {
    // The loop includes the one-byte kinds 1 and 2, where getInt asks for more bytes than are
    // stored and must still answer 0.
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE("kind " + std::to_string(k));
        DYNAMIC_VAR var(kind(k), nullptr);
        ASSERT_NE(var.getVoid(), nullptr);
        EXPECT_FALSE(var.getBool());
        EXPECT_EQ(var.getInt(), 0);
    }
    DYNAMIC_VAR text(zeq::DYNAMIC_STRING, nullptr);
    EXPECT_STREQ(text.getString(), "");
    // Kept out of the loop because this kind allocates nothing: a null pointer given is the null
    // pointer returned.
    DYNAMIC_VAR pointer(zeq::DYNAMIC_POINTER, nullptr);
    EXPECT_EQ(pointer.getVoid(), nullptr);
}

// setVoid on a kind whose storage is not four bytes must not write past it.
// The value is checked too, for builds without asan.
TEST(DynamicVar, SetVoidNeverWritesPastSmallStorage) {
    const uint32_t bits = 0xA1B2C3D4;
    const char oneByte = 'q';
    DYNAMIC_VAR boolVar(zeq::DYNAMIC_BOOL, &oneByte), charVar(zeq::DYNAMIC_CHAR, &oneByte);
    for (DYNAMIC_VAR* var : {&boolVar, &charVar}) {
        var->setVoid(&bits);
        const char stored = *static_cast<char*>(var->getVoid());
        // Either outcome is accepted, the call ignored or cut to the storage size. On a
        // little-endian machine the first byte of 0xA1B2C3D4 is 0xD4.
        EXPECT_TRUE(stored == 'q' || stored == static_cast<char>(0xD4));
    }
    const short twoBytes = 0x1234;
    DYNAMIC_VAR shortVar(zeq::DYNAMIC_SHORT, &twoBytes);
    shortVar.setVoid(&bits);
    // The same choice for two bytes: the old 0x1234, or 0xC3D4 from the low half of the source.
    EXPECT_TRUE(shortVar.getShort() == 0x1234 || shortVar.getShort() == static_cast<short>(0xC3D4));

    DYNAMIC_VAR text(zeq::DYNAMIC_STRING, "keep");
    text.setVoid(&bits);
    EXPECT_STREQ(text.getString(), "keep");
}

// Wider accessors on narrower storage (the accessors do not check the kind)
// must stay inside the storage as well.
TEST(DynamicVar, WideAccessorsOnNarrowStorageStayInside) {
    const char oneByte = 'q';
    const short twoBytes = 0x1234;
    auto byteVar = std::make_unique<DYNAMIC_VAR>(zeq::DYNAMIC_CHAR, &oneByte);
    auto shortVar = std::make_unique<DYNAMIC_VAR>(zeq::DYNAMIC_SHORT, &twoBytes);
    for (DYNAMIC_VAR* var : {byteVar.get(), shortVar.get()}) {
        // The values left by these calls are not checked, since an int or float does not fit here.
        // What counts is that no access leaves the one or two bytes.
        var->setInt(0x01020304);
        var->setFloat(1.5f);
        var->setShort(0x0506);
        (void)var->getInt();
        (void)var->getFloat();
    }
    // Narrower reads of wider storage see the value they stored.
    const int four = 0;
    // The opposite case: char and short fit inside the four bytes, so what they store has to read
    // back exactly through the same accessor.
    DYNAMIC_VAR intVar(zeq::DYNAMIC_INT, &four);
    intVar.setChar('k');
    EXPECT_EQ(intVar.getChar(), 'k');
    intVar.setShort(-2);
    EXPECT_EQ(intVar.getShort(), -2);
}

}  // namespace
