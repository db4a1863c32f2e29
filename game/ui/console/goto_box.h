#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "events/pause_holds.h"
#include "gfx/drawable.h"

class CGraphicElement;
class CQZEvent;
class CTextEntry;

// The search panel in the middle of the screen: the player types a province id, a province name or a
// realm's name and the map jumps there. Opens with the section key or '?', closes with Escape or after a
// search that found its place, and stops a single-player game's clock while open.
class CGotoBox : public CDrawable {
public:
  static constexpr const char* Picture = "gfx\\interface\\searchpanel.bmp";
  static constexpr const char* Font = "gfx\\fonts\\proformaB12.bmp";
  static constexpr int32_t EntryWidth = 550;
  static constexpr int32_t MaxText = 100;

  CGotoBox();
  ~CGotoBox() override;
  CGotoBox(const CGotoBox&) = delete;
  CGotoBox& operator=(const CGotoBox&) = delete;

  // 0 not handled, 3 handled, or the entry's answer.
  uint32_t HandleInput(CQZEvent& event);
  int HandleEvent(CQZEvent& event) override { return int(HandleInput(event)); }
  int32_t Draw(int32_t layer) override;

  bool IsOpen() const { return open_; }
  const char* GetMessage() const { return message_; }
  CTextEntry* GetEntry() const { return entry_.get(); }

  // The province the text names: an id 1..1003 read as atoi reads it, else the first province, then
  // the first live realm, whose name equals the text regardless of ASCII case (the realm's capital).
  static std::optional<int32_t> FindTarget(const char* text);

private:
  void Close();

  std::unique_ptr<CGraphicElement> picture_;
  std::unique_ptr<CTextEntry> entry_;
  bool open_ = false;
  CPauseHold hold_ = 0;            // the box paused the game
  const char* message_ = nullptr;  // the text database's
};

// Fills the screen root's search panel slots.
void FillGotoBoxSlots();
