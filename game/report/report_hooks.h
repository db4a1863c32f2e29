#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/object_id.h"

class CEyrPage;
class CListItem;

// What the report needs of screens built later. Each owner fills its slot where the program starts; an
// empty slot means the fallback noted beside it.
struct CReportHooks {
  static constexpr int TablePageCount = 13;
  // --- Report pages: the table page of each global page number 0..12; empty: a plain table page with
  // that page's title and no columns ---
  std::function<std::unique_ptr<CEyrPage>()> makePage[TablePageCount];
  // --- Province panels: the icon of a province effect type 0..14 (CProvinceModifierIcon); empty: none ---
  std::function<std::unique_ptr<CListItem>(int32_t effect)> makeEffectIcon;
  // --- Answer pop-ups: the icon of a claim's handle (CClaimItem); empty: none ---
  std::function<std::unique_ptr<CListItem>(const CObjectId& claim)> makeClaimIcon;
};

CReportHooks& ReportHooks();
