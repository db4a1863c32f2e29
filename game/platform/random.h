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
  // n draws as one step: the state after them is state * mul + add.
  struct CJump {
    uint32_t mul = 1u, add = 0u;
    constexpr uint32_t From(uint32_t state) const { return state * mul + add; }
  };
  // Put together from the steps of 1, 2, 4, ... draws.
  static constexpr CJump JumpOf(uint32_t n) {
    CJump jump, power{214013u, 2531011u};
    for (; n != 0; n >>= 1) {
      if (n & 1u) jump = {jump.mul * power.mul, jump.add * power.mul + power.add};
      power = {power.mul * power.mul, power.add * (power.mul + 1u)};
    }
    return jump;
  }
  static constexpr uint32_t StateAfter(uint32_t state, uint32_t n) { return JumpOf(n).From(state); }
  void Skip(uint32_t n) { state_ = StateAfter(state_, n); }

private:
  uint32_t state_ = 1;
};

// The game's instance; seeded once at start-up.
extern CRandom g_gameRandom;
inline CRandom& GameRandom() { return g_gameRandom; }

// What only this machine shows or plays (sounds picked at random): the same rule with its own state,
// so that drawing from it never shifts the game's stream.
extern CRandom g_presentationRandom;
inline CRandom& PresentationRandom() { return g_presentationRandom; }
