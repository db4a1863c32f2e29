#pragma once

#include <cstddef>
#include <cstdint>

#include "core/score_triple.h"

// The score triple as event payloads carry it: 4 bytes that carry nothing (always written as zeros),
// then gold, prestige and piety.
struct CPayloadScore {
  uint32_t unused = 0;
  float gold = 0;
  float prestige = 0;
  float piety = 0;

  constexpr CPayloadScore() = default;
  constexpr CPayloadScore(float g, float pr, float pi) : gold(g), prestige(pr), piety(pi) {}
  explicit CPayloadScore(const CScoreTriple& score)
      : gold(score.GetGold()), prestige(score.GetPrestige()), piety(score.GetPiety()) {}

  CScoreTriple ToTriple() const { return {gold, prestige, piety}; }
};

static_assert(sizeof(CPayloadScore) == 16);
static_assert(offsetof(CPayloadScore, gold) == 4);
static_assert(offsetof(CPayloadScore, prestige) == 8);
static_assert(offsetof(CPayloadScore, piety) == 12);
