// What a realm answers about itself: tier and identity, name and colour, capital and distances, the
// ruler's demesne and court, vassals, wars and claims, neighbours, and the lines of the budget.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "character/character.h"
#include "character/realm_epoch.h"
#include "core/culture.h"
#include "core/score_income.h"
#include "core/text_helpers.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/siege_distance.h"
#include "country/top_liege_memo.h"
#include "events/event_hooks.h"
#include "map/id_map.h"
#include "map/province.h"
#include "map/province_flags.h"
#include "military/diplomatic_request.h"

namespace {

template <typename Fn>
void ForEachProvinceOf(const std::vector<uint32_t>& ids, Fn fn) {
  for (uint32_t id : ids)
    if (CProvince* p = GetProvince(int32_t(id))) fn(p);
}

CScoreIncome IncomeOf(CProvince* p) {
  const auto& income = CountryHooks().provinceIncome;
  return income ? income(p) : CScoreIncome();
}

}  // namespace

// --- Identity and tier ---

bool IsKingdomCountry(uint32_t id) {
  const CCountry* country = Countries[id];
  return country ? country->IsKingdom() : id > 1262;
}

bool IsDuchyCountry(uint32_t id) {
  const CCountry* country = Countries[id];
  return country ? country->IsDuchy() : id >= 1000 && id <= 1262;
}

bool IsCountyCountry(uint32_t id) {
  const CCountry* country = Countries[id];
  return country ? country->IsCounty() : id <= 999;
}

bool CCountry::IsKingdom() const { return tier_ && tier_->IsKingdom(); }
bool CCountry::IsDuchy() const { return tier_ && tier_->IsDuchy(); }
bool CCountry::IsCounty() const { return tier_ && tier_->IsCounty(); }

uint32_t CCountry::GetTagCulture() const {
  const CCountryTag* tagRecord = GetCountryTag(GetCountryId());
  return tagRecord ? tagRecord->culture : 0;
}

bool CCountry::IsMongol() const {
  const uint32_t id = GetCountryId();
  return GetRulerCulture() == 36 || id == 1347 || id == 1351;
}

void CCountry::AddStability(float delta) { stability = std::clamp(stability + delta, -3.0f, 3.0f); }

void CCountry::SetResearchFocus(int32_t groupId) {
  const auto& category = CountryHooks().advanceGroupCategory;
  switch (category ? category(groupId) : -1) {
    case 0:
      warfareFocus = uint32_t(groupId);
      break;
    case 1:
      productionFocus = uint32_t(groupId);
      break;
    case 2:
      cultureFocus = uint32_t(groupId);
      break;
    default:
      break;
  }
}

bool CCountry::IsResearchFocus(int32_t groupId) const {
  if (groupId < 0) return false;
  const uint32_t id = uint32_t(groupId);
  return id == warfareFocus || id == productionFocus || id == cultureFocus;
}

void CCountry::CopyRealmSettings(const CCountry& other) {
  laws_ = other.laws_;
  government = other.government;
  warfareFocus = other.warfareFocus;
  productionFocus = other.productionFocus;
  cultureFocus = other.cultureFocus;
}

// --- Name and pictures ---

namespace {

// The text each country's GetName last answered for its ruler's title, held beside the countries: no
// part of a country's state. A country's buffer stays where it is, as its stored name did: a caller may
// still hold the text of the call before. Each answer is written before it is given, so a buffer a
// deleted country left is only ever overwritten.
std::unordered_map<const CCountry*, std::array<char, CCountryTag::TextSize>>& ShownNames() {
  static std::unordered_map<const CCountry*, std::array<char, CCountryTag::TextSize>> names;
  return names;
}

}  // namespace

const char* CCountry::GetName() const {
  // Asking, which only one side of a network game may do (a log, a tooltip), leaves the stored name
  // alone: a country without ruler or title answers the name it was given.
  if (!ruler_) return displayName;
  if (GetCountryId() == RebelCountryId) return GetCountryName(RebelCountryId);
  const ICharacterWorld* world = CharacterWorld();
  const std::vector<CTitle*> titles = world ? world->GetTitleList(*ruler_) : std::vector<CTitle*>();
  if (titles.empty()) return displayName;
  // The name follows the ruler's main title, as long as a stored one.
  const std::string text =
      world->GetTierText(*titles.front(), government, world->GetReligion(*ruler_), world->GetCulture(*ruler_));
  std::array<char, CCountryTag::TextSize>& shown = ShownNames()[this];
  CopyString(text.c_str(), shown.data(), shown.size());
  return shown.data();
}

