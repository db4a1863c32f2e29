#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/info_panel.h"

class CCoatOfArmsWidget;
class CHSlider;
class CTextButton;

// The month's budget of a country at chosen levels (fractions, scutage .. church as the country keeps
// them): the eight lines in the order of the budget panel and their sums.
struct CBudgetAmounts {
  enum Line { Scutage, CrownDuty, DemesneIncome, CensusTax, Tolls, Upkeep, Church, Duty, LineCount };
  std::array<float, LineCount> lines{};
  float income = 0.0f;
  float expense = 0.0f;
  float total = 0.0f;
};
CBudgetAmounts ComputeBudget(CCountry& country, const std::array<float, 6>& levels);

// Panel 11: the player's budget line by line with a slider for each of the six levels. The amounts follow
// the sliders at once; the levels go to the game as one command each time the panel is left.
class CBudgetPanel : public CInfoPanel {
public:
  enum Slider { Scutage, CrownDuty, CensusTax, Tolls, Upkeep, Church, SliderCount };

  explicit CBudgetPanel(CPanelOwner* owner);
  ~CBudgetPanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;
  // Sends the sliders' levels, changed or not.
  void Hide() override;
  std::string RolloverText(int32_t x, int32_t y) override;

  CHSlider& GetSlider(int32_t which) const { return *sliders_[size_t(which)]; }
  CTextButton& GetBackButton() const { return *back_; }
  // The sliders' values as levels.
  std::array<float, 6> Levels() const;
  CBudgetAmounts Amounts() const;

private:
  void PlaceSliders();

  std::unique_ptr<CTextButton> back_;
  std::array<std::unique_ptr<CHSlider>, SliderCount> sliders_;
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CCoatOfArmsWidget> upperArms_;
  std::unique_ptr<CCoatOfArmsWidget> lowerArms_;
};
