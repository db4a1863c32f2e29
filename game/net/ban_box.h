#pragma once

#include "gfx/text_windows.h"

// What a player banned from a game being set up is told. Like every message box it belongs to the
// screen root, so it stays over whatever screen the front end returns to until its OK is pressed; its
// creator keeps no pointer to it.
class CBanBox : public CMessageBox {
public:
  static constexpr uint32_t Lifetime = 666;

  CBanBox();
};
