// The effects that change provinces: faith and people, the estates, improvements, advances, province
// effects and prosperity, and a new country; in province scope on the context's province, in character
// scope on a province of the character's realm.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "core/culture.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/create_country_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/wire_event.h"
#include "map/advance.h"
#include "map/improvement.h"
#include "map/province.h"
#include "map/province_effect.h"
#include "map/province_sets.h"
#include "platform/random.h"
#include "scriptevents/effect_list.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/keyword_effects.h"

namespace {

// Carries out the script effects that change provinces. ReadField stores what the script names,
// Prepare settles on a province or advance where one has to be chosen, Execute sends the change
// out through a country's Issue methods or as an event, and Describe writes the matching text. The
// character-scope effects keep their choice in the object, so Prepare must run before Execute and
// Describe, which then speak of the same province. Province-scope effects take the province from
// the context each time. RegisterProvinceEffects ties each class to its scope and keyword.
constexpr uint32_t ProvinceNoneCountry = 1401;
// A ruler whose culture has this index counts as having none, and the set-to-realm-culture effect
// then leaves the province alone.
constexpr int32_t NoneCulture = 50;

// A change of one estate of a province (459..466), addressed to the province itself.
struct CProvinceValuePayload {
  // The value follows the header directly; the event class below states its position, so a field
  // put between them would have to be reflected there.
  CEventHeader header;
  float value;
};
// TypeGiven leaves the event type to the constructor, so one class serves all the estate changes.
// The value sits at 20 and its four bytes end at 24, the two numbers given here; a change to the
// payload has to change them too.
class CProvinceValueEvent
    : public CWireEvent<CProvinceValuePayload, TypeGiven, 24, ArgAt<&CProvinceValuePayload::value, 20>> {
public:
  using CWireEvent::CWireEvent;
};

// Looks the key up in the text database and fills the pattern with the arguments. Their order is
// part of the contract with the texts: the province's name comes first, then the thing changed,
// except for the new country, which passes only its own name.
std::string FormatProvinceText(const char* key, std::initializer_list<CFormatArg> args) {
  return FormatPattern(TextDatabase().GetText(key), args);
}

// An index without an improvement gives an empty string rather than null, so the formatter gets a
// valid string. AdvanceName and EffectName do the same.
const char* ImprovementName(int32_t type) {
  const CImprovement* improvement = GetImprovement(type);
  return improvement ? improvement->GetName() : "";
}
const char* AdvanceName(int32_t index) {
  const CAdvance* advance = GetAdvance(index);
  return advance ? advance->GetName() : "";
}
const char* EffectName(int32_t type) {
  const CProvinceEffect* effect = GetProvinceEffect(type);
  return effect ? effect->GetName() : "";
}

// The context's province and its owner, both present; else null.
struct Owned {
  CProvince* province = nullptr;
  CCountry* owner = nullptr;
  // Allows "if (const Owned o = OwnedProvince(context))", inside which both pointers can be used
  // without further checks.
  explicit operator bool() const { return province && owner; }
};
Owned OwnedProvince(const CEvaluationContext& context) {
  CProvince* province = context.GetProvince();
  // An unowned province still leaves the province pointer set and only the owner null, so callers
  // that need both must test the whole struct, not the province alone.
  return {province, province ? province->GetOwner() : nullptr};
}

// The ruler of the owner's top liege.
const CCharacter* RealmRuler(CCountry& owner) {
  // Null comes back both when there is no top liege and when that country has no ruler; callers
  // need only the one check.
  CCountry* top = owner.GetTopLiege();
  return top ? top->GetRuler() : nullptr;
}

// --- Province scope ---

class CProvinceReligionEffect : public CEffect {
public:
  int ReadField(CParser& parser) override {
    // The pattern shared by the effects here: a class handles the fields it knows and returns 0,
    // and anything else goes to CEffect.
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    religion_ = ReligionFromKeyword(parser.rhs.id);
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    // The change is issued by the owner's country, so an unowned province is left as it is.
    if (const Owned o = OwnedProvince(context)) o.owner->IssueSetProvinceReligion(*o.province, religion_);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (const CProvince* p = context.GetProvince())
      text += FormatProvinceText("EE_PROV_SET_RELIGION", {p->GetName(), ReligionDisplayName(religion_)});
  }

private:
  int32_t religion_ = 0;
};

class CProvinceCultureEffect : public CEffect {
public:
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    // Cultures are looked up by the text of the word, whereas religions above go by its keyword
    // id.
    culture_ = CultureIndexByName(parser.rhs.text);
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    if (const Owned o = OwnedProvince(context)) o.owner->IssueSetProvinceCulture(*o.province, culture_);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (const CProvince* p = context.GetProvince())
      text += FormatProvinceText("EE_PROV_SET_CULTURE", {p->GetName(), CultureDisplayName(culture_)});
  }

private:
  int32_t culture_ = 0;
};

