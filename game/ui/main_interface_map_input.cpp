// The player's mouse on the map: what lies under the pointer, selecting armies by click and by box,
// clicks on provinces, ports and the capitals' arms, the hover on every tick, and the stack of saved map
// settings.
#include <algorithm>
#include <cstdlib>

#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/graphic_element.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/sprite.h"
#include "map/id_map.h"
#include "map/map_hooks.h"
#include "map/map_view.h"
#include "map/port.h"
#include "map/province.h"
#include "map/province_pictures.h"
#include "map/terrain.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/cheat_flags.h"
#include "ui/main_interface.h"

namespace {

// Sounds of the map clicks.
constexpr int32_t ProvinceClickSound = 30;
constexpr int32_t ArmySelectedSound = 35;
// The panel column's right edge.
constexpr int32_t ColumnWidth = 244;
// A press and release this far apart (|dx| + |dy|) make a box rather than a click.
constexpr int32_t BoxDistance = 17;
// The province ids a map point can answer with.
constexpr int32_t FirstMapProvince = 1;
constexpr int32_t LastMapProvince = 1002;

// Farther than this from a map object (in map pixels, either way) no picture of it can reach: a cheap
// test that spares the picture tests of the many objects far from the pointer.
constexpr int32_t PictureReach = 256;

// The map wraps round in x only: an object at x 10 and a point at MapWidth - 20 are MapWidth - 30
// apart at first, which the min turns into 30. Both limits are inclusive, so a distance of exactly
// 256 still goes on to the picture test.
bool Near(const CPoint& object, const CPoint& at) {
  int32_t dx = std::abs(object.x - at.x) % MapWidth;
  dx = std::min(dx, MapWidth - dx);
  return dx <= PictureReach && std::abs(object.y - at.y) <= PictureReach;
}

bool Near(const CSprite& sprite, const CPoint& at) { return Near(CPoint{sprite.mapX, sprite.mapY}, at); }

bool InVisibleProvince(const CUnit& unit) {
  const CProvince* here = unit.GetLocation();
  return here && here->IsVisible();
}


// fn cannot end the walk. A callback that wants the first match alone has to test its own answer
// at the top and return.
template <typename Fn>
void ForEachUnit(const CUnitList& units, Fn fn) {
  for (auto it = units.Begin(); !it.IsEnd(); it.PostIncrement()) fn(it.GetElement());
}

// The point an input event carries, else the pointer's.
CPoint EventPoint(const CQZEvent& event) {
  int32_t x = 0, y = 0;
  if (InputEventPoint(event, x, y)) return {x, y};
  const CInputPoint m = CInputTranslator::GetMousePosition();
  return {m.x, m.y};
}

bool IsPointOnFrame(int32_t x, int32_t y) {
  const CScreenRoot* root = GetScreenRoot();
  return root && root->IsPointCovered(x, y);
}

// The neighbours of a province, across-river ones left out.
template <typename Fn>
void ForEachLandNeighbour(const CProvince& province, Fn fn) {
  for (int32_t i = 0; i < province.GetNeighbourCount(); ++i) {
    const CAdjacency& record = province.GetNeighbourRecord(i);
    if (record.acrossRiver) continue;
    if (CProvince* neighbour = GetProvince(int32_t(record.neighbour))) fn(*neighbour);
  }
}

}  // namespace

// --- Hit tests ---

bool CMainInterface::IsOverInterface(int32_t x, int32_t y) const {
  // An unset hook counts as a window that is not there. The column covers x 0 to 243 and ends at
  // its bottom edge, so the map below it can be clicked.
  const CMainInterfaceHooks& hooks = MainInterfaceHooks();
  if (hooks.inGameMenuOpen && hooks.inGameMenuOpen() && hooks.inGameMenuContains && hooks.inGameMenuContains(x, y))
    return true;
  if (hooks.messageLogContains && hooks.messageLogContains(x, y)) return true;
  const CScreenRoot* root = GetScreenRoot();
  return root && x < ColumnWidth && y < root->GetLeftColumnBottom().y;
}

// Wider than CUnitList::MaySelect: our own armies pass as well, and with the cheat switch on so
// does any army. Box selection and shift-clicks ask MaySelect alone.
bool CMainInterface::IsSelectable(const CUnit* unit) const {
  return unit && (FullControlCheatSwitch || CUnitList::MaySelect(unit) || unit->GetOwner() == this);
}

