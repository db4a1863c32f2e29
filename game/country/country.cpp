#include "country/country.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "ai/ai_preferences.h"
#include "app/shell.h"
#include "character/character.h"
#include "character/realm_epoch.h"
#include "character/title.h"
#include "character/written_lists.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/relation_drift.h"
#include "country/relation_rows.h"
#include "country/top_liege_memo.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/typed_event.h"
#include "gfx/graphic_element.h"
#include "gfx/sprite.h"
#include "military/diplomatic_request.h"
#include "military/division.h"
#include "military/unit.h"

uint32_t PlayerType[CountryTagCount] = {};

std::unique_ptr<ICharacterWorld> g_characterWorld;

namespace {

bool IsCountryId(uint32_t id) { return id < CountryTagCount; }

float ClampRelation(float value) { return std::clamp(value, -CCountry::RelationLimit, CCountry::RelationLimit); }

// SET_SEND_DATE: the value, then the date it is sent with.
struct CSendDatePayload {
  CEventHeader header;
  uint32_t value;
  CPayloadDate sendDate;
};
static_assert(sizeof(CSendDatePayload) == 32);
static_assert(offsetof(CSendDatePayload, sendDate) == 24);

class CSendDateEvent : public CTypedEvent<CSendDatePayload> {
public:
  CSendDateEvent(const CObjectId& target, uint32_t value, const CDate& date)
      : CTypedEvent(_CQZEVT_SET_SEND_DATE_, target) {
    GetData().value = value;
    GetData().sendDate = date;
  }
};

}  // namespace

void InstallCharacterWorld(std::unique_ptr<ICharacterWorld> world) {
  g_characterWorld = std::move(world);
  RulerDriftTable().Clear();
  RealmChanged();
}

// --- The live country array ---

// The rulers gathered for a turn hold for the countries there when they were gathered.
void CCountryArray::Set(uint32_t id, CCountry* country) const {
  if (!IsCountryId(id)) return;
  RulerDriftTable().Clear();
  ObjectTables().countries[id] = country;
  RelationRows::LiveRows()[id] = country ? country->relations_ : nullptr;
  RealmChanged();
  HoldingsChanged();  // the vassal lists name the live countries by id
}

void ClearCountryArray() {
  RulerDriftTable().Clear();
  for (CIdHolder*& entry : ObjectTables().countries) entry = nullptr;
  std::fill(RelationRows::LiveRows(), RelationRows::LiveRows() + CountryTagCount, nullptr);
  RealmChanged();
  HoldingsChanged();
}

// --- Construction and destruction ---

CCountry::CCountry() {
  relations_ = RelationRows::Acquire();
  const CCountryHooks& hooks = CountryHooks();
  if (hooks.findPalette) hooks.findPalette("counter.bmp", false, flagPalette);
  CopyString(CDrawable::GetName(), displayName);
  aiPreferences_ = std::make_unique<CAIPreferences>();
  SetAiFileName("minor_default.ai");
  tier_ = GetCountyTier();
  for (float& level : budget) level = 0.5f;
  budget[4] = 1.0f;  // upkeep
  warfareFocus = 0;
  productionFocus = 12;
  cultureFocus = 22;
  for (uint32_t law : {Law::SemisalicPrimogeniture, Law::TraditionalCustom, Law::EcclesiasticalBalance})
    laws_.EnactLaw(law);
}

CCountry::~CCountry() {
  ListOwnerDeleted();
  archivedGameEvents.RemoveAll();
  const uint32_t id = GetCountryId();
  ForgetCourtPlaces();
  if (Countries[id] == this) Countries.Set(id, nullptr);
  aiPreferences_.reset();
  vassals.RemoveAll();
  HoldingsChanged();
  DeleteAll(units_);
  DeleteAll(pendingRequests_);
  for (CDivision* division : looseDivisions_) delete division;
  looseDivisions_.clear();
  RulerDriftTable().Flush();
  RelationRows::Release(relations_);
}

// --- Slots with a behaviour of their own ---

int CCountry::OnRequestAnswer(CDiplomaticRequest& request, uint32_t answer) {
  request.OnAnswer(answer);
  return 3;
}

void CCountry::TrackObject(CTerritoryBlock* block) { trackedObjects.AddTail(block); }

void CCountry::UntrackObject(CTerritoryBlock* block) { trackedObjects.Remove(block); }

int CCountry::IssueWithSendDate(std::unique_ptr<CQZEvent> event, uint32_t value) {
  CDate date = EventHooks().Today();
  date.AddDays(7);
  ExecuteEventNow(std::make_unique<CSendDateEvent>(GetId(), value, date));
  return ExecuteEventNow(std::move(event));
}

