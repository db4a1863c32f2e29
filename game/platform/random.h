#pragma once

#include <cstdint>

// The game's one random generator, the 15-bit rule the game's rules assume:
// x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF. Every machine of a session computes the same.
class CRandom {
public:
  static constexpr int Max = 0x7FFF;

  void Seed(uint32_t seed) { state_ = seed; }
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return int((state_ >> 16) & 0x7FFF);
  }
  uint32_t State() const { return state_; }

private:
  uint32_t state_ = 1;
};

// The game's instance; seeded once at start-up.
CRandom& GameRandom();

// What only this machine shows or plays (sounds picked at random): the same rule with its own state,
// so that drawing from it never shifts the game's stream.
CRandom& PresentationRandom();
