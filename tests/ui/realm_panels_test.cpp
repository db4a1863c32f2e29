// The country and budget panels of the main interface, over the 1066 sample played as FRAN.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/character_receiver.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/realm_receiver.h"
#include "events/scheduler.h"
#include "gfx/control.h"
#include "gfx/hslider.h"
#include "gfx/list_box.h"
#include "main_interface_game.h"
#include "ui/budget_panel.h"
#include "ui/country_panel.h"
#include "ui/court_panel.h"
#include "ui/portrait_icon.h"

namespace {

std::string Text(const char* key) { return TextDatabase().GetText(key); }

// A CHANGE_BUDGET command waiting in the scheduler.
struct BudgetCommand {
  uint32_t country;
  std::array<float, 6> levels;
};

class RealmPanels : public MainInterfaceGame {
protected:
  // Commands run on this machine as on a host.
  RealmPanels() : savedEvents_(EventHooks()) {
    FillRealmReceiverSlots();
    GameHooks().createRealmReceiver();
    FillCharacterReceiverSlots();
  }
  ~RealmPanels() override {
    GameHooks().deleteRealmReceiver();
    EventHooks() = savedEvents_;
  }

  template <class Panel>
  Panel& Show(int32_t id) {
    mi->ShowPanel(id, 1);
    auto* panel = dynamic_cast<Panel*>(mi->GetPanel(id));
    EXPECT_NE(panel, nullptr);
    panel->Draw(0);
    return *panel;
  }
  CCountryPanel& CountryPanel() { return Show<CCountryPanel>(CPanelOwner::CountryPanel); }
  CBudgetPanel& BudgetPanel() { return Show<CBudgetPanel>(CPanelOwner::BudgetPanel); }

  static void Click(CInfoPanel& panel, CGraphicElement& element) {
    const CPoint at = element.GetScreenPosition();
    const int32_t x = at.x + element.GetWidth() / 2, y = at.y + element.GetHeight() / 2;
    InputState().currentPosition = {x, y};
    panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, x, y));
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }

  static std::vector<BudgetCommand> BudgetCommands() {
    std::vector<BudgetCommand> found;
    GetScheduler().ForEach([&](CQZEvent& e) {
      if (e.GetType() != _CQZEVT_CHANGE_BUDGET_) return;
      BudgetCommand command{};
      std::memcpy(&command.country, e.GetPayload() + 20, 4);
      std::memcpy(command.levels.data(), e.GetPayload() + 24, 24);
      found.push_back(command);
    });
    return found;
  }

  CCourtPanel& CourtPanel() { return Show<CCourtPanel>(CPanelOwner::CourtPanel); }

  // The CHANGE_COURT_POS commands waiting, as (character id, position).
  static std::vector<std::pair<int32_t, uint32_t>> CourtCommands() {
    std::vector<std::pair<int32_t, uint32_t>> found;
    GetScheduler().ForEach([&](CQZEvent& e) {
      if (e.GetType() != _CQZEVT_CHANGE_COURT_POS_) return;
      CObjectId character;
      uint32_t position = 0;
      std::memcpy(&character, e.GetPayload() + 20, sizeof character);
      std::memcpy(&position, e.GetPayload() + 28, 4);
      found.emplace_back(character.id, position);
    });
    return found;
  }

  CCountry& Fran() const { return *Countries[FRAN]; }

private:
  CEventHooks savedEvents_;
};

}  // namespace

