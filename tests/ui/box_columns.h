#pragma once

#include <string>

#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "ui/scenario_info_box.h"

// The rows of an information box's column joined again: a wrapped row keeps its blank.
inline std::string ColumnText(const CScenarioInfoBox& box, int32_t i) {
  std::string text;
  for (auto* node = box.GetColumn(i)->GetHeadNode(); node; node = node->next)
    if (auto* line = dynamic_cast<CTextLine*>(node->element)) text += line->GetFullText();
  return text;
}
