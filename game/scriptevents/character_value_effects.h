#pragma once

#include <cstdint>
#include <string>

#include "scriptevents/effect_list.h"

class CCharacter;
class CCountry;

// The effects that change a number of a character or of his realm: each posts one change to the
// character receiver {2, 10} (relation executes its order at once) and describes itself with one text.
// The value is a change, which the receivers add.

// value and for: the target's number, else the context character's.
class CCharacterTargetValueEffect : public CTargetValueEffect {
public:
  CCharacterTargetValueEffect(uint32_t eventType, const char* key) : eventType_(eventType), key_(key) {}
  void Execute(const CEvaluationContext& context) override;
  void Describe(std::string& text, const CEvaluationContext& context) override;

protected:
  // The target when one is given, else the context's character; null for nobody.
  CCharacter* Concerned(const CEvaluationContext& context) const;

  uint32_t eventType_;
  const char* key_;
};

class CMartialEffect : public CCharacterTargetValueEffect {
public:
  CMartialEffect();
};
class CHealthEffect : public CCharacterTargetValueEffect {
public:
  CHealthEffect();
};
class CLoyaltyEffect : public CCharacterTargetValueEffect {
public:
  CLoyaltyEffect();
};
// Posted as type 435, which has no name of its own.
class CBadboyEffect : public CCharacterTargetValueEffect {
public:
  CBadboyEffect();
};
// Posted for the character, described with his country's name.
class CStabilityEffect : public CCharacterTargetValueEffect {
public:
  CStabilityEffect();
  void Describe(std::string& text, const CEvaluationContext& context) override;
};
// The relation between the context character's realm and the target's (for is required), executed at
// once; described with the target's country, or without for, the context character's own.
class CRelationEffect : public CCharacterTargetValueEffect {
public:
  CRelationEffect();
  void Execute(const CEvaluationContext& context) override;
  void Describe(std::string& text, const CEvaluationContext& context) override;
};

// value only: the context character's number.
class CCharacterOwnValueEffect : public CValueEffect {
public:
  CCharacterOwnValueEffect(uint32_t eventType, const char* key) : eventType_(eventType), key_(key) {}
  void Execute(const CEvaluationContext& context) override;
  void Describe(std::string& text, const CEvaluationContext& context) override;

protected:
  uint32_t eventType_;
  const char* key_;
};

class CDiplomacyEffect : public CCharacterOwnValueEffect {
public:
  CDiplomacyEffect();
};
class CIntrigueEffect : public CCharacterOwnValueEffect {
public:
  CIntrigueEffect();
};
class CStewardshipEffect : public CCharacterOwnValueEffect {
public:
  CStewardshipEffect();
};
class CFertilityEffect : public CCharacterOwnValueEffect {
public:
  CFertilityEffect();
};

// value, or scale = <number>: the realm ruler's yearly change (at least 1) times the scale. The figure is
// worked out from the value read and the context's realm each time the effect is executed or described
// (the realm's income takes a walk over the provinces, which only the action chosen needs), so no realm's
// figure stays behind for another. The character concerned is the context's (or, for the province
// classes, the ruler of the province's owner).
class CScaledValueEffect : public CValueEffect {
public:
  CScaledValueEffect(uint32_t eventType, const char* key) : eventType_(eventType), key_(key) {}
  int ReadField(CParser& parser) override;
  void Execute(const CEvaluationContext& context) override;
  void Describe(std::string& text, const CEvaluationContext& context) override;
  // The change for the context.
  virtual float ValueFor(const CEvaluationContext& context) const;

  float GetScale() const { return scale_; }
  bool IsScaled() const { return scaled_ != 0; }

protected:
  virtual CCharacter* Concerned(const CEvaluationContext& context) const;
  // The realm whose ruler's change or income scales the value.
  virtual CCountry* Realm(const CEvaluationContext& context) const;
  // The value scaled for the realm, which has a ruler; only called when scaled.
  virtual float Scaled(CCountry&) const { return value_; }

  uint8_t scaled_ = 0;
  float scale_ = 1.0f;
  uint32_t eventType_;
  const char* key_;
};

class CPietyEffect : public CScaledValueEffect {
public:
  CPietyEffect();
  // Above 0 EE_CHAR_PIETY with the value, else EE_CHAR_PIETY_LOSE with its negation.
  void Describe(std::string& text, const CEvaluationContext& context) override;

protected:
  float Scaled(CCountry& realm) const override;
};
class CPrestigeEffect : public CScaledValueEffect {
public:
  CPrestigeEffect();

protected:
  float Scaled(CCountry& realm) const override;
};
// value = <number>, last_month or last_year; scale = <number> counts years of the realm's income.
class CGoldEffect : public CScaledValueEffect {
public:
  CGoldEffect();
  int ReadField(CParser& parser) override;
  float ValueFor(const CEvaluationContext& context) const override;
  uint32_t GetMode() const { return mode_; }

private:
  uint32_t mode_;
};

// The province classes: the ruler of the owner of the context's province.
class CRulerPietyEffect : public CPietyEffect {
protected:
  CCharacter* Concerned(const CEvaluationContext& context) const override;
  CCountry* Realm(const CEvaluationContext& context) const override;
};
class CRulerPrestigeEffect : public CPrestigeEffect {
protected:
  CCharacter* Concerned(const CEvaluationContext& context) const override;
  CCountry* Realm(const CEvaluationContext& context) const override;
};
// scale counts months of the owner's income.
class CRulerGoldEffect : public CScaledValueEffect {
public:
  CRulerGoldEffect();

protected:
  CCharacter* Concerned(const CEvaluationContext& context) const override;
  CCountry* Realm(const CEvaluationContext& context) const override;
  float Scaled(CCountry& realm) const override;
};

// The realm's income of a month: scutage, crown duty, census tax and tolls, added in that order in float.
float MonthlyIncome(CCountry& country);

// The sixteen keywords, in the character and province scopes.
void RegisterCharacterValueEffects();
