#pragma once

#include <cstdint>

#include "core/point.h"
#include "gfx/drawable.h"
#include "gfx/input_listener.h"

class CDrawImage;
class CQZEvent;

// The camera of the map view: which map point the view shows at one of three zoom shifts (one screen
// pixel shows 1 << shift map pixels), and the conversions between screen and map. One camera for the
// whole run, shared by all users of the view.
class CMapCamera {
public:
  // Places the camera centre inside the scroll bounds; the origin follows, floored to 32 << shift.
  static bool SetMapScroll(int32_t x, int32_t y);
  // With (0, 0) it re-applies the bounds.
  static void ScrollMapBy(int32_t dx, int32_t dy);
  // The shift is kept in 0..2: a saved game's value is outside input.
  static void SetMapZoom(int32_t shift);
  static bool ZoomIn();
  static bool ZoomOut();
  static int32_t GetMapZoom();
  static CPoint GetMapOrigin();
  static CPoint GetMapCentre();

  // The minimap's conversions between map points and its screen points (CMinimap).
  static CPoint MapToMinimap(int32_t x, int32_t y);
  static CPoint MinimapToMap(int32_t sx, int32_t sy);
  // y 6016 marks a point off the map.
  static CPoint ScreenToMap(int32_t sx, int32_t sy);
  static CPoint MapToScreen(int32_t x, int32_t y);
  // Unclamped; whether the point lies on the screen.
  static bool MapToScreenVisible(int32_t x, int32_t y, CPoint& out);
  // Relative to the view's top-left; whether it lies inside the view.
  static bool MapToView(int32_t x, int32_t y, CPoint& out);

  // Each value rounded down to a multiple of 16.
  static void SetViewRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  static CRect GetViewRect();
  // The view picture and its tile flags; the corner defaults to the screen size and the origin to (0, 0).
  static void CreateViewBuffers(const CPoint* origin, const CPoint* corner);
  // New buffers, the map redrawn, zoom shift 0.
  static void ResizeMapView(const CPoint* origin, const CPoint* corner);
  static void FreeViewBuffers();
  static CDrawImage* GetViewPicture();
  static uint8_t* GetTileFlags();
  static int32_t GetViewTileColumns();
  static int32_t GetViewTileRows();

  // The centre of the province's box; any id outside 0..1003 is taken as 1.
  static CPoint GetProvinceCentre(uint32_t id);
  static bool IsProvinceOnScreen(int32_t id);

  // After anything that changes what the map shows: the next drawing renders the whole view.
  static uint32_t InvalidateMap();
  static uint32_t MapRedrawCounter();
  static bool IsMapDirty();
  static void ClearMapDirty();
  // The view holds the picture of the current origin: the end of a frame's passes, for a drawer that
  // runs the picture passes 0 and 2 alone (the front end's map frame).
  static void MarkViewDrawn();

  // Selection: 0 means none.
  static bool SelectProvince(int32_t id);
  static void DeselectProvince();
  static void SelectProvinceAtScreen(int32_t sx, int32_t sy);
  static int32_t GetSelectedProvince();
  // 0 off the map, else the light map's value at the current zoom (a province, 0, 1004 or 1005).
  static int32_t ProvinceAtMapPoint(int32_t x, int32_t y);

  // The arrow keys' scroll, taken at the next tick.
  static CPoint& PendingScroll();
  // Back to the state of a new run (tests and the end of the run).
  static void ResetCamera();
};

// The drawable that shows the map: in the handler chain four times (its passes), a receiver of the
// broadcast events once a game has started, and the screen root's key listener for the map.
class CMapView : public CDrawable, public CMapCamera, public CInputListener {
public:
  // Makes the view buffers for the whole screen.
  CMapView();
  ~CMapView() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t pass) override;
  int OnEvent(CQZEvent& event) override { return HandleKey(event); }
  // Key-up of the arrow keys 1..4 and of the colour-ramp key 82.
  int HandleKey(CQZEvent& event);
};

// The one map view, made by start-up's interface step and deleted at shut-down; null outside.
CMapView* GetMapView();
void CreateMapView();
void DeleteMapView();
// The view's four entries in the handler chain (100/0, 250/2, 500/4, 2150/3), and their removal.
void RegisterMapView();
void RemoveMapView();

// Fills the shell's, the game object's and the event processing's slots of the map view.
void FillMapViewSlots();
