// Small helpers called from all over the engine and by hosts: conversion
// constants, random draws from the C library generator, free-fall formulas,
// the screen-aligned extent of a rotated rectangle, a Base64 decoder, and two
// character-class wrappers. Nothing here logs or reports errors; only the
// decoder allocates. Depends on the C and C++ standard libraries only.
#pragma once

#include <string>

namespace util {

// The float nearest 1/255: a byte times this is 0.0 to 1.0.
float getByteProp();
float radianToDegree(float radians);
float degreeToRadian(float degrees);
// The 32 bits of the float read as an unsigned integer, no conversion.
unsigned FloatToDWORD(float& value);

// Seeds rand() from the clock on the first call of the process only; later
// calls leave the sequence alone. The draws below never seed by themselves.
void setRandomSeed();
// Uniform from min to max inclusive; one draw of rand() each.
int getRandomInt(int min, int max);
// As getRandomInt over the two bounds taken as unsigned codes 0 to 255.
char getRandomChar(char min, char max);
// min when min >= max, without drawing; otherwise min plus (max - min) times
// one of the 10000 fractions 0, 0.0001, ..., 0.9999, from one draw.
float getRandomFloat(float min, float max);

// Free fall from rest or a throw straight up, under a constant gravity, in
// any consistent units. No argument checks: IEEE gives inf or NaN.
float getHeightMaxWithInitialSpeed(float gravity, float speed);
float getHeightWithTime(float gravity, float time);
float getTimeWithMaxHeight(float gravity, float height);
float getSpeedWithTimeFall(float gravity, float time);
float getSpeedWithHeight(float gravity, float height);

// Full width and height of the axis-aligned box around a rectangle of half
// size halfSize[0] x halfSize[1], centred on its origin and turned by angle
// radians.
void getAABB(const float* halfSize, float angle, float* outWidth, float* outHeight);

// Appends the bytes of standard Base64 text to out (never cleared). Decoding
// stops at the end, at the first "=" or at the first character outside the
// alphabet (blanks included); a trailing group of n < 4 characters gives
// n - 1 bytes.
void base_64_decode(const std::string& in, std::string& out);

}  // namespace util

bool my_isalpha(char c);
bool my_isupper(char c);
