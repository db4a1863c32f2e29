// The conditions that test their block for another subject: a relative or office holder of the
// context's character, a province, each member of a group until one passes, the owner of a province,
// either province of a pair; and the saved target a trigger can leave for the effects.

#include <cstdlib>
#include <functional>

#include "character/character.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "map/province.h"
#include "military/unit.h"
#include "scriptevents/condition_kinds.h"
#include "scriptevents/keyword_conditions.h"

namespace {

using namespace condition_kinds;

// Every caller treats the result as possibly null, either with its own check or by passing it to
// HoldsFor, which fails on null.
CCharacter* Resolve(const CObjectId& id) { return CCharacter::FromObjectId(id); }

// The inner block evaluated for a subject in the child context of the parent.
bool HoldsFor(const CConditionList& block, const CEvaluationContext& parent, const CCharacter* subject) {
  // The qualified call is essential. The block passed in is the derived subject itself, so a plain
  // virtual call would enter its Evaluate again with the child context and look for the next
  // subject: a father block would climb to the grandfather and so on until someone is missing, and
  // then fail. A null subject fails before the block is looked at, so even an empty block is false
  // for a missing father.
  return subject && block.CConditionList::Evaluate(CEvaluationContext(parent, subject));
}
bool HoldsFor(const CConditionList& block, const CEvaluationContext& parent, const CProvince* subject) {
  return subject && block.CConditionList::Evaluate(CEvaluationContext(parent, subject));
}

// --- Single subjects of a character ---

using CharacterOf = CCharacter* (*)(CCharacter& c);
using ProvinceOf = CProvince* (*)(CCharacter& c);

CCharacter* Father(CCharacter& c) { return Resolve(c.GetFatherId()); }
CCharacter* Mother(CCharacter& c) { return Resolve(c.GetMotherId()); }
CCharacter* Spouse(CCharacter& c) { return Resolve(c.GetSpouseId()); }
CCharacter* Liege(CCharacter& c) { return c.GetLiege(); }
// A character without live titles has no primary heir, whatever GetHeirs would list. Otherwise the
// first entry of the filled list counts; the head node is read only after the list is known not to
// be empty.
CCharacter* PrimaryHeir(CCharacter& c) {
  if (LiveCount(c.GetTitles()) == 0) return nullptr;
  CList<CObjectId> heirs;
  c.GetHeirs(heirs);
  return heirs.IsEmpty() ? nullptr : Resolve(heirs.GetHeadNode()->element);
}
// Nothing excludes the character himself, so when he rules his own country the block is tested for
// him.
CCharacter* Ruler(CCharacter& c) {
  const CCountry* country = c.GetCountry();
  return country ? country->GetRuler() : nullptr;
}
CCharacter* RealmRuler(CCharacter& c) {
  const CCountry* country = c.GetRealmCountry();
  return country ? country->GetRuler() : nullptr;
}
// The position is a template argument because CCharacterSubject takes a plain function of one
// character; each position thus becomes a function of its own that fits CharacterOf.
template <uint32_t Position>
CCharacter* PostHolder(CCharacter& c) {
  const CCountry* country = c.GetCountry();
  return country ? country->GetCourtPosition(Position) : nullptr;
}
// The argument is unused, but CCharacterSubject still needs a character in the context before it
// gets here. With the hook unfilled the answer is null and the condition fails.
CCharacter* Pope(CCharacter&) {
  const auto& pope = CountryHooks().pope;
  return pope ? pope() : nullptr;
}
CCharacter* PapalController(CCharacter&) {
  const auto& controller = CountryHooks().papalController;
  return controller ? controller() : nullptr;
}

// A country whose id does not pass IsRealCountry counts as none, so both capital conditions fail
// for its members.
CCountry* RealCountry(CCharacter& c) {
  CCountry* country = c.GetCountry();
  return country && IsRealCountry(country->GetCountryId()) ? country : nullptr;
}
CProvince* Capital(CCharacter& c) {
  const CCountry* country = RealCountry(c);
  return country ? country->GetCapitalProvince() : nullptr;
}
// The test for a real country is made on the character's own country, not on the top liege found
// from it.
CProvince* RealmCapital(CCharacter& c) {
  CCountry* country = RealCountry(c);
  CCountry* top = country ? country->GetTopLiege() : nullptr;
  return top ? top->GetCapitalProvince() : nullptr;
}
// A commanded unit decides alone: if it has no location the result is null and the capital is not
// tried. The capital stands in only when the character commands no unit.
CProvince* Location(CCharacter& c) {
  if (const CUnit* unit = CommandedUnit(c)) return unit->GetLocation();
  return Capital(c);
}

// The block tested for the one character (or province) the function names.
template <CharacterOf Subject>
class CCharacterSubject : public CConditionList {
public:
  // The scope passed to the base is that of the statements inside the block. The scope in which
  // the keyword itself may appear is set separately, in the table of RegisterScopeConditions.
  CCharacterSubject() : CConditionList(SCOPE_CHARACTER) {}
  bool Evaluate(const CEvaluationContext& context) const override {
    CCharacter* c = context.GetCharacter();
    return c && HoldsFor(*this, context, Subject(*c));
  }
};
template <ProvinceOf Subject>
class CProvinceSubject : public CConditionList {
public:
  // The block is entered from a character but its inner statements are about a province, so its
  // scope differs from the one it is registered under.
  CProvinceSubject() : CConditionList(SCOPE_PROVINCE) {}
  bool Evaluate(const CEvaluationContext& context) const override {
    CCharacter* c = context.GetCharacter();
    return c && HoldsFor(*this, context, Subject(*c));
  }
};

// target_csc: the saved target of the root.
class CSavedTargetSubject : public CConditionList {
public:
  CSavedTargetSubject() : CConditionList(SCOPE_CHARACTER) {}
  // The target is read from the root and not from the context at hand, so one saved at another
  // depth of the same evaluation is found here too. While nothing is saved it is null and the
  // block fails.
  bool Evaluate(const CEvaluationContext& context) const override {
    const CEvaluationContext* root = context.GetRoot();
    return context.GetCharacter() && root && HoldsFor(*this, context, root->GetSavedTarget());
  }
};

// province = <id> names the province; an id outside the map is reported and the condition fails.
class CNamedProvinceSubject : public CConditionList {
public:
  CNamedProvinceSubject() : CConditionList(SCOPE_PROVINCE) {}
  // Takes only the statement that names the province and leaves all others to the base class,
  // which reads them as the conditions to test. A bad id is reported but still stored, and 0 is
  // returned, so reading goes on with the rest of the block.
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_PROVINCE) return CConditionList::ReadField(parser);
    provinceId_ = int32_t(std::atoi(parser.rhs.text));
    if (provinceId_ < 0 || provinceId_ > LastProvinceId) parser.ReportError("invalid province id");
    return 0;
  }
  bool Evaluate(const CEvaluationContext& context) const override {
    // The range is checked again because ReadField keeps a rejected id. GetProvince is therefore
    // called only with ids from 0 to LastProvinceId.
    if (!context.GetCharacter() || provinceId_ < 0 || provinceId_ > LastProvinceId) return false;
    return HoldsFor(*this, context, GetProvince(provinceId_));
  }

