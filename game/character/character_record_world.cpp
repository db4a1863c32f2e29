/*
 * Gives callers one place to question and change characters and titles, by passing each request on
 * to the CCharacter, CTitle or CClaim concerned. The methods use no state of their own: what they
 * return is read from the records at the time of the call. Most list questions copy the game's
 * CList into a vector, while visitor and count methods work on the list itself. Parents, claims
 * and liege titles are kept as handles or ids and are resolved here, so such answers may be null
 * or left out.
 */
#include "character/character_record_world.h"

#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"

namespace {

// The copy is a snapshot: the caller may change the character's own list while walking it. For
// lists of pointers only the pointers are copied, so the objects are still the game's.
template <class T>
std::vector<T> ToVector(const CList<T>& list) {
  std::vector<T> out;
  out.reserve(list.Count());
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) out.push_back(it.GetElement());
  return out;
}

}  // namespace

CCharacter* CCharacterRecordWorld::GetLiege(const CCharacter& c) const { return c.GetLiege(); }
// Having no liege is expressed as a null liege, so clearing goes through the same setter as any
// other change.
void CCharacterRecordWorld::ClearLiege(CCharacter& c) { c.SetLiege(nullptr); }
// Returns the index stored with the character rather than going through the country object.
uint32_t CCharacterRecordWorld::GetCountryId(const CCharacter& c) const { return c.GetCountryIndex(); }
uint32_t CCharacterRecordWorld::GetReligion(const CCharacter& c) const { return c.GetReligion(); }
uint32_t CCharacterRecordWorld::GetCulture(const CCharacter& c) const { return c.GetCulture(); }
float CCharacterRecordWorld::GetOpinionOf(const CCharacter& c, const CCharacter& other) const {
  return c.GetOpinionOf(other);
}
bool CCharacterRecordWorld::IsFriendOf(const CCharacter& c, const CCharacter& other) const {
  return c.IsFriendOf(other);
}
bool CCharacterRecordWorld::IsRivalOf(const CCharacter& c, const CCharacter& other) const { return c.IsRivalOf(other); }
// Points into the character itself, so it is valid only as long as the character is and shows
// later changes to his traits.
const CTraitSet* CCharacterRecordWorld::GetDriftTraits(const CCharacter& c) const { return &c.traits; }
void CCharacterRecordWorld::AppendRelatedParties(const CCharacter& c, uint32_t kind,
                                                 std::vector<const CCharacter*>& parties) const {
  c.AppendRelatedParties(kind, parties);
}

// Does nothing when there is no character list. The visitor gets the characters from the live
// list, not a copy, so it should not add or remove characters during the walk. Each entry is
// dereferenced, so the list must hold no null. The dead are not filtered out.
void CCharacterRecordWorld::ForEachCharacter(const std::function<void(CCharacter&)>& visit) const {
  const CCharacterList* all = AllCharacters();
  if (!all) return;
  for (auto it = all->characters.Begin(); !it.IsEnd(); it.PostIncrement()) visit(*it.GetElement());
}

// Builds a new vector on each call; CountCounties and VisitCounties answer without one.
std::vector<uint32_t> CCharacterRecordWorld::GetCountyList(const CCharacter& c) const {
  return ToVector(c.GetCounties());
}
std::vector<CTitle*> CCharacterRecordWorld::GetTitleList(const CCharacter& c) const { return ToVector(c.GetTitles()); }
size_t CCharacterRecordWorld::CountCounties(const CCharacter& c) const { return c.GetCounties().Count(); }
// Walks the character's own list, so the visitor must not cause it to be rebuilt; take
// GetCountyList when the visit may change holdings.
void CCharacterRecordWorld::VisitCounties(const CCharacter& c, const std::function<void(uint32_t)>& visit) const {
  for (auto it = c.GetCounties().Begin(); !it.IsEnd(); it.PostIncrement()) visit(it.GetElement());
}
// Asks only whether the list has an entry, so it is cheaper than GetTitleList when the titles
// themselves are not needed.
bool CCharacterRecordWorld::HoldsTitles(const CCharacter& c) const { return !c.GetTitles().IsEmpty(); }
size_t CCharacterRecordWorld::CountTitles(const CCharacter& c) const { return c.GetTitles().Count(); }
uint32_t CCharacterRecordWorld::GetCourtPosition(const CCharacter& c) const { return c.GetCourtPosition(); }
float CCharacterRecordWorld::GetCourtPositionAptitude(const CCharacter& c, uint32_t position) const {
  return c.GetCourtPositionAptitude(position);
}
// Fills the caller's array in one call; its reference type makes the compiler insist on exactly
// seven places.
void CCharacterRecordWorld::GetCouncilAptitudes(const CCharacter& c, float (&out)[7]) const {
  c.GetCouncilAptitudes(out);
}