class CProvinceSetToRealmReligionEffect : public CEffect {
public:
  // Nothing is read from the script: the religion is taken from the top liege's ruler at the
  // moment of execution, so it follows whoever rules then.
  void Execute(const CEvaluationContext& context) override {
    const Owned o = OwnedProvince(context);
    const CCharacter* ruler = o ? RealmRuler(*o.owner) : nullptr;
    // An unknown religion is no religion to spread, so nothing is issued. Describe repeats the
    // same checks, which keeps the text from announcing a change that Execute would skip.
    if (ruler && ruler->GetReligion() != RELIGION_UNKNOWN)
      o.owner->IssueSetProvinceReligion(*o.province, int32_t(ruler->GetReligion()));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const Owned o = OwnedProvince(context);
    const CCharacter* ruler = o ? RealmRuler(*o.owner) : nullptr;
    if (ruler && ruler->GetReligion() != RELIGION_UNKNOWN)
      text += FormatProvinceText("EE_PROV_SET_RELIGION",
                                 {o.province->GetName(), ReligionDisplayName(int32_t(ruler->GetReligion()))});
  }
};

class CProvinceSetToRealmCultureEffect : public CEffect {
public:
  // The culture counterpart of the effect above; NoneCulture plays the part of the unknown
  // religion, in Execute and in Describe alike.
  void Execute(const CEvaluationContext& context) override {
    const Owned o = OwnedProvince(context);
    const CCharacter* ruler = o ? RealmRuler(*o.owner) : nullptr;
    if (ruler && int32_t(ruler->GetCulture()) != NoneCulture)
      o.owner->IssueSetProvinceCulture(*o.province, int32_t(ruler->GetCulture()));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const Owned o = OwnedProvince(context);
    const CCharacter* ruler = o ? RealmRuler(*o.owner) : nullptr;
    if (ruler && int32_t(ruler->GetCulture()) != NoneCulture)
      text += FormatProvinceText("EE_PROV_SET_CULTURE",
                                 {o.province->GetName(), CultureDisplayName(int32_t(ruler->GetCulture()))});
  }
};

// One estate's loyalty or power, posted to the province itself on every machine: only the host runs an
// event's actions, and no receiver passes this change on to the others.
class CEstateEffect : public CValueEffect {
public:
  // The type selects the event that is sent and the key selects the text, so each pair must speak
  // of the same estate and the same quantity.
  CEstateEffect(uint32_t type, const char* key) : type_(type), key_(key) {}
  void Execute(const CEvaluationContext& context) override {
    // No owner is needed here, unlike the effects that go through Issue methods: the event is
    // addressed to the province by its object id.
    if (const CProvince* p = context.GetProvince())
      BroadcastEvent(std::make_unique<CProvinceValueEvent>(type_, CObjectId(ObjectKind::Province, p->GetId()), value_));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (const CProvince* p = context.GetProvince()) text += FormatProvinceText(key_, {p->GetName(), double(value_)});
  }

private:
  uint32_t type_;
  // The pointer is kept and the text is not copied, so it must outlive the effect; the string
  // literals passed by the classes below do.
  const char* key_;
};
// MakeEffect in the table is given nothing but a class, so each combination of event type and text
// needs a class of its own with a default constructor.
#define VORDANE_ESTATE_EFFECT(Class, Type, Key) \
  class Class : public CEstateEffect {          \
  public:                                       \
    Class() : CEstateEffect(Type, Key) {}       \
  };