private:
  int32_t provinceId_ = 0;
};

// owner: the ruler of the province's owner.
class COwnerSubject : public CConditionList {
public:
  COwnerSubject() : CConditionList(SCOPE_CHARACTER) {}
  // Any gap in the chain from province to owner to ruler makes the condition fail. The ruler must
  // also have a country of his own before the block is tested for him.
  bool Evaluate(const CEvaluationContext& context) const override {
    const CProvince* p = context.GetProvince();
    const CCountry* owner = p ? p->GetOwner() : nullptr;
    CCharacter* ruler = owner ? owner->GetRuler() : nullptr;
    return ruler && ruler->GetCountry() && HoldsFor(*this, context, ruler);
  }
};

// from and to: the first or the second province of a pair.
template <bool Second>
class CPairSubject : public CConditionList {
public:
  CPairSubject() : CConditionList(SCOPE_PROVINCE) {}
  // The first province of a pair comes from the same getter that serves a single province; only
  // the second has its own. No character is needed in the context, unlike in the conditions
  // registered for characters.
  bool Evaluate(const CEvaluationContext& context) const override {
    return HoldsFor(*this, context, Second ? context.GetSecondProvince() : context.GetProvince());
  }
};

// --- Groups of characters, tried in order until one passes ---

using TryCharacter = std::function<bool(CCharacter*)>;
using CharactersOf = bool (*)(CCharacter& c, const TryCharacter& visit);

