#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "ui/info_panel.h"

class CCountry;
class CFont;
class CGraphicElement;
class CQZEvent;
class CTextButton;

// The country the realm and technology panels show: the main interface's viewed country, else the
// player's; null while no game runs.
CCountry* ShownCountry();

// A one-line row of the realm and technology panels' lists, marked while it is the list's selection.
class CPanelListRow : public CTextWidget {
public:
  static constexpr const char* SealFile = "gfx\\interface\\miniseal.bmp";

  CPanelListRow(int32_t key, int32_t id);
  ~CPanelListRow() override;

  // Dark red; white when selected; yellow under the pointer, which wins over the selection.
  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return 160; }
  int32_t GetHeight() override { return 12; }
  virtual void DrawRow(int32_t layer, int32_t x, int32_t y, CCountry& country, CFont* font, uint16_t colour) = 0;
  uint16_t RowColour();

  std::unique_ptr<CGraphicElement> seal;
  int32_t key = 0;  // the law's group or the advance category
  int32_t id = 0;   // the law or the advance group
  uint8_t selected = 0;
};

// A law, with a seal while the shown country has it.
class CLawRow : public CPanelListRow {
public:
  using CPanelListRow::CPanelListRow;
  void DrawRow(int32_t layer, int32_t x, int32_t y, CCountry& country, CFont* font, uint16_t colour) override;
};

// An advance group with a seal while it is a research focus and a counter of the advances known.
class CAdvanceGroupRow : public CPanelListRow {
public:
  static constexpr const char* CounterFile = "gfx\\interface\\tech_counter.bmp";

  CAdvanceGroupRow(int32_t category, int32_t group);
  ~CAdvanceGroupRow() override;
  void DrawRow(int32_t layer, int32_t x, int32_t y, CCountry& country, CFont* font, uint16_t colour) override;

  // The group's advances (0..5) that the country's capital knows.
  static int32_t KnownAdvances(const CCountry& country, int32_t group);

  std::unique_ptr<CGraphicElement> counter;
};

// A blank row between two groups of laws: 10 high and 0 wide, so it is never hit.
class CRowSpacer : public CTextWidget {
public:
  int32_t Draw(int32_t) override { return 0; }
  int32_t GetWidth() override { return 0; }
  int32_t GetHeight() override { return 10; }
};

// A scroll list whose selected row is marked; its owner keeps the selection across clicks elsewhere.
class CSelectableRowList : public CScrollList {
public:
  using CScrollList::CScrollList;
  void SetSelected(CTextWidget* row) override;
  // The selection cleared and unmarked.
  void ClearSelection() { SetSelected(nullptr); }
};

// Where a view puts its information screen, title and description on the screen.
struct CInfoScreenLayout {
  int32_t pictureX, pictureY, titleY, descriptionX, descriptionY;
};

// The list of rows of the realm or technology panel with the information screen under it, which shows the
// title and description of the selection.
class CPanelListView {
public:
  CPanelListView(int32_t rowsHeight, int32_t descriptionWidth, int32_t descriptionHeight, const char* infoscreen,
                 CInfoScreenLayout layout);
  virtual ~CPanelListView();
  CPanelListView(const CPanelListView&) = delete;
  CPanelListView& operator=(const CPanelListView&) = delete;

  // The description list first, then the rows.
  virtual int HandleEvent(CQZEvent& event);
  virtual int32_t Draw(int32_t layer, int32_t x, int32_t y);
  virtual void Apply() = 0;
  virtual void UpdateTexts() = 0;
  // The rows of what has been read; nothing once they are there. The panels are made with the main
  // interface, which may come before the laws and advance groups are read.
  virtual void BuildRows() = 0;
  virtual std::string RolloverText(int32_t, int32_t) { return {}; }
  virtual std::string SecondRolloverText(int32_t, int32_t) { return {}; }
  // True once for each new selected row id.
  virtual bool SelectionChanged();

  CPanelListRow* GetSelectedRow() const;
  CSelectableRowList& GetRows() const { return *rows_; }
  CScrollList& GetDescriptionList() const { return *description_; }
  const std::optional<std::string>& GetTitle() const { return title_; }
  const std::optional<std::string>& GetDescription() const { return descriptionText_; }

protected:
  std::unique_ptr<CSelectableRowList> rows_;
  std::unique_ptr<CScrollList> description_;
  std::optional<std::string> title_;
  std::optional<std::string> descriptionText_;
  std::optional<int32_t> rememberedId_;
  std::unique_ptr<CGraphicElement> infoscreen_;
  CInfoScreenLayout layout_;
};

// Shows a new law or advance group on the map once: the owner's field, the map mode, the map drawn again
// and the fog of war worked out again.
void ShowOnMap(int32_t CPanelOwner::*field, int32_t id, int32_t mode);

// The realm and technology panels: a background, a list view, the button that applies its selection and
// BACK to the country panel. Shown, it keeps the map's settings, clears the selection and the map's law
// and advance group; left, it brings the map's settings back.
class CListViewPanel : public CInfoPanel {
public:
  CListViewPanel(CPanelOwner* owner, const char* background, std::unique_ptr<CPanelListView> view);
  ~CListViewPanel() override;

  void Refresh() override;
  void Hide() override;
  std::string SecondRolloverText(int32_t x, int32_t y) override { return view_->SecondRolloverText(x, y); }

  CTextButton& GetApplyButton() const { return *apply_; }
  CTextButton& GetBackButton() const { return *back_; }

protected:
  // BACK first: true when it took the panel back to the country panel, with its answer.
  bool HandleBack(CQZEvent& event, int& answer);
  // The background at (x, y) and the apply button at the screen point.
  void DrawBackgroundAndButton(int32_t layer, int32_t y, int32_t buttonX, int32_t buttonY);

  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CTextButton> apply_;
  std::unique_ptr<CPanelListView> view_;
  std::unique_ptr<CTextButton> back_;
};
