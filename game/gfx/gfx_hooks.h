#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/point.h"

class CControl;
class CIdentifiedObject;
class CImageBase;

// What the display and its pictures need of other subsystems, in one place. Each owner fills its slots
// where the program starts; an empty slot means the fallback noted beside it.
struct CGfxHooks {
  // --- Screen root (CScreenRoot::ReloadCursors): loads its two cursors again after the display has
  // been rebuilt; empty means there is no screen root yet ---
  std::function<void()> reloadScreenRootCursors;

  // --- Characters and portraits (CCharacterLabel), given the resolved character; an empty slot draws
  // or says nothing ---
  std::function<std::string(CIdentifiedObject&)> characterFullName;  // first name and dynasty name
  // The holder text of its first title when it holds one, else the name of its court position.
  std::function<std::string(CIdentifiedObject&)> characterTitleOrCourtText;
  std::function<std::string(CIdentifiedObject&)> characterInfoText;
  // Builds the character's portrait at that zoom shift, draws it at (x, y) onto the target, destroys it.
  std::function<void(CIdentifiedObject&, CImageBase* target, int32_t x, int32_t y, int32_t zoomShift)> drawPortrait;

  // --- What a text window (CTextWindow) shows of its subject country and where a click on its arms leads ---
  // Portraits and arms: the country's coat of arms as a clickable control, with its ruler's culture and
  // religion, or its tag's culture without a ruler; empty or null: no arms.
  std::function<std::unique_ptr<CControl>(uint32_t country)> makeCountryArms;
  // Countries (FillCountrySlots): the capital province of a living country, -1 for one that is gone;
  // empty: gone.
  std::function<int32_t(uint32_t country)> countryCapital;
  // Map view (FillMapViewSlots: CMapView::SelectProvince, GetProvinceCentre, SetMapScroll, InvalidateMap).
  std::function<bool(int32_t province)> selectProvince;
  std::function<CPoint(uint32_t province)> provinceCentre;
  std::function<bool(int32_t x, int32_t y)> setMapScroll;
  std::function<void()> invalidateMap;
  // Main interface: the country becomes its target and the actions panel (15) shows, without history.
  std::function<void(uint32_t country)> showCountryActions;
  // Messages (FillMessageTypeSlots): the current pause flag of a message type (CPausingTextWindow);
  // empty: the flag saved in the settings record.
  std::function<bool(uint32_t messageType)> messagePauseFlag;
};

CGfxHooks& GfxHooks();