// Answers 1 for a selectable army's figure, 2 for another figure in sight, 3 and 4 likewise for
// flags, else whatever HitTestProvince answers. The army found is left in hoveredUnit. An army
// answer returns before HitTestProvince runs, so hoveredProvince and hoveredSite then still hold
// the values of an earlier test.
int32_t CMainInterface::HitTestMap(int32_t x, int32_t y) {
  // The last answer's unit may be gone by now.
  hoveredUnit = nullptr;
  if (!MapDisplayOptions()[UnitsOption]) return HitTestProvince(x, y);

  // 1. The armies standing with the selected ones.
  if (!selection->IsEmpty()) {
    // Asked before any flag or figure, so that where pictures overlap the selected stack wins and
    // OnArmyClick can step through it.
    CUnit* unit = selection->HitTestProvinces(x, y);
    if (unit && IsSelectable(unit)) {
      hoveredUnit = unit;
      return 1;
    }
  }
  const CPoint at = CMapCamera::ScreenToMap(x, y);
  const auto figureHit = [&](CUnit* unit) {
    CSpriteInstance& figure = unit->GetSprite();
    return Near(figure.GetSprite(), at) && figure.HitTest(x, y);
  };
  // 2., 3. Flags: every country's armies, then the fleets lying in visible ports.
  int32_t answer = 0;
  const auto flagTest = [&](CUnit* unit) {
    CSprite& flag = unit->GetFlag();
    // The first flag hit that gets an answer wins. One that is neither selectable nor in a visible
    // province gives none, and the search goes on.
    if (answer || !Near(flag, at) || !flag.MapHitTest(x, y, false)) return;
    hoveredUnit = unit;
    if (IsSelectable(unit))
      answer = 3;
    else if (InVisibleProvince(*unit))
      answer = 4;
  };
  for (uint32_t id = 0; id < CountryTagCount && !answer; ++id)
    if (CCountry* country = Countries[id]) ForEachUnit(country->GetUnits(), flagTest);
  for (int32_t id = 1; id <= MaxProvinceId && !answer; ++id) {
    CProvince* province = GetProvince(id);
    CPort* port = province ? province->GetPort() : nullptr;
    // A missing province gives a null port, so the first test also guards the call on province
    // after it.
    if (!port || !province->IsVisible()) continue;
    for (auto it = port->GetUnits().Begin(); !it.IsEnd() && !answer; it.PostIncrement()) flagTest(it.GetElement());
  }
  if (answer) return answer;

  // 4. Our own figures.
  ForEachUnit(GetUnits(), [&](CUnit* unit) {
    if (answer || !IsSelectable(unit) || !figureHit(unit)) return;
    hoveredUnit = unit;
    answer = 1;
  });
  if (answer) return answer;
  // 5., 6. The others' figures: selectable ones first, then those in sight.
  for (const bool selectable : {true, false}) {
    // Two full passes rather than one: if an unselectable army of country 5 and a selectable one
    // of country 9 both lie under the pointer, the first pass passes over country 5 and answers 1
    // for country 9. Only the second pass needs the army's province to be visible.
    for (uint32_t id = 0; id < CountryTagCount && !answer; ++id) {
      CCountry* country = Countries[id];
      if (!country || country == this) continue;
      ForEachUnit(country->GetUnits(), [&](CUnit* unit) {
        if (answer || !figureHit(unit)) return;
        hoveredUnit = unit;
        if (CUnitList::MaySelect(unit) == selectable && (selectable || InVisibleProvince(*unit)))
          answer = selectable ? 1 : 2;
      });
    }
    if (answer) return answer;
  }
  // 8.
  return HitTestProvince(x, y);
}

