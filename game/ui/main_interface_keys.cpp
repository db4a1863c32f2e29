// The game screen's own keys and the unit groups on the digit keys: Home centres on the capital, Page
// Up and Page Down step through the country's armies, Tab opens the chat, F1 the hints, F2 the standard
// game's information box, F11 takes a screenshot, Ctrl with a digit stores the selection as a group and
// a digit alone recalls it.
#include "ui/main_interface.h"

#include "app/game_hooks.h"
#include "core/registry.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/input_translator.h"
#include "gfx/sprite.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/cheat_flags.h"

namespace {

constexpr int32_t StoreSound = 31;   // "sfx\wave\Interface_SuccessBlip.wav"
constexpr int32_t RecallSound = 32;  // "sfx\wave\Interface_ValidClick.wav"
constexpr int32_t KeyF2 = KEY_F1 - 1;

void CentreMapOn(const CPoint& at) {
  CMapCamera::SetMapScroll(at.x, at.y);
  CMapCamera::InvalidateMap();
}

// The unit of the country's list after (or before) the given one, wrapping round at the ends; null when
// the list does not hold it.
CUnit* StepThroughUnits(CUnitList& units, CUnit* from, bool forward) {
  for (auto* node = units.GetHeadNode(); node; node = node->next) {
    if (node->element != from) continue;
    auto* next = forward ? node->next : node->prev;
    if (!next) next = forward ? units.GetHeadNode() : units.GetTailNode();
    return next->element;
  }
  return nullptr;
}

}  // namespace

int CMainInterface::OnMapKey(CQZEvent& event) {
  const auto* input = dynamic_cast<const CInputEvent*>(&event);
  if (!input || event.GetType() != _CQZEVT_KEYUP_) return 0;
  const int32_t key = int32_t(input->GetData().key);
  const CMainInterfaceHooks& hooks = MainInterfaceHooks();

  // 1. The map on the town of the seat the realm holds.
  if (key == KEY_HOME) {
    const uint32_t seat = GetEffectiveCapital();
    const CProvince* province = seat ? GetProvince(int32_t(seat)) : nullptr;
    CentreMapOn(province ? province->GetTownPosition() : CPoint{});
    return 3;
  }

  // 2. The next or previous army of the country's list; the key goes on to the tests below.
  if (key == KEY_PAGE_UP || key == KEY_PAGE_DOWN) {
    if (CUnit* first = GetFirstSelected())
      if (CUnit* next = StepThroughUnits(GetUnits(), first, key == KEY_PAGE_UP)) {
        selection->ClearSelection();
        SelectUnit(next);
        CentreMapOn(next->GetSprite().GetScreenPosition());
        ShowUnitPanel(1);
      }
  }

  // 3. The chat of a multiplayer game; its owner hides the message log while it is open.
  if (key == KEY_TAB && hooks.chatEnabled && hooks.chatEnabled()) {
    if (hooks.openChat) hooks.openChat(*this);
    return 3;
  }

  // 4. The hints, one window at a time; the key goes on.
  if (key == KEY_F1 && !(hooks.hintWindowOpen && hooks.hintWindowOpen()))
    if (const auto& open = GameHooks().openHintWindow) open();

  // 5. The standard game's information box, one at a time.
  if (key == KeyF2) {
    if (!(hooks.standardGameInfoOpen && hooks.standardGameInfoOpen()) && hooks.openStandardGameInfo)
      hooks.openStandardGameInfo(*this);
    return 3;
  }

  // 6.
  if (key == KEY_F11) {
    CDisplayManager::SaveScreenshot();
    return 3;
  }

  // 7. The unit groups, while the armies are shown.
  if (key < '0' || key > '9' || !MapDisplayOptions()[1]) return 0;
  const int32_t group = key - '0';
  std::vector<CObjectId>& handles = unitGroups[size_t(group)];
  if (InputState().ctrlDown) {
    handles.clear();
    for (auto* node = selection->GetHeadNode(); node; node = node->next)
      if (node->element) handles.push_back(node->element->GetId());
    PlayInterfaceSound(StoreSound);
    return 3;
  }

  // A second press of the group just recalled centres the map on it first.
  if (group == lastRecalledGroup && !selection->IsEmpty()) {
    int64_t sumX = 0, sumY = 0, count = 0;
    for (auto* node = selection->GetHeadNode(); node; node = node->next) {
      if (!node->element) continue;
      const CPoint at = node->element->GetSprite().GetScreenPosition();
      sumX += at.x;
      sumY += at.y;
      ++count;
    }
    if (count) CentreMapOn({int32_t(sumX / count), int32_t(sumY / count)});
  }
  // The handles come from saved games too: only live armies of this country are taken (any army under
  // full control), each once.
  selection->ClearSelection();
  for (const CObjectId& handle : handles) {
    auto* unit = dynamic_cast<CUnit*>(FindDynamicObject(handle));
    if (!unit || unit->IsDeleted() || selection->Contains(unit)) continue;
    if (unit->GetOwner() != this && !FullControlCheatSwitch) continue;
    SelectUnit(unit);
  }
  PlayInterfaceSound(RecallSound);
  ShowUnitPanel(1);
  lastRecalledGroup = group;
  return 3;
}
