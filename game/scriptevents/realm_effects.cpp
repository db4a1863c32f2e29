// The effects on a realm and its armies: peace, war, the crusades, a law, another event, regiments
// raised and destroyed, mercenaries that change sides and a siege won.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/law.h"
#include "core/culture.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/token.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/army_command_events.h"
#include "events/create_division_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/levy_events.h"
#include "events/posting.h"
#include "events/unit_events.h"
#include "events/value_event.h"
#include "map/geography.h"
#include "map/province.h"
#include "map/province_sets.h"
#include "military/division.h"
#include "military/military_composition.h"
#include "military/unit.h"
#include "platform/random.h"
#include "scriptevents/condition_kinds.h"
#include "scriptevents/effect_list.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/keyword_effects.h"
#include "scriptevents/scripted_event.h"

namespace {

constexpr uint32_t RealmNoneCountry = 1401;
constexpr uint32_t RebelCountry = 1422;

std::string FormatRealmText(const char* key, std::initializer_list<CFormatArg> args) {
  return FormatPattern(TextDatabase().GetText(key), args);
}

// Null when the context has no character or the character has no country; the effects below treat
// both cases alike and do nothing.
CCountry* CountryOf(const CEvaluationContext& context) {
  const CCharacter* c = context.GetCharacter();
  return c ? c->GetCountry() : nullptr;
}

// Any value other than the keyword yes reads as false, with no report.
bool ReadYes(CParser& parser) { return parser.rhs.id == KW_YES; }

// A province id of a file: one outside the map is reported and answered as -1.
int32_t ReadProvinceId(CParser& parser) {
  const int32_t id = int32_t(std::atoi(parser.rhs.text));
  // Province 0 passes as valid, and the crusade effect gives it a meaning of its own. The -1 below
  // is therefore the mark for no province.
  if (id >= 0 && id <= condition_kinds::LastProvinceId) return id;
  parser.ReportError("invalid province id");
  return -1;
}

// value = <keyword> into the field, cleared at every statement.
int ReadValueKeyword(CEffect& effect, CParser& parser, uint32_t& field) {
  field = 0;
  // The qualified call goes straight to the base class. A plain effect.ReadField would dispatch to
  // the override that called this function and recurse without end.
  if (parser.lhs.id != KW_VALUE) return effect.CEffect::ReadField(parser);
  field = parser.rhs.id;
  return 0;
}

// Every division of every unit of the country that passes the test, in list order.
template <class Test>
std::vector<CDivision*> Divisions(const CCountry& country, Test test) {
  std::vector<CDivision*> out;
  condition_kinds::AnyOf(country.GetUnits(), [&](CUnit* unit) {
    if (unit)
      condition_kinds::AnyOf(unit->GetDivisions(), [&](CDivision* d) {
        if (d && test(*d)) out.push_back(d);
        // False for every division, matching or not, keeps the walk going, so that the list comes
        // out complete.
        return false;
      });
    return false;
  });
  return out;
}

// The effects keep ids between Prepare and Execute, not pointers, since a division can disappear
// in between. An id that no longer leads to a division gives null here.
CDivision* DivisionOf(const CObjectId& id) {
  return id.IsNull() ? nullptr : dynamic_cast<CDivision*>(FindDynamicObject(id));
}

// The name of the province where the division's unit stands.
const char* DivisionPlace(const CDivision& division) {
  // A division without a unit, or a unit without a location, has no place. The descriptions that
  // use this then add no text.
  const CProvince* place = division.unit ? division.unit->GetLocation() : nullptr;
  return place ? place->GetName() : nullptr;
}

// Peace with one opponent drawn at random. Prepare makes the draw and keeps the id, so that the
// opponent Describe names is the one Execute makes peace with; a draw in either of those could
// give two different answers.
class CPeaceEffect : public CEffect {
public:
  int ReadField(CParser& parser) override { return ReadValueKeyword(*this, parser, filter_); }
  void Prepare(const CEvaluationContext& context) override {
    // Cleared before any early return, so that an opponent from an earlier Prepare cannot be used
    // again for another context.
    opponent_ = NullObjectId;
    const CCharacter* c = context.GetCharacter();
    if (!c) return;
    std::vector<const CCharacter*> candidates;
    for (const CCharacter* opponent : condition_kinds::Opponents(*c)) {
      const bool same = opponent->GetReligion() == c->GetReligion();
      // A filter of 0, meaning no value was read, accepts every opponent. A keyword other than the
      // two religion ones accepts none, and the effect then does nothing.
      if (filter_ == 0 || (filter_ == KW_SAME_RELIGION && same) || (filter_ == KW_NOT_SAME_RELIGION && !same))
        candidates.push_back(opponent);
    }
    // With three candidates a draw of 7 picks index 1. The test for an empty list also keeps the
    // remainder from dividing by zero.
    if (!candidates.empty()) opponent_ = candidates[size_t(GameRandom().Next()) % candidates.size()]->GetId();
  }
  void Execute(const CEvaluationContext& context) override {
    CCharacter* c = context.GetCharacter();
    const CCharacter* opponent = CCharacter::FromObjectId(opponent_);
    if (c && opponent) c->PostSetPeace(*opponent);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CCharacter* opponent = CCharacter::FromObjectId(opponent_);
    const CCountry* country = opponent ? opponent->GetCountry() : nullptr;
    if (context.GetCharacter() && country) text += FormatRealmText("EE_CHAR_PEACE", {country->GetName()});
  }

private:
  uint32_t filter_ = 0;
  CObjectId opponent_;
};

// War on the target's realm; without a target the context's own, which declares nothing.
class CDeclareWarEffect : public CEffect {
public:
  int ReadField(CParser& parser) override { return ReadValueKeyword(*this, parser, target_); }
  void Execute(const CEvaluationContext& context) override {
    CCountry* own = CountryOf(context);
    const CCharacter* enemy = Enemy(context);
    const CCountry* theirs = enemy ? enemy->GetCountry() : nullptr;
    // Countries are compared, not characters, so a target other than the context's character still
    // brings no war if both belong to the same country.
    if (own && theirs && own != theirs) own->IssueSetupWar(theirs->GetCountryId(), 0, 0);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CCountry* own = CountryOf(context);
    const CCharacter* enemy = Enemy(context);
    const CCountry* theirs = enemy ? enemy->GetCountry() : nullptr;
    // The same conditions as in Execute, so that the text does not announce a war that would not
    // be declared.
    if (own && theirs && own != theirs)
      text += FormatRealmText("EE_CHAR_WAR_ON", {enemy->FormatDisplayName(), theirs->GetName()});
  }

private:
  CCharacter* Enemy(const CEvaluationContext& context) const {
    return target_ ? CCharacter::FromObjectId(ResolveEffectTarget(context, target_)) : context.GetCharacter();
  }