TEST_F(RealmPanels, TheCountryPanelShowsTheViewedCountryOrTheSelectedProvincesOwner) {
  // No viewed country and the sea selected: the player's own, every tab open.
  mi->SetViewedCountry(nullptr);
  ASSERT_TRUE(CMapCamera::SelectProvince(901));
  CCountryPanel& panel = CountryPanel();
  EXPECT_EQ(mi->GetViewedCountry(), &Fran());
  EXPECT_EQ(mi->panelTitle, Fran().GetName());
  for (CControl* tab : {&panel.GetActionsTab(), &panel.GetTechnologyTab(), &panel.GetCourtTab(), &panel.GetBudgetTab(),
                        &panel.GetRealmTab()})
    EXPECT_FALSE(tab->disabled);
  EXPECT_EQ(panel.StandingText(), Text("BADBOY0"));
  EXPECT_EQ(panel.GetLiegeArms(), nullptr) << "the king of France is nobody's vassal";

  // Flanders: only the actions tab, and our regard for them instead of our name.
  mi->SetViewedCountry(Countries[FLAN]);
  panel.Refresh();
  EXPECT_EQ(mi->panelTitle, Countries[FLAN]->GetName());
  EXPECT_FALSE(panel.GetActionsTab().disabled);
  for (CControl* tab : {&panel.GetTechnologyTab(), &panel.GetCourtTab(), &panel.GetBudgetTab(), &panel.GetRealmTab()})
    EXPECT_TRUE(tab->disabled);
  EXPECT_EQ(panel.StandingText(),
            FormatPattern(TextDatabase().GetText("IWCOU_RELATION"), {double(Fran().GetRelation(FLAN))}));
  // A province of Flanders selected with no viewed country shows Flanders too.
  mi->SetViewedCountry(nullptr);
  for (int32_t id = 0; id <= 1003; ++id)
    if (const CProvince* province = GetProvince(id); province && province->GetOwner() == Countries[FLAN]) {
      ASSERT_TRUE(CMapCamera::SelectProvince(id));
      break;
    }
  panel.Refresh();
  EXPECT_EQ(mi->GetViewedCountry(), Countries[FLAN]);
}

TEST_F(RealmPanels, ReputationKeysAreBoundedFromAbove) {
  const struct {
    float ratio;
    const char* key;
  } cases[] = {{0.0f, "BADBOY0"}, {0.0099f, "BADBOY0"}, {0.01f, "BADBOY1"},
               {0.5f, "BADBOY4"}, {1.0f, "BADBOY7"},    {1.39f, "BADBOY8"},
               {1.4f, "BADBOY9"}, {1e30f, "BADBOY9"},   {std::nanf(""), "BADBOY9"}};
  for (const auto& c : cases) EXPECT_STREQ(CCountryPanel::ReputationKey(c.ratio), c.key) << c.ratio;
  CCountryPanel& panel = CountryPanel();
  Fran().badboy = 0.25f;  // a ratio of 0.01
  EXPECT_EQ(panel.StandingText(), Text("BADBOY1"));
}

TEST_F(RealmPanels, VassalItemsAreTheTitledVassalsAndTheTabsOpenTheirPanels) {
  CCharacter& king = *Ruler();
  size_t titled = 0;
  for (auto it = king.GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCharacter* vassal = CCharacter::FromObjectId(it.GetElement());
    titled += vassal && !vassal->GetTitles().IsEmpty();
  }
  ASSERT_GT(titled, 0u);
  CCountryPanel& panel = CountryPanel();
  ASSERT_NE(panel.GetVassalList(), nullptr);
  EXPECT_EQ(panel.GetVassalList()->GetCount(), titled);
  EXPECT_EQ(panel.GetClaimList()->GetCount(), 0u) << "no claim items until their slot is filled";

  // A courtier without a title made a vassal adds no item.
  CCharacter* untitled = nullptr;
  for (auto it = Fran().GetCourt().Begin(); !it.IsEnd() && !untitled; it.PostIncrement())
    if (it.GetElement() && it.GetElement()->GetTitles().IsEmpty()) untitled = it.GetElement();
  ASSERT_NE(untitled, nullptr);
  king.vassals.AddTail(untitled->GetId());
  panel.Refresh();
  EXPECT_EQ(panel.GetVassalList()->GetCount(), titled);
  king.vassals.Remove(untitled->GetId());

  // Each tab opens its panel with a BACK history entry.
  const std::pair<CControl*, int32_t> tabs[] = {{&panel.GetBudgetTab(), CPanelOwner::BudgetPanel},
                                                {&panel.GetActionsTab(), CPanelOwner::ActionsPanel}};
  for (const auto& [tab, id] : tabs) {
    CountryPanel();
    const size_t history = mi->history.size();
    Click(panel, *tab);
    EXPECT_EQ(mi->currentPanel, id);
    EXPECT_EQ(mi->history.size(), history + 1);
  }
  CountryPanel();
  EXPECT_EQ(panel.RolloverText(panel.GetBudgetTab().GetX() + 4, panel.GetBudgetTab().GetY() + 4), Text("IWC_BUDG_IRO"));
  EXPECT_EQ(panel.SecondRolloverText(panel.GetRealmTab().GetX() + 4, panel.GetRealmTab().GetY() + 4),
            Text("IWC_REAL_DRO"));
}