void CCountry::SetName(const char* name) {
  CopyString(name ? name : "", displayName);
  CDrawable::SetName(displayName);
}

void CCountry::RebuildCounterImage() {
  if (const auto& rebuild = CountryHooks().rebuildCounterImage) rebuild(*this);
}

uint32_t GetCountryColor(uint32_t id) {
  static constexpr uint8_t Colours[CountryColourCount][3] = {
      {0, 0, 0},     {64, 255, 64},   {192, 160, 0},   {96, 192, 255}, {212, 212, 212}, {255, 192, 128},
      {96, 96, 0},   {255, 255, 0},   {160, 160, 160}, {255, 255, 0},  {192, 192, 192}, {0, 140, 0},
      {0, 0, 255},   {255, 128, 128}, {255, 255, 255}, {128, 64, 32},  {255, 0, 0},     {128, 255, 96},
      {255, 192, 0}, {160, 128, 64},  {0, 0, 128},     {128, 0, 0},    {255, 160, 0},
  };
  const CCountryTag* tagRecord = GetCountryTag(id);
  const uint32_t index = tagRecord ? tagRecord->colour : uint32_t(CountryColourCount);
  const uint8_t* c = index < uint32_t(CountryColourCount) ? Colours[index] : nullptr;
  const uint8_t other[3] = {255, 192, 96};
  if (!c) c = other;
  return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16;
}

// --- Capital and distances ---

CProvince* CCountry::GetCapitalProvince() const { return GetProvince(int32_t(capital)); }

uint32_t CCountry::GetEffectiveCapital() const {
  const CProvince* p = GetProvince(int32_t(capital));
  return p && p->GetController() == this ? capital : actingCapital;
}

void CCountry::RestoreActingCapital(uint32_t written) {
  const CProvince* p = GetProvince(int32_t(capital));
  const CProvince* acting = GetProvince(int32_t(written));
  if (written != capital && acting && acting->GetController() == this && !(p && p->GetController() == this))
    actingCapital = written;
}

CTerritoryBlock* CCountry::GetCapitalTerritory() const {
  const CProvince* p = GetProvince(int32_t(GetEffectiveCapital()));
  return p ? p->GetTerritoryBlock() : nullptr;
}

float CCountry::SiegeDistance(const CPoint& a, const CPoint& b) { return SiegePointDistance(a, b); }

float CCountry::ProvinceDistance(uint32_t a, uint32_t b) {
  if (a == b) return 0.0f;
  // The positions from their table: the provinces' records are not visited.
  const CPoint* pa = SiegePositionOf(int32_t(a));
  const CPoint* pb = SiegePositionOf(int32_t(b));
  if (!pa || !pb) return 0.0f;
  return SiegeDistance(*pa, *pb);
}

void CCountry::RebuildCapitalDistances() {
  // ProvinceDistance from our capital to each of theirs, ours looked up once.
  const CProvince* own = capital != 0 ? GetProvince(int32_t(capital)) : nullptr;
  const CPoint ownPosition = own ? own->GetSiegePosition() : CPoint();
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    capitalDistances[id] = 9999.0f;
    const CCountry* other = Countries[id];
    if (!other || capital == 0 || other->capital == 0) continue;
    const CProvince* theirs = other->capital == capital || !own ? nullptr : GetProvince(int32_t(other->capital));
    capitalDistances[id] = theirs ? SiegeDistance(ownPosition, theirs->GetSiegePosition()) : 0.0f;
  }
}

// --- Ruler, demesne and court ---

std::vector<uint32_t> CCountry::GetRulerDemesne() const {
  const ICharacterWorld* world = CharacterWorld();
  return world && ruler_ ? world->GetCountyList(*ruler_) : std::vector<uint32_t>();
}

size_t CCountry::CountRulerDemesne() const {
  const ICharacterWorld* world = CharacterWorld();
  return world && ruler_ ? world->CountCounties(*ruler_) : 0;
}

void CCountry::FillRulerDemesne(std::vector<uint32_t>& out) const {
  out.clear();
  VisitRulerDemesne([&out](uint32_t county) { out.push_back(county); });
}