  uint32_t target_ = 0;
};

// The crusades against the province, or their end for province 0; broadcast.
class CCrusadeEffect : public CEffect {
public:
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    // An id outside the map is stored as -1, which makes both Execute and Describe return early.
    province_ = ReadProvinceId(parser);
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    if (!context.GetCharacter() || province_ < 0) return;
    auto event = std::make_unique<CValueEvent>(_CQZEVT_START_CRUSADES_, BroadcastObjectId);
    // The negative mark is already ruled out above; the cast would otherwise turn -1 into a huge
    // province number.
    event->GetData().value = uint32_t(province_);
    BroadcastEvent(std::move(event));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    if (!context.GetCharacter() || province_ < 0) return;
    // Province 0 stands for the end of the crusades and not for a place, so it is answered before
    // the province lookup.
    if (province_ == 0) {
      text += FormatRealmText("EE_CRUSADE_END", {});
      return;
    }
    if (const CProvince* p = GetProvince(province_)) text += FormatRealmText("EE_CRUSADE_START", {p->GetName()});
  }

private:
  // Without a value statement this stays 0, which Execute broadcasts as the end of the crusades.
  int32_t province_ = 0;
};

// Institutes a law in the realm of the context's character. LawCount serves as the mark for no
// law: it is the starting value, and both Execute and Describe act only on an index below it.
class CSetLawEffect : public CEffect {
public:
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    law_ = LawFromKeyword(parser.rhs.id);
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    if (CCountry* country = CountryOf(context); country && law_ < LawCount) country->IssueInstituteLaw(law_);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CLaw* law = law_ < LawCount ? GetLaw(law_) : nullptr;
    if (CountryOf(context) && law) text += FormatRealmText("EE_INSTITUTE_LAW", {law->GetNameText()});
  }