// The power effects send the event types that speak of privileges; power is the script's word for
// the same estate value.
VORDANE_ESTATE_EFFECT(CNobleLoyaltyEffect, _CQZEVT_NOBLE_LOYALTY_, "EE_PROV_NOBLE_LOYALTY")
VORDANE_ESTATE_EFFECT(CNoblePowerEffect, _CQZEVT_NOBLE_PRIVILEGES_, "EE_PROV_NOBLE_POWER")
VORDANE_ESTATE_EFFECT(CClergyLoyaltyEffect, _CQZEVT_CLERGY_LOYALTY_, "EE_PROV_CLERGY_LOYALTY")
VORDANE_ESTATE_EFFECT(CClergyPowerEffect, _CQZEVT_CLERGY_PRIVILEGES_, "EE_PROV_CLERGY_POWER")
VORDANE_ESTATE_EFFECT(CBurgherLoyaltyEffect, _CQZEVT_BURGHER_LOYALTY_, "EE_PROV_BURGHER_LOYALTY")
VORDANE_ESTATE_EFFECT(CBurgherPowerEffect, _CQZEVT_BURGHER_PRIVILEGES_, "EE_PROV_BURGHER_POWER")
VORDANE_ESTATE_EFFECT(CPeasantLoyaltyEffect, _CQZEVT_PEASANT_LOYALTY_, "EE_PROV_PEASANT_LOYALTY")
VORDANE_ESTATE_EFFECT(CPeasantPowerEffect, _CQZEVT_PEASANT_PRIVILEGES_, "EE_PROV_PEASANT_POWER")
#undef VORDANE_ESTATE_EFFECT

// value = <improvement keyword> (province scope); no improvement named posts and describes nothing.
class CProvinceImprovementEffect : public CEffect {
public:
  // One class serves both directions: the flag picks the order that is issued and the text. The
  // two small subclasses below fix it, so that the table can name a class for each keyword.
  explicit CProvinceImprovementEffect(bool add) : add_(add) {}
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    improvement_ = ImprovementFromToken(parser.rhs.id);
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    const Owned o = OwnedProvince(context);
    // An index at or above ImprovementTypeCount stands for no improvement and stops here, before
    // any order is issued.
    if (!o || improvement_ >= ImprovementTypeCount) return;
    if (add_)
      o.owner->IssueCreateProvinceImprovement(*o.province, improvement_);
    else
      o.owner->IssueDestroyProvinceImprovement(*o.province, improvement_);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CProvince* p = context.GetProvince();
    if (!p || improvement_ >= ImprovementTypeCount) return;
    // Whether the improvement is a criminal one affects only the choice of text; Execute issues
    // the same order either way.
    const bool criminal = IsCriminalImprovement(improvement_);
    const char* key = add_ ? (criminal ? "EE_PROV_ADD_BAD_IMPROVEMENT" : "EE_PROV_ADD_IMPROVEMENT")
                           : (criminal ? "EE_PROV_REMOVE_BAD_IMPROVEMENT" : "EE_PROV_REMOVE_IMPROVEMENT");
    text += FormatProvinceText(key, {p->GetName(), ImprovementName(improvement_)});
  }

private:
  bool add_;
  int32_t improvement_ = 0;
};
class CProvinceAddImprovementEffect : public CProvinceImprovementEffect {
public:
  CProvinceAddImprovementEffect() : CProvinceImprovementEffect(true) {}
};
class CProvinceRemoveImprovementEffect : public CProvinceImprovementEffect {
public:
  CProvinceRemoveImprovementEffect() : CProvinceImprovementEffect(false) {}
};

// Adds or removes one advance in the context's province. The advance comes from the advance_
// member of CAdvanceEffect, which is why there is no ReadField here.
class CProvinceAdvanceEffect : public CAdvanceEffect {
public:
  explicit CProvinceAdvanceEffect(bool add) : add_(add) {}
  void Execute(const CEvaluationContext& context) override {
    const Owned o = OwnedProvince(context);
    // Both ends of the range are checked, because advance_ is handed on as an index; Describe
    // applies the same limits.
    if (!o || advance_ < 0 || advance_ >= AdvanceCount) return;
    if (add_)
      o.owner->IssueAddAdvance(*o.province, advance_);
    else
      o.owner->IssueRemoveAdvance(*o.province, advance_);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CProvince* p = context.GetProvince();
    if (p && advance_ >= 0 && advance_ < AdvanceCount)
      text += FormatProvinceText(add_ ? "EE_PROV_ADD_ADVANCE" : "EE_PROV_REMOVE_ADVANCE",
                                 {p->GetName(), AdvanceName(advance_)});
  }

private:
  bool add_;
};
class CProvinceAddAdvanceEffect : public CProvinceAdvanceEffect {
public:
  CProvinceAddAdvanceEffect() : CProvinceAdvanceEffect(true) {}
};
class CProvinceRemoveAdvanceEffect : public CProvinceAdvanceEffect {
public:
  CProvinceRemoveAdvanceEffect() : CProvinceAdvanceEffect(false) {}
};