void CCountry::VisitRulerDemesne(const std::function<void(uint32_t)>& visit) const {
  if (const ICharacterWorld* world = CharacterWorld(); world && ruler_) world->VisitCounties(*ruler_, visit);
}

CScoreTriple CCountry::GetRulerScore() const {
  const ICharacterWorld* world = CharacterWorld();
  return world && ruler_ ? world->GetScore(*ruler_) : CScoreTriple();
}

void CCountry::AddToRulerScore(CScoreIncome income) {
  ICharacterWorld* world = CharacterWorld();
  if (world && ruler_) world->AddScore(*ruler_, income.GetTotal());
}

uint32_t CCountry::GetRulerCulture() const {
  const ICharacterWorld* world = CharacterWorld();
  return world && ruler_ ? world->GetCulture(*ruler_) : 0;
}

namespace {

// The courts known full, by country id: the country and the world GetCourtVacancies answered 0 for, and
// the day it was asked on. A full court stays full while its people are the same (they only grow older)
// and its tier too: the writers of either forget the entry with the country's own answer.
struct CFullCourt {
  const CCountry* country = nullptr;  // null: not known full
  const ICharacterWorld* world = nullptr;
  int32_t from = 0;
};
CFullCourt g_fullCourts[CountryTagCount];

}  // namespace

bool CCountry::IsCourtKnownFull(uint32_t id, const CCountry* country, const ICharacterWorld* world, int32_t today) {
  if (id >= CountryTagCount || !country) return false;
  const CFullCourt& full = g_fullCourts[id];
  return full.country == country && full.world == world && full.from <= today;
}

void CCountry::ForgetCourtPlaces() const {
  courtPlaces_.world = nullptr;
  if (CFullCourt& full = g_fullCourts[GetCountryId() % CountryTagCount]; full.country == this) full.country = nullptr;
}

int32_t CCountry::GetCourtVacancies() const {
  const int32_t all = IsKingdom() ? 8 : IsDuchy() ? 6 : 4;
  int32_t places = all;
  // Once every place is taken the rest of the court changes nothing.
  if (const ICharacterWorld* world = CharacterWorld()) {
    const int32_t today = EventHooks().Today().ToDayNumber();
    const CCourtPlaces& kept = courtPlaces_;
    if (kept.world == world && kept.places == all && kept.from <= today && today < kept.until) return kept.vacancies;
    // One of age a below 16 has lived at most a * Y + Y - 1 days (Y = CDate::DaysPerYear): he turns 16
    // no sooner than (15 - a) * Y + 1 days from today.
    int64_t until = INT32_MAX;
    for (auto it = characters_.Begin(); !it.IsEnd() && places > 0; it.PostIncrement()) {
      const int32_t age = world->GetAgeOn(*it.GetElement(), today);
      if (age >= 16)
        --places;
      else
        until = std::min(until, int64_t(today) + int64_t(15 - age) * CDate::DaysPerYear + 1);
    }
    if (places <= 0) until = INT32_MAX;
    if (world->AgesFollowDates()) {
      courtPlaces_ = {world, all, std::max(places, 0), today, int32_t(until)};
      CFullCourt& full = g_fullCourts[GetCountryId() % CountryTagCount];
      if (places <= 0)
        full = {this, world, today};
      else if (full.country == this)
        full.country = nullptr;
    }
  }
  return std::max(places, 0);
}

bool CCountry::HasChaplainCandidate() const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world) return false;
  for (auto it = court_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (world->CanBeChaplain(*it.GetElement())) return true;
  return false;
}

CCharacter* CCountry::GetCourtPosition(uint32_t position) const {
  return position >= Court::Chancellor && position <= Court::Chaplain ? courtPositions[position - Court::Chancellor]
                                                                      : nullptr;
}

void CCountry::SetCourtPosition(uint32_t position, CCharacter* holder) {
  if (position >= Court::Chancellor && position <= Court::Chaplain)
    courtPositions[position - Court::Chancellor] = holder;
}