// Only the id has to resolve; whether the vassal is alive is not asked, while Children and
// Courtiers do ask.
bool Vassals(CCharacter& c, const TryCharacter& visit) {
  return AnyOf(c.GetVassals(), [&](const CObjectId& id) {
    CCharacter* vassal = Resolve(id);
    return vassal && visit(vassal);
  });
}
bool Children(CCharacter& c, const TryCharacter& visit) {
  return AnyOf(c.GetChildren(), [&](const CObjectId& id) {
    CCharacter* child = Resolve(id);
    return child && child->IsAlive() && visit(child);
  });
}
// The character is not left out of his own court: if the list holds him, he is tried like the
// others.
bool Courtiers(CCharacter& c, const TryCharacter& visit) {
  const CCountry* country = c.GetCountry();
  return country && AnyOf(country->GetCourt(), [&](CCharacter* x) { return x && x->IsAlive() && visit(x); });
}
bool Friends(CCharacter& c, const TryCharacter& visit) {
  return AnyOf(c.friends, [&](CCharacter* x) { return x && visit(x); });
}
bool Rivals(CCharacter& c, const TryCharacter& visit) {
  return AnyOf(c.rivals, [&](CCharacter* x) { return x && visit(x); });
}
bool AlliedRulers(CCharacter& c, const TryCharacter& visit) {
  return AnyOf(c.allies, [&](CCharacter* x) { return x && visit(x); });
}
// Serves both the any and the random enemy keyword, so both settle on the first opponent that
// passes, without a draw. Opponents are handed on unchecked, since the visitor ends in HoldsFor,
// which rejects null.
bool Enemies(CCharacter& c, const TryCharacter& visit) {
  for (CCharacter* opponent : Opponents(c))
    if (visit(opponent)) return true;
  return false;
}
// The rulers of the real countries in id order, those the filter lets pass.
template <int Filter>
bool Rulers(CCharacter& c, const TryCharacter& visit) {
  // Filter 0 lets every ruler pass, 1 asks for the character's culture, 2 for his religion. The
  // character is not excluded: if he rules a real country he is tried as well, and he meets either
  // filter by comparison with himself.
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    const CCountry* country = Countries[id];
    if (!country || !IsRealCountry(id)) continue;
    CCharacter* ruler = country->GetRuler();
    if (!ruler) continue;
    if (Filter == 1 && ruler->GetCulture() != c.GetCulture()) continue;
    if (Filter == 2 && ruler->GetReligion() != c.GetReligion()) continue;
    if (visit(ruler)) return true;
  }
  return false;
}
// The ids index Countries directly, so the lists passed in must hold valid country ids. Rulers are
// not tested with IsRealCountry here, as they are in Rulers.
bool RulersOf(const CList<uint32_t>& ids, const TryCharacter& visit) {
  return AnyOf(ids, [&](uint32_t id) {
    const CCountry* country = Countries[id];
    CCharacter* ruler = country ? country->GetRuler() : nullptr;
    return ruler && visit(ruler);
  });
}
bool Neighbours(CCharacter& c, const TryCharacter& visit) {
  const CCountry* country = c.GetCountry();
  return country && RulersOf(country->neighbours, visit);
}
// Uses the list kept by the top liege's country, so a vassal gets the neighbours of the whole
// realm, where Neighbours looks at his own country only.
bool NeighbourRealms(CCharacter& c, const TryCharacter& visit) {
  CCountry* country = c.GetCountry();
  const CCountry* top = country ? country->GetTopLiege() : nullptr;
  return top && RulersOf(top->neighbourRealms, visit);
}

