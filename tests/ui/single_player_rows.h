#pragma once

// The single-player screen's rows, clicked as a player would: the gui runs choose their game file and
// their realm through these.

#include <cstdint>
#include <functional>
#include <string>

#include "gfx/scroll_list.h"
#include "net/game_file_list.h"
#include "net/ruler_selection.h"
#include "net/single_player_screen.h"

using RowClick = std::function<void(int32_t x, int32_t y)>;

// The row of the game file in the list, clicked near its left end; whether the list holds it.
inline bool ClickGameFileRow(const CSinglePlayerScreen& screen, CSinglePlayerScreen::List list,
                             const std::string& fileName, const RowClick& click) {
  bool listed = false;
  if (CScrollList* rows = screen.GetList(list))
    for (auto* node = rows->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CGameFileItem*>(node->element); row && row->fileName == fileName) {
        click(row->x + 5, row->y + 3);
        listed = true;
      }
  return listed;
}

// The realm's row among the kingdoms of the ruler selection, clicked; false without a selection.
inline bool ClickKingdomRow(const CSinglePlayerScreen& screen, uint32_t country, const RowClick& click) {
  CRulerSelection* rulers = screen.GetRulerSelection();
  if (!rulers) return false;
  for (auto* node = rulers->GetList(CRulerSelection::Kingdom)->GetHeadNode(); node; node = node->next)
    if (auto* row = dynamic_cast<CRulerRow*>(node->element); row && row->GetCountryId() == country)
      click(row->x + 40, row->y + 5);
  return true;
}
