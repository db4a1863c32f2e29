// A province's events: its days and months, its combats and construction sites, damage, sieges,
// revolt risk, capital and estates, and its set-up when a game starts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/scenario_info.h"
#include "character/realm_epoch.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "platform/random.h"

namespace {

// Where the payload's fields lie: the value at 20 and value 2 at 24 (header first); a combat's handle
// at 24 and its date at 32.
constexpr size_t ValueAt = sizeof(CEventHeader);
constexpr size_t SecondValueAt = ValueAt + 4;
constexpr size_t CombatHandleAt = 24;
constexpr size_t CombatDateAt = 32;

// The field at offset when the payload holds it.
template <class T>
bool PayloadField(const CQZEvent& event, size_t offset, T& out) {
  if (size_t(event.GetSize()) < offset + sizeof(T)) return false;
  std::memcpy(&out, event.GetPayload() + offset, sizeof(T));
  return true;
}

// The event's value as a float; false when it carries none or not a finite number.
bool FiniteValue(const CQZEvent& event, float& value) {
  return PayloadField(event, ValueAt, value) && std::isfinite(value);
}

// Toward zero, held within 32 bits.
int32_t Truncated(double value) {
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return int32_t(value);
}

// The rebel levy of each estate before its scale.
CMilitaryComposition RebelLevy(int32_t estate) {
  // Heavy cavalry, light cavalry, mounted archers, archers, heavy infantry, pikemen, militia.
  switch (estate) {
    case CFourEstates::Peasants:
      return {0, 0, 0, 100, 0, 0, 250};
    case CFourEstates::Burghers:
      return {0, 0, 0, 50, 200, 100, 0};
    case CFourEstates::Clergy:
      return {20, 0, 0, 10, 100, 100, 0};
    default:
      return {50, 100, 0, 100, 100, 0, 0};
  }
}

}  // namespace

// The province's answer to each event type, in one table.
struct CProvinceEvents {
  using Action = void (*)(CProvince&, CQZEvent&);
  struct Row {
    uint32_t type;
    Action action;
    int answer;
  };

  static void Day(CProvince& p, CQZEvent&) { p.DailyStep(); }
  static void Month(CProvince& p, CQZEvent&) { p.MonthlyStep(); }
  static void GameStarted(CProvince& p, CQZEvent&) { p.SetUpGameStart(); }

  static void TickLoop(CProvince& p, CQZEvent& event) { p.constructionSites_.HandleEventAll(event); }

  static void TickAnimations(CProvince& p, CQZEvent& event) {
    const CMapHooks& hooks = MapHooks();
    if (hooks.animateUnits) hooks.animateUnits(p, event);
    p.constructionSites_.HandleEventAll(event);
    if (hooks.animateSprites) hooks.animateSprites(p, event);
  }

  static void CombatCreate(CProvince& p, CQZEvent& event) {
    CObjectId handle;
    CPayloadDate date;
    if (PayloadField(event, CombatHandleAt, handle) && PayloadField(event, CombatDateAt, date))
      p.StartCombat(date, handle);
  }

  static void CombatDelete(CProvince& p, CQZEvent& event) {
    CObjectId handle;
    if (PayloadField(event, CombatHandleAt, handle)) p.EndCombat(handle);
  }

  static void FortressDamage(CProvince& p, CQZEvent& event) {
    int32_t damage = 0;
    int32_t second = 0;
    PayloadField(event, ValueAt, damage);
    PayloadField(event, SecondValueAt, second);
    p.fortification_ = std::max(Truncated(double(p.fortification_) - damage), 0);
    p.secondFortification_ = std::max(Truncated(double(p.secondFortification_) - second), 0);
  }

  static void ExpireConstruction(CProvince& p, CQZEvent& event) {
    CObjectId handle;
    if (!PayloadField(event, ValueAt, handle)) return;
    p.constructionSites_.Remove(FindDynamicObject(handle));
  }

  static void RevoltRisk(CProvince& p, CQZEvent& event) {
    float value = 0;
    if (FiniteValue(event, value)) p.revoltRisk_ = std::max(Truncated(double(float(p.revoltRisk_) + value)), 0);
  }

  static void SetCapital(CProvince& p, CQZEvent&) {
    if (CCountry* owner = p.GetOwner()) {
      owner->capital = owner->actingCapital = p.provinceId_;
      CapitalChanged();
    }
  }

  static void ChangeSiege(CProvince& p, CQZEvent& event) {
    float value = 0;
    if (!FiniteValue(event, value) || !(p.siegeProgress_ > 0.01f)) return;
    p.siegeProgress_ -= value;
    if (p.siegeProgress_ < 0.01f) p.siegeProgress_ = 0.01f;
  }

  // Types 459..466 come in pairs, loyalty then privileges, from the nobles down to the peasants.
  static void Estate(CProvince& p, CQZEvent& event) {
    float value = 0;
    if (!FiniteValue(event, value)) return;
    const uint32_t pair = event.GetType() - _CQZEVT_NOBLE_LOYALTY_;
    const int estate = CFourEstates::Nobles - int(pair / 2);
    CFourEstates change;
    change.Set(estate, value);
    (pair % 2 ? p.privileges_ : p.loyalty_) += change;
  }