// Adds or removes a province effect, a lasting mark on the province that HasEffect can ask for, as
// opposed to the script effect that this class itself is. EffectTypeCount and above mean that none
// was named.
class CProvinceEffectChange : public CEffect {
public:
  explicit CProvinceEffectChange(bool add) : add_(add) {}
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    effect_ = ProvinceEffectFromToken(parser.rhs.id);
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    const Owned o = OwnedProvince(context);
    if (!o || effect_ >= EffectTypeCount) return;
    if (add_)
      o.owner->IssueAddProvinceEffect(*o.province, effect_);
    else
      o.owner->IssueRemoveProvinceEffect(*o.province, effect_);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CProvince* p = context.GetProvince();
    if (p && effect_ < EffectTypeCount)
      text += FormatProvinceText(add_ ? "EE_PROV_ADD_EFFECT" : "EE_PROV_REMOVE_EFFECT",
                                 {p->GetName(), EffectName(effect_)});
  }

private:
  bool add_;
  int32_t effect_ = 0;
};
class CProvinceAddProvinceEffectEffect : public CProvinceEffectChange {
public:
  CProvinceAddProvinceEffectEffect() : CProvinceEffectChange(true) {}
};
class CProvinceRemoveProvinceEffectEffect : public CProvinceEffectChange {
public:
  CProvinceRemoveProvinceEffectEffect() : CProvinceEffectChange(false) {}
};

// The prosperity level moves by the step within -2..+2; each level but the normal one is a province
// effect: struggling, poor, prosperous, rich.
class CProsperityEffect : public CEffect {
public:
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    // The standard atoi takes a leading sign, so "-1" lowers the level, and a word that is no
    // number gives a step of 0.
    step_ = int32_t(std::atoi(parser.rhs.text));
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    const Owned o = OwnedProvince(context);
    if (!o) return;
    // The old level is read before any order goes out. At level -1 with step 2, for instance, Next
    // gives 1, so effect 11 is removed and effect 12 is added.
    const int32_t current = Level(*o.province);
    // The removal has to come before the addition. When the clamp keeps the level where it is, say
    // 2 with step 1, both orders name the same effect, and the other way round it would end up
    // removed.
    if (current != 0) o.owner->IssueRemoveProvinceEffect(*o.province, EffectOf(current));
    const int32_t next = Next(current);
    if (next != 0) o.owner->IssueAddProvinceEffect(*o.province, EffectOf(next));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CProvince* p = context.GetProvince();
    if (!p) return;
    // The text is worked out from the level the province has now, so it is right only before the
    // change has taken hold: from level 0 with step 1 it names level 1, but afterwards it would
    // step again and name level 2.
    const int32_t next = Next(Level(*p));
    text += FormatProvinceText(
        "EE_PROV_PROSPERITY_EFFECT",
        {p->GetName(), next == 0 ? TextDatabase().GetText("PE_NORMAL") : EffectName(EffectOf(next))});
  }

private:
  // Maps the four levels to consecutive effect numbers, leaving out level 0, which has no effect:
  // -2 gives 10, -1 gives 11, 1 gives 12 and 2 gives 13. Do not call it with 0, which would give
  // the number of level -1.
  static int32_t EffectOf(int32_t level) { return level < 0 ? level + 12 : level + 11; }
  static int32_t Level(const CProvince& p) {
    // The levels are tried from the lowest up, so if a province held two of these effects the
    // lower level would count. With none of them the level is 0.
    const int32_t levels[] = {-2, -1, 1, 2};
    for (int32_t level : levels)
      if (p.HasEffect(EffectOf(level))) return level;
    return 0;
  }
  int32_t Next(int32_t current) const {
    // The sum is made in 64 bits because the step comes from the script and could overflow 32 bits
    // before the clamp. Level 1 with step 5 gives 6, which becomes 2.
    const int64_t next = int64_t(current) + step_;
    return next < -2 ? -2 : next > 2 ? 2 : int32_t(next);
  }

  int32_t step_ = 0;
};

