// Who owns a province, who holds it, and how control changes hands.
#include <algorithm>

#include "character/character.h"
#include "character/realm_epoch.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/typed_event.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/territory_block.h"

namespace {

constexpr uint32_t RebelId = 1422;

CCountry* OrRebels(CCountry* country) { return country ? country : Countries[RebelId]; }

// The controller field and the controlled-province lists alone.
void LinkControllerLists(CProvince& province, CCountry* country) {
  const uint32_t id = province.GetId();
  if (CCountry* old = province.GetController()) old->controlledProvinces.Remove(id);
  province.SetControllerRecord(country);
  if (country && !country->controlledProvinces.Contains(id)) country->controlledProvinces.AddTail(id);
  HoldingsChanged();
}

// PROVCHANGECONTROL: the province and the character who took it.
struct CProvinceControlPayload {
  CEventHeader header;
  uint32_t province;
  CObjectId character;
};
static_assert(sizeof(CProvinceControlPayload) == 32);
static_assert(offsetof(CProvinceControlPayload, character) == 24);

class CProvinceControlEvent : public CTypedEvent<CProvinceControlPayload> {
public:
  CProvinceControlEvent(const CObjectId& target, uint32_t province, const CObjectId& character = NullObjectId)
      : CTypedEvent(_CQZEVT_PROVCHANGECONTROL_, target) {
    GetData().province = province;
    GetData().character = character;
  }
};

// PROVCHANGECONTROL carried out at once here and on the other machines, on the host or in single play.
void ExecuteControlChange(CCountry& to, uint32_t province, const CObjectId& character = NullObjectId) {
  if (EventHooks().IsHostOrSinglePlayer())
    ExecuteEventNow(std::make_unique<CProvinceControlEvent>(to.GetId(), province, character));
}

// The owners found while the realm epoch stood but for liege titles set anew, by province id.
struct COwnerMemo {
  uint64_t epoch = 0;
  CCountry* owner[ProvinceRecordCount] = {};
  uint8_t known[ProvinceRecordCount] = {};
} g_owners;

}  // namespace

CCountry* CProvince::GetOwner() const {
  if (IsWaterTerrain(terrain_)) return nullptr;
  const ICharacterWorld* world = CharacterWorld();
  if (!world) return nullptr;
  auto walk = [&] {
    const CTitle* title = world->GetTitle(provinceId_);
    const CCharacter* holder = title ? world->GetCurrentHolder(*title) : nullptr;
    return holder ? Countries[world->GetCountryId(*holder)] : nullptr;
  };
  // The county's holder and his country are the records' own and count in the realm epoch: the answer
  // is kept while the epoch stands, or moves only by liege titles set anew, which neither reads.
  if (!world->LiegesAreRecords() || provinceId_ >= ProvinceRecordCount) return walk();
  if (const uint64_t epoch = TitleHoldersEpoch(); g_owners.epoch != epoch) {
    std::fill(std::begin(g_owners.known), std::end(g_owners.known), uint8_t(0));
    g_owners.epoch = epoch;
  }
  if (!g_owners.known[provinceId_]) {
    g_owners.owner[provinceId_] = walk();
    g_owners.known[provinceId_] = 1;
  }
  return g_owners.owner[provinceId_];
}

bool CProvince::IsCapital() const {
  const CCountry* owner = GetOwner();
  return owner && owner->capital == provinceId_;
}

bool CProvince::IsCoreOf(const CCountry& country) const { return country.cores.Contains(provinceId_); }

bool CProvince::IsRuledBy(const CCharacter* character) const {
  CCountry* owner = GetOwner();
  const ICharacterWorld* world = CharacterWorld();
  if (!owner || !character || !world) return false;
  if (owner->GetRuler() == character) return true;
  if (owner->IsIndependent()) return false;
  const CCountry* own = Countries[world->GetCountryId(*character)];
  if (own && own->IsKingdom()) {
    const CCountry* top = owner->GetTopLiege();
    return top && top->GetRuler() == character;
  }
  return owner->GetRuler() && world->GetLiege(*owner->GetRuler()) == character;
}