// Copies four values through their getters into a plain struct, so later changes to the character
// do not show in the result.
CCourtAttributes CCharacterRecordWorld::GetAttributes(const CCharacter& c) const {
  const CAttributes a = c.GetAttributes();
  CCourtAttributes out;
  out.martial = a.GetMartial();
  out.diplomacy = a.GetDiplomacy();
  out.intrigue = a.GetIntrigue();
  out.stewardship = a.GetStewardship();
  return out;
}

bool CCharacterRecordWorld::HasTrait(const CCharacter& c, uint32_t trait) const { return c.HasTrait(trait); }
// Reads the game's date on every call. A loop over many characters can read the day once and use
// GetAgeOn instead.
int32_t CCharacterRecordWorld::GetAge(const CCharacter& c) const { return c.GetAge(); }
int32_t CCharacterRecordWorld::GetAgeOn(const CCharacter& c, int32_t today) const { return c.GetAgeOn(today); }
// The query may drop a death date still to come, as it does wherever it is asked.
bool CCharacterRecordWorld::IsAlive(const CCharacter& c) const { return const_cast<CCharacter&>(c).IsAlive(); }
bool CCharacterRecordWorld::IsFemale(const CCharacter& c) const { return c.IsFemale(); }
// Gives only the id part of the dynasty's handle, without checking that the dynasty still
// resolves.
uint32_t CCharacterRecordWorld::GetDynasty(const CCharacter& c) const { return c.GetDynastyId().id; }
// Null when the handle resolves to no character, so callers must test the result; GetMother does
// the same.
CCharacter* CCharacterRecordWorld::GetFather(const CCharacter& c) const {
  return CCharacter::FromObjectId(c.GetFatherId());
}
CCharacter* CCharacterRecordWorld::GetMother(const CCharacter& c) const {
  return CCharacter::FromObjectId(c.GetMotherId());
}
uint32_t CCharacterRecordWorld::GetHomeProvince(const CCharacter& c) const { return c.GetHome(); }
std::vector<CCharacter*> CCharacterRecordWorld::GetAlliances(const CCharacter& c) const { return ToVector(c.allies); }

bool CCharacterRecordWorld::HasClaimOn(const CCharacter& c, const CTitle& title) const { return c.HasClaimOn(title); }

// A claim handle that no longer resolves, or a claim without a title, is left out. With three
// handles of which one is stale, two titles come back, so positions here do not match those in the
// character's own list.
std::vector<CTitle*> CCharacterRecordWorld::GetClaims(const CCharacter& c) const {
  std::vector<CTitle*> titles;
  for (auto it = c.GetClaims().Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CClaim* claim = CClaim::FromObjectId(it.GetElement()))
      if (CTitle* title = claim->GetTitle()) titles.push_back(title);
  return titles;
}