// A new country of the tag from the province, when none of that id lives; host or single play only.
class CCreateTagEffect : public CEffect {
public:
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    country_ = TagToId(parser.rhs.text);
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    const CProvince* p = context.GetProvince();
    // Creates is asked again at execution, so a country that came to life after the text was shown
    // is not created a second time.
    if (!p || !Creates() || !EventHooks().IsHostOrSinglePlayer()) return;
    const CCountry* owner = p->GetOwner();
    // The event takes country id 0 as the owner when the province has none.
    SubmitEventNow(std::make_unique<CCreateCountryEvent>(country_, owner ? owner->GetCountryId() : 0, p->GetId()));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (context.GetProvince() && Creates())
      text += FormatProvinceText("EE_PROV_CREATE_COUNTRY", {GetCountryShortName(country_)});
  }

private:
  // Id 0 is never created, and a tag whose slot in Countries is filled already has a living
  // country.
  bool Creates() const { return country_ != 0 && Countries[country_] == nullptr; }

  uint32_t country_ = ProvinceNoneCountry;
};

// --- Character scope: a province of the realm ---

// The county ids of the ruler's demesne of the character's country.
std::vector<uint32_t> Demesne(const CCharacter* c) {
  // A missing character or country yields an empty list, so Choose finds no candidates and needs
  // no null checks of its own.
  const CCountry* country = c ? c->GetCountry() : nullptr;
  return country ? country->GetRulerDemesne() : std::vector<uint32_t>();
}

// value = <keyword>, for = <target>; a random province of the target's (or the context character's)
// demesne is chosen while preparing.
class CRealmProvinceEffect : public CEffect {
public:
  // The orders are issued by the country of the context's character, even when "for" made the
  // choice fall on a province of another character's demesne.
  void Execute(const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    CCountry* country = c ? c->GetCountry() : nullptr;
    // The choice is kept as an id and looked up again here; 0 means that Prepare found no
    // province, and the effect then does nothing.
    const CProvince* p = province_ ? GetProvince(int32_t(province_)) : nullptr;
    if (country && p && Named()) Issue(*country, *p);
  }
  // Requires the same things as Execute (country, province and Named), so the text appears just
  // when there is something to act on.
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    const CProvince* p = province_ ? GetProvince(int32_t(province_)) : nullptr;
    if (c && c->GetCountry() && p && Named()) text += Text(*p);
  }

protected:
  // Chooses among the demesne provinces that pass the test.
  template <class Test>
  void Choose(const CEvaluationContext& context, Test test) {
    // The old choice is dropped first; otherwise a Prepare that finds no candidate would leave the
    // province of an earlier run in force.
    province_ = 0;
    // A target_ of 0 means that the script gave no "for", and the context's own character is used.
    const CCharacter* c =
        target_ ? CCharacter::FromObjectId(ResolveEffectTarget(context, target_)) : context.GetCharacter();
    std::vector<uint32_t> candidates;
    for (uint32_t id : Demesne(c))
      if (const CProvince* p = GetProvince(int32_t(id)); p && test(*p)) candidates.push_back(id);
    // The check for an empty list also guards the modulo, and no random number is drawn without
    // candidates. With candidates 5, 9 and 14, a draw of 7 gives 7 % 3 = 1 and so province 9.
    if (!candidates.empty()) province_ = candidates[size_t(GameRandom().Next()) % candidates.size()];
  }
  // Tells whether the script named enough for the effect to act; Execute and Describe ask it
  // before they call Issue or Text.
  virtual bool Named() const = 0;
  virtual void Issue(CCountry& country, const CProvince& p) = 0;
  virtual std::string Text(const CProvince& p) const = 0;

  uint32_t target_ = 0;
  uint32_t province_ = 0;
};