CCourtAttributes CCountry::GetGovernmentAttributes() const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !ruler_) return {};
  CCourtAttributes a = world->GetAttributes(*ruler_);
  if (const CCharacter* c = GetCourtPosition(Court::Marshal)) a.martial += world->GetAttributes(*c).martial;
  if (const CCharacter* c = GetCourtPosition(Court::Steward)) a.stewardship += world->GetAttributes(*c).stewardship;
  if (const CCharacter* c = GetCourtPosition(Court::Chancellor)) a.diplomacy += world->GetAttributes(*c).diplomacy;
  if (const CCharacter* c = GetCourtPosition(Court::Spymaster)) a.intrigue += world->GetAttributes(*c).intrigue;
  return a;
}

void CCountry::AssignCourtPositions() {
  ICharacterWorld* world = CharacterWorld();
  if (!world) return;
  CCharacter* cur[7] = {};
  CCharacter* start[7] = {};
  float best[7] = {};
  // The aptitude of the one chosen so far for each office, asked once for each choice: nothing changes
  // an aptitude before the changes are posted at the end.
  float chosenAptitude[7] = {};
  bool chosenAptitudeKnown[7] = {};
  auto aptitudeOfChosen = [&](uint32_t p) {
    if (!chosenAptitudeKnown[p]) {
      chosenAptitude[p] = world->GetCourtPositionAptitude(*cur[p], p);
      chosenAptitudeKnown[p] = true;
    }
    return chosenAptitude[p];
  };
  for (uint32_t p = Court::Chancellor; p <= Court::Chaplain; ++p) cur[p] = start[p] = GetCourtPosition(p);
  // Each courtier's fitness reads lines of his record that nothing else this day reads (his age and
  // sex, his titles, his attributes and piety): asked for at once for the whole court, they come
  // together rather than one after another.
  for (auto it = court_.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCharacter* c = it.GetElement();
    __builtin_prefetch(c);
    __builtin_prefetch(&c->GetTitles());
    __builtin_prefetch(&c->score);
    __builtin_prefetch(&c->effectiveAttributes);
  }
  for (auto it = court_.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* c = it.GetElement();
    float aptitudes[7] = {};
    world->GetCouncilAptitudes(*c, aptitudes);
    // One unfit for every post scores 0 at best and is never chosen; the young are told so from their
    // age, without the titles being read. A titled courtier is never chosen either.
    bool fit = false;
    for (uint32_t p = Court::Chancellor; p <= Court::Chaplain && !fit; ++p) fit = !(aptitudes[p] < 0.0f);
    if (!fit || world->HoldsTitles(*c)) continue;
    float bestScore = -1.0f;
    uint32_t bestPos = 0;
    const uint32_t holds = world->GetCourtPosition(*c);
    for (uint32_t p = Court::Chancellor; p <= Court::Chaplain; ++p) {
      const float a = aptitudes[p];
      float s;
      if (holds == p) {
        s = a * 1.05f;
      } else {
        s = cur[p] && cur[p] != c && aptitudeOfChosen(p) > a ? 0.0f : a;
        if (holds != Court::Courtier) s *= 0.001f;
        if (start[p]) s *= 0.8333333f;
      }
      if (s > bestScore) {
        bestScore = s;
        bestPos = p;
      }
    }
    if (bestPos && bestScore > best[bestPos]) {
      cur[bestPos] = c;
      chosenAptitude[bestPos] = aptitudes[bestPos];
      chosenAptitudeKnown[bestPos] = true;
      best[bestPos] = bestScore;
    }
  }
  for (uint32_t p = Court::Chancellor; p <= Court::Chaplain; ++p)
    if (cur[p] && cur[p] != start[p]) world->PostChangeCourtPosition(*cur[p], p);
}

// --- Vassals, wars, claims and requests ---

namespace {

// The changes of each country's vassal list written by RebuildVassals, by the country's id, and their
// sum: the coastal answers below tell from them whether a list they read has changed. The other writers
// of the lists count in the holdings epoch.
uint32_t g_vassalListChanges[CountryTagCount];
uint64_t g_vassalListEpoch = 1;

}  // namespace

