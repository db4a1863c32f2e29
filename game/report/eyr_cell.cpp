/*
 * Builds the text of report cells once, in their constructors, so that drawing and sorting read
 * finished values. The numeric kinds format into a local buffer and hand it to SetShown, which
 * puts the colour escape in front. CEyrCellArray then owns the cells of a row.
 */
#include "report/eyr_cell.h"

#include <strings.h>
#include <cstdio>
#include <string>

CEyrCell::CEyrCell() { SetShown(nullptr); }

CEyrCell::~CEyrCell() = default;

// The colour comes first, so a text longer than the cell is cut at its end.
void CEyrCell::SetShown(const char* shown) {
  // The room is 256 - 1 - 4 = 251 characters, leaving space for the terminator and the escape.
  constexpr int Room = int(TextSize - 1 - std::char_traits<char>::length(Colour));
  std::snprintf(text_, TextSize, "%s%.*s", Colour, Room, shown ? shown : "");
}

void CEyrCell::SetWhole(const char* whole) { std::snprintf(text_, TextSize, "%s", whole ? whole : ""); }

CEyrTextCell::CEyrTextCell(const char* text) { SetShown(text); }

bool CEyrTextCell::SortsBefore(const CEyrCell& other) const { return strcasecmp(GetText(), other.GetText()) < 0; }

CEyrIntCell::CEyrIntCell(int32_t n) : value_(n) {
  char shown[16];
  std::snprintf(shown, sizeof shown, "%d", int(n));
  SetShown(shown);
}

CEyrDecimalCell::CEyrDecimalCell(float x, const char* pattern) : value_(x) {
  char shown[TextSize];
  std::snprintf(shown, sizeof shown, pattern, double(x));
  SetShown(shown);
}

// The null pattern picks the base constructor that only stores the value; the text is set below.
CEyrRatioCell::CEyrRatioCell(float have, float of) : CEyrDecimalCell(have, nullptr) {
  char shown[TextSize];
  std::snprintf(shown, sizeof shown, "%.f/%.f", double(have), double(of));
  SetShown(shown);
}

CEyrThousandsCell::CEyrThousandsCell(float x) : CEyrDecimalCell(x, nullptr) {
  const float hundredths = x * 100.0f;
  const float tenth = x * 0.1f;
  // Converting a float outside int32_t's range is undefined, so such values, and NaN, count as 0.
  const int32_t n = hundredths > -2.0e9f && hundredths < 2.0e9f ? int32_t(hundredths) : 0;
  // For 12.345, hundredths is 1234.5, so n is 1234 and r is 234, while tenth gives the leading 1.
  // An r of 5 is padded to 005. For 0.5 the short form shows "50 000".
  const int32_t r = n % 1000;
  char shown[TextSize];
  if (tenth <= 0.99f)
    std::snprintf(shown, sizeof shown, "%d 000", int(r));
  else
    std::snprintf(shown, sizeof shown, "%d, %s%s%d 000", int(tenth < 2.0e9f ? int32_t(tenth) : 0), r < 100 ? "0" : "",
                  r < 10 ? "0" : "", int(r));
  SetShown(shown);
}

CEyrCellArray::CEyrCellArray(size_t capacity) : capacity_(capacity) { cells_.reserve(capacity); }

CEyrCellArray::~CEyrCellArray() = default;

int CEyrCellArray::Append(std::unique_ptr<CEyrCell> cell) {
  if (cells_.size() >= capacity_) return -1;  // "no room for addtail in oblist"
  cells_.push_back(std::move(cell));
  return 0;
}

void CEyrCellArray::Release() {
  cells_.clear();
  // Clearing alone would keep the storage. The capacity limit stays, so the row can be filled
  // again.
  cells_.shrink_to_fit();
}

CEyrCell* CEyrCellArray::At(size_t index) const {
  if (index < cells_.size()) return cells_[index].get();
  return cells_.empty() ? nullptr : cells_.front().get();  // "Array bounds violation."
}
