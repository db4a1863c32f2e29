/*
 * Turns script keywords such as martial, piety or gold into effects that change a number of a
 * character or realm and can put that change into words. Reading fills the fields of an effect;
 * after that Execute and Describe each take an evaluation context, find the character concerned,
 * work out the value and then send an event or append text. No result is kept between calls, so
 * one effect can serve many contexts. When no character can be found, there is neither event nor
 * text.
 */
#include "scriptevents/character_value_effects.h"

#include <memory>

#include "character/character.h"
#include "character/character_hooks.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "country/country.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "map/province.h"
#include "scriptevents/evaluation_context.h"

namespace {

// The relation between two realms (256), run at once on the country of the first.
struct CExecRelationPayload {
  CEventHeader header;
  float change;
  uint32_t fromCountry;
  uint32_t toCountry;
};

// The three fields of four bytes lie end to end at 20, 24 and 28 and fill the 32 bytes, so a field
// added to the payload needs its own offset here and a larger size.
class CExecRelationEvent
    : public CWireEvent<CExecRelationPayload, _CQZEVT_EXEC_RELATION_, 32, ArgAt<&CExecRelationPayload::change, 20>,
                        ArgAt<&CExecRelationPayload::fromCountry, 24>, ArgAt<&CExecRelationPayload::toCountry, 28>> {
public:
  using CWireEvent::CWireEvent;
};

constexpr uint32_t BadboyEventType = 435;

// Sends the change as an event carrying the character's id, so the character is not altered here.
// It takes a reference, so callers test for null first.
void Post(uint32_t type, float value, const CCharacter& character) {
  SendEvent(std::make_unique<CCharacterValueEvent>(type, CharacterReceiverId, value, character.GetId()));
}

// Appends to the text and leaves what is already there. The pattern found under the key gets the
// name first and the value second, so each text used here must expect them in that order.
void DescribeValue(std::string& text, const char* key, const std::string& name, float value) {
  text += FormatPattern(TextDatabase().GetText(key), {name, double(value)});
}

// Null when the context has no province, the province no owner or the owner no ruler; the province
// effects then do nothing.
CCharacter* RulerOfOwner(const CEvaluationContext& context) {
  const CProvince* province = context.GetProvince();
  const CCountry* owner = province ? province->GetOwner() : nullptr;
  return owner ? owner->GetRuler() : nullptr;
}

CCountry* OwnerOf(const CEvaluationContext& context) {
  const CProvince* province = context.GetProvince();
  return province ? province->GetOwner() : nullptr;
}

// The ruler's change over a year, at least 1.
float YearlyChange(const std::function<float(const CCharacter&)>& monthly, const CCharacter& ruler) {
  // An unset hook counts as a monthly change of 0. A change of 0.5 gives 6 for the year, while
  // 0.05 gives 0.6 and is raised to 1, as is any loss.
  const float y = (monthly ? monthly(ruler) : 0.0f) * 12.0f;
  return y < 1.0f ? 1.0f : y;
}

}  // namespace

// Each sum is stored as a float before the next is added, so the order can affect the last digits:
// 16777216 + 1 + 1 stays 16777216, while adding the two ones first would give 16777218.
float MonthlyIncome(CCountry& country) {
  float income = country.GetScutage();
  income = income + country.GetCrownDuty();
  income = income + country.GetCensusTax();
  income = income + country.GetTolls();
  return income;
}

CCharacter* CCharacterTargetValueEffect::Concerned(const CEvaluationContext& context) const {
  // A target of 0 means that none was given. A given target that resolves to nobody does not fall
  // back to the context's character, so the effect is then left out instead of hitting someone
  // else.
  if (target_ == 0) return context.GetCharacter();
  return CCharacter::FromObjectId(ResolveEffectTarget(context, target_));
}

void CCharacterTargetValueEffect::Execute(const CEvaluationContext& context) {
  if (const CCharacter* character = Concerned(context)) Post(eventType_, value_, *character);
}

void CCharacterTargetValueEffect::Describe(std::string& text, const CEvaluationContext& context) {
  if (const CCharacter* character = Concerned(context))
    DescribeValue(text, key_, character->FormatDisplayName(), value_);
}

CMartialEffect::CMartialEffect() : CCharacterTargetValueEffect(_CQZEVT_MARTIAL_, "EE_CHAR_MARTIAL") {}
CHealthEffect::CHealthEffect() : CCharacterTargetValueEffect(_CQZEVT_HEALTH_, "EE_CHAR_HEALTH") {}
CLoyaltyEffect::CLoyaltyEffect() : CCharacterTargetValueEffect(_CQZEVT_LOYALTY_, "EE_CHAR_LOYALTY") {}
CBadboyEffect::CBadboyEffect() : CCharacterTargetValueEffect(BadboyEventType, "EE_CHAR_BADBOY") {}
CStabilityEffect::CStabilityEffect() : CCharacterTargetValueEffect(_CQZEVT_INCREASE_STABILITY_, "EE_CHAR_STABILITY") {}
CRelationEffect::CRelationEffect() : CCharacterTargetValueEffect(_CQZEVT_EXEC_RELATION_, "EE_CHAR_RELATION") {}

