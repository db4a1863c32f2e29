#pragma once

#include <cstdint>
#include <string>

class CParser;
class CSaveBlockNode;

// The seven kinds of troops. The order is the storage order of every composition and every combat table.
enum TroopType : int32_t {
  TroopHeavyCavalry = 0,
  TroopLightCavalry = 1,
  TroopMountedArchers = 2,
  TroopPikemen = 3,
  TroopHeavyInfantry = 4,
  TroopArchers = 5,
  TroopMilitia = 6,
};
inline constexpr int32_t TroopTypeCount = 7;

// The text of TTYPE_HEAVCAV ... TTYPE_MILITIA and of their _DESC keys; "" outside 0..6.
const char* TroopTypeName(int32_t type);
const char* TroopTypeDescription(int32_t type);
// The script keyword of a troop type (heavy_cav ... militia); 0 outside 0..6.
uint32_t TroopTypeKeyword(int32_t type);

// One number a troop type: the men of a division, a battle's losses, the base values of the combat
// table, an advance's factors. Holds men or factors alike; it does not know which. A plain value.
class CMilitaryComposition {
public:
  CMilitaryComposition() = default;
  // Every value 1 when ones is set, else 0.
  explicit CMilitaryComposition(bool ones);
  // Note the order: archers before heavy infantry before pikemen, stored by troop type.
  CMilitaryComposition(float heavyCavalry, float lightCavalry, float mountedArchers, float archers, float heavyInfantry,
                       float pikemen, float militia);
  CMilitaryComposition(const CMilitaryComposition&) = default;
  CMilitaryComposition& operator=(const CMilitaryComposition&) = default;
  virtual ~CMilitaryComposition() = default;

  // A new block (count 0) of key = value pairs in the order heavy_cav, light_cav, archer_cav, archers,
  // heavy_inf, pikemen, militia; a value of exactly 0 is left out.
  virtual CSaveBlockNode* Write() const;
  // Reads the block after its "{" up to its "}"; a type not named keeps its value. Answers 0 at the "}",
  // -1 at the end of input, -2 at a key it does not know (reported; that statement, a block value
  // included, is passed over and the rest of the block left to the caller).
  virtual int Read(CParser& parser);

  // The element operations expect a type 0..6.
  void Set(int32_t type, int32_t n) { values_[type] = float(n); }
  // Truncated toward zero (held within 32 bits; not a number reads 0).
  int32_t Get(int32_t type) const;
  float GetValue(int32_t type) const { return values_[type]; }
  void AddToType(int32_t type, float x) { values_[type] += x; }
  // May go below 0.
  void SubtractFromType(int32_t type, float x) { values_[type] -= x; }

  CMilitaryComposition& operator+=(const CMilitaryComposition& other);
  // Every value that is not >= 0 afterwards becomes 0.
  CMilitaryComposition& operator-=(const CMilitaryComposition& other);
  CMilitaryComposition& MultiplyBy(const CMilitaryComposition& other);
  CMilitaryComposition& MinWith(const CMilitaryComposition& other);
  CMilitaryComposition Scaled(float factor) const;
  // Scales this and answers a copy of the result.
  CMilitaryComposition operator*=(float factor);
  void Floor();
  // The seven values summed, then truncated: {0.6, 0.6, 0, 0, 0, 0, 0.9} is 2.
  int32_t Total() const;

  // Appends the types in order: compact, "name: 12" for each value above 0, joined by ", " on one line;
  // otherwise "name: 12\n" for every type.
  void Describe(std::string& out, bool compact) const;
  // Appends a line per type: as percent, "label name +10\% \n" for each value that is not exactly 1;
  // otherwise "name label +3\n" for each value that is not 0.
  void DescribeFactors(const char* label, std::string& out, bool asPercent) const;

private:
  float values_[TroopTypeCount] = {};
};