void CCountry::RebuildVassals() {
  // The list counts as changed only when it comes out other than it was: most rebuilds after a change of
  // titles leave this country's vassals as they were.
  thread_local std::vector<uint32_t> before;
  before.clear();
  for (auto* node = vassals.GetHeadNode(); node; node = node->next)
    before.push_back(node->deleted ? ~0u : node->element);
  vassals.RemoveAll();
  vassalsBuilt_ = true;
  ICharacterWorld* world = CharacterWorld();
  if (world && ruler_) {
    if (world->LiegesAreRecords()) {
      static std::vector<uint32_t> slots;
      RulerLieges().SlotsUnder(ruler_, slots);
      for (uint32_t id : slots) vassals.AddTail(id);
    } else {
      for (uint32_t id = 1; id < CountryTagCount; ++id) {
        const CCountry* other = Countries[id];
        if (other && other->ruler_ && world->GetLiege(*other->ruler_) == ruler_) vassals.AddTail(id);
      }
    }
    world->RebuildVassalList(*ruler_);
  }
  const auto* node = vassals.GetHeadNode();
  for (size_t i = 0; i < before.size() && node && node->element == before[i]; ++i) node = node->next;
  if (node || vassals.Count() != before.size()) {
    ++g_vassalListChanges[GetCountryId() % CountryTagCount];
    ++g_vassalListEpoch;
  }
  RebuildCourt();
}

const CList<uint32_t>& CCountry::GetVassals() {
  if (!vassalsBuilt_) RebuildVassals();
  return vassals;
}

std::vector<CWar*> CCountry::GetWars() const {
  std::vector<CWar*> found;
  const CCountryHooks& hooks = CountryHooks();
  if (!ruler_ || !hooks.wars) return found;
  for (CWar* war : hooks.wars()) {
    const CCharacter* attacker = hooks.warAttacker ? hooks.warAttacker(war) : nullptr;
    const CCharacter* defender = hooks.warDefender ? hooks.warDefender(war) : nullptr;
    if (attacker == ruler_ || defender == ruler_) found.push_back(war);
  }
  return found;
}

CWar* CCountry::FindWarWith(uint32_t countryId) const {
  const CCountry* other = Countries[countryId];
  const CCountryHooks& hooks = CountryHooks();
  if (!other || !other->ruler_) return nullptr;
  for (CWar* war : GetWars()) {
    const CCharacter* attacker = hooks.warAttacker ? hooks.warAttacker(war) : nullptr;
    const CCharacter* defender = hooks.warDefender ? hooks.warDefender(war) : nullptr;
    if (attacker == other->ruler_ || defender == other->ruler_) return war;
  }
  return nullptr;
}

std::vector<CTitle*> CCountry::GetClaimsOn(uint32_t countryId) const {
  std::vector<CTitle*> found;
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !ruler_) return found;
  for (CTitle* title : world->GetClaims(*ruler_)) {
    const CCharacter* holder = title ? world->GetCurrentHolder(*title) : nullptr;
    if (holder && world->GetCountryId(*holder) == countryId) found.push_back(title);
  }
  return found;
}

CDiplomaticRequest* CCountry::FindPendingRequestTo(const CCountry* country) const {
  for (auto it = pendingRequests_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()->GetRecipient() == country) return it.GetElement();
  return nullptr;
}

// --- Neighbours and realm state ---

void CCountry::RefreshNeighbours() {
  // Only the records' own writers count in the realm epoch.
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !world->LiegesAreRecords() || neighboursEpoch_ != RealmEpoch()) RebuildNeighbours();
}