// Answers 13 for a capital's arms, 9 for a harbour, 11 for a construction site, 6, 7 or 8 for our
// own, unowned or foreign land, 10 for water and 0 for no province. hoveredProvince need not be
// the province under the point: arms and harbours put the province they belong to there.
int32_t CMainInterface::HitTestProvince(int32_t x, int32_t y) {
  // 1.
  hoveredSite = nullptr;
  const CPoint at = CMapCamera::ScreenToMap(x, y);
  // 2. The arms on the capitals.
  if (MapDisplayOptions()[ArmsOption]) {
    for (uint32_t id = 0; id < CountryTagCount; ++id) {
      const CCountry* country = Countries[id];
      if (!country || !IsRealCountry(id)) continue;
      CProvince* seat = GetProvince(int32_t(country->capital));
      if (seat && Near(seat->GetTownPosition(), at) && seat->HitTestCountryMarker(x, y)) {
        hoveredProvince = int32_t(country->capital);
        return 13;
      }
    }
  }
  // 3.
  hoveredProvince = CMapCamera::ProvinceAtMapPoint(at.x, at.y);
  // The id stays in hoveredProvince although the answer is 0; UpdateTooltip reads it to tell a
  // border line from unknown land.
  if (hoveredProvince < FirstMapProvince || hoveredProvince > LastMapProvince) return 0;
  CProvince* province = GetProvince(hoveredProvince);
  if (!province) return 0;
  const bool water = IsWaterTerrain(province->GetTerrain());
  // 4. A harbour with ships, seen from its sea.
  int32_t answer = 0;
  if (water) {
    // Harbours holding ships come before construction sites, the others only after them in step 7.
    // The sea's id gives way to that of the land province with the port, which OnMapClick needs to
    // find the ships.
    ForEachLandNeighbour(*province, [&](CProvince& neighbour) {
      CPort* port = neighbour.GetPort();
      if (answer || !port || !neighbour.IsVisible() || port->GetUnits().IsEmpty() || !neighbour.HitTestPort(x, y))
        return;
      hoveredProvince = int32_t(neighbour.GetId());
      answer = 9;
    });
    if (answer) return answer;
  }
  // 5. Construction sites here, then next door.
  const auto& siteHit = MapHooks().constructionSiteHit;
  // hoveredSite only borrows the site from the province's list and is reset by the next
  // HitTestProvince. hoveredProvince is left alone even if the site belongs to a neighbour, which
  // is why the tooltip asks the neighbours too.
  const auto siteTest = [&](CProvince& where) {
    if (answer || !siteHit || !where.IsVisible()) return;
    for (const auto& site : where.GetConstructionSites())
      if (site && siteHit(*site, x, y)) {
        hoveredSite = site.get();
        answer = 11;
        return;
      }
  };
  if (province->IsVisible()) {
    siteTest(*province);
    ForEachLandNeighbour(*province, siteTest);
    if (answer) return answer;
  }
  // 6.
  if (!water) {
    // Land is settled here, so step 7 is reached from water alone.
    const CCountry* owner = province->GetOwner();
    return !owner ? 7 : owner == this ? 6 : 8;
  }
  // 7. Any harbour seen from its sea.
  ForEachLandNeighbour(*province, [&](CProvince& neighbour) {
    if (answer || !neighbour.GetPort() || !neighbour.IsVisible() || !neighbour.HitTestPort(x, y)) return;
    hoveredProvince = int32_t(neighbour.GetId());
    answer = 9;
  });
  return answer ? answer : 10;
}

void CMainInterface::UpdateHover() {
  const CInputPoint m = CInputTranslator::GetMousePosition();
  // Called for what it leaves in the hovered members; the code itself is not needed here.
  HitTestMap(m.x, m.y);
  if (CScreenRoot* root = GetScreenRoot()) root->SetCursorKind(0);
}

// --- The drag and the box ---

bool CMainInterface::IsBoxSelecting() const {
  const CInputPoint m = CInputTranslator::GetMousePosition();
  return IsBoxTo({m.x, m.y});
}

// The two distances are added: 10 across and 7 down make 17 and thus a box, 10 and 6 are still a
// click. While boxSwapped is set, any distance counts as a box.
bool CMainInterface::IsBoxTo(const CPoint& at) const {
  if (boxSwapped) return true;
  return dragArmed && std::abs(at.x - dragStart.x) + std::abs(at.y - dragStart.y) >= BoxDistance;
}

void CMainInterface::OnMapPointer(CQZEvent& event) {
  const CPoint at = EventPoint(event);
  const bool overInterface = IsOverInterface(at.x, at.y) || IsPointOnFrame(at.x, at.y);
  if (event.GetType() == _CQZEVT_MOUSEMOVE_) {
    // Passing over the interface or a window gives the drag up, so a box cannot be pulled across
    // them.
    if (overInterface) DisarmDrag();
  } else if (event.GetType() == _CQZEVT_MOUSELBDOWN_) {
    if (overInterface || !MapDisplayOptions()[UnitsOption]) return;
    // Where the press was: the pointer may have moved on before its event is taken.
    dragStart = at;
    dragArmed = 1;
  }
}