template <CharactersOf Candidates>
class CAnyCharacter : public CConditionList {
public:
  CAnyCharacter() : CConditionList(SCOPE_CHARACTER) {}
  // Each candidate gets a fresh child of the same parent context and must satisfy the block alone.
  // With three candidates of whom the second passes, the third is never tried, so a target saved
  // inside the block is not overwritten by later candidates.
  bool Evaluate(const CEvaluationContext& context) const override {
    CCharacter* c = context.GetCharacter();
    return c && Candidates(*c, [&](CCharacter* x) { return HoldsFor(*this, context, x); });
  }
};

// any_precursor: father, his father and so on, max = <generations> of them (0..50).
class CAnyPrecursor : public CConditionList {
public:
  CAnyPrecursor() : CConditionList(SCOPE_CHARACTER) {}
  // The number is stored as read; Evaluate brings it into range.
  int ReadField(CParser& parser) override {
    if (parser.lhs.id != KW_MAX) return CConditionList::ReadField(parser);
    generations_ = int32_t(std::atoi(parser.rhs.text));
    return 0;
  }
  // The character himself is not tested. With max = 3 the father, grandfather and
  // great-grandfather are tried in that order; without max only the father. A value of -5 counts
  // as 0, which always fails, and 80 counts as 50. The walk ends early at the first father who
  // does not resolve, and the limit also ends it should the ids form a loop.
  bool Evaluate(const CEvaluationContext& context) const override {
    const CCharacter* c = context.GetCharacter();
    const int32_t generations = generations_ < 0 ? 0 : generations_ > 50 ? 50 : generations_;
    for (int32_t g = 0; c && g < generations; ++g) {
      c = Resolve(c->GetFatherId());
      if (c && HoldsFor(*this, context, c)) return true;
    }
    return false;
  }

private:
  int32_t generations_ = 1;
};

// --- Groups of provinces ---

using TryProvince = std::function<bool(CProvince*)>;
using ProvincesOf = bool (*)(CCharacter& c, const TryProvince& visit);

// Starts from the provinces the country controls and keeps those it also owns. Foreign land it
// holds is skipped, and so is its own land when that is missing from the controlled list.
bool DemesneProvinces(CCharacter& c, const TryProvince& visit) {
  const CCountry* country = c.GetCountry();
  return country && AnyOf(country->controlledProvinces, [&](uint32_t id) {
           CProvince* p = GetProvince(int32_t(id));
           return p && p->GetOwner() == country && visit(p);
         });
}
// The provinces with a controller in id order, those the filter lets pass.
template <int Filter>
bool ControlledProvinces(CCharacter& c, const TryProvince& visit) {
  // LastProvinceId is itself a valid id, hence the inclusive bound. The filter numbers run the
  // other way round from those of Rulers: here 1 is religion and 2 is culture, which matters when
  // adding a row to the table below.
  for (int32_t id = 0; id <= LastProvinceId; ++id) {
    CProvince* p = GetProvince(id);
    if (!p || !p->GetController()) continue;
    if (Filter == 1 && p->GetReligion() != int32_t(c.GetReligion())) continue;
    if (Filter == 2 && p->GetCulture() != int32_t(c.GetCulture())) continue;
    if (visit(p)) return true;
  }
  return false;
}

template <ProvincesOf Candidates>
class CAnyProvince : public CConditionList {
public:
  CAnyProvince() : CConditionList(SCOPE_PROVINCE) {}
  // Works as CAnyCharacter does, with provinces as candidates; the filters compare them with the
  // context's character, so without one the condition fails.
  bool Evaluate(const CEvaluationContext& context) const override {
    CCharacter* c = context.GetCharacter();
    return c && Candidates(*c, [&](CProvince* p) { return HoldsFor(*this, context, p); });
  }
};