// Needs a country as well as a character: for a character without one no text is written, though
// the inherited Execute still posts the change.
void CStabilityEffect::Describe(std::string& text, const CEvaluationContext& context) {
  const CCharacter* character = Concerned(context);
  if (const CCountry* country = character ? character->GetCountry() : nullptr)
    DescribeValue(text, key_, country->GetName(), value_);
}

void CRelationEffect::Execute(const CEvaluationContext& context) {
  // Without this test Concerned would return the context's own character, and the relation would
  // run from a realm to itself.
  if (target_ == 0) return;
  const CCharacter* self = context.GetCharacter();
  const CCharacter* other = Concerned(context);
  const CCountry* from = self ? self->GetCountry() : nullptr;
  const CCountry* to = other ? other->GetCountry() : nullptr;
  if (!from || !to) return;
  // The first argument is the object id of the country that receives the event, while the payload
  // names both realms by country id; the two kinds of id are not interchangeable.
  ExecuteEventNow(
      std::make_unique<CExecRelationEvent>(from->GetId(), value_, from->GetCountryId(), to->GetCountryId()));
}

void CRelationEffect::Describe(std::string& text, const CEvaluationContext& context) {
  const CCharacter* character = Concerned(context);
  if (const CCountry* country = character ? character->GetCountry() : nullptr)
    DescribeValue(text, key_, country->GetName(), value_);
}

void CCharacterOwnValueEffect::Execute(const CEvaluationContext& context) {
  if (const CCharacter* character = context.GetCharacter()) Post(eventType_, value_, *character);
}

void CCharacterOwnValueEffect::Describe(std::string& text, const CEvaluationContext& context) {
  if (const CCharacter* character = context.GetCharacter())
    DescribeValue(text, key_, character->FormatDisplayName(), value_);
}

CDiplomacyEffect::CDiplomacyEffect() : CCharacterOwnValueEffect(_CQZEVT_DIPLOMACY_, "EE_CHAR_DIPLOMACY") {}
CIntrigueEffect::CIntrigueEffect() : CCharacterOwnValueEffect(_CQZEVT_INTRIGUE_, "EE_CHAR_INTRIGUE") {}
CStewardshipEffect::CStewardshipEffect() : CCharacterOwnValueEffect(_CQZEVT_STEWARDSHIP_, "EE_CHAR_STEWARDSHIP") {}
CFertilityEffect::CFertilityEffect() : CCharacterOwnValueEffect(_CQZEVT_FERTILITY_, "EE_CHAR_FERTILITY") {}

int CScaledValueEffect::ReadField(CParser& parser) {
  // Scale and value go to separate fields, so they may come in either order, and a value given
  // beside a scale remains as the fallback in ValueFor.
  if (parser.lhs.id == KW_SCALE) {
    scale_ = float(StringToDouble(parser.rhs.text));
    scaled_ = 1;
    return 0;
  }
  return CValueEffect::ReadField(parser);
}

CCharacter* CScaledValueEffect::Concerned(const CEvaluationContext& context) const { return context.GetCharacter(); }
CCountry* CScaledValueEffect::Realm(const CEvaluationContext& context) const { return context.GetCountry(); }

float CScaledValueEffect::ValueFor(const CEvaluationContext& context) const {
  CCountry* realm = Realm(context);
  // The ruler is tested here because the piety and prestige versions of Scaled dereference him
  // unchecked. Without a realm, a ruler or a scale the plain value is used.
  return realm && scaled_ && realm->GetRuler() ? Scaled(*realm) : value_;
}

// Execute and Describe both go through Concerned and ValueFor, so a subclass that overrides those
// changes the event and the text together.
void CScaledValueEffect::Execute(const CEvaluationContext& context) {
  if (const CCharacter* character = Concerned(context)) Post(eventType_, ValueFor(context), *character);
}

void CScaledValueEffect::Describe(std::string& text, const CEvaluationContext& context) {
  if (const CCharacter* character = Concerned(context))
    DescribeValue(text, key_, character->FormatDisplayName(), ValueFor(context));
}

CPietyEffect::CPietyEffect() : CScaledValueEffect(_CQZEVT_PIETY_, "EE_CHAR_PIETY") {}

// The minimum of 1 applies before the scale, so the result can still be small or negative: a
// monthly 0.05 with scale -1 gives 1 * -1 = -1, which Describe words as a loss of 1.
float CPietyEffect::Scaled(CCountry& realm) const {
  return YearlyChange(CharacterHooks().monthlyPietyChange, *realm.GetRuler()) * scale_;
}