TEST_F(RealmPanels, TheMenCountTheFreeLeviesOfTheRulersProvincesAndTheArmies) {
  const int32_t before = CCountryPanel::CountMen(Fran());
  EXPECT_GE(before, int32_t(Fran().GetUnits().GetTotalMen()));
  // Paris's levy grows by 100 men.
  GetProvince(101)->GetCurrentRegimentSize().Set(0,
                                                 int32_t(GetProvince(101)->GetCurrentRegimentSize().GetValue(0)) + 100);
  EXPECT_EQ(CCountryPanel::CountMen(Fran()), before + (GetProvince(101)->GetDivision() ? 0 : 100));
}

TEST_F(RealmPanels, TheBudgetSlidersStartAtTheStoredLevelsWithinTheLawsBounds) {
  CBudgetPanel& panel = BudgetPanel();
  EXPECT_EQ(mi->panelTitle, Text("BUDGET_HEADER"));
  const struct {
    float value, lower, upper;
  } expected[] = {{500, 0, 0.5f}, {500, 0, 0.5f}, {500, 0.5f, 1}, {500, 0.5f, 1}, {1000, 0, 1}, {500, 0.3f, 0.7f}};
  for (int i = 0; i < CBudgetPanel::SliderCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(panel.GetSlider(i).value, expected[i].value);
    EXPECT_FLOAT_EQ(panel.GetSlider(i).lower, expected[i].lower);
    EXPECT_FLOAT_EQ(panel.GetSlider(i).upper, expected[i].upper);
  }
  // The stored levels give the country panel's balance.
  const CBudgetAmounts amounts = panel.Amounts();
  const float* stored = Fran().budget;
  EXPECT_FLOAT_EQ(amounts.total,
                  ComputeBudget(Fran(), {stored[0], stored[1], stored[2], stored[3], stored[4], stored[5]}).total);

  // Census at full and crown duty at nothing: the lines and the estates' tooltips follow at once.
  panel.GetSlider(CBudgetPanel::CensusTax).SetValue(1000);
  panel.GetSlider(CBudgetPanel::CrownDuty).SetValue(0);
  EXPECT_FLOAT_EQ(panel.Amounts().lines[CBudgetAmounts::CensusTax], Fran().GetCensusTax());
  EXPECT_FLOAT_EQ(panel.Amounts().lines[CBudgetAmounts::CrownDuty], 0.0f);
  const auto tooltip = [&](int32_t slider) {
    const CHSlider& s = panel.GetSlider(slider);
    return panel.RolloverText(s.GetX() + 5, s.GetY() + 2);
  };
  EXPECT_EQ(tooltip(CBudgetPanel::CensusTax), FormatPattern(TextDatabase().GetText("BUDG_CT_IRO"), {-1.0}));
  EXPECT_EQ(tooltip(CBudgetPanel::CrownDuty), FormatPattern(TextDatabase().GetText("BUDG_CD_IRO"), {0.5}));
  EXPECT_EQ(tooltip(CBudgetPanel::Tolls), FormatPattern(TextDatabase().GetText("BUDG_TO_IRO"), {0.0}));
  EXPECT_EQ(tooltip(CBudgetPanel::Scutage), Text("SCUTAGE_TOOLTIP"));
  EXPECT_EQ(tooltip(CBudgetPanel::Upkeep), Text("UPKEEP_TOOLTIP"));
  EXPECT_EQ(panel.RolloverText(5, 5), "");
}