// --- Relations ---

// Each reader and writer of the relation rows first adds the drifts the gathered rulers' table keeps.
float CCountry::GetRelation(uint32_t countryId) const {
  RulerDriftTable().Flush();
  return IsCountryId(countryId) ? relations_[countryId] : 0.0f;
}

void CCountry::SetRelation(uint32_t countryId, float value) {
  RulerDriftTable().Flush();
  if (IsCountryId(countryId)) relations_[countryId] = ClampRelation(value);
}

void CCountry::AddRelation(uint32_t countryId, float delta) {
  RulerDriftTable().Flush();
  if (!IsCountryId(countryId)) return;
  const float value = ClampRelation(relations_[countryId] + delta);
  relations_[countryId] = value;
  if (CCountry* other = Countries[countryId]) {
    const uint32_t ownId = GetCountryId();
    if (IsCountryId(ownId)) other->relations_[ownId] = value;
  }
}

void CCountry::GetRelationDrifts(float (&drifts)[CountryTagCount]) const {
  if (const CRulerDriftTable& table = RulerDriftTable(); table.Serves(EventHooks().Today().ToDayNumber())) {
    table.Drifts(*this, drifts);
    return;
  }
  for (uint32_t slot = 0; slot < CountryTagCount; ++slot)
    if (const CCountry* o = Countries[slot]) drifts[slot] = GetRelationDrift(*o);
}

void CCountry::DriftRelations(bool monthly) {
  CRulerDriftTable& table = RulerDriftTable();
  if (table.Serves(EventHooks().Today().ToDayNumber()) && table.Defer(*this, relations_, monthly)) return;
  float drifts[CountryTagCount];
  GetRelationDrifts(drifts);
  AddRelationDrifts(drifts, monthly);
}

void CCountry::AddRelationDrifts(const float (&drifts)[CountryTagCount], bool monthly) {
  RulerDriftTable().Flush();
  // AddRelation for every live country in slot order: our row along, and the other side's copy of
  // each relation down the column of our id in the relation rows.
  const uint32_t ownId = GetCountryId();
  const bool mirrored = IsCountryId(ownId);
  float* const own = relations_;
  float* const* rows = RelationRows::LiveRows();
  constexpr uint32_t Ahead = 16;
  for (uint32_t slot = 1; slot < CountryTagCount; ++slot) {
    if (slot + Ahead < CountryTagCount)
      if (float* later = rows[slot + Ahead]) __builtin_prefetch(later + ownId, 1);
    float* other = rows[slot];
    if (!other) continue;
    const float value = RelationAfterDrift(own[slot], drifts[slot], monthly);
    own[slot] = value;
    if (mirrored) other[ownId] = value;
  }
}

float CCountry::GetRelationDrift(const CCountry& other) const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !ruler_ || !other.ruler_) return 0.0f;
  const CCharacter& ours = *ruler_;
  const CCharacter& theirs = *other.ruler_;
  const uint32_t otherId = other.GetCountryId();
  return RelationDrift(world->GetReligion(theirs) == world->GetReligion(ours),
                       world->GetCulture(theirs) == world->GetCulture(ours), IsCountryId(otherId) && atWarWith[otherId],
                       world->IsRivalOf(theirs, ours), world->IsFriendOf(theirs, ours),
                       world->GetOpinionOf(ours, theirs));
}

// --- Realm ---

CCountry* CCountry::WalkToTopLiege() {
  ICharacterWorld* world = CharacterWorld();
  CCountry* country = this;
  if (!world) return country;
  if (world->LiegesAreRecords()) {
    CTopLiegeMemo& memo = TopLieges();
    CCountry* top = memo.Of(*this);
    g_keptTopLieges = memo.Kept();
    return top;
  }
  // The countries met are marked with the walk's number rather than in a table cleared for each walk:
  // the computer players ask for the top liege of every country, the walks stay as long as the chain.
  static uint32_t metOnWalk[CountryTagCount] = {};
  static uint32_t walk = 0;
  if (++walk == 0) {
    std::fill(std::begin(metOnWalk), std::end(metOnWalk), 0u);
    walk = 1;
  }
  const uint32_t thisWalk = walk;
  for (uint32_t step = 0; step < CountryTagCount; ++step) {
    const uint32_t id = country->GetCountryId();
    if (IsCountryId(id)) {
      if (metOnWalk[id] == thisWalk) break;
      metOnWalk[id] = thisWalk;
    }
    CCharacter* ruler = country->ruler_;
    if (!ruler) break;
    CCharacter* liege = world->GetLiege(*ruler);
    if (!liege) break;
    // A character may not be his own liege.
    if (liege == ruler) world->ClearLiege(*ruler);
    CCountry* next = Countries[world->GetCountryId(*liege)];
    if (!next || next == country) break;
    country = next;
  }
  return country;
}

