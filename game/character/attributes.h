#pragma once

#include <cstdint>

#include "core/saveable.h"

class CParser;
class CSaveNode;

// The six attributes of a character, or the modifiers a trait adds to them. Copied by value.
class CAttributes final : public CSaveable {
public:
  static constexpr int Count = 6;
  enum Index : int { Martial = 0, Diplomacy, Intrigue, Stewardship, Health, Fertility };

  CAttributes() = default;
  CAttributes(int32_t martial, int32_t diplomacy, int32_t intrigue, int32_t stewardship, int32_t health,
              int32_t fertility)
      : values_{martial, diplomacy, intrigue, stewardship, health, fertility} {}
  CAttributes(const CAttributes&) = default;
  CAttributes& operator=(const CAttributes&) = default;
  ~CAttributes() = default;

  // attributes = { martial = 5 diplomacy = 4 ... fertility = 5 }: all six, in index order.
  CSaveNode* Write() const override;
  // Reads the block after its "{" up to its "}" (or the end of input): answers 0, or -2 at a key that is
  // no attribute (reported, the rest of the block left unread).
  int Read(CParser& parser);
  // "martial.diplomacy.intrigue.stewardship.fertility.health" (fertility before health, as the character
  // writer puts them); numbers missing at the end leave their values alone.
  void ParseText(const char* text);

  // 0 outside 0..5; Set ignores such an index.
  int32_t Get(int index) const { return index >= 0 && index < Count ? values_[index] : 0; }
  void Set(int index, int32_t value) {
    if (index >= 0 && index < Count) values_[index] = value;
  }
  int32_t GetMartial() const { return values_[Martial]; }
  int32_t GetDiplomacy() const { return values_[Diplomacy]; }
  int32_t GetIntrigue() const { return values_[Intrigue]; }
  int32_t GetStewardship() const { return values_[Stewardship]; }
  int32_t GetHealth() const { return values_[Health]; }
  int32_t GetFertility() const { return values_[Fertility]; }

  // Sums stop at the limits of 32 bits: values come from files.
  void AddMartial(int32_t amount) { Add(Martial, amount); }
  void AddDiplomacy(int32_t amount) { Add(Diplomacy, amount); }
  void AddIntrigue(int32_t amount) { Add(Intrigue, amount); }
  void AddStewardship(int32_t amount) { Add(Stewardship, amount); }
  void AddHealth(int32_t amount) { Add(Health, amount); }
  void AddFertility(int32_t amount) { Add(Fertility, amount); }
  void AddAll(const CAttributes& other);
  CAttributes Sum(const CAttributes& other) const;
  // Each value times the factor, truncated toward zero.
  void Scale(float factor);
  void ClampAtZero();

  // 0.5 x 2^(v / 10): 1.0 at 10, doubling every ten points.
  double GetMartialFactor() const;
  double GetDiplomacyFactor() const;
  double GetStewardshipFactor() const;
  // (diplomacy - 10) x 0.005, halved when above 0, at most 1.
  double GetLoyaltyFactor() const;

private:
  void Add(int index, int32_t amount);

  int32_t values_[Count] = {};
};

// The shown name of an attribute (text keys MARTIAL ... FERTILITY); null outside 0..5.
const char* AttributeName(int index);