TEST_F(RealmPanels, EveryWayOutOfTheBudgetSendsTheLevelsOnce) {
  const auto back = [&](CBudgetPanel& panel) { Click(panel, panel.GetBackButton()); };
  const auto escape = [&](CBudgetPanel& panel) { panel.HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, 14)); };
  const auto other = [&](CBudgetPanel&) { mi->ShowPanel(CPanelOwner::ActionsPanel, 0); };
  const struct {
    const char* name;
    std::function<void(CBudgetPanel&)> leave;
    int32_t panelAfter;
  } ways[] = {{"back", back, CPanelOwner::CountryPanel},
              {"escape", escape, CPanelOwner::CountryPanel},
              {"another panel", other, CPanelOwner::ActionsPanel}};
  float census = 600;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    CBudgetPanel& panel = BudgetPanel();
    panel.GetSlider(CBudgetPanel::CensusTax).SetValue(census);
    ASSERT_TRUE(BudgetCommands().empty());
    way.leave(panel);
    EXPECT_EQ(mi->currentPanel, way.panelAfter);
    const std::vector<BudgetCommand> sent = BudgetCommands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].country, FRAN);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(sent[0].levels[size_t(i)], panel.GetSlider(i).value * 0.001f) << i;
    GetScheduler().Drain();
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(Fran().budget[i], panel.GetSlider(i).value * 0.001f) << i;
    census += 100;
  }
}

TEST_F(RealmPanels, DamagedFiguresShowSafely) {
  Fran().budget[2] = std::numeric_limits<float>::quiet_NaN();
  Fran().budget[4] = std::numeric_limits<float>::infinity();
  Fran().badboy = 1e30f;
  CBudgetPanel& budget = BudgetPanel();
  EXPECT_EQ(budget.GetSlider(CBudgetPanel::CensusTax).value, 0.0f);
  EXPECT_EQ(budget.GetSlider(CBudgetPanel::Upkeep).value, 0.0f);
  CCountryPanel& country = CountryPanel();
  EXPECT_EQ(country.StandingText(), Text("BADBOY9"));
}