// --- The saved target ---

class CSaveTarget : public CCondition {
public:
  // A condition used for its side effect: it always holds, so it never decides the block it stands
  // in. Writing to the root lets a save made deep inside nested blocks reach the other conditions
  // and the effects. Nothing takes the save back when a neighbouring condition fails, a later save
  // replaces it, and a context without a character stores what GetCharacter gives.
  bool Evaluate(const CEvaluationContext& context) const override {
    if (CEvaluationContext* root = context.GetRoot()) root->SetSavedTarget(context.GetCharacter());
    return true;
  }
};
class CHasTarget : public CCondition {
public:
  bool Evaluate(const CEvaluationContext& context) const override {
    const CEvaluationContext* root = context.GetRoot();
    return root && root->GetSavedTarget();
  }
};
class CIsTarget : public CCondition {
public:
  // The character is checked first; otherwise a missing character and an empty target, both null,
  // would compare as equal.
  bool Evaluate(const CEvaluationContext& context) const override {
    const CEvaluationContext* root = context.GetRoot();
    const CCharacter* c = context.GetCharacter();
    return c && root && root->GetSavedTarget() == c;
  }
};
class CIsReceiver : public CCondition {
public:
  // Holds when nested subjects have led back to the character the evaluation began with. For
  // instance, inside any_child of a father block it picks out that character among the father's
  // children.
  bool Evaluate(const CEvaluationContext& context) const override {
    const CEvaluationContext* root = context.GetRoot();
    const CCharacter* c = context.GetCharacter();
    return c && root && root->GetCharacter() == c;
  }
};

}  // namespace

