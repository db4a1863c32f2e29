#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/object_id.h"
#include "gfx/control.h"
#include "gfx/drawable.h"
#include "gfx/radio_group.h"
#include "gfx/text_widgets.h"
#include "report/eyr_cell.h"

class CFont;
class CGraphicElement;
class CSaveNode;
class CScrollList;
class CEyrPage;

// The base of every page of the end-of-year report: a title and a page number, drawn at the top and
// bottom of the screen, and the operations through which the report window and its chapters show, hide,
// feed and query the page. Every operation does nothing here.
class CEyrPageBase : public CDrawable {
public:
  static constexpr size_t TitleSize = 256;
  static constexpr const char* TitleFont = "gfx\\fonts\\Lafayette30.bmp";

  // The title is cut to 255 characters.
  explicit CEyrPageBase(const char* title);
  ~CEyrPageBase() override;

  int HandleEvent(CQZEvent&) override { return 0; }
  int ReadField(CParser&) override { return 0; }
  // Title and page number.
  int32_t Draw(int32_t layer) override;
  // Centre x and top.
  void SetPosition(int32_t x, int32_t y) override;
  virtual void Show() {}
  virtual void Hide() {}
  virtual void OnYearEnd() {}
  virtual int32_t GetLeft() { return centreX - 472; }
  virtual int32_t GetTop() { return top; }
  virtual void OnDoubleClick(int32_t, int32_t) {}
  virtual void OnPointerAction(int32_t, int32_t) {}
  // Empty: no hint.
  virtual std::string GetHintText(int32_t, int32_t) { return {}; }
  virtual std::string GetSecondHintText(int32_t, int32_t) { return {}; }
  // The page's contents as a block of the save tree; null: nothing to write.
  virtual CSaveNode* Write() { return nullptr; }
  virtual void Notify(int32_t) {}
  virtual void OnCountryTagChanged(uint32_t /*newId*/, uint32_t /*oldId*/) {}

  const char* GetTitle() const { return title_; }

  int32_t centreX = 512;
  int32_t top = 57;
  int32_t pageNumber = 0;  // 0..13 through all chapters; shown plus one

private:
  char title_[TitleSize];
};

// A row of a report table: one cell per column, drawn along the page's column edges. It owns its cells.
class CEyrRow : public CTextWidget {
public:
  static constexpr int32_t Height = 20;
  static constexpr const char* FontFile = "gfx\\fonts\\proforma12.bmp";

  CEyrRow(size_t capacity, CFont* font, CEyrPage* page);
  ~CEyrRow() override;

  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override;
  int32_t GetHeight() override { return Height; }
  void SetFlag(int32_t) override {}
  void ClearFlag() override {}

  // 0, or -1 when the row is full (the cell is then deleted).
  int AddCell(std::unique_ptr<CEyrCell> cell) { return cells.Append(std::move(cell)); }
  void SetTarget(const CObjectId& object) { target = object; }

  CEyrCellArray cells;
  CFont* font = nullptr;
  CEyrPage* page = nullptr;  // the owner
  int32_t provinceId = 0;    // on the province pages
  CObjectId target;          // hides the widget's drawing target, reached as CTextWidget::target
};

// A column's header: four frames side by side (up, hover, down, disabled) with the label or a symbol of
// the report's strip; its id is its column.
class CEyrColumnHeader : public CControl {
public:
  // A text header for a column of width w.
  CEyrColumnHeader(const char* label, int32_t columnWidth, CFont* font, uint32_t column);
  // A symbol header: the strip's frame s centred in each frame, brighter in all but the up frame.
  CEyrColumnHeader(CGraphicElement& strip, int32_t frame, int32_t columnWidth, uint32_t column);

  std::string hint;
};

// The headers of a table as radio buttons: the pressed one becomes the selected column.
class CEyrHeaderGroup : public CRadioGroup {
public:
  int32_t Draw(int32_t layer) override;

  CFont* font = nullptr;
  CRect strip;                      // the header strip
  std::vector<std::string> labels;  // one per column, in column order
};