bool CCountry::SetId(const CObjectId& id) {
  ForgetCourtPlaces();  // kept under the old id
  const bool set = CIdHolder::SetId(id);
  RealmChanged();
  HoldingsChanged();  // the vassal lists' changes are counted by id
  return set;
}

bool CCountry::ClearId() {
  ForgetCourtPlaces();
  const bool cleared = CIdHolder::ClearId();
  RealmChanged();
  HoldingsChanged();
  return cleared;
}

void CCountry::SetRulerRecord(CCharacter* ruler) {
  ruler_ = ruler;
  courtInStep_ = false;
  RealmChanged();
}

bool CCountry::AskIndependence() const {
  const ICharacterWorld* world = CharacterWorld();
  if (!world || !ruler_) return false;
  const uint32_t id = GetCountryId();
  if (!world->LiegesAreRecords() || !IsCountryId(id) || Countries[id] != this) return !world->GetLiege(*ruler_);
  CKeptIndependence& kept = g_keptIndependence;
  if (kept.epoch != RealmEpoch()) {
    std::fill(std::begin(kept.answer), std::end(kept.answer), uint8_t(0));
    kept.epoch = RealmEpoch();
  }
  if (!kept.answer[id]) kept.answer[id] = world->GetLiege(*ruler_) ? 1 : 2;
  return kept.answer[id] == 2;
}

bool CCountry::IsHuman() const {
  const uint32_t id = GetCountryId();
  return IsCountryId(id) && PlayerType[id] == Player::LocalHuman;
}

int32_t CCountry::GetDifficultyBonus() const {
  const uint32_t id = GetCountryId();
  if (!IsCountryId(id)) return 0;
  if (PlayerType[id] != Player::LocalHuman && PlayerType[id] != Player::RemoteHuman) return 0;
  const CSettings* settings = GetSettings();
  return settings ? int32_t(settings->record.difficulty) - 2 : 0;
}

void CCountry::RebuildCharacterList() {
  EmptyCharacterList();
  const ICharacterWorld* world = CharacterWorld();
  if (!world) return;
  const uint32_t id = GetCountryId();
  world->ForEachCharacter([&](CCharacter& character) {
    if (world->GetCountryId(character) == id) characters_.AddTail(&character);
  });
}

void CCountry::RebuildAllCharacterLists() {
  std::vector<CCountry*> byId(CountryTagCount, nullptr);
  for (uint32_t slot = 0; slot < CountryTagCount; ++slot)
    if (CCountry* country = Countries[slot]) {
      country->EmptyCharacterList();
      if (const uint32_t id = country->GetCountryId(); id < CountryTagCount && !byId[id]) byId[id] = country;
    }
  const ICharacterWorld* world = CharacterWorld();
  if (!world) return;
  world->ForEachCharacter([&](CCharacter& character) {
    const uint32_t id = world->GetCountryId(character);
    if (id < CountryTagCount && byId[id]) byId[id]->characters_.AddTail(&character);
  });
}

void CCountry::RebuildCourt() {
  // Most months bring the same court: the lists are walked only after a change.
  if (courtInStep_ && !court_.IsIterating() && !characters_.IsIterating()) return;
  // Outside a walk the nodes are written over in place; only the surplus is freed.
  if (court_.IsIterating()) {
    court_.RemoveAll();
    for (auto it = characters_.Begin(); !it.IsEnd(); it.PostIncrement())
      if (it.GetElement() != ruler_) court_.AddTail(it.GetElement());
    return;
  }
  CList<CCharacter*>::Node* node = court_.GetHeadNode();
  for (auto it = characters_.Begin(); !it.IsEnd(); it.PostIncrement()) {
    if (it.GetElement() == ruler_) continue;
    if (node) {
      node->element = it.GetElement();
      node->deleted = 0;
      node = node->next;
    } else {
      court_.AddTail(it.GetElement());
    }
  }
  while (node) {
    CList<CCharacter*>::Node* next = node->next;
    court_.RemoveNode(CList<CCharacter*>::Iterator(node));
    node = next;
  }
  courtInStep_ = !characters_.IsIterating();
}

