#pragma once

class CParser;
class CSaveBlockNode;

// Anything given per estate, always in the order peasants, burghers, clergy, nobles: a province's
// privileges and loyalty, tax shares, the loyalty bonuses of improvements and modifiers.
class CFourEstates {
public:
  enum Estate { Peasants = 0, Burghers = 1, Clergy = 2, Nobles = 3 };
  static constexpr int Count = 4;

  CFourEstates() = default;
  CFourEstates(float peasants, float burghers, float clergy, float nobles)
      : values_{peasants, burghers, clergy, nobles} {}
  CFourEstates(const CFourEstates&) = default;
  CFourEstates& operator=(const CFourEstates&) = default;
  virtual ~CFourEstates() = default;

  // A new block (count 0) with all four values.
  virtual CSaveBlockNode* Write() const;
  // Reads the block after its "{": the four keys in any order, a missing key keeps its value. Answers
  // 0 at the "}" and at the end of input, -2 at another key (reported).
  virtual int Read(CParser& parser);

  // Every estate operation takes any index: one outside 0..3 reads 0 and changes nothing.
  float Get(int estate) const { return IsEstate(estate) ? values_[estate] : 0.0f; }
  void Set(int estate, float value) {
    if (IsEstate(estate)) values_[estate] = value;
  }
  float GetPeasants() const { return values_[Peasants]; }
  float GetBurghers() const { return values_[Burghers]; }
  float GetClergy() const { return values_[Clergy]; }
  float GetNobles() const { return values_[Nobles]; }

  // Adds to one estate, then clamps all four.
  void Add(int estate, float value);
  CFourEstates& operator+=(const CFourEstates& other);
  CFourEstates& operator*=(const CFourEstates& other);
  CFourEstates Multiply(const CFourEstates& other) const;
  CFourEstates Scaled(float factor) const;
  // Each value into 0..1; a value that is not a number becomes 0. In place: every province asks for its
  // estates clamped several times a day.
  void Clamp() {
    for (float& v : values_) v = v >= 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f;  // below 0, or not a number: 0
  }
  // To a sum of 1: left alone when the sum is already within 0.001 of it, four quarters when the sum
  // is within 0.001 of 0, otherwise each value divided by the sum.
  void Normalise();

private:
  static constexpr bool IsEstate(int estate) { return estate >= 0 && estate < Count; }

  float values_[Count] = {};
};
