// Conversion constants, random draws, free fall, rotated extents, Base64.
// The random draws share the C library generator with the rest of the
// process on purpose: a host that seeds it with srand gets repeatable runs
// of the engine's particles as well as its own draws.
#include "core_zeq/utilities.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace util {

namespace {

// The float nearest 1/255 (0.003921569).
constexpr float kByteProp = 1.0f / 255.0f;
// Bits 0x42652EE0, deliberately one step below the float nearest 180/pi
// (0x42652EE1): the interface fixes this factor bit for bit, and "correcting"
// it would move converted angles by one ulp.
constexpr float kRadianToDegree = 57.2957763671875f;
// The float nearest pi/180 (0.017453292).
constexpr float kDegreeToRadian = 0.017453292f;

// One more than the largest value of rand(): dividing by it maps every draw
// into [0, 1), so both bounds of an integer range come out equally often.
constexpr double kRandSpan = static_cast<double>(RAND_MAX) + 1.0;
// getRandomFloat keeps only the last four decimal digits of a draw.
constexpr int kFloatSteps = 10000;
constexpr float kFloatStep = 0.0001f;
constexpr int kCharCodes = 256;

constexpr int kBase64Group = 4;
constexpr unsigned char kNotBase64 = 0xFF;

// Position in the RFC 4648 alphabet of every byte value, kNotBase64 for the
// bytes outside it ("=" and blanks included). Built once, on first use.
const std::array<unsigned char, kCharCodes>& base64Values() {
    static const std::array<unsigned char, kCharCodes> values = [] {
        static const char base64_chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::array<unsigned char, kCharCodes> table;
        table.fill(kNotBase64);
        for (unsigned char i = 0; base64_chars[i] != '\0'; ++i)
            table[static_cast<unsigned char>(base64_chars[i])] = i;
        return table;
    }();
    return values;
}

// Appends the bytes of `count` collected 6-bit values: three for a full
// group, count - 1 for a partial one. The bytes kept from a partial group
// never depend on the values it lacks.
void appendGroup(const unsigned char* sextets, int count, std::string& out) {
    const char bytes[kBase64Group - 1] = {
        static_cast<char>((sextets[0] << 2) | (sextets[1] >> 4)),
        static_cast<char>(((sextets[1] & 0x0F) << 4) | (sextets[2] >> 2)),
        static_cast<char>(((sextets[2] & 0x03) << 6) | sextets[3]),
    };
    out.append(bytes, count - 1);
}

}  // namespace

float getByteProp() { return kByteProp; }

float radianToDegree(float radians) { return radians * kRadianToDegree; }

float degreeToRadian(float degrees) { return degrees * kDegreeToRadian; }

unsigned FloatToDWORD(float& value) {
    static_assert(sizeof(unsigned) == sizeof(float), "a float must fit one unsigned exactly");
    unsigned bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void setRandomSeed() {
    static bool ST_Semente = false;
    if (ST_Semente) return;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    ST_Semente = true;
}

int getRandomInt(int min, int max) {
    const double fraction = std::rand() / kRandSpan;
    // In double, so that the width of the full int range does not overflow.
    const double width = static_cast<double>(max) - min + 1;
    return static_cast<int>(min + std::floor(fraction * width));
}

char getRandomChar(char min, char max) {
    return static_cast<char>(getRandomInt(static_cast<unsigned char>(min), static_cast<unsigned char>(max)));
}

float getRandomFloat(float min, float max) {
    if (min >= max) return min;
    const int step = std::rand() % kFloatSteps;
    return min + (max - min) * (static_cast<float>(step) * kFloatStep);
}

float getHeightMaxWithInitialSpeed(float gravity, float speed) { return speed * speed / (2 * gravity); }

float getHeightWithTime(float gravity, float time) { return (gravity * 0.5f) * (time * time); }

float getTimeWithMaxHeight(float gravity, float height) { return std::sqrt((height + height) / gravity); }

float getSpeedWithTimeFall(float gravity, float time) { return gravity * time; }

float getSpeedWithHeight(float gravity, float height) { return std::sqrt((gravity + gravity) * height); }

void getAABB(const float* halfSize, float angle, float* outWidth, float* outHeight) {
    const float w = halfSize[0];
    const float h = halfSize[1];
    // Most 2D objects are never rotated; skip the trigonometry for them.
    // cos(0) and sin(0) are exactly 1 and 0, so the results are the same.
    const float c = angle == 0 ? 1.0f : std::cos(angle);
    const float s = angle == 0 ? 0.0f : std::sin(angle);
    *outWidth = 2 * std::max(std::fabs(w * c - h * s), std::fabs(w * c + h * s));
    *outHeight = 2 * std::max(std::fabs(w * s - h * c), std::fabs(w * s + h * c));
}

void base_64_decode(const std::string& in, std::string& out) {
    const std::array<unsigned char, kCharCodes>& values = base64Values();
    unsigned char group[kBase64Group] = {};
    int collected = 0;
    for (const char ch : in) {
        const unsigned char value = values[static_cast<unsigned char>(ch)];
        if (value == kNotBase64) break;
        group[collected++] = value;
        if (collected == kBase64Group) {
            appendGroup(group, collected, out);
            collected = 0;
        }
    }
    if (collected > 1) appendGroup(group, collected, out);
}

}  // namespace util

// Through unsigned char: the C library's classes are undefined for the
// negative values a plain char takes above 127.
bool my_isalpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool my_isupper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