void CCountry::AddCharacter(CCharacter* character) {
  // Both lists gain him at their tails (the court unless he rules): a court in step stays so.
  characters_.AddTail(character);
  ForgetCourtPlaces();
  if (character != ruler_) court_.AddTail(character);
  if (court_.IsIterating() || characters_.IsIterating()) courtInStep_ = false;
}

void CCountry::RemoveCharacter(CCharacter* character) {
  characters_.Remove(character);
  ForgetCourtPlaces();
  court_.Remove(character);
  courtInStep_ = false;
}

void CCountry::AddUnit(std::unique_ptr<CUnit> unit) {
  if (unit) units_.AddTail(unit.release());
}

void CCountry::SetAiFileName(const char* name) {
  std::snprintf(aiFileName_, sizeof aiFileName_, "%s", name ? name : "");
}

// --- Top lieges of many countries ---

CTopLiegeMemo::CTopLiegeMemo() : top_(CountryTagCount, nullptr), onWalk_(CountryTagCount, 0u) {}

CTopLiegeMemo& TopLieges() {
  static CTopLiegeMemo memo;
  return memo;
}

CRulerLieges& RulerLieges() {
  static CRulerLieges lieges;
  return lieges;
}

const std::vector<CCharacter*>& CRulerLieges::All() {
  if (epoch_ == RealmEpoch()) return lieges_;  // the epoch starts at 1
  lieges_.assign(CountryTagCount, nullptr);
  sources_.assign(CountryTagCount, nullptr);
  if (const ICharacterWorld* world = CharacterWorld())
    for (uint32_t id = 1; id < CountryTagCount; ++id)
      if (const CCountry* country = Countries[id]; country && country->GetRuler()) {
        const CCharacter& ruler = *country->GetRuler();
        lieges_[id] = world->GetLiege(ruler);
        // CCharacter::GetLiege reads the liege title of his primary title's source, on lines it has
        // just read.
        const CTitle* primary = ruler.GetPrimaryTitle();
        sources_[id] = primary ? primary->LiegeTitleSource() : nullptr;
      }
  epoch_ = RealmEpoch();
  return lieges_;
}

bool CRulerLieges::LiegeTitleSet(const CTitle& title, std::vector<uint32_t>& moved) {
  moved.clear();
  const ICharacterWorld* world = CharacterWorld();
  const uint64_t before = epoch_;
  if (!world || !world->LiegesAreRecords() || before == 0 || before + 1 != RealmEpoch()) return false;
  // A liege title moves no holder and no primary title: each ruler's liege is read through the same
  // title as before, and only those read through this one can change.
  for (uint32_t id = 1; id < sources_.size(); ++id)
    if (sources_[id] == &title)
      if (CCharacter* liege = world->GetLiege(*Countries[id]->GetRuler()); liege != lieges_[id]) {
        lieges_[id] = liege;
        moved.push_back(id);
      }
  epoch_ = RealmEpoch();
  if (moved.empty()) {
    if (sortedEpoch_ == before) sortedEpoch_ = epoch_;
    if (askedEpoch_ == before) askedEpoch_ = epoch_;
  }
  return true;
}

bool CTopLiegeMemo::CarryOver(uint64_t before, const std::vector<uint32_t>& moved) {
  if (epoch_ != before) return false;
  // A kept walk that passed a moved slot kept the same answer there as its own: dropping the realms of
  // the moved slots drops every kept walk that read a moved liege. The rest read none.
  for (uint32_t slot : moved)
    if (CCountry* top = top_[slot]) {
      std::replace(top_.begin(), top_.end(), top, static_cast<CCountry*>(nullptr));
      dropped_.emplace_back(RealmEpoch(), top);
    }
  epoch_ = RealmEpoch();
  // A long list is not worth its walks: those who asked before are told nothing then.
  if (dropped_.size() > 64) {
    dropped_.clear();
    carriedFrom_ = epoch_;
  }
  return true;
}

bool CTopLiegeMemo::DroppedSince(uint64_t epoch, std::vector<const CCountry*>& tops) const {
  if (epoch_ != RealmEpoch() || epoch < carriedFrom_) return false;
  for (const auto& [when, top] : dropped_)
    if (when > epoch) tops.push_back(top);
  return true;
}