private:
  uint32_t law_ = LawCount;
};

// Fires the scripted event of the id for the target, in the target's context below this one.
class CTriggerEffect : public CEffect {
public:
  int ReadField(CParser& parser) override {
    if (parser.lhs.id == KW_FOR) {
      ReadEffectTarget(parser, target_);
      return 0;
    }
    if (parser.lhs.id != KW_VALUE) return CEffect::ReadField(parser);
    eventId_ = int32_t(std::atoi(parser.rhs.text));
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    // Resolved anew at every run, because the same target keyword can lead to another character in
    // another context. Without a for statement the id is null.
    resolved_ = target_ ? ResolveEffectTarget(context, target_) : NullObjectId;
    const CCharacter* target = CCharacter::FromObjectId(resolved_);
    const CScriptedEvent* event = Event();
    CEventManager* manager = GetEventManager();
    if (target && event && manager) manager->TriggerEvent(*event, CEvaluationContext(context, target));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    // Resolves the target itself and does not read resolved_, which only Execute fills, so the
    // text does not depend on the effect having run.
    const CCharacter* target = target_ ? CCharacter::FromObjectId(ResolveEffectTarget(context, target_)) : nullptr;
    const CScriptedEvent* event = Event();
    if (target && event) text += FormatRealmText("EE_TRIGGER_EVENT", {event->GetName(), target->FormatDisplayName()});
  }

private:
  const CScriptedEvent* Event() const {
    // The event is looked up at each use and not while the statement is read, so a file may name
    // an event that is loaded later. The cast gives null for an object of another type.
    return dynamic_cast<const CScriptedEvent*>(ResolveObjectId(CObjectId(CScriptedEvent::Kind, eventId_)));
  }

  int32_t eventId_ = 0;
  uint32_t target_ = 0;
  CObjectId resolved_;
};

// The raising: a division made at once through the realm receiver, then an army of it.
void Raise(CCountry& country, uint32_t province, const CObjectId& leader, uint32_t culture, CProvince* tech,
           const CMilitaryComposition& strength, bool mercenaries) {
  auto event = std::make_unique<CCreateDivisionEvent>(RealmReceiverId);
  CCreateDivisionPayload& data = event->GetData();
  CObjectId division;
  // The id is drawn here and carried in the event, so that the finished division can be found by
  // it further down.
  NewDynamicId(division);
  data.divisionId = division;
  data.home = province;
  data.leader = leader;
  data.culture = culture;
  // The division gets a copy of the province's advances as they stand now. Without a province
  // every word is 0, so that no part of the payload is left unset.
  for (int32_t i = 0; i < CAdvanceSet::WordCount; ++i)
    data.advanceWords[i] = tech ? tech->GetAdvances().GetWord(i) : 0u;
  for (int32_t type = 0; type < 7; ++type) data.strength[type] = strength.GetValue(type);
  data.mercenaries = mercenaries ? 1 : 0;
  data.owner = country.GetCountryId();
  // This has to come before the lookup at the end of the function: the division must exist by
  // then, or the new army would get nothing.
  RunEvent(std::move(event));
  CObjectId army;
  NewDynamicId(army);
  country.IssueCreateArmy(province, army);
  // The test covers an event that ended without making a division under this id.
  if (const CDynamicObject* made = FindDynamicObject(division)) country.IssueAddDivision(army, *made);
}

// The statements both add_regiment classes read: culture, mercenaries and strength.
class CRegimentEffect : public CEffect {
public:
  // The argument is only the default, true for the character's effect and false for the
  // province's; a mercenaries statement in the file overrides it.
  explicit CRegimentEffect(bool mercenaries) : mercenaries_(mercenaries) {}
  int ReadField(CParser& parser) override {
    switch (parser.lhs.id) {
      case KW_CULTURE:
        culture_ = uint32_t(CultureIndexByName(parser.rhs.text));
        return 0;
      case KW_MERCENARIES:
        mercenaries_ = ReadYes(parser);
        return 0;
      case KW_STRENGTH:
        // Only a block in braces is read. A plain value such as strength = 5 leaves the
        // composition as it was.
        if (parser.rhs.id == TOKEN_OPEN_BRACE) strength_.Read(parser);
        return 0;
      default:
        return CEffect::ReadField(parser);
    }
  }

protected:
  // 0 means that no culture was given. The character's effect then takes the character's own
  // culture, while the province's passes the 0 on.
  uint32_t culture_ = 0;
  bool mercenaries_;
  CMilitaryComposition strength_;
};

