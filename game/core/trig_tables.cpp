#include "core/trig_tables.h"

#include <cmath>

namespace {

// One degree as the game has always taken it: pi cut to 3.1415926535, a little under the true value.
constexpr double kDegree = 3.1415926535 / 180.0;
static_assert(kDegree == 0.017453292519444445);

std::array<float, kSineTableSize> g_sine{};
std::array<float, kArcsineTableSize> g_arcsine{};

int32_t Low16(long double value) {
  // 64 bits hold any sum of a 16-bit point turned and a 32-bit origin.
  const auto whole = static_cast<int64_t>(value);
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(whole) & 0xFFFFu));
}

}  // namespace

void BuildTrigTables() {
  // Extended precision, then stored as f32: every machine must turn points alike.
  for (int i = 0; i < kSineTableSize; ++i)
    g_sine[i] = static_cast<float>(std::sin(static_cast<long double>(i) * kDegree));
  for (int i = 0; i < kArcsineTableSize; ++i) {
    const long double sine = static_cast<long double>(i - kArcsineSteps) / kArcsineSteps;
    g_arcsine[i] = static_cast<float>(std::asin(sine) / kDegree);
  }
}

const std::array<float, kSineTableSize>& SineTable() { return g_sine; }
const std::array<float, kArcsineTableSize>& ArcsineTable() { return g_arcsine; }

void RotatePoint(int32_t& outX, int32_t& outY, int16_t x, int16_t y, int16_t angle, int32_t originX, int32_t originY) {
  int a = angle % 360;
  if (a < 0) a += 360;
  const long double s = g_sine[a];
  const long double c = g_sine[a + 90];
  const long double px = x;
  const long double py = y;
  outX = Low16(px * c - py * s + originX);
  outY = Low16(px * s + py * c + originY);
}
