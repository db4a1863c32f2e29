#pragma once

#include <memory>
#include <string>

#include "ui/info_panel.h"
#include "ui/panel_list_view.h"

class CAdvanceGroup;

// Every advance group with its counter and focus seal; the selected group's five advances in a strip
// under the list, the one picked described on the information screen.
class CAdvanceView : public CPanelListView {
public:
  static constexpr int32_t StripCell = 36;

  CAdvanceView();
  ~CAdvanceView() override;

  void BuildRows() override;

  // A left release on the strip picks the advance under the pointer; then the lists.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer, int32_t x, int32_t y) override;
  // SET_DEVELOPMENT_FOCUS for the selected group, for the shown country.
  void Apply() override;
  void UpdateTexts() override;
  bool SelectionChanged() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;

  int32_t GetSelectedAdvance() const { return selectedAdvance_; }
  CGraphicElement& GetStrip() const { return *strip_; }
  CGraphicElement& GetOverlay() const { return *overlay_; }
  // The strip's cell (0..4) of a screen x.
  static int32_t CellAt(int32_t x);
  // "ISKNOWN" for advance position 0..4 of the group.
  static std::string KnownLine(const CAdvanceGroup& group, int32_t position);

private:
  const CAdvanceGroup* SelectedGroup() const;

  int32_t rememberedAdvance_ = 0;
  int32_t selectedAdvance_ = 0;
  std::unique_ptr<CGraphicElement> strip_;
  std::unique_ptr<CGraphicElement> overlay_;
};

// Panel 16: the country's advances. Its button (captioned ENACT_LAW) makes the selected group the
// development focus.
class CTechnologyPanel : public CListViewPanel {
public:
  explicit CTechnologyPanel(CPanelOwner* owner);

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  std::string RolloverText(int32_t x, int32_t y) override;

  CAdvanceView& GetView() const { return static_cast<CAdvanceView&>(*view_); }
  CTextButton& GetFocusButton() const { return GetApplyButton(); }
};
