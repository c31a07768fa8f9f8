/*
 * Keeps one value of a kind chosen at construction behind an untyped pointer. The kind maps to a
 * storage class, and the constructor, the destructor and the accessors all go by that class. So
 * `type` must stay as constructed: the destructor picks its delete from it. Numeric accessors copy
 * raw bytes and convert nothing, so an int 1 read by getFloat() is not 1.0f.
 */
#include "core_zeq/dynamic-var.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

namespace zeq {

DYNAMIC_VAR::STORAGE DYNAMIC_VAR::storageOf(DYNAMIC_TYPE type) {
    switch (type) {
        case DYNAMIC_BOOL:
        case DYNAMIC_CHAR: return STORAGE_BYTE;
        case DYNAMIC_INT:
        case DYNAMIC_FLOAT:
        case DYNAMIC_UNSIGNED_INT:
        case DYNAMIC_COLOR:
        case DYNAMIC_USER_WORD: return STORAGE_WORD;
        case DYNAMIC_STRING: return STORAGE_TEXT;
        case DYNAMIC_SHORT: return STORAGE_SHORT;
        case DYNAMIC_POINTER: return STORAGE_EXTERNAL;
    }
    // Reached by a number outside the enum: `value` stays null, reads give zero and writes do
    // nothing.
    return STORAGE_NONE;
}

DYNAMIC_VAR::DYNAMIC_VAR(DYNAMIC_TYPE type_, const void* initial) : type(type_), value(nullptr) {
    switch (storageOf(type)) {
        case STORAGE_BYTE: value = new uint8_t(initial ? *static_cast<const uint8_t*>(initial) : 0); break;
        case STORAGE_SHORT: {
            auto* storage = new uint16_t(0);
            if (initial) std::memcpy(storage, initial, sizeof(*storage));
            value = storage;
            break;
        }
        case STORAGE_WORD: {
            auto* storage = new uint32_t(0);
            // Copying bytes keeps the bit pattern whatever the word kind: 1.0f is held as
            // 0x3F800000.
            if (initial) std::memcpy(storage, initial, sizeof(*storage));
            value = storage;
            break;
        }
        case STORAGE_TEXT: value = new std::string(initial ? static_cast<const char*>(initial) : ""); break;
        // The const is cast away only to fit the field; no setter here writes through this
        // pointer.
        case STORAGE_EXTERNAL: value = const_cast<void*>(initial); break;
        case STORAGE_NONE: break;
    }
}

DYNAMIC_VAR::~DYNAMIC_VAR() {
    switch (storageOf(type)) {
        case STORAGE_BYTE: delete static_cast<uint8_t*>(value); break;
        case STORAGE_SHORT: delete static_cast<uint16_t*>(value); break;
        case STORAGE_WORD: delete static_cast<uint32_t*>(value); break;
        case STORAGE_TEXT: delete static_cast<std::string*>(value); break;
        case STORAGE_EXTERNAL:
        case STORAGE_NONE: break;
    }
}

// The accessors do not check the kind; they only refuse to go past the
// storage that exists, so a mismatched accessor reads or writes a prefix.
size_t DYNAMIC_VAR::numericCapacity() const {
    if (value == nullptr) return 0;
    switch (storageOf(type)) {
        case STORAGE_BYTE: return 1;
        case STORAGE_SHORT: return 2;
        case STORAGE_WORD: return 4;
        // Text and external pointers count as zero bytes, so a numeric write cannot overwrite the
        // std::string object or the caller's memory.
        default: return 0;
    }
}

template <typename T>
void DYNAMIC_VAR::write(T v) {
    const size_t capacity = numericCapacity();
    // A value narrower than the storage leaves the remaining bytes alone: on a little-endian
    // machine, setBool(true) on an int holding 256 makes it 257.
    if (capacity > 0) std::memcpy(value, &v, std::min(sizeof(T), capacity));
}

template <typename T>
T DYNAMIC_VAR::read() const {
    // Zeroed first, so bytes beyond a smaller storage read as zero.
    T v{};
    const size_t capacity = numericCapacity();
    if (capacity > 0) std::memcpy(&v, value, std::min(sizeof(T), capacity));
    return v;
}

void DYNAMIC_VAR::setBool(bool v) { write<uint8_t>(v ? 1 : 0); }
bool DYNAMIC_VAR::getBool() const { return read<uint8_t>() != 0; }
void DYNAMIC_VAR::setChar(char v) { write(v); }
char DYNAMIC_VAR::getChar() const { return read<char>(); }
void DYNAMIC_VAR::setShort(short v) { write(v); }
short DYNAMIC_VAR::getShort() const { return read<short>(); }
void DYNAMIC_VAR::setInt(int v) { write(v); }
int DYNAMIC_VAR::getInt() const { return read<int>(); }
void DYNAMIC_VAR::setFloat(float v) { write(v); }
float DYNAMIC_VAR::getFloat() const { return read<float>(); }

void DYNAMIC_VAR::setString(const char* v) {
    if (storageOf(type) != STORAGE_TEXT || value == nullptr) return;
    *static_cast<std::string*>(value) = v ? v : "";
}

// The pointer lasts only until the next setString() or the variable's destruction.
const char* DYNAMIC_VAR::getString() const {
    if (storageOf(type) != STORAGE_TEXT || value == nullptr) return nullptr;
    return static_cast<const std::string*>(value)->c_str();
}

void DYNAMIC_VAR::setVoid(const void* p) {
    if (p == nullptr || storageOf(type) != STORAGE_WORD || value == nullptr) return;
    std::memcpy(value, p, sizeof(uint32_t));
}

// For text this is the address of the std::string object, not of its characters.
void* DYNAMIC_VAR::getVoid() const { return value; }

}  // namespace zeq