CCharacter* CProvince::ChooseDivisionLeader() const {
  const ICharacterWorld* world = CharacterWorld();
  const CCountry* owner = GetOwner();
  auto isFree = [&](const CCharacter* c) { return c && !world->IsCommanding(*c) && world->CanLead(*c); };
  if (owner && world) {
    if (IsCapital() && isFree(owner->GetRuler())) return owner->GetRuler();
    CCharacter* marshal = owner->GetCourtPosition(Court::Marshal);
    if (isFree(marshal)) return marshal;
    for (auto it = owner->GetCharacters().Begin(); !it.IsEnd(); it.PostIncrement()) {
      CCharacter* c = it.GetElement();
      if (world->IsAdult(*c) && !world->IsFemale(*c) && isFree(c)) return c;
    }
  }
  const auto& soldier = MapHooks().anonymousSoldier;
  return soldier ? soldier() : nullptr;
}

void CProvince::LinkController(CCountry* country) {
  CCountry* old = controller_;
  LinkControllerLists(*this, country);
  // Blocks built already move the province along, or the next change of control would look for it in
  // the block of a country that no longer holds it and leave that country listing a deleted block.
  if (country != old) UpdateTerritoryBlocks(this, country, old);
}

void CProvince::ChangeControl(CCountry* country) {
  siegeProgress_ = 0;
  country = OrRebels(country);
  CCountry* old = controller_;
  if (old) controlChangeDate_ = EventHooks().Today();
  LinkControllerLists(*this, country);
  if (old) UpdateConnectedCounts(old);
  UpdateConnectedCounts(country);
  UpdateTerritoryBlocks(this, country, old);
}

void CProvince::SetController(CCountry* country) {
  if (country != controller_) ChangeControl(country);
}

void CProvince::Occupy(CCountry* country) {
  CCountry* owner = GetOwner();
  if (country != owner && owner) revoltRisk_ = 0;
  if (owner == controller_ && controller_ != country) ChangeControl(country);
  occupationDate_ = EventHooks().Today();
  const CMapHooks& hooks = MapHooks();
  if (hooks.refreshUnitFlags) hooks.refreshUnitFlags();
  if (EventHooks().IsHostOrSinglePlayer() && hooks.tellOccupation) hooks.tellOccupation(owner, this);
}

int CProvince::ReturnToOwner() {
  siegeProgress_ = 0;
  CCountry* owner = GetOwner();
  // A province without owner has nobody to return to.
  if (owner && owner != controller_) ExecuteControlChange(*owner, provinceId_);
  return 0;
}

CCountry* CProvince::WhoTakesControl(CCountry* country) const {
  if (!GetOwner()) return nullptr;
  if (controller_ && country) {
    CCountry* top = country->GetTopLiege();
    const bool hostile = controller_->IsHostileTo(country->GetCountryId()) ||
                         (top && controller_->IsHostileTo(top->GetCountryId()));
    if (!hostile) return controller_;
  }
  return country;
}

float CProvince::AddSiegeProgress(float amount, CCountry* country, CCharacter* character) {
  siegeProgress_ += amount;
  if (amount < 0 && siegeProgress_ < 0.001f) siegeProgress_ = 0.001f;
  CCountry* taker = WhoTakesControl(country);
  if (siegeProgress_ >= 1.0f) {
    siegeProgress_ = 0;
    if (taker && taker != controller_) ExecuteControlChange(*taker, provinceId_, character ? character->GetId() : NullObjectId);
  }
  return siegeProgress_;
}

CTitle* CProvince::GetCountyTitle() const {
  const ICharacterWorld* world = CharacterWorld();
  return world ? world->GetTitle(provinceId_) : nullptr;
}

CMilitaryComposition CProvince::TakeCurrentLevy() {
  CMilitaryComposition levy = currentLevy_;
  RemoveCurrentLevy();
  return levy;
}

void CProvince::SetShade(int32_t level) { shadeLevel_ = std::clamp(level, 0, 31); }

void CProvince::AddShade(int32_t delta) { shadeLevel_ = std::clamp(shadeLevel_ + delta, 0, 31); }