// A double-click never selects: it is swallowed over the interface and left unhandled on the map.
// For a plain release the box is tried first.
int CMainInterface::OnMapRelease(CQZEvent& event) {
  const CPoint at = EventPoint(event);
  if (event.GetType() == _CQZEVT_MOUSELBDOUBLECLICK_) return IsOverInterface(at.x, at.y) ? HandlerAnswer::Handled : 0;
  if (IsOverInterface(at.x, at.y) || (topBar && topBar->HitTest(at.x, at.y))) return HandlerAnswer::Handled;
  if (IsBoxTo(at)) return SelectInBox(at.x, at.y);
  // The hit test runs afresh at the release point, because OnMapClick works from the hovered
  // members it sets and not from the code alone.
  return OnMapClick(HitTestMap(at.x, at.y), at.x, at.y);
}

int CMainInterface::SelectInBox(int32_t x, int32_t y) {
  // 1.
  if (!InputState().shiftDown) selection->ClearSelection();
  // 2.
  int32_t left = dragStart.x, top = dragStart.y, right = x, bottom = y;
  // The box may be pulled in any direction: from (300, 200) to (100, 400) only x is swapped,
  // giving left 100, right 300, top 200, bottom 400.
  if (right < left) {
    std::swap(left, right);
    boxSwapped = 1;
  }
  if (bottom < top) {
    std::swap(top, bottom);
    boxSwapped = 1;
  }
  // 3.
  const auto take = [&](CUnit* unit) {
    // Our own armies are walked first and can turn up again among all countries; the Contains test
    // keeps them, and those already held with shift, from being taken twice.
    if (selection->Contains(unit) || !CUnitList::MaySelect(unit)) return;
    if (unit->GetSprite().GetSprite().IntersectsScreenRect(left, top, right, bottom)) SelectUnit(unit);
  };
  ForEachUnit(GetUnits(), take);
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id]) ForEachUnit(country->GetUnits(), take);
  // 4.
  boxSwapped = 0;
  DisarmDrag();
  if (!selection->IsEmpty()) PlayInterfaceSound(ArmySelectedSound);
  ShowUnitPanel(1);
  return HandlerAnswer::Handled;
}

// --- Clicks ---

int CMainInterface::OnMapClick(int32_t code, int32_t x, int32_t y) {
  // Codes without a case, such as 0, 10 for water and 11 for a site, are left unhandled.
  switch (code) {
    case 2:
    case 4:
      if (hoveredUnit && hoveredUnit->GetOwner() == this) return OnArmyClick(x, y);
      {
        const CPoint at = CMapCamera::ScreenToMap(x, y);
        // Looked up anew, since an army answer does not refresh hoveredProvince.
        const CProvince* under = GetProvince(CMapCamera::ProvinceAtMapPoint(at.x, at.y));
        if (!under || !under->GetOwner()) return 0;
      }
      PlayInterfaceSound(ProvinceClickSound);
      CMapCamera::SelectProvinceAtScreen(x, y);
      // While the diplomacy header is open, a click picks the province but leaves the panel in
      // place.
      if (currentPanel != DiplomacyHeaderPanel) {
        history.clear();
        ShowPanel(LandProvincePanel, 1);
      }
      return HandlerAnswer::Handled;
    case 1:
    case 3:
      return OnArmyClick(x, y);
    case 6:
    case 7:
    case 8:
      // A second click on the selected province with its panel already open is swallowed without
      // sound or redraw.
      if (hoveredProvince == CMapCamera::GetSelectedProvince() && currentPanel == LandProvincePanel)
        return HandlerAnswer::Handled;
      PlayInterfaceSound(ProvinceClickSound);
      CMapCamera::SelectProvinceAtScreen(x, y);
      if (currentPanel != DiplomacyHeaderPanel) {
        history.clear();
        ShowPanel(LandProvincePanel, 1);
        const CMapViewSettings& view = MapViewSettings();
        SetMapMode(view.country, view.mode);
      }
      return HandlerAnswer::Handled;
    case 9: {
      CProvince* harbour = GetProvince(hoveredProvince);
      CPort* port = harbour ? harbour->GetPort() : nullptr;
      // HitTestProvince answers 9 for empty and foreign harbours too; those are turned away here.
      // The emptiness test must also come before the head node is read.
      if (!port || harbour->GetOwner() != this || port->GetUnits().IsEmpty()) return 0;
      CUnit* first = port->GetUnits().GetHeadNode()->element;
      if (!first || first->GetOwner() != this) return 0;
      selection->ClearSelection();
      SelectUnit(first);
      ShowUnitPanel(1);
      return HandlerAnswer::Handled;
    }
    case 13: {
      const CProvince* seat = GetProvince(hoveredProvince);
      // The panel shows whoever owns the seat now, and viewedCountry is set before ShowPanel runs.
      CCountry* owner = seat ? seat->GetOwner() : nullptr;
      if (!owner || !owner->GetRuler()) return 0;
      CMapCamera::SelectProvince(hoveredProvince);
      viewedCountry = owner;
      ShowPanel(ActionsPanel, 1);
      return HandlerAnswer::Handled;
    }
    default:
      return 0;
  }
}