// A copy of the list, so a caller may end wars while going through it.
std::vector<CCharacter*> CCharacterRecordWorld::GetWarOpponents(const CCharacter& c) const {
  return ToVector(c.warOpponents);
}
bool CCharacterRecordWorld::HasVassalAtWarWith(const CCharacter& c, const CCharacter& other) const {
  return c.HasVassalAtWarWith(other);
}
// True also for a character without a liege, whatever his loyalty.
bool CCharacterRecordWorld::MayAcceptVassalization(const CCharacter& c) const { return c.MayAcceptVassalization(); }
bool CCharacterRecordWorld::MayPledgeAllegiance(const CCharacter& c) const { return c.MayPledgeAllegiance(); }
// False without a liege, unlike the two permissions above.
bool CCharacterRecordWorld::MayRecruit(const CCharacter& c) const { return c.MayRecruit(); }
bool CCharacterRecordWorld::CanBeChaplain(const CCharacter& c) const { return c.CanBeChaplain(); }
bool CCharacterRecordWorld::IsRuler(const CCharacter& c) const { return c.IsRuler(); }
bool CCharacterRecordWorld::IsCommanding(const CCharacter& c) const { return c.IsCommanding(); }
// The cast is needed because CanLeadTroops ends by asking IsAlive, which is not const and may drop
// a pending death date.
bool CCharacterRecordWorld::CanLead(const CCharacter& c) const { return const_cast<CCharacter&>(c).CanLeadTroops(); }
CScoreTriple CCharacterRecordWorld::GetScore(const CCharacter& c) const { return c.GetScore(); }
void CCharacterRecordWorld::AddScore(CCharacter& c, const CScoreTriple& score) { c.AddScore(score); }
float CCharacterRecordWorld::GetExcommunicationCost(const CCharacter& c) const { return c.GetExcommunicationCost(); }
CScoreTriple CCharacterRecordWorld::GetAssassinationCost(const CCharacter& c, bool exposed) const {
  return c.GetAssassinationCost(exposed);
}
// The weight used is the character's rank value, so a change to GetRankValue also shifts whatever
// is weighed through here.
float CCharacterRecordWorld::GetMilitaryWeight(const CCharacter& c) const { return c.GetRankValue(); }

// A plain hand-over: the court position is not reset here and has its own call below.
void CCharacterRecordWorld::SetCountry(CCharacter& c, CCountry* country) { c.SetCountry(country); }
void CCharacterRecordWorld::ResetCourtPosition(CCharacter& c) { c.ResetCourtPosition(); }
// Kept apart from ResetCourtPosition: this one names the new position, the other takes none.
void CCharacterRecordWorld::PostChangeCourtPosition(CCharacter& c, uint32_t position) {
  c.PostChangeCourtPosition(position);
}
void CCharacterRecordWorld::LoseTrait(CCharacter& c, uint32_t trait) { c.LoseTrait(trait); }
void CCharacterRecordWorld::RebuildCountyList(CCharacter& c) { c.RebuildCountyList(); }
void CCharacterRecordWorld::RebuildVassalList(CCharacter& c) { c.RebuildVassalList(); }

CTitle* CCharacterRecordWorld::GetTitle(uint32_t id) const { return CTitle::Get(id); }
uint32_t CCharacterRecordWorld::GetTitleId(const CTitle& title) const { return title.GetId(); }
const CTitleTier* CCharacterRecordWorld::GetTitleTier(const CTitle& title) const { return title.GetTier(); }
CCharacter* CCharacterRecordWorld::GetCurrentHolder(const CTitle& title) const { return title.GetCurrentHolder(); }
CTitle* CCharacterRecordWorld::GetLiegeTitle(const CTitle& title) const {
  // The none id is caught before the lookup, so a title without a liege title gives null and
  // CTitle::Get is not asked for it.
  const uint32_t id = title.GetLiegeTitleId();
  return id == TitleIds::None ? nullptr : CTitle::Get(id);
}
float CCharacterRecordWorld::GetGrabCost(const CTitle& title, const CCountry& country) const {
  return title.GetGrabCost(country);
}
float CCharacterRecordWorld::GetWorth(const CTitle& title) const { return title.GetWorth(); }
bool CCharacterRecordWorld::IsPapacyOrKnightOrder(const CTitle& title) const { return title.IsPapacyOrKnightOrder(); }
// The text depends on government, religion and culture as given by the caller, not on those of the
// title's holder.
std::string CCharacterRecordWorld::GetTierText(const CTitle& title, uint32_t government, uint32_t religion,
                                               uint32_t culture) const {
  return title.GetTierText(government, religion, culture);
}
// The holder is a pointer, passed on unchanged; the county and vassal lists are not rebuilt here
// and have their own calls above.
void CCharacterRecordWorld::SetHolder(CTitle& title, CCharacter* holder) { title.SetHolder(holder); }
void CCharacterRecordWorld::SetLiegeTitle(CTitle& title, CTitle* liege) { title.SetLiegeTitle(liege); }