// Raises a division without a leader for the realm of the context's character. The place, the
// culture and the source of the advances each have a fallback, so a file may leave them out.
class CAddRegimentEffect : public CRegimentEffect {
public:
  CAddRegimentEffect() : CRegimentEffect(true) {}
  int ReadField(CParser& parser) override {
    switch (parser.lhs.id) {
      case KW_REGION:
        region_ = RegionIndexFromName(parser.rhs.text);
        return 0;
      case KW_CAPITAL:
        inCapital_ = ReadYes(parser);
        return 0;
      case KW_TECH_PROV:
        techProvince_ = ReadProvinceId(parser);
        return 0;
      default:
        // Statements that are not about the place go up to the shared reader, which passes what it
        // does not know on to CEffect.
        return CRegimentEffect::ReadField(parser);
    }
  }
  void Execute(const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    CCountry* country = c ? c->GetCountry() : nullptr;
    // Raise draws new ids and makes the division at once, so only the host or a single player may
    // go on; otherwise each machine would raise a division of its own. A country also implies a
    // character, which is why c is used below without another test.
    if (!country || !EventHooks().IsHostOrSinglePlayer()) return;
    const uint32_t culture = culture_ ? culture_ : c->GetCulture();
    const uint32_t province = Province(*country);
    // Each raising takes the advances of its own province unless the file names one.
    CProvince* tech = GetProvince(techProvince_ >= 0 ? techProvince_ : int32_t(province));
    Raise(*country, province, NullObjectId, culture, tech, strength_, mercenaries_);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CCharacter* c = context.GetCharacter();
    // The host test of Execute is left out here, so the text also appears on a machine that does
    // not do the raising.
    if (!c || !c->GetCountry()) return;
    // Has to follow the same fallback as Execute, or the text would name another culture than the
    // one raised.
    const uint32_t culture = culture_ ? culture_ : c->GetCulture();
    text += FormatRealmText("EE_CHAR_ADD_REGIMENT", {strength_.Total(), CultureDisplayName(int32_t(culture))});
  }

private:
  // The capital when asked for; else the first demesne province of the region, or the capital.
  uint32_t Province(const CCountry& country) const {
    // The demesne is searched in its own order and the first match wins, so the result does not
    // depend on a draw. A realm that holds nothing in the region falls through to the capital.
    if (!inCapital_)
      for (uint32_t id : country.GetRulerDemesne())
        if (const CProvince* p = GetProvince(int32_t(id)); p && p->GetRegion() == region_) return id;
    return country.capital;
  }

  int32_t region_ = 0;
  bool inCapital_ = false;
  // -1 is both the starting value and the answer for an invalid id, so in both cases the advances
  // come from the province of the raising.
  int32_t techProvince_ = -1;
};

// Raises a division for a country named in the file, with the context's province as its home. The
// leader and the advances come from that country's capital, not from the province.
class CProvinceAddRegimentEffect : public CRegimentEffect {
public:
  CProvinceAddRegimentEffect() : CRegimentEffect(false) {}
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_COUNTRY) return CRegimentEffect::ReadField(parser);
    country_ = TagToId(parser.rhs.text);
    return 0;
  }
  void Execute(const CEvaluationContext& context) override {
    const CProvince* p = context.GetProvince();
    CCountry* country = Countries[country_];
    if (!p || !country || !EventHooks().IsHostOrSinglePlayer()) return;
    CProvince* capital = country->GetCapitalProvince();
    // A country without a capital province still gets its division, only without a leader, and
    // Raise then fills the advances with zeros.
    const CCharacter* leader = capital ? capital->ChooseDivisionLeader() : nullptr;
    Raise(*country, p->GetId(), leader ? leader->GetId() : NullObjectId, culture_, capital, strength_, mercenaries_);
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CProvince* p = context.GetProvince();
    if (p && Countries[country_]) text += FormatRealmText("EE_PROV_ADD_REGIMENT", {p->GetName()});
  }