// A table page: sortable columns, the rows in a scroll list framed by the tablet pieces and an optional
// totals row. A page builds its rows from the game each time it is shown and drops them when hidden.
class CEyrPage : public CEyrPageBase {
public:
  static constexpr int32_t MaxColumns = 127;
  static constexpr int32_t ListWidth = 944;
  static constexpr int32_t HeaderHeight = 33;
  static constexpr int32_t PageKeyLines = 20;
  static constexpr const char* HeaderFont = "gfx\\fonts\\proformaB12.bmp";
  static constexpr const char* SymbolStrip = "gfx\\interface\\eyr\\eyr_symbols_strip.bmp";
  static constexpr int32_t SymbolFrames = 45;
  static constexpr const char* SymbolPalette = "eyr_symbols_palette.bmp";
  static const char* const TabletFiles[11];
  enum Tablet { ULeft, UCent, URight, LLeft, LCenter, LRight, MLeft, MRight, LineV, LineH, Center };

  CEyrPage(const char* title, int32_t tableHeight);
  ~CEyrPage() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return width; }
  // Showing a table page fills it.
  void Show() override { Fill(); }
  // Each page appends its rows and ends with FinishFill; a page without columns has none.
  virtual void Fill() { FinishFill(); }
  void Hide() override;
  int32_t GetLeft() override { return centreX - width / 2; }
  void OnDoubleClick(int32_t x, int32_t y) override;
  void OnPointerAction(int32_t x, int32_t y) override;
  std::string GetHintText(int32_t x, int32_t y) override;
  virtual bool HasTotalsRow() { return false; }
  virtual void BuildTotalsRow();
  virtual void OnRowClicked(CEyrRow&) {}
  virtual void OnRowPointerAction(CEyrRow&) {}
  // Empty: none.
  virtual std::string GetRolloverText(CEyrRow&, int32_t /*x*/, int32_t /*y*/, size_t /*column*/) { return {}; }

  // A label wider than the minimum width, or a minimum of 0 or less, gives label width + 12.
  void AddColumn(const char* label, int32_t minimumWidth, const char* hint);
  // Width 0: the strip's frame width. The label is the name of improvement type frame - 1.
  void AddSymbolColumn(int32_t frame, int32_t columnWidth, const char* hint);
  // A row made for this page with room for the given cells.
  std::unique_ptr<CEyrRow> MakeRow(size_t capacity);
  // At the end of the rows; the list takes it over.
  void AppendRow(std::unique_ptr<CEyrRow> row);
  // Stable: rows equal in the column keep their order, or its exact reverse with the order flag 0.
  void SortRows(size_t column);
  // Sort, totals row, the saved first row back in view.
  void FinishFill();

  size_t GetColumnCount() const { return columns_; }
  int32_t GetEdge(size_t i) const { return edges_[i]; }
  CScrollList& GetRows() const { return *rows_; }
  std::vector<CEyrRow*> GetRowList() const;
  CEyrRow* GetTotalsRow() const { return totals_.get(); }
  CEyrHeaderGroup& GetHeaders() { return headers_; }
  CEyrColumnHeader* GetHeader(size_t column) const;
  CGraphicElement& GetSymbolStrip() const { return *symbols_; }
  const std::string& GetSavedText() const { return savedText_; }
  uint32_t GetSavedId() const { return savedId_; }

  uint32_t sortColumn = 0;
  uint8_t orderFlag = 1;  // 1: texts A to Z, numbers from the largest down
  int32_t tableHeight = 600;
  int32_t width = 0;

private:
  void PlaceRows();
  void PlaceHeaders(int32_t stripTop);
  void AddHeader(std::unique_ptr<CEyrColumnHeader> header, const char* label, const char* hint, int32_t w,
                 int32_t stripTop);
  void DropRows();
  void DrawFrame(int32_t left, int32_t topY, int32_t bottom, int32_t totalsHeight);

  CEyrHeaderGroup headers_;
  std::unique_ptr<CEyrRow> totals_;
  std::unique_ptr<CScrollList> rows_;
  int32_t edges_[MaxColumns + 1] = {};
  size_t columns_ = 0;
  std::string savedText_;  // the first cell of the first visible row at the last hide
  uint32_t savedId_ = 0;
  bool saved_ = false;
  std::unique_ptr<CGraphicElement> symbols_;
  std::unique_ptr<CGraphicElement> tablet_[11];
};

// The program-wide toggle that shades every other visible row.
extern bool g_eyrRowShading;
