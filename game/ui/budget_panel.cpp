/*
 * Shows the player's budget and lets six sliders change its levels. Refresh loads the sliders from
 * the country, Draw turns their current values into levels and has ComputeBudget work out the
 * figures, and Hide sends the levels back as a command. Between Refresh and Hide the sliders alone
 * hold the player's changes, so another Refresh before Hide would overwrite them with the
 * country's stored levels. Without a player country the amounts are zero and nothing is sent.
 */
#include "ui/budget_panel.h"

#include "app/static_fonts.h"
#include "character/coat_of_arms.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/hslider.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "ui/panel_owner.h"
#include "ui/title_items.h"

namespace {

constexpr char KeyEscape = 14;
// A slider counts in thousandths of a level: level 0.25 is set as 250, and Levels multiplies by
// 0.001 to get 0.25 back.
constexpr float SliderScale = 1000.0f;

// Each line's label, text row and slider (-1: none), top to bottom.
constexpr struct {
  const char* label;
  int32_t row;
  int32_t slider;
} Lines[CBudgetAmounts::LineCount] = {{"ECO_SCUTAGE", 128, CBudgetPanel::Scutage},
                                      {"ECO_CROWN_DUTY", 164, CBudgetPanel::CrownDuty},
                                      {"ECO_DINCOME", 256, -1},
                                      {"ECO_CENSUS_TAX", 283, CBudgetPanel::CensusTax},
                                      {"ECO_TOLLS", 319, CBudgetPanel::Tolls},
                                      {"ECO_UPKEEP", 355, CBudgetPanel::Upkeep},
                                      {"ECO_CHURCH", 399, CBudgetPanel::Church},
                                      {"ECO_DUTY", 435, -1}};

std::string Amount(float amount) { return FormatPattern("%.1f$", {double(amount)}); }

}  // namespace

CBudgetAmounts ComputeBudget(CCountry& country, const std::array<float, 6>& levels) {
  CBudgetAmounts out;
  auto& line = out.lines;
  line[CBudgetAmounts::Scutage] = country.GetScutage() * levels[0];
  line[CBudgetAmounts::CrownDuty] = country.GetCrownDuty() * levels[1];
  line[CBudgetAmounts::DemesneIncome] = country.GetDemesneIncome();
  line[CBudgetAmounts::CensusTax] = country.GetCensusTax() * levels[2];
  line[CBudgetAmounts::Tolls] = country.GetTolls() * levels[3];
  line[CBudgetAmounts::Upkeep] = country.GetUpkeep() * levels[4];
  line[CBudgetAmounts::Church] = country.GetChurchCost() * levels[5];
  line[CBudgetAmounts::Duty] = country.GetDuty();
  out.income = line[0] + line[1] + line[2] + line[3] + line[4];
  out.expense = line[5] + line[6] + line[7];
  out.total = out.income - out.expense;
  return out;
}

CBudgetPanel::CBudgetPanel(CPanelOwner* owner)
    : CInfoPanel(owner),
      back_(std::make_unique<CTextButton>(TextDatabase().GetText("BACK"), CFontRegistry::GetFont(kFontProformaB12), 0)),
      background_(std::make_unique<CGraphicElement>("gfx\\interface\\budget_bground.bmp")) {
  for (auto& slider : sliders_)
    slider = std::make_unique<CHSlider>(0.0f, SliderScale, 500.0f, 1.0f, "gfx\\interface\\hslider_dec.bmp",
                                        "gfx\\interface\\hslider_inc.bmp", "gfx\\interface\\hslider_handle.bmp",
                                        "gfx\\interface\\hslider_bar.bmp");
  back_->hotkey = KeyEscape;
}

CBudgetPanel::~CBudgetPanel() = default;

std::array<float, 6> CBudgetPanel::Levels() const {
  std::array<float, 6> levels{};
  for (size_t i = 0; i < levels.size(); ++i) levels[i] = sliders_[i]->value * 0.001f;
  return levels;
}

CBudgetAmounts CBudgetPanel::Amounts() const {
  CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
  return player ? ComputeBudget(*player, Levels()) : CBudgetAmounts{};
}

void CBudgetPanel::PlaceSliders() {
  for (const auto& line : Lines)
    if (line.slider >= 0) sliders_[size_t(line.slider)]->SetPosition(GetX() + 44, GetY() + line.row + 12);
}

void CBudgetPanel::Refresh() {
  CPanelOwner* owner = GetOwner();
  CCountry* player = owner ? owner->GetPlayerCountry() : nullptr;
  if (!player) return;
  for (int32_t level = 0; level < SliderCount; ++level) {
    // The upkeep has no bounds of its own: 0..1.
    float minimum = 0.0f, maximum = 1.0f;
    // minimum and maximum start from 0 and 1 again in each round, so a level that this call leaves
    // alone does not inherit the bounds of the one before.
    player->GetBudgetBounds(level, minimum, maximum);
    sliders_[size_t(level)]->lower = minimum;
    sliders_[size_t(level)]->upper = maximum;
  }
  upperArms_ = MakeCountryArms(player->GetCountryId());
  lowerArms_ = MakeCountryArms(player->GetCountryId());
  upperArms_->SetZoomShift(2);
  lowerArms_->SetZoomShift(2);
  // A level that is no number (a damaged saved game) shows as the minimum.
  for (size_t i = 0; i < sliders_.size(); ++i) sliders_[i]->SetValue(player->budget[i] * SliderScale);
  PlaceSliders();
  owner->SetPanelTitle(TextDatabase().GetText("BUDGET_HEADER"));
}