private:
  // Holds this index until a country statement is read; Execute and Describe both look the country
  // up through it and do nothing if the lookup gives null.
  uint32_t country_ = RealmNoneCountry;
};

// A random division of the realm is destroyed; broadcast, on the host or in single play.
class CRemoveRegimentEffect : public CEffect {
public:
  void Prepare(const CEvaluationContext& context) override {
    // Cleared first, so that a realm without divisions does not keep the choice made for an
    // earlier context.
    division_ = NullObjectId;
    const CCountry* country = CountryOf(context);
    if (!country) return;
    // The test accepts every division, so hired ones can be drawn as well as the realm's own.
    const std::vector<CDivision*> all = Divisions(*country, [](const CDivision&) { return true; });
    if (!all.empty()) division_ = all[size_t(GameRandom().Next()) % all.size()]->GetId();
  }
  void Execute(const CEvaluationContext& context) override {
    const CCountry* country = CountryOf(context);
    const CDivision* division = DivisionOf(division_);
    // The owner is taken from the unit as it stands now, not as it stood in Prepare. A division
    // that has since gone or lost its unit gives no owner, and nothing is sent.
    const CCountry* owner = division && division->unit ? division->unit->GetOwner() : nullptr;
    if (!country || !owner || !EventHooks().IsHostOrSinglePlayer()) return;
    auto event = std::make_unique<CKillDivisionEvent>(owner->GetId(), division_, uint8_t(1), uint8_t(0));
    // The event is addressed by the unit's owner; the country of the context's character travels
    // along in this field.
    event->GetData().spare = country->GetCountryId();
    BroadcastEvent(std::move(event));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CDivision* division = DivisionOf(division_);
    const char* place = division ? DivisionPlace(*division) : nullptr;
    if (CountryOf(context) && place) text += FormatRealmText("EE_CHAR_REMOVE_REGIMENT", {place});
  }

private:
  CObjectId division_;
};

// A mercenary division of the realm goes over to the first war's opponent, or to the rebels in peace.
class CMercenariesDefectEffect : public CEffect {
public:
  void Prepare(const CEvaluationContext& context) override {
    division_ = NullObjectId;
    // Set back on each Prepare, so that a war opponent from an earlier context does not remain
    // once the realm is at peace.
    enemy_ = RebelCountry;
    const CCharacter* c = context.GetCharacter();
    const CCountry* country = c ? c->GetCountry() : nullptr;
    if (!country) return;
    const std::vector<CCharacter*> opponents = condition_kinds::Opponents(*c);
    // The rebels also stay the choice when the list of opponents is empty or the first opponent
    // has no country.
    if (!country->GetWars().empty() && !opponents.empty())
      if (const CCountry* theirs = opponents.front()->GetCountry()) enemy_ = theirs->GetCountryId();
    const std::vector<CDivision*> hired = Divisions(*country, [](const CDivision& d) { return d.mercenaries != 0; });
    // Only hired divisions are in the draw. If there are none, the id stays null and Execute ends
    // at its first test.
    if (!hired.empty()) division_ = hired[size_t(GameRandom().Next()) % hired.size()]->GetId();
  }
  void Execute(const CEvaluationContext&) override {
    CDivision* division = DivisionOf(division_);
    CCountry* enemy = Countries[enemy_];
    // Prepare may lie some time back, so the division, its unit and the receiving country are all
    // tested again.
    if (!division || !division->unit || !enemy) return;
    // A division among others first stands alone in a new army where its unit stands, so that only it
    // changes sides. The division's own country makes that army and moves it: a country moves only the
    // divisions it holds.
    CCountry* owner = division->unit->GetOwner();
    // The event below names a unit, so everything in that unit would change sides. From an army of
    // five, one division is moved out and four stay loyal; a division that is alone in its unit
    // needs no new army.
    if (division->unit->GetDivisionCount() > 1 && owner) {
      CObjectId army;
      NewDynamicId(army);
      owner->IssueCreateArmy(division->unit->GetLocationId(), army);
      if (const CDynamicObject* made = FindDynamicObject(army)) owner->IssueAddDivisionTo(*made, *division);
    }
    // The move can change division->unit, so the pointer is tested again, and the event below
    // reads the unit's id from it afresh. An id saved before the split would send the old army
    // over.
    if (!division->unit) return;
    BroadcastEvent(
        std::make_unique<CUnitEvent>(_CQZEVT_SWITCH_ALLEGIANCE_, enemy->GetId(), division->unit->GetId(), uint8_t(1)));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CDivision* division = DivisionOf(division_);
    // Read from the division's present unit, so the text names where the division stands when it
    // is described, not where it stood in Prepare.
    const char* place = division ? DivisionPlace(*division) : nullptr;
    if (context.GetCharacter() && place)
      text += FormatRealmText("EE_CHAR_MERCENARIES_DEFECT", {place, GetCountryShortName(enemy_)});
  }

private:
  CObjectId division_;
  uint32_t enemy_ = RebelCountry;
};

