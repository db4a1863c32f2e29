#pragma once

#include <cstdint>
#include <string>

#include "map/modifier.h"

class CParser;

// One kind of lasting state a province can be in (looted, heretic, a plague or an immunity to it, a
// disease, poverty or wealth, revolt) and the modifier it adds while it holds. Types 0..14; 15 is none.
class CProvinceEffect {
public:
  CProvinceEffect() = default;
  virtual ~CProvinceEffect() = default;

  // Definitions are never saved.
  virtual CSaveBlockNode* Write() const { return nullptr; }
  // The statements after the block's "{" up to and including its "}": "effects" opens the modifier.
  // Answers 0, or -1 at the end of input.
  virtual int Read(CParser& parser);

  int32_t GetType() const { return type_; }
  void SetType(int32_t type) { type_ = type; }
  // The texts of PE_<NAME> and PEX_<NAME>.
  const char* GetName() const;
  const char* GetExplanation() const;
  const CModifier& GetModifier() const { return effects_; }
  std::string GetModifierText() const { return effects_.GetTooltipText(); }

private:
  int32_t type_ = 0;
  CModifier effects_;
};

// Makes the 15 definitions and reads db\ProvinceEffects.txt into them; an unknown keyword at the top
// level ends the file, and the definitions not yet read keep the default modifier.
void LoadProvinceEffects();
void UnloadProvinceEffects();
// The definition of a type 0..14; null for any other and while none are loaded.
const CProvinceEffect* GetProvinceEffect(int32_t type);
// The type of an effect keyword token; 15 for any other token.
int32_t ProvinceEffectFromToken(uint32_t tokenId);
// The keyword token of a type 0..14; 0 for any other.
uint32_t ProvinceEffectToToken(int32_t type);

// Fills the start-up slots of the effects.
void FillProvinceEffectSlots();