void CPietyEffect::Describe(std::string& text, const CEvaluationContext& context) {
  const CCharacter* character = Concerned(context);
  if (!character) return;
  const float value = ValueFor(context);
  if (value > 0.0f)
    DescribeValue(text, "EE_CHAR_PIETY", character->FormatDisplayName(), value);
  else  // 0 - value, so that 0 is never written as -0
    DescribeValue(text, "EE_CHAR_PIETY_LOSE", character->FormatDisplayName(), 0.0f - value);
}

CPrestigeEffect::CPrestigeEffect() : CScaledValueEffect(_CQZEVT_PRESTIGE_, "EE_CHAR_PRESTIGE") {}

float CPrestigeEffect::Scaled(CCountry& realm) const {
  return YearlyChange(CharacterHooks().monthlyPrestigeChange, *realm.GetRuler()) * scale_;
}

// TOKEN_NUMBER stands for a plain value and holds until ReadField meets last_month, last_year or a
// scale.
CGoldEffect::CGoldEffect() : CScaledValueEffect(_CQZEVT_GOLD_, "EE_CHAR_GOLD"), mode_(TOKEN_NUMBER) {}

int CGoldEffect::ReadField(CParser& parser) {
  if (parser.lhs.id == KW_VALUE && (parser.rhs.id == KW_LAST_MONTH || parser.rhs.id == KW_LAST_YEAR)) {
    mode_ = parser.rhs.id;
    return 0;
  }
  // Caught before the base class sees it, so scaled_ stays 0 for this effect and IsScaled does not
  // report the scale; mode_ does.
  if (parser.lhs.id == KW_SCALE) {
    scale_ = float(StringToDouble(parser.rhs.text));
    mode_ = KW_SCALE;
    return 0;
  }
  return CScaledValueEffect::ReadField(parser);
}

// Replaces the base version, so neither scaled_ nor the presence of a ruler matters here. With a
// monthly income of 10, last_month gives 10, last_year 120 and a scale of 2 gives 10 * 2 * 12 =
// 240.
float CGoldEffect::ValueFor(const CEvaluationContext& context) const {
  CCountry* realm = context.GetCountry();
  if (!realm || mode_ == TOKEN_NUMBER) return value_;
  const float income = MonthlyIncome(*realm);
  if (mode_ == KW_LAST_MONTH) return income;
  if (mode_ == KW_LAST_YEAR) return income * 12.0f;
  return income * scale_ * 12.0f;
}

// Concerned and Realm are overridden as a pair, so the ruler who receives the change is the one
// whose yearly change is scaled. Reading, scaling and wording are inherited.
CCharacter* CRulerPietyEffect::Concerned(const CEvaluationContext& context) const { return RulerOfOwner(context); }
CCountry* CRulerPietyEffect::Realm(const CEvaluationContext& context) const { return OwnerOf(context); }
CCharacter* CRulerPrestigeEffect::Concerned(const CEvaluationContext& context) const { return RulerOfOwner(context); }
CCountry* CRulerPrestigeEffect::Realm(const CEvaluationContext& context) const { return OwnerOf(context); }

CRulerGoldEffect::CRulerGoldEffect() : CScaledValueEffect(_CQZEVT_GOLD_, "EE_CHAR_GOLD") {}
CCharacter* CRulerGoldEffect::Concerned(const CEvaluationContext& context) const { return RulerOfOwner(context); }
CCountry* CRulerGoldEffect::Realm(const CEvaluationContext& context) const { return OwnerOf(context); }
// There is no factor of 12, unlike in CGoldEffect: an income of 10 with scale 2 gives 20 here and
// 240 there.
float CRulerGoldEffect::Scaled(CCountry& realm) const { return MonthlyIncome(realm) * scale_; }

// The last three makers stand in the province scope because their classes start from the context's
// province; the other thirteen start from its character or a target.
void RegisterCharacterValueEffects() {
  RegisterEffectMaker(SCOPE_CHARACTER, KW_MARTIAL, MakeEffect<CMartialEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_HEALTH, MakeEffect<CHealthEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_LOYALTY, MakeEffect<CLoyaltyEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_BADBOY, MakeEffect<CBadboyEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_STABILITY, MakeEffect<CStabilityEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_RELATION, MakeEffect<CRelationEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_DIPLOMACY, MakeEffect<CDiplomacyEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_INTRIGUE, MakeEffect<CIntrigueEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_STEWARDSHIP, MakeEffect<CStewardshipEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_FERTILITY, MakeEffect<CFertilityEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_PIETY, MakeEffect<CPietyEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_PRESTIGE, MakeEffect<CPrestigeEffect>);
  RegisterEffectMaker(SCOPE_CHARACTER, KW_GOLD, MakeEffect<CGoldEffect>);
  RegisterEffectMaker(SCOPE_PROVINCE, KW_RULER_PIETY, MakeEffect<CRulerPietyEffect>);
  RegisterEffectMaker(SCOPE_PROVINCE, KW_RULER_PRESTIGE, MakeEffect<CRulerPrestigeEffect>);
  RegisterEffectMaker(SCOPE_PROVINCE, KW_RULER_GOLD, MakeEffect<CRulerGoldEffect>);
}
