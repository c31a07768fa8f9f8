// Named, typed values that scripts attach to drawables and to the device.
// The kinds differ only in the size of their storage; accessors do not check
// the kind.
#pragma once

#include <cstddef>
#include <string>

namespace zeq {

enum DYNAMIC_TYPE : int {
    DYNAMIC_BOOL = 1,
    DYNAMIC_CHAR = 2,
    DYNAMIC_INT = 3,
    DYNAMIC_FLOAT = 4,
    DYNAMIC_STRING = 5,
    DYNAMIC_SHORT = 6,
    DYNAMIC_UNSIGNED_INT = 7,
    DYNAMIC_COLOR = 8,
    DYNAMIC_USER_WORD = 9,
    DYNAMIC_POINTER = 10,
};

class DYNAMIC_VAR {
public:
    DYNAMIC_TYPE type;
    void* value;

    // Copies the initial value (1, 2 or 4 bytes, or text); a null `initial`
    // leaves the storage zero. Kind 10 keeps `initial` itself, not owned.
    DYNAMIC_VAR(DYNAMIC_TYPE type, const void* initial);
    virtual ~DYNAMIC_VAR();
    DYNAMIC_VAR(const DYNAMIC_VAR&) = delete;
    DYNAMIC_VAR& operator=(const DYNAMIC_VAR&) = delete;

    void setBool(bool v);
    bool getBool() const;
    void setChar(char v);
    char getChar() const;
    void setShort(short v);
    short getShort() const;
    void setInt(int v);
    int getInt() const;
    void setFloat(float v);
    float getFloat() const;
    void setString(const char* v);
    const char* getString() const;
    // Copies four bytes from p, only into four-byte storage.
    void setVoid(const void* p);
    void* getVoid() const;

private:
    enum STORAGE { STORAGE_NONE, STORAGE_BYTE, STORAGE_SHORT, STORAGE_WORD, STORAGE_TEXT, STORAGE_EXTERNAL };
    static STORAGE storageOf(DYNAMIC_TYPE type);
    size_t numericCapacity() const;
    template <typename T>
    void write(T v);
    template <typename T>
    T read() const;
};

}  // namespace zeq