// Works on the army the last HitTestMap left in hoveredUnit, so that test must have run for this
// same point.
int CMainInterface::OnArmyClick(int32_t x, int32_t y) {
  DisarmDrag();
  CUnit* clicked = hoveredUnit;
  if (!clicked || currentPanel == DiplomacyHeaderPanel) return HandlerAnswer::Handled;
  if (InputState().shiftDown) {
    // Shift toggles: an army already selected is dropped without asking MaySelect, a new one has
    // to pass it.
    if (selection->Contains(clicked)) {
      DeselectUnit(clicked);
    } else if (CUnitList::MaySelect(clicked)) {
      SelectUnit(clicked);
      ShowUnitPanel(1);
    }
    return HandlerAnswer::Handled;
  }
  // 1. A click into the stack of the one selected army steps to the next army of the stack. The army only
  // moves to the head of its province's list, where it keeps its place on the map.
  CUnit* selected = selection->Count() == 1 ? GetFirstSelected() : nullptr;
  CProvince* here = selected ? selected->GetLocation() : nullptr;
  if (here && clicked->GetLocation() == here) {
    CUnitList& stack = here->GetUnits();
    // With A, B, C in the list and C selected, C moves to the head (C, A, B) and the walk below
    // ends on B. The next click gives B, C, A and picks A, then C again, so each army gets its
    // turn. Only a unit that really was in the list is put back.
    if (stack.Remove(selected)) stack.AddHead(selected);
    HitTestMap(x, y);
    clicked = nullptr;
    ForEachUnit(stack, [&](CUnit* unit) {
      // No early exit: the last selectable army of the list is the one wanted. An army standing
      // alone finds itself again.
      if (IsSelectable(unit)) clicked = unit;
    });
    if (!clicked) return HandlerAnswer::Handled;
  }
  // 2., 3.
  selection->ClearSelection();
  if (!clicked->IsInCombat()) PlayInterfaceSound(ArmySelectedSound);
  SelectUnit(clicked);
  ShowUnitPanel(1);
  return HandlerAnswer::Handled;
}

// --- The map settings stack and small members ---

void CMainInterface::SaveMapSettings() { savedMapSettings.push_back(MapViewSettings()); }

// Last saved, first restored; without a saved entry nothing happens. The settings are copied back
// before SetMapMode reads the mode from them, and the mode is set for this country's own id.
void CMainInterface::RestoreMapSettings() {
  if (savedMapSettings.empty()) return;
  MapViewSettings() = savedMapSettings.back();
  savedMapSettings.pop_back();
  SetMapMode(GetCountryId(), MapViewSettings().mode);
  CMapCamera::InvalidateMap();
  UpdateFogOfWar();
}

void CMainInterface::AddAnswerPopup(CDrawable* popup) {
  if (popup) answerPopups.push_back(popup);
}

// The list holds bare pointers and erasing one deletes nothing, so a popup has to be taken out
// before it is destroyed.
void CMainInterface::RemoveAnswerPopup(CDrawable* popup) { std::erase(answerPopups, popup); }

// Keeps the id rather than the pointer, so nothing dangles once the army is gone; null clears the
// focus.
void CMainInterface::SetFocusObject(CUnit* unit) { focusObject = unit ? unit->GetId() : NullObjectId; }