void CCountry::RebuildNeighbours(const std::vector<CCountry*>* owners) {
  neighboursEpoch_ = RealmEpoch();
  auto ownerOf = [owners](uint32_t at) -> const CCountry* {
    if (owners && at < owners->size()) return (*owners)[at];
    const CProvince* q = GetProvince(int32_t(at));
    return q ? q->GetOwner() : nullptr;
  };
  // What the lists take from an owner: none, this country, or another's id (which a change of tag
  // changes under the same record).
  constexpr uint32_t NoOwner = ~0u, OwnOwner = ~0u - 1;
  auto keyOf = [this](const CCountry* owner) {
    return !owner ? NoOwner : owner == this ? OwnOwner : owner->GetCountryId();
  };
  CNeighbourInputs& inputs = neighbourInputs_;
  // The demesne read afresh; the provinces bordering it are walked again only when it or the map changed.
  thread_local std::vector<uint32_t> demesne;
  demesne.clear();
  VisitRulerDemesne([](uint32_t county) { demesne.push_back(county); });
  if (inputs.built && inputs.adjacencyEpoch == AdjacencyEpoch() && inputs.demesne == demesne) {
    size_t i = 0;
    while (i < inputs.provinces.size() && keyOf(ownerOf(inputs.provinces[i])) == inputs.owners[i]) ++i;
    if (i == inputs.provinces.size()) return;
  } else {
    inputs.demesne.swap(demesne);
    inputs.adjacencyEpoch = AdjacencyEpoch();
    inputs.provinces.clear();
    for (uint32_t county : inputs.demesne)
      if (const CProvince* p = GetProvince(int32_t(county)))
        for (int32_t i = 0; i < p->GetMovementNeighbourCount(); ++i)
          inputs.provinces.push_back(p->GetNeighbourRecord(i).neighbour);
  }
  inputs.built = true;
  inputs.owners.clear();
  neighbourFlags.Clear();
  borderWeights.Clear();
  neighbours.RemoveAll();
  float total = 0.0f;
  for (uint32_t at : inputs.provinces) {
    const CCountry* owner = ownerOf(at);
    inputs.owners.push_back(keyOf(owner));
    if (!owner || owner == this) continue;
    const uint32_t id = owner->GetCountryId();
    if (id >= CountryTagCount) continue;
    if (!neighbourFlags[id]) neighbours.AddTail(id);
    neighbourFlags[id] = 1;
    borderWeights.Put(id, borderWeights[id] + 1.0f);
    total += 1.0f;
  }
  // The other weights are 0 and stay 0.
  if (total > 0.0f)
    for (auto it = neighbours.Begin(); !it.IsEnd(); it.PostIncrement())
      borderWeights.Put(it.GetElement(), borderWeights[it.GetElement()] / total);
}

namespace {

// Whether the realm of the top liege holds a coast: a province controlled by the top, a vassal of his
// or a vassal of one of them. Each country whose vassal list is read is told to `listRead`.
template <class ListRead>
bool RealmCoastal(CCountry& top, ListRead listRead) {
  auto coastalHeld = [](const CCountry* country) {
    // The flags side by side: the provinces' own records are not fetched.
    for (auto it = country->controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement())
      if (IsCoastalProvince(int32_t(it.GetElement()))) return true;
    return false;
  };
  if (coastalHeld(&top)) return true;
  const CList<uint32_t>& topVassals = top.GetVassals();
  listRead(top);
  for (auto v = topVassals.Begin(); !v.IsEnd(); v.PostIncrement()) {
    CCountry* vassal = Countries[v.GetElement()];
    if (!vassal) continue;
    if (coastalHeld(vassal)) return true;
    const CList<uint32_t>& below = vassal->GetVassals();
    listRead(*vassal);
    for (auto w = below.Begin(); !w.IsEnd(); w.PostIncrement())
      if (const CCountry* sub = Countries[w.GetElement()]; sub && coastalHeld(sub)) return true;
  }
  return false;
}

// A realm's answer to whether it holds a coast, by its top liege's slot. Every member of a realm asks
// each day. The walk reads the vassal lists, the live countries they name and the provinces each
// controls: the answer holds while the holdings (which count the live-country table and the control of
// provinces), the map and each vassal list it read stand. A change of a list elsewhere (most days bring
// one) leaves it standing; the lists read are checked only after some list has changed.
struct CCoastalAnswer {
  const CCountry* top = nullptr;
  uint64_t holdingsEpoch = 0;
  uint64_t adjacencyEpoch = 0;
  uint64_t listEpoch = 0;  // the sum of the lists' changes when the lists read were last seen standing
  std::vector<std::pair<uint32_t, uint32_t>> listsRead;  // the id of each, with its count of changes
  uint8_t coastal = 0;

  bool ListsStand() {
    if (listEpoch == g_vassalListEpoch) return true;
    for (const auto& [id, changes] : listsRead)
      if (g_vassalListChanges[id] != changes) return false;
    listEpoch = g_vassalListEpoch;
    return true;
  }
};
CCoastalAnswer g_coastalAnswers[CountryTagCount];

}  // namespace

