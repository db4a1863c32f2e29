#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "gfx/text_widgets.h"

class CFont;
class CQZEvent;

// One player of a game setup screen's list: the name, cut to 184 pixels, and in a right-aligned column
// the share of the game file sent to the player, "no realm chosen" or the realm's short name.
class CPlayerLine : public CTextWidget {
public:
  static constexpr int32_t NameWidth = 184;
  static constexpr int32_t ClickMargin = 20;
  static constexpr int32_t SelectedShade = 20;

  CPlayerLine(CFont* font, const char* name, uint32_t slot);

  // The shown name made again from the text; answers the text's length with its terminating zero.
  size_t SetPlayerName(const char* text);

  // A left-button release inside the row selects it. Always 0.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  // The shown name's width in pixels.
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  // From the row's place to GetWidth() + ClickMargin right and the font's height down, edges included.
  bool HitTest(int32_t px, int32_t py) override;

  // What the right column shows now.
  std::string RightColumn() const;
  const std::string& GetShownName() const { return shownName_; }
  uint32_t GetSlot() const { return slot_; }

  // The percentage of the game file sent to this player; empty, or an answer below 0, while no
  // transfer to the player runs. The host setup screen sets it.
  std::function<int32_t()> transferPercent;
  // The realm the player chose, -1 for none; empty: the session's record of the slot.
  std::function<int32_t()> country;
  uint8_t selected = 0;

private:
  int32_t Country() const;

  uint32_t slot_;
  CFont* font_;
  std::string name_;
  std::string shownName_;
};