void CBudgetPanel::Hide() {
  CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
  if (!player) return;
  const std::array<float, 6> levels = Levels();
  // The command gets its levels in the order of the Slider enum, the same order in which Refresh
  // reads player->budget.
  const float command[6] = {levels[0], levels[1], levels[2], levels[3], levels[4], levels[5]};
  player->IssueChangeBudget(command);
}

int CBudgetPanel::HandleEvent(CQZEvent& event) {
  int answer = 0;
  for (auto& slider : sliders_)
    if (answer == 0) answer = slider->HandleEvent(event);
  // The flag is cleared before the button is offered the event: a slider that took the event keeps
  // the button from seeing it, and an old click would then open the country panel again.
  back_->clicked = 0;
  if (answer == 0) answer = back_->HandleEvent(event);
  if (back_->clicked) {
    back_->clicked = 0;
    if (CPanelOwner* owner = GetOwner()) owner->ShowPanel(CPanelOwner::CountryPanel, 1);
  }
  return answer != 0 ? answer : CInfoPanel::HandleEvent(event);
}

int32_t CBudgetPanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  const int32_t x = GetX(), y = GetY();
  background_->SetPosition(x, y + 32);
  background_->Draw(layer);
  // The arms do not exist until Refresh has run with a player country, so a draw before that
  // leaves them out.
  if (upperArms_) {
    upperArms_->SetPosition(x + 28, y + 84);
    upperArms_->Draw(0);
  }
  if (lowerArms_) {
    lowerArms_->SetPosition(x + 28, y + 212);
    lowerArms_->Draw(0);
  }
  CFont* label = CFontRegistry::GetFont(kFontProforma12);
  CFont* figure = CFontRegistry::GetFont(kFontProformaB12);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  // Worked out once per draw, so the lines and the three sums below come from the same slider
  // values.
  const CBudgetAmounts amounts = Amounts();
  // The sliders hold absolute positions, so they have to follow the panel: the line at row 128
  // puts its slider at GetY() + 140.
  PlaceSliders();
  const CTextDatabase& texts = TextDatabase();
  for (size_t i = 0; i < CBudgetAmounts::LineCount; ++i) {
    const int32_t row = y + Lines[i].row;
    if (label && frame) label->DrawText(texts.GetText(Lines[i].label), x + 28, row, frame, Cream());
    if (figure && frame) figure->DrawTextRight(Amount(amounts.lines[i]).c_str(), x + 208, row, frame, White());
    if (Lines[i].slider >= 0) sliders_[size_t(Lines[i].slider)]->Draw(0);
  }
  if (label && frame) {
    label->DrawText(texts.GetText("ECO_INCOME"), x + 28, y + 544, frame, Cream());
    label->DrawText(texts.GetText("ECO_EXPENSE"), x + 100, y + 544, frame, Cream());
    label->DrawTextRight(texts.GetText("ECO_TOTAL"), x + 208, y + 544, frame, Cream());
  }
  if (figure && frame) {
    figure->DrawText(Amount(amounts.income).c_str(), x + 28, y + 556, frame, White());
    figure->DrawText(Amount(amounts.expense).c_str(), x + 100, y + 556, frame, White());
    figure->DrawTextRight(Amount(amounts.total).c_str(), x + 208, y + 556, frame, White());
  }
  back_->SetPosition(GetWidth() / 2 - back_->GetWidth() / 2, y + 588);
  back_->Draw(0);
  GetBottomLeaf().SetPosition(x, BottomLeafY);
  GetBottomLeaf().Draw(0);
  return 0;
}

std::string CBudgetPanel::RolloverText(int32_t x, int32_t y) {
  const CTextDatabase& texts = TextDatabase();
  if (sliders_[Scutage]->HitTest(x, y)) return texts.GetText("SCUTAGE_TOOLTIP");
  if (sliders_[Upkeep]->HitTest(x, y)) return texts.GetText("UPKEEP_TOOLTIP");
  // The estate whose loyalty each level moves: peasants, burghers, clergy, nobles.
  static constexpr struct {
    int32_t slider, estate;
    const char* key;
  } effects[] = {{CensusTax, 0, "BUDG_CT_IRO"},
                 {Tolls, 1, "BUDG_TO_IRO"},
                 {Church, 2, "BUDG_CH_IRO"},
                 {CrownDuty, 3, "BUDG_CD_IRO"}};
  for (const auto& effect : effects) {
    // The effect is a fraction and the text takes percent: an effect of -0.05 is passed on as -5.
    // It comes from the slider's current value, so the tooltip follows the handle before the level
    // is sent.
    const CHSlider& slider = *sliders_[size_t(effect.slider)];
    if (!sliders_[size_t(effect.slider)]->HitTest(x, y)) continue;
    // Adding 0 shows no change as +0.0 rather than -0.0.
    const float change = CCountry::BudgetLoyaltyEffect(effect.estate, slider.value * 0.001f) * 100.0f + 0.0f;
    return FormatPattern(texts.GetText(effect.key), {double(change)});
  }
  return {};
}
