#pragma once

#include <cstddef>
#include <cstdint>

// The score triple as event payloads carry it: 4 bytes that carry nothing (always written as zeros),
// then gold, prestige and piety.
struct CPayloadScore {
  uint32_t unused = 0;
  float gold = 0;
  float prestige = 0;
  float piety = 0;

  constexpr CPayloadScore() = default;
  constexpr CPayloadScore(float g, float pr, float pi) : gold(g), prestige(pr), piety(pi) {}
};

static_assert(sizeof(CPayloadScore) == 16);
static_assert(offsetof(CPayloadScore, gold) == 4);
static_assert(offsetof(CPayloadScore, prestige) == 8);
static_assert(offsetof(CPayloadScore, piety) == 12);
