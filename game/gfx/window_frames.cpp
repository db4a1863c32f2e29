// The shared frame sets and the coverage table of the window pass.
#include <algorithm>
#include <memory>

#include "gfx/display_manager.h"
#include "gfx/graphic_element.h"
#include "gfx/palette.h"
#include "gfx/window.h"

namespace {

// Spans reserved for each row: a row holds at most one more span than the windows that cross it.
constexpr size_t kReservedSpans = 32;

struct FrameFiles {
  int32_t tileSize;
  const char* files[CFrameSet::PieceCount];
};

// Bottom, bottom-left, bottom-right, centre, centre-left, centre-right, top, top-left, top-right. The
// tooltip pieces are named row then column: 1 top, 2 middle, 3 bottom; 1 left, 2 centre, 3 right.
constexpr FrameFiles kFrameFiles[] = {
    {16,
     {"win_b.bmp", "win_bl.bmp", "win_br.bmp", "win_c.bmp", "win_cl.bmp", "win_cr.bmp", "win_t.bmp", "win_tl.bmp",
      "win_tr.bmp"}},
    {8,
     {"win8_b.bmp", "win8_bl.bmp", "win8_br.bmp", "win8_c.bmp", "win8_cl.bmp", "win8_cr.bmp", "win8_t.bmp",
      "win8_tl.bmp", "win8_tr.bmp"}},
    {7, {"tt32.bmp", "tt31.bmp", "tt33.bmp", "tt22.bmp", "tt21.bmp", "tt23.bmp", "tt12.bmp", "tt11.bmp", "tt13.bmp"}},
};

int FrameIndex(int32_t tileSize) {
  for (int i = 0; i < 3; ++i)
    if (kFrameFiles[i].tileSize == tileSize) return i;
  return -1;
}

std::unique_ptr<CFrameSet>& FrameSlot(int index) {
  static std::unique_ptr<CFrameSet> sets[3];
  return sets[index];
}

std::unique_ptr<CCoverageTable>& CoverageSlot() {
  static std::unique_ptr<CCoverageTable> table;
  return table;
}

}  // namespace

CFrameSet::CFrameSet(int32_t tileSize) {
  const int index = FrameIndex(tileSize);
  if (index < 0) return;
  CPalette* palette = GetPalette("dialogue.act");
  for (int piece = 0; piece < PieceCount; ++piece) {
    const std::string file = std::string("gfx\\interface\\") + kFrameFiles[index].files[piece];
    pieces_[piece] = new CGraphicElement(file.c_str());
    pieces_[piece]->SetPalette(palette);
  }
}

CFrameSet::~CFrameSet() {
  for (CGraphicElement* piece : pieces_) delete piece;
}

void BuildFrame(int32_t tileSize) {
  const int index = FrameIndex(tileSize);
  if (index >= 0) FrameSlot(index) = std::make_unique<CFrameSet>(tileSize);
}

CFrameSet* GetFrameSet(int32_t tileSize) {
  const int index = FrameIndex(tileSize);
  return index < 0 ? nullptr : FrameSlot(index).get();
}

void FreeFrames() {
  for (int i = 0; i < 3; ++i) FrameSlot(i).reset();
}

void CCoverageTable::Reset(int32_t width, int32_t height) {
  const size_t rows = size_t(std::max(height, 0));
  if (rows_.size() < rows) {
    const size_t from = rows_.size();
    rows_.resize(rows);
    for (size_t y = from; y < rows; ++y) rows_[y].reserve(kReservedSpans);
  }
  const CCoverageSpan whole{0, 2 * width - 2};
  for (Row& row : rows_) row.assign(1, whole);
}

void CreateCoverageTable() {
  auto table = std::make_unique<CCoverageTable>();
  // Rows for the frame as it is; Reset grows the table with a taller mode.
  table->Reset(0, CDisplayManager::GetScreenHeight());
  for (int32_t y = 0; y < table->GetRowCount(); ++y) table->GetRow(y)->clear();
  CoverageSlot() = std::move(table);
}

void ResetCoverageTable() {
  if (CCoverageTable* table = GetCoverageTable())
    table->Reset(CDisplayManager::GetScreenWidth(), CDisplayManager::GetScreenHeight());
}

void DestroyCoverageTable() { CoverageSlot().reset(); }

CCoverageTable* GetCoverageTable() { return CoverageSlot().get(); }
