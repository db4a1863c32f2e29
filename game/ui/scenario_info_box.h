#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/window.h"

class CCoatOfArmsWidget;
class CFont;
class CScrollList;
class CTextButton;

// The introduction of a game (also known as the scenario intro box): a heading, up to four paragraphs,
// the closing line with the last day of the game, the country's coat of arms in both upper corners and
// one button, which starts the clock, or in a session tells the others this player is ready. Its text
// stands in eight columns stacked top down; the end-of-game and standard-game boxes use the same layout.
class CScenarioInfoBox : public CWindow {
public:
  static constexpr int32_t Columns = 8;
  static constexpr int32_t ColumnHeight = 320;
  static constexpr int32_t NarrowColumn = 160, WideColumn = 288;
  static constexpr int32_t NarrowX = 80, WideX = 16;
  static constexpr int32_t FirstColumnY = 17, ColumnGap = 5;
  static constexpr int32_t Width = 320;
  static constexpr int32_t BoxY = 280;
  static constexpr int32_t ButtonMargin = 16;
  static constexpr size_t MaxField = 511;
  static constexpr size_t LineSize = 2048;

  explicit CScenarioInfoBox(uint32_t countryId);
  ~CScenarioInfoBox() override;

  // The heading and paragraphs of the keys prefix_HEADER and prefix_1 .. prefix_4 (up to the first empty
  // one), then the closing line; one "%s" shows the game's last day.
  void Fill(const char* prefix);
  // Laid out, with its button.
  void Show();
  // Sizes, places and opens the box in the screen root's window group.
  virtual void Layout();
  // Field i of the ";"-separated text to column i; fields after the eighth are dropped, each is cut at
  // 511 characters.
  void SetLine(const char* text);
  void ShowCoatOfArms(uint32_t countryId);

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  CScrollList* GetColumn(int32_t i) const { return i >= 0 && i < Columns ? columns_[i].get() : nullptr; }
  CTextButton* GetButton() const { return button_.get(); }
  CCoatOfArmsWidget* GetCoatOfArms() const { return arms_.get(); }
  // Rows times line height.
  int32_t ColumnContentHeight(int32_t i) const;

protected:
  // The box's button was pressed: the introduction starts the clock. 1 closes the box.
  virtual int OnButton();
  // Offered what the button leaves, before the window; 0 passes it on.
  virtual int OfferContent(CQZEvent&) { return 0; }
  // The columns and the coat of arms drawn into the window made by Layout.
  void DrawColumns();

  const char* buttonKey_ = "BOX_BUTTON";

private:
  // The button's place in the window.
  CPoint ButtonPlace() const;

  std::unique_ptr<CCoatOfArmsWidget> arms_;
  uint32_t countryId_;
  std::unique_ptr<CScrollList> columns_[Columns];
  std::unique_ptr<CTextButton> button_;
};

// The country's coat of arms in its ruler's culture and religion (without a ruler the tag's culture),
// colour-keyed.
std::unique_ptr<CCoatOfArmsWidget> MakeCountryCoatOfArms(uint32_t countryId);

// The last day of the game as the closing line shows it: the global state's end date less one day.
std::string GameLastDayText();

// Fills the game's slot of the introduction box: a box for the local country, "STANDARDGAME".
void FillScenarioInfoBoxSlots();