// The siege one of the realm's units is laying is won at once.
class CWinSiegeEffect : public CEffect {
public:
  void Prepare(const CEvaluationContext& context) override {
    // 0 stands for no siege found; Execute and Describe act only on a number above it.
    province_ = 0;
    const CCountry* country = CountryOf(context);
    if (!country) return;
    condition_kinds::AnyOf(country->GetUnits(), [this](CUnit* unit) {
      // Location 0 counts as being nowhere, so such a unit is skipped before its province is asked
      // for.
      const CProvince* place = unit && unit->GetLocationId() != 0 ? unit->GetLocation() : nullptr;
      // Written as a negated comparison, so that a progress that is not a number also counts as no
      // siege.
      if (!place || !(place->GetSiegeProgress() > 0.0f)) return false;
      province_ = int32_t(place->GetId());
      // True ends the walk, so with several sieges under way the first one in the order of the
      // units is won.
      return true;
    });
  }
  void Execute(const CEvaluationContext& context) override {
    const CCountry* country = CountryOf(context);
    // The province chosen in Prepare is used without looking at the siege again. The event goes to
    // the realm receiver alone and is not broadcast.
    if (country && province_ > 0)
      SendEvent(std::make_unique<CTwoWordEvent>(_CQZEVT_WIN_SIEGE_, RealmReceiverId, uint32_t(province_),
                                                country->GetCountryId()));
  }
  void Describe(std::string& text, const CEvaluationContext& context) override {
    const CProvince* p = province_ > 0 ? GetProvince(province_) : nullptr;
    if (CountryOf(context) && p) text += FormatRealmText("EE_WIN_SIEGE", {p->GetName()});
  }

private:
  int32_t province_ = 0;
};

}  // namespace

void RegisterRealmEffects() {
  // Scope and keyword together select the maker. That is why add_regiment can stand here twice,
  // with one class for a character and another for a province; a new effect needs only a row of
  // its own.
  const struct {
    uint32_t scope;
    uint32_t keyword;
    EffectMaker maker;
  } makers[] = {
      {SCOPE_CHARACTER, KW_PEACE, MakeEffect<CPeaceEffect>},
      {SCOPE_CHARACTER, KW_DECLARE_WAR, MakeEffect<CDeclareWarEffect>},
      {SCOPE_CHARACTER, KW_CRUSADE, MakeEffect<CCrusadeEffect>},
      {SCOPE_CHARACTER, KW_SET_LAW, MakeEffect<CSetLawEffect>},
      {SCOPE_CHARACTER, KW_TRIGGER, MakeEffect<CTriggerEffect>},
      {SCOPE_CHARACTER, KW_ADD_REGIMENT, MakeEffect<CAddRegimentEffect>},
      {SCOPE_PROVINCE, KW_ADD_REGIMENT, MakeEffect<CProvinceAddRegimentEffect>},
      {SCOPE_CHARACTER, KW_REMOVE_REGIMENT, MakeEffect<CRemoveRegimentEffect>},
      {SCOPE_CHARACTER, KW_MERCENARIES_DEFECT, MakeEffect<CMercenariesDefectEffect>},
      {SCOPE_CHARACTER, KW_WIN_SIEGE, MakeEffect<CWinSiegeEffect>},
  };
  for (const auto& m : makers) RegisterEffectMaker(m.scope, m.keyword, m.maker);
}