void CCountry::UpdateCoastalFlag() {
  CCountry* top = GetTopLiege();
  // Only the records' own writers count in the realm epoch.
  if (const ICharacterWorld* world = CharacterWorld(); !world || !world->LiegesAreRecords()) {
    coastal = top->IsRealmCoastal();
    return;
  }
  CCoastalAnswer& answer = g_coastalAnswers[top->GetCountryId() % CountryTagCount];
  if (answer.top != top || answer.holdingsEpoch != HoldingsEpoch() || answer.adjacencyEpoch != AdjacencyEpoch() ||
      !answer.ListsStand()) {
    answer.listsRead.clear();
    answer.coastal = RealmCoastal(*top, [&answer](const CCountry& country) {
      const uint32_t id = country.GetCountryId() % CountryTagCount;
      answer.listsRead.emplace_back(id, g_vassalListChanges[id]);
    });
    // Read after the walk, which may have built a vassal list.
    answer.top = top;
    answer.holdingsEpoch = HoldingsEpoch();
    answer.adjacencyEpoch = AdjacencyEpoch();
    answer.listEpoch = g_vassalListEpoch;
  }
  coastal = answer.coastal;
}

bool CCountry::IsRealmCoastal() {
  return RealmCoastal(*this, [](const CCountry&) {});
}

namespace {

// Each country's last count of infidel counties by its id, with what it was taken under: the ruler and
// the epochs of the title holders (the realm changes less the liege-title ones: a ruler's counties and
// the live countries), of the characters' faiths and of the provinces' (holders 0: nothing kept). While
// all of them stand, a count would come out the same.
struct CInfidelCount {
  const CCharacter* ruler = nullptr;
  uint64_t holders = 0, faith = 0, provinceFaith = 0;
  uint32_t count = 0;
};
CInfidelCount g_infidelCounts[CountryTagCount];

}  // namespace

void CCountry::CountInfidelDemesne() {
  const ICharacterWorld* world = CharacterWorld();
  // Only the records' own writers count in the epochs, and only a country in its own id's slot keeps.
  const uint32_t id = GetCountryId();
  CInfidelCount* kept = world && world->LiegesAreRecords() && id < CountryTagCount && Countries[id] == this
                            ? &g_infidelCounts[id]
                            : nullptr;
  if (kept && kept->holders == TitleHoldersEpoch() && kept->ruler == ruler_ && kept->faith == FaithEpoch() &&
      kept->provinceFaith == ProvinceFaithEpoch()) {
    infidelDemesne = kept->count;
    return;
  }
  infidelDemesne = 0;
  if (world && ruler_ && IsChristianReligion(world->GetReligion(*ruler_)))
    VisitRulerDemesne([&](uint32_t county) {
      if (CProvince* p = GetProvince(int32_t(county)); p && !IsChristianReligion(uint32_t(p->GetReligion())))
        ++infidelDemesne;
    });
  if (kept) *kept = {ruler_, TitleHoldersEpoch(), FaithEpoch(), ProvinceFaithEpoch(), infidelDemesne};
}

// --- Budget lines ---

float CCountry::GetScutage() const {
  if (IsCounty()) return 0.0f;
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !ruler_) return 0.0f;
  float sum = 0.0f;
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    CProvince* p = GetProvince(id);
    const CCountry* owner = p ? p->GetOwner() : nullptr;
    if (!owner || owner != p->GetController() || owner == this || !owner->ruler_) continue;
    if (world->GetLiege(*owner->ruler_) == ruler_) sum += IncomeOf(p).GetGold();
  }
  return 0.5f * sum;
}

namespace {

// The gold of some entries of the income of every province the country owns.
float OwnedIncome(const CCountry* country, std::initializer_list<int32_t> entries) {
  float sum = 0.0f;
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    CProvince* p = GetProvince(id);
    if (!p || p->GetOwner() != country) continue;
    const CScoreIncome income = IncomeOf(p);
    for (int32_t entry : entries) sum += income.GetEntry(entry).GetGold();
  }
  return sum;
}

// The line as it would be at the full level: the level is raised for the computation only.
float AtFullLevel(CCountry* country, int32_t level, int32_t entry) {
  const float kept = country->budget[level];
  country->budget[level] = 1.0f;
  const float sum = OwnedIncome(country, {entry});
  country->budget[level] = kept;
  return sum;
}

}  // namespace

float CCountry::GetCrownDuty() { return AtFullLevel(this, 1, CScoreIncome::TaxNobles); }
float CCountry::GetCensusTax() { return AtFullLevel(this, 2, CScoreIncome::TaxPeasants); }
float CCountry::GetTolls() { return AtFullLevel(this, 3, CScoreIncome::TaxBurghers); }