// Adds or removes an improvement in a random demesne province. A removal may leave the improvement
// unnamed, in which case Lowest decides which one goes.
class CRealmImprovementEffect : public CRealmProvinceEffect {
public:
  explicit CRealmImprovementEffect(bool add) : add_(add) {}
  int ReadField(CParser& parser) override {
    if (parser.lhs.id == KW_FOR) {
      ReadEffectTarget(parser, target_);
      return 0;
    }
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    improvement_ = ImprovementFromToken(parser.rhs.id);
    return 0;
  }
  void Prepare(const CEvaluationContext& context) override {
    // An addition may fall on any demesne province. A removal considers only provinces that have
    // something to remove, so that the random choice is not spent on one where nothing would
    // happen.
    if (add_) {
      Choose(context, [](const CProvince&) { return true; });
      return;
    }
    Choose(context, [this](const CProvince& p) {
      // With an improvement named, only its holders qualify; without one, a province with at least
      // one improvement of whatever type does.
      if (improvement_ < ImprovementTypeCount) return p.HasImprovement(improvement_);
      return Lowest(p) < ImprovementTypeCount;
    });
  }

protected:
  // An addition needs a named improvement, while a removal counts as named in any case because
  // Acted can find one by itself.
  bool Named() const override { return add_ ? improvement_ < ImprovementTypeCount : true; }
  // The improvement acted on in the province: the named one, or for a removal without one the
  // lowest-numbered type it holds.
  int32_t Acted(const CProvince& p) const { return improvement_ < ImprovementTypeCount ? improvement_ : Lowest(p); }
  void Issue(CCountry& country, const CProvince& p) override {
    // Acted looks at the province as it is now, not as it was in Prepare. An unnamed removal can
    // therefore find that nothing is left, and the range check below then ends it.
    const int32_t type = Acted(p);
    if (type >= ImprovementTypeCount) return;
    if (add_)
      country.IssueCreateProvinceImprovement(p, type);
    else
      country.IssueDestroyProvinceImprovement(p, type);
  }
  // Uses Acted just as Issue does, so the text names the improvement that would be removed at this
  // moment. Described after the removal, an unnamed one would name the next lowest type, or give
  // an empty text.
  std::string Text(const CProvince& p) const override {
    const int32_t type = Acted(p);
    if (type >= ImprovementTypeCount) return "";
    return FormatProvinceText(add_ ? "EE_PROV_ADD_IMPROVEMENT" : "EE_PROV_REMOVE_IMPROVEMENT",
                              {p.GetName(), ImprovementName(type)});
  }

private:
  // Returns ImprovementTypeCount when the province has no improvement, the same mark that stands
  // for "none named", so a single range check covers both.
  static int32_t Lowest(const CProvince& p) {
    for (int32_t type = 0; type < ImprovementTypeCount; ++type)
      if (p.HasImprovement(type)) return type;
    return ImprovementTypeCount;
  }

  bool add_;
  // Starts as "none named", which is what gives a removal without a value its meaning.
  int32_t improvement_ = ImprovementTypeCount;
};
class CAddImprovementEffect : public CRealmImprovementEffect {
public:
  CAddImprovementEffect() : CRealmImprovementEffect(true) {}
};
class CRemoveImprovementEffect : public CRealmImprovementEffect {
public:
  CRemoveImprovementEffect() : CRealmImprovementEffect(false) {}
};

// The province-effect counterpart of the class above, with the same "for" and "value" fields. It
// has no fallback for an unnamed effect: Named requires a valid one for adding and for removing.
class CRealmEffectChange : public CRealmProvinceEffect {
public:
  explicit CRealmEffectChange(bool add) : add_(add) {}
  int ReadField(CParser& parser) override {
    if (parser.lhs.id == KW_FOR) {
      ReadEffectTarget(parser, target_);
      return 0;
    }
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    effect_ = ProvinceEffectFromToken(parser.rhs.id);
    return 0;
  }
  void Prepare(const CEvaluationContext& context) override {
    // Each demesne province is a candidate in both directions; the effects a province already has
    // play no part in the choice.
    Choose(context, [](const CProvince&) { return true; });
  }

protected:
  bool Named() const override { return effect_ < EffectTypeCount; }
  void Issue(CCountry& country, const CProvince& p) override {
    if (add_)
      country.IssueAddProvinceEffect(p, effect_);
    else
      country.IssueRemoveProvinceEffect(p, effect_);
  }
  std::string Text(const CProvince& p) const override {
    return FormatProvinceText(add_ ? "EE_PROV_ADD_EFFECT" : "EE_PROV_REMOVE_EFFECT",
                              {p.GetName(), EffectName(effect_)});
  }

private:
  bool add_;
  int32_t effect_ = 0;
};
class CAddProvinceEffectEffect : public CRealmEffectChange {
public:
  CAddProvinceEffectEffect() : CRealmEffectChange(true) {}
};
class CRemoveProvinceEffectEffect : public CRealmEffectChange {
public:
  CRemoveProvinceEffectEffect() : CRealmEffectChange(false) {}
};

