#pragma once

#include <cstdint>
#include <memory>

#include "core/list.h"
#include "core/point.h"
#include "gfx/drawable.h"

class CGraphicElement;
class CHandlerGroup;
class CInputListener;
class CPalette;
class CQZEvent;
class CWindow;

// The window group of the root: the open windows, the newest front-most, drawn newest first through the
// coverage table.
class CWindowGroup;

// The root of the game screen. It owns the open windows, the interface buttons of the main interface, the
// left-hand column's three pictures and the search panel, keeps the key listeners and the two standard
// cursors, and decides who gets each input event, in an order that differs between the front end, a
// running game and the open end-of-year report. It draws three layers through the handler chain: the
// column and the message log at 1000 (over the map), the buttons at 2200 and the windows at 2500.
class CScreenRoot : public CDrawable {
public:
  static constexpr const char* TopPicture = "gfx\\interface\\top.bmp";
  static constexpr const char* MiddlePicture = "gfx\\interface\\middle.bmp";
  static constexpr const char* BottomPicture = "gfx\\interface\\bottom.bmp";
  static constexpr const char* InactiveCursorFile = "gfx\\interface\\cursor_inactive.bmp";

  // Registers its three chain entries, loads the frame pictures, resets the coverage table and loads
  // its cursors afresh (inactive, then active).
  CScreenRoot();
  // Deletes the cursor pictures, its chain entries, the pictures and the windows; the listeners stay.
  ~CScreenRoot() override;
  CScreenRoot(const CScreenRoot&) = delete;
  CScreenRoot& operator=(const CScreenRoot&) = delete;

  // The broadcast events, such as the clock tick.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  // Every input event: keys, pointer moves, buttons and the wheel.
  virtual int32_t HandleKeysAndMouse(CQZEvent& event);

  // The three column pictures and the search panel made again; after every display rebuild.
  void LoadFrameImages();
  // Every cursor picture deleted and the two cursors loaded again.
  void ReloadCursors();

  // The root owns a window from AddWindow until RemoveWindow, which does not delete it.
  void AddWindow(CWindow* window);
  void AddWindowAtBack(CWindow* window);
  void RemoveWindow(CWindow* window);
  // Every window deleted.
  void CloseAllWindows();
  // The texts of the newest window containing the point (edges included); null when none does.
  const char* WindowRolloverText(const CPoint& point);
  const char* WindowSecondRolloverText(const CPoint& point);

  // The group owns its buttons; RemoveButton does not delete.
  void AddButton(CDrawable* button);
  void RemoveButton(CDrawable* button);
  // From the oldest button to the newest, the id of the first hit; -1 when none is.
  int32_t ButtonIdAt(int32_t x, int32_t y);

  // Not owned; offered input before the map view, in the order added.
  void AddKeyListener(CInputListener* listener);
  void RemoveKeyListener(CInputListener* listener);

  // Whether a window drawn in the last window pass lies over the point; false off the screen.
  bool IsPointCovered(int32_t x, int32_t y) const;
  // 0 shows the active cursor, 1 the inactive one.
  void SetCursorKind(int32_t kind);
  // The lower end of the left-hand column: x of its bottom picture and the lower edge of that picture.
  CPoint GetLeftColumnBottom() const;
  // The left-hand column starts at x 0 on every row.
  int32_t GetColumnLeft(int32_t) const { return 0; }

  CHandlerGroup& GetWindows();
  CHandlerGroup& GetButtons() { return *buttons_; }
  int32_t GetActiveCursor() const { return activeCursor_; }
  int32_t GetInactiveCursor() const { return inactiveCursor_; }
  CGraphicElement* GetTop() const { return top_.get(); }
  CGraphicElement* GetMiddle() const { return middle_.get(); }
  CGraphicElement* GetBottom() const { return bottom_.get(); }
  CDrawable* GetSearchPanel() const { return searchPanel_.get(); }
  CPalette* GetPalette() const { return palette_; }

  uint8_t shown = 1;
  // One object the main interface stores here and reads back; not owned.
  void* interfaceSlot = nullptr;
  // The main interface's battle dots over the minimap, kept until the next game's or shut-down.
  std::unique_ptr<CDrawable> markerDots;

private:
  int32_t DispatchChatInput(CQZEvent& event);
  // Ctrl '+' and Ctrl '-': the game speed one step up or down. True when the event was one of them.
  bool ChangeGameSpeed(CQZEvent& event);
  // The key listeners in order; the first answering 3 ends it. The last answer.
  int32_t OfferKeyListeners(CQZEvent& event);

  std::unique_ptr<CWindowGroup> windows_;
  std::unique_ptr<CHandlerGroup> buttons_;
  CList<CInputListener*> listeners_;
  CPalette* palette_ = nullptr;
  std::unique_ptr<CDrawable> searchPanel_;
  std::unique_ptr<CGraphicElement> top_;
  std::unique_ptr<CGraphicElement> bottom_;
  std::unique_ptr<CGraphicElement> middle_;
  int32_t activeCursor_ = 0;
  int32_t inactiveCursor_ = 0;
};

// The one root, made at start-up after the handler chain; null outside.
CScreenRoot* GetScreenRoot();

// Fills the shell's slots of the windows and the root (the coverage table, the frame sets, the root,
// its frame pictures and closing all windows) and the display's cursor reload. The program calls it once
// before start-up; the root fills the event hooks' screen-root slots while it lives.
void FillScreenRootSlots();