float CCountry::GetDemesneIncome() const {
  return OwnedIncome(this, {CScoreIncome::TaxClergy, CScoreIncome::Buildings});
}

float CCountry::GetDuty() const {
  const ICharacterWorld* world = CharacterWorld();
  const CCharacter* liege = world && ruler_ ? world->GetLiege(*ruler_) : nullptr;
  if (!liege) return 0.0f;
  const CCountry* liegeCountry = Countries[world->GetCountryId(*liege)];
  const float level = liegeCountry ? liegeCountry->budget[0] : 0.0f;
  float sum = 0.0f;
  ForEachProvinceOf(GetRulerDemesne(), [&](CProvince* p) { sum += IncomeOf(p).GetGold() * level; });
  return sum;
}

float CCountry::GetUpkeep() const {
  const CCountryHooks& hooks = CountryHooks();
  if (!hooks.divisionUpkeep) return 0.0f;
  float sum = 0.0f;
  if (hooks.unitDivisions && hooks.divisionHomeProvince)
    for (CDynamicObject* division : hooks.unitDivisions(*this)) {
      const CProvince* home = GetProvince(int32_t(hooks.divisionHomeProvince(division)));
      if (home && home->GetOwner() == this) sum += hooks.divisionUpkeep(division);
    }
  ForEachProvinceOf(GetRulerDemesne(), [&](CProvince* p) {
    CDynamicObject* division = p->GetDivision();
    const CCountry* owner = p->GetOwner();
    if (division && owner && owner != this) sum += hooks.divisionUpkeep(division);
  });
  return sum;
}

float CCountry::GetChurchCost() const {
  float sum = 0.0f;
  VisitRulerDemesne([&sum](uint32_t county) {
    CProvince* p = GetProvince(int32_t(county));
    if (!p) return;
    float w = p->HasImprovement(26) ? 1.25f : 0.25f;
    if (p->HasImprovement(25)) w += 1.0f;
    if (p->HasImprovement(27)) w += 2.0f;
    if (p->HasImprovement(28)) w += 3.0f;
    if (p->HasImprovement(29)) w += 4.0f;
    sum += (2.0f * p->GetPrivileges().GetClergy() + 1.0f) * w;
  });
  return sum;
}

float CCountry::BudgetLoyaltyEffect(int32_t estate, float level) {
  switch (estate) {
    case 0:
    case 1:
      return -(level - 0.5f) * 0.02f;
    case 2:
      return (level - 0.5f) * 0.02f;
    case 3:
      return -(level - 0.5f) * 0.01f;
    default:
      return 0.0f;
  }
}

float CCountry::GetBudgetLoyaltyEffect(int32_t estate) const {
  static constexpr int32_t Level[4] = {2, 3, 5, 1};  // census tax, tolls, church, crown duty
  return estate >= 0 && estate < 4 ? BudgetLoyaltyEffect(estate, budget[Level[estate]]) : 0.0f;
}

float CCountry::GetCrusadePiety() const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !ruler_ || world->GetReligion(*ruler_) != RELIGION_CATHOLIC) return 0.0f;
  const auto& crusade = CountryHooks().crusadeValue;
  float w = world->GetMilitaryWeight(*ruler_) * 0.005f * (crusade ? crusade() : 0.0f) * 0.0001f;
  if (world->HasTrait(*ruler_, TRAIT_CRUSADER)) w *= 5.0f;
  return std::max(w - 0.2f * float(infidelDemesne), 0.0f);
}

void CCountry::ComputeMilitaryStrength() {
  const CCountryHooks& hooks = CountryHooks();
  militaryStrength = 0.0f;
  if (!hooks.unitDivisions || !hooks.divisionStrength) return;
  for (CDynamicObject* division : hooks.unitDivisions(*this)) militaryStrength += hooks.divisionStrength(division);
}

float CCountry::GetMilitaryStrength() const {
  const auto& spare = CountryHooks().spareStrength;
  return spare ? spare(GetCountryId()) : 0.0f;
}

float CCountry::GetRankingScore() const {
  const CScoreTriple score = GetRulerScore();
  return 10.0f * float(CountRulerDemesne()) + score.GetPrestige() + score.GetPiety() +
         10.0f * float(vassals.Count());
}