// The capital of the context character's country; null without one.
CProvince* CapitalOf(const CEvaluationContext& context) {
  const CCharacter* c = context.GetCharacter();
  const CCountry* country = c ? c->GetCountry() : nullptr;
  // A capital id of 0 means that the country has none, so it is tested before the lookup; province
  // 0 is turned away below as well.
  CProvince* capital = country && country->capital ? country->GetCapitalProvince() : nullptr;
  return capital && capital->GetId() != 0 ? capital : nullptr;
}

// An advance learnt or forgotten in the capital: the named one, or the next (last) of its group.
class CCapitalAdvanceEffect : public CAdvanceEffect {
public:
  // Named takes the script's advance itself. Next and Last use that advance only to find its
  // group, and then take a member of the group according to how far the capital has got.
  enum class Pick { Named, Next, Last };
  CCapitalAdvanceEffect(bool add, Pick pick) : add_(add), pick_(pick) {}
  void Prepare(const CEvaluationContext& context) override {
    // For Next and Last the choice starts as AdvanceCount, which Acts rejects, so each early
    // return below leaves the effect without any action.
    chosen_ = pick_ == Pick::Named ? advance_ : AdvanceCount;
    capital_ = CapitalOf(context);
    if (pick_ == Pick::Named || !capital_) return;
    // The leading :: calls the free function, even if a class scope here has a member of the same
    // name.
    const CAdvance* named = advance_ >= 0 && advance_ < AdvanceCount ? ::GetAdvance(advance_) : nullptr;
    const CAdvanceGroup* group = named ? FindAdvanceGroup(named->GetGroup()) : nullptr;
    if (!group) return;
    // If the next position in the group is 3, an addition takes the member at 3 and a removal
    // steps back to the one at 2.
    int32_t level = capital_->GetAdvances().GetNextGroupPosition(group->GetId());
    if (pick_ == Pick::Last) --level;
    chosen_ = group->GetMemberIndex(level);
  }
  void Execute(const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    CCountry* country = c ? c->GetCountry() : nullptr;
    // Acts also vouches for capital_, so the orders below can dereference it. Without a Prepare
    // beforehand it is null and nothing is issued.
    if (!country || !Acts()) return;
    if (add_)
      country->IssueAddAdvance(*capital_, chosen_);
    else
      country->IssueRemoveAdvance(*capital_, chosen_);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (context.GetCharacter() && Acts())
      text += FormatProvinceText(add_ ? "EE_PROV_ADD_ADVANCE" : "EE_PROV_REMOVE_ADVANCE",
                                 {capital_->GetName(), AdvanceName(chosen_)});
  }

private:
  // Shared by Execute and Describe. The range check covers an advance the script failed to name as
  // well as a group position that yields no valid index.
  bool Acts() const { return capital_ && chosen_ >= 0 && chosen_ < AdvanceCount; }

  bool add_;
  Pick pick_;
  int32_t chosen_ = AdvanceCount;
  // Not owned by the effect; Prepare sets it afresh each time, to null when there is no capital.
  CProvince* capital_ = nullptr;
};
class CAddAdvanceEffect : public CCapitalAdvanceEffect {
public:
  CAddAdvanceEffect() : CCapitalAdvanceEffect(true, Pick::Named) {}
};
class CRemoveAdvanceEffect : public CCapitalAdvanceEffect {
public:
  CRemoveAdvanceEffect() : CCapitalAdvanceEffect(false, Pick::Named) {}
};
class CAddNextAdvanceEffect : public CCapitalAdvanceEffect {
public:
  CAddNextAdvanceEffect() : CCapitalAdvanceEffect(true, Pick::Next) {}
};
// In spite of "next" in its name this removes the last advance reached in the group, hence
// Pick::Last.
class CRemoveNextAdvanceEffect : public CCapitalAdvanceEffect {
public:
  CRemoveNextAdvanceEffect() : CCapitalAdvanceEffect(false, Pick::Last) {}
};

}  // namespace