  static constexpr Row Rows[] = {
      {_CQZEVT_TIMER_DAY_, Day, 0},
      {_CQZEVT_TIMER_MONTH_, Month, 0},
      {_CQZEVT_TIMER_TICK_LOOP_, TickLoop, 0},
      {_CQZEVT_TICK_ANIMATIONS_, TickAnimations, 0},
      {_CQZEVT_COMBAT_CREATE_, CombatCreate, 0},
      {_CQZEVT_COMBAT_DELETE_, CombatDelete, 0},
      {_CQZEVT_FORTRESS_DAMAGE_, FortressDamage, 0},
      {_CQZEVT_GAME_STARTED_, GameStarted, 0},
      {_CQZEVT_EXPIRE_CONSTRUCTION_, ExpireConstruction, 3},
      {_CQZEVT_CHANGE_PROVINCE_RRISK_, RevoltRisk, 3},
      {_CQZEVT_SET_CAPITAL_, SetCapital, 3},
      {_CQZEVT_CHANGE_SIEGE_, ChangeSiege, 0},
      {_CQZEVT_NOBLE_LOYALTY_, Estate, 0},
      {_CQZEVT_NOBLE_PRIVILEGES_, Estate, 0},
      {_CQZEVT_CLERGY_LOYALTY_, Estate, 0},
      {_CQZEVT_CLERGY_PRIVILEGES_, Estate, 0},
      {_CQZEVT_BURGHER_LOYALTY_, Estate, 0},
      {_CQZEVT_BURGHER_PRIVILEGES_, Estate, 0},
      {_CQZEVT_PEASANT_LOYALTY_, Estate, 0},
      {_CQZEVT_PEASANT_PRIVILEGES_, Estate, 0},
  };
};

int CProvince::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  for (const CProvinceEvents::Row& row : CProvinceEvents::Rows)
    if (row.type == type) {
      row.action(*this, event);
      return row.answer;
    }
  return 0;
}

void CProvince::AddConstructionSite(std::unique_ptr<CConstructionSite> site) {
  constructionSites_.Append(std::move(site));
}

void CProvince::DailyStep() {
  const CMapHooks& hooks = MapHooks();
  const CEventHooks& events = EventHooks();
  if (hooks.siegeStep) hooks.siegeStep(*this);

  CCountry* owner = GetOwner();
  const CDate today = events.Today();
  if (owner && IsConstructing() && today.ToDayNumber() >= completionDate_.ToDayNumber() && hooks.issueCreateImprovement)
    hooks.issueCreateImprovement(*owner, *this, underConstruction_);

  // A controller at peace with the owner hands the province back; an owned province left without a
  // controller goes back to its owner too.
  if (owner && controller_ != owner && (!controller_ || !HookIsHostile(controller_, owner))) ChangeControl(owner);

  const bool host = events.IsHostOrSinglePlayer();
  if (host && !IsWaterTerrain(terrain_) && hooks.fillVacantCounty) hooks.fillVacantCounty(*this);

  // Clamped and normalised privileges are left as they are by a second pass.
  GetPrivileges();

  if (!host) return;
  CRandom& random = GameRandom();
  // The loop changes no loyalty before it ends: one clamp serves every estate.
  loyalty_.Clamp();
  for (int32_t estate = 0; estate < CFourEstates::Count; ++estate) {
    const int32_t p = int32_t((0.2f - loyalty_.Get(estate)) * 50.0f);
    // The second draw only when the first passes: the order of draws is shared by every machine.
    if (random.Next() % 100 < p && random.Next() % 300 < 10) {
      EstateRevolt(estate);
      return;
    }
  }
}

void CProvince::EstateRevolt(int32_t estate) {
  if (!EventHooks().IsHostOrSinglePlayer()) return;
  CMilitaryComposition levy = RebelLevy(estate);
  const float s = std::max((GetPrivileges().Get(estate) + 0.5f) * baseValue_ * 0.5f, 0.2f);
  levy *= s;
  if (levy.Total() <= 1) return;
  if (MapHooks().raiseRebels) MapHooks().raiseRebels(*this, levy);
  loyalty_.Clamp();
  loyalty_.Add(estate, 0.2f);
}

void CProvince::MonthlyStep() {
  const CMapHooks& hooks = MapHooks();
  currentLevyTotal_ = float(currentLevy_.Total());
  RebuildModifier();
  if (hooks.monthlyIncome) hooks.monthlyIncome(*this);
  if (hooks.updateMaximumLevy) hooks.updateMaximumLevy(*this);
  if (hooks.replenishLevy) hooks.replenishLevy(*this);
  UpdateExposure();
}

void CProvince::SetUpGameStart() {
  const CMapHooks& hooks = MapHooks();
  RebuildModifier();
  // Linked, not only set, so that the owner lists the province it controls.
  if (!controller_)
    if (CCountry* owner = GetOwner()) LinkController(owner);
  UpdateExposure();
  if (hooks.updateMaximumLevy) hooks.updateMaximumLevy(*this);
  const ScenarioInfo* info = GetScenarioInfo();
  if (!info || !info->savedGame) {
    currentLevy_ += maximumLevy_;
    currentLevy_.MinWith(maximumLevy_);
  }
  currentLevyTotal_ = float(currentLevy_.Total());
}