void KeepRealmAnswersOverLiegeTitle(const CTitle& title) {
  static std::vector<uint32_t> moved;
  if (!RulerLieges().LiegeTitleSet(title, moved)) return;
  const uint64_t before = RealmEpoch() - 1;
  CTopLiegeMemo& memo = TopLieges();
  if (memo.CarryOver(before, moved) && g_keptTopLieges.epoch == before) g_keptTopLieges = memo.Kept();
  if (CKeptIndependence& kept = g_keptIndependence; kept.epoch == before) {
    for (uint32_t slot : moved) kept.answer[slot] = 0;
    kept.epoch = RealmEpoch();
  }
}

void CRulerLieges::SlotsUnder(const CCharacter* liege, std::vector<uint32_t>& out) {
  out.clear();
  const std::vector<CCharacter*>& lieges = All();
  if (askedEpoch_ != epoch_) {
    askedEpoch_ = epoch_;
    asked_ = 0;
  }
  // A few questions (the realms of one title change) cost less by walking than by sorting.
  if (++asked_ <= WalksBeforeSorting) {
    for (uint32_t id = 1; id < lieges.size(); ++id)
      if (lieges[id] == liege) out.push_back(id);
    return;
  }
  if (sortedEpoch_ != epoch_) {
    bySlot_.clear();
    for (uint32_t id = 1; id < lieges.size(); ++id)
      if (lieges[id]) bySlot_.push_back(id);
    std::stable_sort(bySlot_.begin(), bySlot_.end(), [&lieges](uint32_t a, uint32_t b) {
      return std::less<const CCharacter*>()(lieges[a], lieges[b]);
    });
    sortedEpoch_ = epoch_;
  }
  auto first = std::partition_point(bySlot_.begin(), bySlot_.end(), [&](uint32_t id) {
    return std::less<const CCharacter*>()(lieges[id], liege);
  });
  for (; first != bySlot_.end() && lieges[*first] == liege; ++first) out.push_back(*first);
}

CCountry* CTopLiegeMemo::Of(CCountry& start) {
  ICharacterWorld* world = CharacterWorld();
  if (!world) return &start;
  if (epoch_ != RealmEpoch()) {
    std::fill(top_.begin(), top_.end(), nullptr);
    epoch_ = RealmEpoch();
    carriedFrom_ = epoch_;
    dropped_.clear();
  } else if (const uint32_t id = start.GetCountryId(); IsCountryId(id) && top_[id] && Countries[id] == &start) {
    return top_[id];  // the first step of the walk below
  }
  if (++walk_ == 0) {
    std::fill(onWalk_.begin(), onWalk_.end(), 0u);
    walk_ = 1;
  }
  // The walk of GetTopLiege, step for step, but it stops at a country whose top liege is known. Kept are
  // only walks of countries that each sit in their own id's slot, ending without meeting one again:
  // from a known country the walk here would retrace such a walk (the lieges have not changed since,
  // and none of the countries met before lies on it, else that walk would have met it twice), so the
  // known countries are looked up by slot before their own record is read. A cleared self-liege may
  // change any walk: it drops every walk kept and keeps this one out.
  const uint32_t thisWalk = walk_;
  path_.clear();
  bool keep = true;
  CCountry* country = &start;
  uint32_t slot = start.GetCountryId();  // where country was found; start: where it should sit
  CCountry* top = nullptr;
  for (uint32_t step = 0; step < CountryTagCount; ++step) {
    const bool inSlot = Countries[slot] == country;
    if (keep && inSlot && top_[slot]) {
      top = top_[slot];
      break;
    }
    const uint32_t id = country->GetCountryId();
    if (!inSlot || id != slot) keep = false;
    if (IsCountryId(id)) {
      if (onWalk_[id] == thisWalk) {
        keep = false;  // a cycle: the answer depends on where the walk began
        top = country;
        break;
      }
      onWalk_[id] = thisWalk;
      path_.push_back(id);
    }
    CCharacter* ruler = country->GetRuler();
    CCharacter* liege = ruler ? world->GetLiege(*ruler) : nullptr;
    if (!liege) {
      top = country;
      break;
    }
    if (liege == ruler) {
      world->ClearLiege(*ruler);
      std::fill(top_.begin(), top_.end(), nullptr);
      carriedFrom_ = ~uint64_t(0);
      keep = false;
    }
    slot = world->GetCountryId(*liege);
    CCountry* next = Countries[slot];
    if (!next || next == country) {
      top = country;
      break;
    }
    country = next;
  }
  if (!top) {
    keep = false;  // the step limit
    top = country;
  }
  if (epoch_ != RealmEpoch()) keep = false;  // the walk cleared a self-liege: top_ is emptied next time
  if (keep)
    for (uint32_t id : path_) top_[id] = top;
  return top;
}