TEST_F(RealmPanels, TheMarshalsListHoldsTheGrownUntitledLivingMenAndAChoiceAppointsThroughTwoCommands) {
  CCharacter* raoul = CCharacter::FromObjectId(CObjectId(ObjectKind::Character, 5));
  ASSERT_NE(raoul, nullptr);
  ASSERT_EQ(Fran().GetCourtPosition(Court::Marshal), raoul);
  CCourtPanel& panel = CourtPanel();
  EXPECT_EQ(panel.HolderLine(2), "\xA7Y" + raoul->FormatFullName());
  constexpr int32_t marshal = 2;
  const auto open = [&] {
    CourtPanel();
    Click(panel, panel.GetAppointButton(marshal));
    EXPECT_NE(panel.GetAppointList(), nullptr);
    return panel.GetAppointList();
  };
  CAppointList* list = open();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetPosition(), Court::Marshal);
  std::vector<CCharacter*> rows;
  for (auto* node = list->GetHeadNode(); node; node = node->next)
    rows.push_back(dynamic_cast<CCharacter*>(static_cast<CAppointRow*>(node->element)->GetCharacter()));
  EXPECT_NE(std::find(rows.begin(), rows.end(), raoul), rows.end()) << "the holder is listed too";
  for (CCharacter* row : rows) {
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(row->FormatFullName());
    EXPECT_FALSE(row->IsFemale());
    EXPECT_GE(row->GetAge(), 16);
    EXPECT_TRUE(row->GetTitles().IsEmpty());
    EXPECT_TRUE(row->IsAlive());
  }
  // Who the court holds that the list must leave out: the women, the boys and the titled.
  bool youngLeftOut = false, womanLeftOut = false;
  for (auto it = Fran().GetCourt().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* member = it.GetElement();
    if (!member || std::find(rows.begin(), rows.end(), member) != rows.end()) continue;
    youngLeftOut |= member->GetAge() == 15;
    womanLeftOut |= member->IsFemale();
  }
  EXPECT_TRUE(youngLeftOut) << "the bastard of 15";
  EXPECT_TRUE(womanLeftOut);
  CCharacter* other = nullptr;
  for (CCharacter* row : rows)
    if (row != raoul) other = row;
  ASSERT_NE(other, nullptr);

  // Raoul again: back to courtier, then marshal. Another man: Raoul to courtier, the other marshal.
  const struct { CCharacter* chosen; } choices[] = {{raoul}, {other}};
  for (const auto& choice : choices) {
    SCOPED_TRACE(choice.chosen->FormatFullName());
    list = open();
    ASSERT_NE(list, nullptr);
    panel.Draw(0);
    CAppointRow* row = nullptr;
    for (auto* node = list->GetHeadNode(); node; node = node->next)
      if (static_cast<CAppointRow*>(node->element)->GetCharacter() == choice.chosen)
        row = static_cast<CAppointRow*>(node->element);
    ASSERT_NE(row, nullptr);
    // The row must be in view: scroll until it is.
    while (row->y >= list->y + list->visibleHeight - row->GetHeight() && list->CanScrollDown()) {
      list->ScrollDownOneLine();
      panel.Draw(0);
    }
    const int32_t x = row->x + 60, y = row->y + 16;
    InputState().currentPosition = {x, y};
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    EXPECT_EQ(panel.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y)), 1);
    EXPECT_EQ(panel.GetAppointList(), nullptr) << "a choice closes the list";
    const std::vector<std::pair<int32_t, uint32_t>> expected = {{raoul->GetId().id, Court::Courtier},
                                                                {choice.chosen->GetId().id, Court::Marshal}};
    EXPECT_EQ(CourtCommands(), expected);
    GetScheduler().Drain();
  }
  EXPECT_EQ(Fran().GetCourtPosition(Court::Marshal), other);

  // BACK leaves an open list without a command.
  list = open();
  panel.Draw(0);
  Click(panel, list->GetBackButton());
  EXPECT_EQ(panel.GetAppointList(), nullptr);
  EXPECT_TRUE(CourtCommands().empty());
}

TEST_F(RealmPanels, APostWhoseHolderDiesShowsTheAnonymousSoldierFromTheNextFrame) {
  CCourtPanel& panel = CourtPanel();
  CCharacter* holder = Fran().GetCourtPosition(Court::Marshal);
  ASSERT_NE(holder, nullptr);
  holder->deathDate = CDate(0, 0, 1060);
  panel.Draw(0);
  EXPECT_EQ(panel.HolderLine(2), Text("NONE_EMPLOYED"));
  ASSERT_NE(panel.GetCouncillorBox(2), nullptr);
  ASSERT_EQ(panel.GetCouncillorBox(2)->GetCount(), 1u);
  auto* icon = dynamic_cast<CPortraitIcon*>(panel.GetCouncillorBox(2)->GetItem(0));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetCharacterId(), AnonymousSoldierId);
  // The chaplain has no attribute; the others draw on one.
  EXPECT_EQ(CCourtPanel::PostAttribute(4), -1);
  EXPECT_EQ(CCourtPanel::PostAttribute(2), 0);
}
