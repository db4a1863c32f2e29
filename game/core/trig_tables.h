#pragma once

#include <array>
#include <cstdint>

// Sines of whole degrees 0 to 449: the cosine of d degrees is entry d + 90.
inline constexpr int kSineTableSize = 450;
// Arcsines in degrees of the sines -1 to 1 in steps of 1 / kArcsineSteps: entry i belongs to the sine
// (i - kArcsineSteps) / kArcsineSteps.
inline constexpr int kArcsineSteps = 1000;
inline constexpr int kArcsineTableSize = 2 * kArcsineSteps + 1;

// Fills both tables; called once at start-up.
void BuildTrigTables();

const std::array<float, kSineTableSize>& SineTable();
const std::array<float, kArcsineTableSize>& ArcsineTable();

// (x, y) turned by whole degrees (clockwise on the screen, y growing downwards) and moved by the
// origin. Each result is truncated toward zero and keeps only its low 16 bits, sign-extended.
void RotatePoint(int32_t& outX, int32_t& outY, int16_t x, int16_t y, int16_t angle, int32_t originX, int32_t originY);