void RegisterScopeConditions() {
  // Each row gives the scope in which the keyword may stand, not the scope of the block it opens:
  // owner is listed for provinces although its inner block is about a character. The same keyword
  // may be listed for several scopes.
  const struct {
    uint32_t scope;
    uint32_t keyword;
    ConditionMaker maker;
  } makers[] = {
      {SCOPE_CHARACTER, KW_FATHER, Make<CCharacterSubject<Father>>},
      {SCOPE_CHARACTER, KW_MOTHER, Make<CCharacterSubject<Mother>>},
      {SCOPE_CHARACTER, KW_SPOUSE, Make<CCharacterSubject<Spouse>>},
      {SCOPE_CHARACTER, KW_LIEGE, Make<CCharacterSubject<Liege>>},
      {SCOPE_CHARACTER, KW_PRIMARY_HEIR, Make<CCharacterSubject<PrimaryHeir>>},
      {SCOPE_CHARACTER, KW_RULER_CSC, Make<CCharacterSubject<Ruler>>},
      {SCOPE_CHARACTER, KW_REALM_RULER, Make<CCharacterSubject<RealmRuler>>},
      {SCOPE_CHARACTER, KW_CHANCELLOR_CSC, Make<CCharacterSubject<PostHolder<Court::Chancellor>>>},
      {SCOPE_CHARACTER, KW_STEWARD_CSC, Make<CCharacterSubject<PostHolder<Court::Steward>>>},
      {SCOPE_CHARACTER, KW_MARSHAL_CSC, Make<CCharacterSubject<PostHolder<Court::Marshal>>>},
      {SCOPE_CHARACTER, KW_SPYMASTER_CSC, Make<CCharacterSubject<PostHolder<Court::Spymaster>>>},
      {SCOPE_CHARACTER, KW_CHAPLAIN_CSC, Make<CCharacterSubject<PostHolder<Court::Chaplain>>>},
      {SCOPE_CHARACTER, KW_PAPACY_CSC, Make<CCharacterSubject<Pope>>},
      {SCOPE_CHARACTER, KW_CONTROLLER_CSC, Make<CCharacterSubject<PapalController>>},
      {SCOPE_CHARACTER, KW_TARGET_CSC, Make<CSavedTargetSubject>},
      {SCOPE_CHARACTER, KW_CAPITAL, Make<CProvinceSubject<Capital>>},
      {SCOPE_CHARACTER, KW_REALM_CAPITAL, Make<CProvinceSubject<RealmCapital>>},
      {SCOPE_CHARACTER, KW_LOCATION, Make<CProvinceSubject<Location>>},
      {SCOPE_CHARACTER, KW_PROVINCE, Make<CNamedProvinceSubject>},
      {SCOPE_PROVINCE, KW_OWNER, Make<COwnerSubject>},
      {SCOPE_PROVINCE_PAIR, KW_FROM, Make<CPairSubject<false>>},
      {SCOPE_PROVINCE_PAIR, KW_TO, Make<CPairSubject<true>>},
      {SCOPE_CHARACTER, KW_ANY_VASSAL, Make<CAnyCharacter<Vassals>>},
      {SCOPE_CHARACTER, KW_ANY_CHILD, Make<CAnyCharacter<Children>>},
      {SCOPE_CHARACTER, KW_ANY_COURTIER, Make<CAnyCharacter<Courtiers>>},
      {SCOPE_CHARACTER, KW_ANY_FRIEND, Make<CAnyCharacter<Friends>>},
      {SCOPE_CHARACTER, KW_ANY_RIVAL, Make<CAnyCharacter<Rivals>>},
      {SCOPE_CHARACTER, KW_ANY_ALLIED_RULER, Make<CAnyCharacter<AlliedRulers>>},
      {SCOPE_CHARACTER, KW_ANY_ENEMY, Make<CAnyCharacter<Enemies>>},
      {SCOPE_CHARACTER, KW_RANDOM_ENEMY, Make<CAnyCharacter<Enemies>>},
      {SCOPE_CHARACTER, KW_ANY_RULER, Make<CAnyCharacter<Rulers<0>>>},
      {SCOPE_CHARACTER, KW_ANY_SAME_CULTURE_RULER, Make<CAnyCharacter<Rulers<1>>>},
      {SCOPE_CHARACTER, KW_ANY_SAME_RELIGION_RULER, Make<CAnyCharacter<Rulers<2>>>},
      {SCOPE_CHARACTER, KW_ANY_NEIGHBOUR, Make<CAnyCharacter<Neighbours>>},
      {SCOPE_CHARACTER, KW_ANY_NEIGHBOUR_REALM, Make<CAnyCharacter<NeighbourRealms>>},
      {SCOPE_CHARACTER, KW_ANY_PRECURSOR, Make<CAnyPrecursor>},
      {SCOPE_CHARACTER, KW_ANY_DEMESNE_PROVINCE, Make<CAnyProvince<DemesneProvinces>>},
      {SCOPE_CHARACTER, KW_ANY_PROVINCE, Make<CAnyProvince<ControlledProvinces<0>>>},
      {SCOPE_CHARACTER, KW_ANY_SAME_RELIGION_PROVINCE, Make<CAnyProvince<ControlledProvinces<1>>>},
      {SCOPE_CHARACTER, KW_ANY_SAME_CULTURE_PROVINCE, Make<CAnyProvince<ControlledProvinces<2>>>},
      {SCOPE_CHARACTER, KW_SAVE_TARGET, Make<CSaveTarget>},
      {SCOPE_CHARACTER, KW_HAS_TARGET, Make<CHasTarget>},
      {SCOPE_CHARACTER, KW_IS_TARGET, Make<CIsTarget>},
      {SCOPE_CHARACTER, KW_IS_RECEIVER, Make<CIsReceiver>},
  };
  for (const auto& m : makers) RegisterConditionMaker(m.scope, m.keyword, m.maker);
}

// The single entry for all keyword conditions; FillScriptedEventSlots calls it before it registers
// the effects.
void RegisterKeywordConditions() {
  RegisterCharacterConditions();
  RegisterScopeConditions();
  RegisterProvinceConditions();
}