// Several keywords stand in the table twice, and the scope decides the class: adding an
// improvement acts on the context's province in province scope, and on a random demesne province
// in character scope. For advances, character scope means the capital. A class listed here has its
// settings fixed in its default constructor, since a row names nothing but the class.
void RegisterProvinceEffects() {
  const struct {
    uint32_t scope;
    uint32_t keyword;
    EffectMaker maker;
  } makers[] = {
      {SCOPE_PROVINCE, KW_RELIGION, MakeEffect<CProvinceReligionEffect>},
      {SCOPE_PROVINCE, KW_CULTURE, MakeEffect<CProvinceCultureEffect>},
      {SCOPE_PROVINCE, KW_SET_TO_REALM_RELIGION, MakeEffect<CProvinceSetToRealmReligionEffect>},
      {SCOPE_PROVINCE, KW_SET_TO_REALM_CULTURE, MakeEffect<CProvinceSetToRealmCultureEffect>},
      {SCOPE_PROVINCE, KW_NOBLE_POWER, MakeEffect<CNoblePowerEffect>},
      {SCOPE_PROVINCE, KW_NOBLE_LOYALTY, MakeEffect<CNobleLoyaltyEffect>},
      {SCOPE_PROVINCE, KW_CLERGY_POWER, MakeEffect<CClergyPowerEffect>},
      {SCOPE_PROVINCE, KW_CLERGY_LOYALTY, MakeEffect<CClergyLoyaltyEffect>},
      {SCOPE_PROVINCE, KW_BURGHER_POWER, MakeEffect<CBurgherPowerEffect>},
      {SCOPE_PROVINCE, KW_BURGHER_LOYALTY, MakeEffect<CBurgherLoyaltyEffect>},
      {SCOPE_PROVINCE, KW_PEASANT_POWER, MakeEffect<CPeasantPowerEffect>},
      {SCOPE_PROVINCE, KW_PEASANT_LOYALTY, MakeEffect<CPeasantLoyaltyEffect>},
      {SCOPE_PROVINCE, KW_ADD_IMPROVEMENT, MakeEffect<CProvinceAddImprovementEffect>},
      {SCOPE_PROVINCE, KW_REMOVE_IMPROVEMENT, MakeEffect<CProvinceRemoveImprovementEffect>},
      {SCOPE_PROVINCE, KW_ADD_ADVANCE, MakeEffect<CProvinceAddAdvanceEffect>},
      {SCOPE_PROVINCE, KW_REMOVE_ADVANCE, MakeEffect<CProvinceRemoveAdvanceEffect>},
      {SCOPE_PROVINCE, KW_ADD_PROVINCE_EFFECT, MakeEffect<CProvinceAddProvinceEffectEffect>},
      {SCOPE_PROVINCE, KW_REMOVE_PROVINCE_EFFECT, MakeEffect<CProvinceRemoveProvinceEffectEffect>},
      {SCOPE_PROVINCE, KW_PROSPERITY, MakeEffect<CProsperityEffect>},
      {SCOPE_PROVINCE, KW_CREATE_TAG, MakeEffect<CCreateTagEffect>},
      {SCOPE_CHARACTER, KW_ADD_IMPROVEMENT, MakeEffect<CAddImprovementEffect>},
      {SCOPE_CHARACTER, KW_REMOVE_IMPROVEMENT, MakeEffect<CRemoveImprovementEffect>},
      {SCOPE_CHARACTER, KW_ADD_PROVINCE_EFFECT, MakeEffect<CAddProvinceEffectEffect>},
      {SCOPE_CHARACTER, KW_REMOVE_PROVINCE_EFFECT, MakeEffect<CRemoveProvinceEffectEffect>},
      {SCOPE_CHARACTER, KW_ADD_ADVANCE, MakeEffect<CAddAdvanceEffect>},
      {SCOPE_CHARACTER, KW_REMOVE_ADVANCE, MakeEffect<CRemoveAdvanceEffect>},
      {SCOPE_CHARACTER, KW_ADD_NEXT_ADVANCE, MakeEffect<CAddNextAdvanceEffect>},
      {SCOPE_CHARACTER, KW_REMOVE_NEXT_ADVANCE, MakeEffect<CRemoveNextAdvanceEffect>},
  };
  for (const auto& m : makers) RegisterEffectMaker(m.scope, m.keyword, m.maker);
}
