// The country and budget panels of the main interface, over the 1066 sample played as FRAN.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "character/law.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/character_receiver.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/realm_receiver.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "gfx/control.h"
#include "gfx/hslider.h"
#include "gfx/list_box.h"
#include "main_interface_game.h"
#include "map/advance.h"
#include "map/map_modes.h"
#include "ui/budget_panel.h"
#include "ui/country_panel.h"
#include "ui/court_panel.h"
#include "ui/portrait_icon.h"
#include "ui/realm_panel.h"
#include "ui/technology_panel.h"

namespace {
namespace realm_panels_test {

namespace {

// Expectations go through the same database as the panels, so the tests check which key was chosen
// and not the wording of the text.
std::string Text(const char* key) { return TextDatabase().GetText(key); }

// A CHANGE_BUDGET command waiting in the scheduler.
struct BudgetCommand {
  // The country's index as in Countries, read from byte 20 of the payload.
  uint32_t country;
  // The six levels as fractions, where 1.0 is a slider value of 1000. They follow the country in
  // the payload, from byte 24 to byte 47.
  std::array<float, 6> levels;
};

// A fixture with a game under way, working command receivers and the static tables of laws and
// advance groups. Tests click on panels, read the commands waiting in the scheduler, then call
// Drain to have them carried out and look at the country. A command stays in the queue until it is
// drained, so a test can look at both halves apart.
class RealmPanels : public MainInterfaceGame {
protected:
  // Commands run on this machine as on a host.
  RealmPanels() : savedEvents_(EventHooks()) {
    // The event hooks are copied in the initialiser list, before these calls, so the copy holds
    // what the base fixture left and not the slots filled here.
    FillRealmReceiverSlots();
    GameHooks().createRealmReceiver();
    FillCharacterReceiverSlots();
    // What start-up reads before any game: the laws and the advance groups.
    LoadLaws();
    LoadAdvances();
  }
  // Takes down what the constructor set up, the tables first and the receiver after them. The
  // saved hooks come back last, so the receiver is deleted with the hooks it ran under, and before
  // the base fixture's own destructor runs.
  ~RealmPanels() override {
    FreeAdvanceGroups();
    FreeLaws();
    GameHooks().deleteRealmReceiver();
    EventHooks() = savedEvents_;
  }

  // Shows the panel by its id and gives it back as its own type. The draw is part of the job: rows
  // and controls are placed by it, and the click helpers read their positions.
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

  // A full click on the middle of an element. The pointer is set in InputState as well as in the
  // events, because some code, such as the hover of list rows, reads the position from there and
  // not from the event.
  static void Click(CInfoPanel& panel, CGraphicElement& element) {
    const CPoint at = element.GetScreenPosition();
    const int32_t x = at.x + element.GetWidth() / 2, y = at.y + element.GetHeight() / 2;
    InputState().currentPosition = {x, y};
    panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, x, y));
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }

  // Reads the waiting commands without taking them from the queue, so a second call finds the same
  // ones until the scheduler is drained.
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

  // The row of the view showing that id, placed by the last draw.
  static CPanelListRow* RowOf(CPanelListView& view, int32_t id) {
    // The list holds spacers as well as rows with an id. The cast gives null for an element that
    // is no CPanelListRow, and the loop passes over it.
    for (auto* node = view.GetRows().GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CPanelListRow*>(node->element); row && row->id == id) return row;
    // Null when no row has the id. Callers that pass the result straight to ClickRow rely on the
    // row being there.
    return nullptr;
  }
  // The same three events as Click, for a point the caller works out, such as a place within a row
  // or strip.
  static void ClickAt(CInfoPanel& panel, int32_t x, int32_t y) {
    InputState().currentPosition = {x, y};
    panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, x, y));
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }
  // The point is 40 right of and 6 below the row's corner as last drawn, so the panel must have
  // been drawn since the row was last moved.
  static void ClickRow(CInfoPanel& panel, CTextWidget& row) { ClickAt(panel, row.x + 40, row.y + 6); }
  // The commands of the type waiting, as their two words after the header.
  static std::vector<std::pair<uint32_t, uint32_t>> TwoWordCommands(uint32_t type) {
    std::vector<std::pair<uint32_t, uint32_t>> found;
    GetScheduler().ForEach([&](CQZEvent& e) {
      if (e.GetType() != type) return;
      uint32_t first = 0, second = 0;
      std::memcpy(&first, e.GetPayload() + 20, 4);
      std::memcpy(&second, e.GetPayload() + 24, 4);
      found.emplace_back(first, second);
    });
    return found;
  }
  // The low five bits of the province's map colour, a value from 0 to 31; whatever the higher bits
  // hold does not disturb the comparison.
  static uint32_t Colour(int32_t province) { return GetProvince(province)->GetMapColour() & 31; }

private:
  // A whole copy of the hooks as they stood before this fixture filled any, for the destructor to
  // put back.
  CEventHooks savedEvents_;
};

}  // namespace

TEST_F(RealmPanels, TheCountryPanelShowsTheViewedCountryOrTheSelectedProvincesOwner) {
  // No viewed country and the sea selected: the player's own, every tab open.
  mi->SetViewedCountry(nullptr);
  ASSERT_TRUE(CMapCamera::SelectProvince(901));
  CCountryPanel& panel = CountryPanel();
  // Showing the panel does more than draw the fallback: it stores the country it settled on as the
  // viewed one, which the interface then returns.
  EXPECT_EQ(mi->GetViewedCountry(), &Fran());
  EXPECT_EQ(mi->panelTitle, Fran().GetName());
  for (CControl* tab : {&panel.GetActionsTab(), &panel.GetTechnologyTab(), &panel.GetCourtTab(), &panel.GetBudgetTab(),
                        &panel.GetRealmTab()})
    EXPECT_FALSE(tab->disabled);
  EXPECT_EQ(panel.StandingText(), Text("BADBOY0"));
  EXPECT_EQ(panel.GetLiegeArms(), nullptr) << "the king of France is nobody's vassal";

  // Flanders: only the actions tab, and our regard for them instead of our name.
  mi->SetViewedCountry(Countries[FLAN]);
  // The panel is already open, so a refresh is enough to make it follow the new viewed country,
  // its title and tabs included.
  panel.Refresh();
  EXPECT_EQ(mi->panelTitle, Countries[FLAN]->GetName());
  EXPECT_FALSE(panel.GetActionsTab().disabled);
  for (CControl* tab : {&panel.GetTechnologyTab(), &panel.GetCourtTab(), &panel.GetBudgetTab(), &panel.GetRealmTab()})
    EXPECT_TRUE(tab->disabled);
  // The relation is read from FRAN towards FLAN, the direction being part of what is checked.
  EXPECT_EQ(panel.StandingText(),
            FormatPattern(TextDatabase().GetText("IWCOU_RELATION"), {double(Fran().GetRelation(FLAN))}));
  // A province of Flanders selected with no viewed country shows Flanders too.
  mi->SetViewedCountry(nullptr);
  // Takes the first province by id that Flanders owns. Ids without a province give null and are
  // skipped.
  for (int32_t id = 0; id <= 1003; ++id)
    if (const CProvince* province = GetProvince(id); province && province->GetOwner() == Countries[FLAN]) {
      ASSERT_TRUE(CMapCamera::SelectProvince(id));
      break;
    }
  panel.Refresh();
  EXPECT_EQ(mi->GetViewedCountry(), Countries[FLAN]);
}

TEST_F(RealmPanels, ReputationKeysAreBoundedFromAbove) {
  // The pairs stand on both sides of the bounds: 0.0099 still gives BADBOY0 and 0.01 gives
  // BADBOY1; 1.39 gives BADBOY8 and 1.4 gives BADBOY9. A NaN is neither below nor above any bound,
  // and the last key is its expected answer.
  const struct {
    float ratio;
    const char* key;
  } cases[] = {{0.0f, "BADBOY0"}, {0.0099f, "BADBOY0"}, {0.01f, "BADBOY1"},
               {0.5f, "BADBOY4"}, {1.0f, "BADBOY7"},    {1.39f, "BADBOY8"},
               {1.4f, "BADBOY9"}, {1e30f, "BADBOY9"},   {std::nanf(""), "BADBOY9"}};
  for (const auto& c : cases) EXPECT_STREQ(CCountryPanel::ReputationKey(c.ratio), c.key) << c.ratio;
  CCountryPanel& panel = CountryPanel();
  // A ratio of 0.01 from 0.25 means a divisor of 25. The value lies right on a bound, which
  // belongs to the higher key.
  Fran().badboy = 0.25f;  // a ratio of 0.01
  EXPECT_EQ(panel.StandingText(), Text("BADBOY1"));
}

TEST_F(RealmPanels, VassalItemsAreTheTitledVassalsAndTheTabsOpenTheirPanels) {
  CCharacter& king = *Ruler();
  size_t titled = 0;
  for (auto it = king.GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCharacter* vassal = CCharacter::FromObjectId(it.GetElement());
    // Adds one only for an id that leads to a character who holds a title, the same rule the
    // panel's list is held to below.
    titled += vassal && !vassal->GetTitles().IsEmpty();
  }
  // With no titled vassal in the sample, the comparison of counts would prove nothing.
  ASSERT_GT(titled, 0u);
  CCountryPanel& panel = CountryPanel();
  ASSERT_NE(panel.GetVassalList(), nullptr);
  EXPECT_EQ(panel.GetVassalList()->GetCount(), titled);
  size_t claims = 0;
  for (auto it = king.GetClaims().Begin(); !it.IsEnd(); it.PostIncrement()) ++claims;
  EXPECT_EQ(panel.GetClaimList()->GetCount(), claims) << "one claim item for each of the ruler's claims";

  // A courtier without a title made a vassal adds no item.
  CCharacter* untitled = nullptr;
  for (auto it = Fran().GetCourt().Begin(); !it.IsEnd() && !untitled; it.PostIncrement())
    if (it.GetElement() && it.GetElement()->GetTitles().IsEmpty()) untitled = it.GetElement();
  ASSERT_NE(untitled, nullptr);
  // Put into the ruler's list by hand, without a command, and taken out again below so that the
  // rest of the test sees the sample's own vassals.
  king.vassals.AddTail(untitled->GetId());
  panel.Refresh();
  EXPECT_EQ(panel.GetVassalList()->GetCount(), titled);
  king.vassals.Remove(untitled->GetId());

  // Each tab opens its panel with a BACK history entry.
  const std::pair<CControl*, int32_t> tabs[] = {{&panel.GetBudgetTab(), CPanelOwner::BudgetPanel},
                                                {&panel.GetActionsTab(), CPanelOwner::ActionsPanel}};
  for (const auto& [tab, id] : tabs) {
    // The click of the round before left another panel open, so the country panel is shown afresh.
    // The history is measured after that, and the one entry counted is the click's own.
    CountryPanel();
    const size_t history = mi->history.size();
    Click(panel, *tab);
    EXPECT_EQ(mi->currentPanel, id);
    EXPECT_EQ(mi->history.size(), history + 1);
  }
  CountryPanel();
  // The budget tab's left end lies under the claim list's box, which answers there while it holds claims.
  CControl& budget = panel.GetBudgetTab();
  EXPECT_EQ(panel.RolloverText(budget.GetX() + budget.GetWidth() - 4, budget.GetY() + 4), Text("IWC_BUDG_IRO"));
  EXPECT_EQ(panel.SecondRolloverText(panel.GetRealmTab().GetX() + 4, panel.GetRealmTab().GetY() + 4),
            Text("IWC_REAL_DRO"));
}

TEST_F(RealmPanels, TheMenCountTheFreeLeviesOfTheRulersProvincesAndTheArmies) {
  // CountMen works from the country alone, without an open panel, so it can be called before and
  // after the change.
  const int32_t before = CCountryPanel::CountMen(Fran());
  EXPECT_GE(before, int32_t(Fran().GetUnits().GetTotalMen()));
  // Paris's levy grows by 100 men.
  GetProvince(101)->GetCurrentRegimentSize().Set(0,
                                                 int32_t(GetProvince(101)->GetCurrentRegimentSize().GetValue(0)) + 100);
  // A levy that has been raised into a division is not free and is left out, so the 100 men count
  // only while the province has no division.
  EXPECT_EQ(CCountryPanel::CountMen(Fran()), before + (GetProvince(101)->GetDivision() ? 0 : 100));
}

TEST_F(RealmPanels, TheBudgetSlidersStartAtTheStoredLevelsWithinTheLawsBounds) {
  CBudgetPanel& panel = BudgetPanel();
  EXPECT_EQ(mi->panelTitle, Text("BUDGET_HEADER"));
  // Values run on a scale of 0 to 1000, bounds on 0 to 1. An upper bound of 0.5 thus lets a slider
  // go up to 500: the first two start at their upper end, the next two at their lower end.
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
  // The slider at 1000 is a level of 1.0, so the line is the country's whole census tax. The
  // stored budget is not touched by this; only leaving the panel sends it.
  EXPECT_FLOAT_EQ(panel.Amounts().lines[CBudgetAmounts::CensusTax], Fran().GetCensusTax());
  EXPECT_FLOAT_EQ(panel.Amounts().lines[CBudgetAmounts::CrownDuty], 0.0f);
  // Points just inside the slider's corner, 5 right and 2 down, and asks for the text there.
  const auto tooltip = [&](int32_t slider) {
    const CHSlider& s = panel.GetSlider(slider);
    return panel.RolloverText(s.GetX() + 5, s.GetY() + 2);
  };
  // The estates' figure is measured from the middle level. Tolls were not moved from 500 and give
  // 0.0, census tax raised to 1000 gives -1.0, and crown duty lowered to 0 gives 0.5.
  EXPECT_EQ(tooltip(CBudgetPanel::CensusTax), FormatPattern(TextDatabase().GetText("BUDG_CT_IRO"), {-1.0}));
  EXPECT_EQ(tooltip(CBudgetPanel::CrownDuty), FormatPattern(TextDatabase().GetText("BUDG_CD_IRO"), {0.5}));
  EXPECT_EQ(tooltip(CBudgetPanel::Tolls), FormatPattern(TextDatabase().GetText("BUDG_TO_IRO"), {0.0}));
  // Scutage and upkeep have a fixed text with no figure in it, so their levels make no difference
  // here.
  EXPECT_EQ(tooltip(CBudgetPanel::Scutage), Text("SCUTAGE_TOOLTIP"));
  EXPECT_EQ(tooltip(CBudgetPanel::Upkeep), Text("UPKEEP_TOOLTIP"));
  EXPECT_EQ(panel.RolloverText(5, 5), "");
}

TEST_F(RealmPanels, EveryWayOutOfTheBudgetSendsTheLevelsOnce) {
  const auto back = [&](CBudgetPanel& panel) { Click(panel, panel.GetBackButton()); };
  const auto escape = [&](CBudgetPanel& panel) { panel.HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, 14)); };
  // Leaves without any click or key in the panel, so the command has to come from the change of
  // panel itself.
  const auto other = [&](CBudgetPanel&) { mi->ShowPanel(CPanelOwner::ActionsPanel, 0); };
  const struct {
    const char* name;
    std::function<void(CBudgetPanel&)> leave;
    int32_t panelAfter;
  } ways[] = {{"back", back, CPanelOwner::CountryPanel},
              {"escape", escape, CPanelOwner::CountryPanel},
              {"another panel", other, CPanelOwner::ActionsPanel}};
  // Each round uses another level, 600, 700 and then 800, so a round whose command did not arrive
  // could not pass on the level stored by the one before.
  float census = 600;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    CBudgetPanel& panel = BudgetPanel();
    panel.GetSlider(CBudgetPanel::CensusTax).SetValue(census);
    // Moving a slider alone sends nothing. The queue being empty here also means that the one
    // command found after leaving comes from this way out.
    ASSERT_TRUE(BudgetCommands().empty());
    way.leave(panel);
    EXPECT_EQ(mi->currentPanel, way.panelAfter);
    const std::vector<BudgetCommand> sent = BudgetCommands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].country, FRAN);
    // The panel keeps its sliders after it is left, so they can still be read. A value of 600 is
    // sent as a level of 0.6.
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(sent[0].levels[size_t(i)], panel.GetSlider(i).value * 0.001f) << i;
    // Carries out the command, after which the country holds the levels, and empties the queue for
    // the next round.
    GetScheduler().Drain();
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(Fran().budget[i], panel.GetSlider(i).value * 0.001f) << i;
    census += 100;
  }
}

TEST_F(RealmPanels, DamagedFiguresShowSafely) {
  // Written into the country before the panel is shown, because the sliders take their values from
  // the stored levels at that time.
  Fran().budget[2] = std::numeric_limits<float>::quiet_NaN();
  Fran().budget[4] = std::numeric_limits<float>::infinity();
  Fran().badboy = 1e30f;
  CBudgetPanel& budget = BudgetPanel();
  // A level that is no finite number becomes 0, even for the census tax, whose lower bound in this
  // sample is 0.5.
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
  // The post's index on the panel, which picks the line, the box and the button. The commands and
  // the list carry Court::Marshal instead.
  constexpr int32_t marshal = 2;
  // Shows the panel again and opens the list afresh, since a choice closes it. The check inside is
  // an EXPECT because gtest's ASSERT macros need a function returning void; callers assert on the
  // result themselves.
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
  // Looks at the court members missing from the list. Without a woman and a boy among them, the
  // checks on the rows could pass merely because the court had nobody to leave out.
  for (auto it = Fran().GetCourt().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* member = it.GetElement();
    if (!member || std::find(rows.begin(), rows.end(), member) != rows.end()) continue;
    // Fifteen is one year under the age of 16 asked of the rows, so this shows where the limit
    // lies.
    youngLeftOut |= member->GetAge() == 15;
    womanLeftOut |= member->IsFemale();
  }
  EXPECT_TRUE(youngLeftOut) << "the bastard of 15";
  EXPECT_TRUE(womanLeftOut);
  CCharacter* other = nullptr;
  // Keeps the last row that is not Raoul, so that the second choice is a real change of marshal.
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
      // A row's position changes only with the next draw, so each line scrolled is followed by
      // one. The loop also ends when the list can go no further.
      list->ScrollDownOneLine();
      panel.Draw(0);
    }
    const int32_t x = row->x + 60, y = row->y + 16;
    InputState().currentPosition = {x, y};
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    EXPECT_EQ(panel.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y)), 1);
    EXPECT_EQ(panel.GetAppointList(), nullptr) << "a choice closes the list";
    // The order is part of the rule: the present holder is made a courtier first, then the chosen
    // man marshal. In the other order, choosing Raoul would leave him a courtier.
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
  // The date is set directly and lies before the sample's 1066, with no event to announce the
  // death. The draw that follows has to notice it.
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

TEST_F(RealmPanels, ListRowsMarkOneSelectionHoverWinsAndSpacersAreNeverChosen) {
  CRealmPanel& panel = Show<CRealmPanel>(CPanelOwner::RealmPanel);
  CLawView& view = panel.GetView();
  CPanelListRow* first = RowOf(view, 0);
  CPanelListRow* second = RowOf(view, 7);
  ASSERT_TRUE(first && second);
  ClickRow(panel, *first);
  EXPECT_EQ(view.GetSelectedRow(), first);
  EXPECT_TRUE(first->selected);
  ClickRow(panel, *second);
  EXPECT_EQ(view.GetSelectedRow(), second);
  EXPECT_FALSE(first->selected) << "a second click unmarks the first";
  EXPECT_TRUE(second->selected);

  // The spacer above the first law of group 1 stands between the groups; a click on it keeps the law.
  CTextWidget* spacer = nullptr;
  // Looks one node ahead and keeps the element just before the second row. Asking for node->next
  // in the condition ends the walk at the last node.
  for (auto* node = view.GetRows().GetHeadNode(); node && node->next; node = node->next)
    if (node->next->element == second) spacer = node->element;
  ASSERT_NE(dynamic_cast<CRowSpacer*>(spacer), nullptr);
  ClickAt(panel, spacer->x + 40, spacer->y + 5);
  EXPECT_EQ(view.GetSelectedRow(), second);

  const uint16_t white = FormColour(0xFFFF, 0x7FFF), yellow = FormColour(0xF6F6, 0x7B76);
  EXPECT_EQ(second->RowColour(), white);
  InputState().currentPosition = {second->x + 40, second->y + 6};
  // Hover is worked out on the timer tick from the pointer in InputState. Moving the pointer alone
  // would leave the row's colour as it was.
  panel.HandleEvent(*std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId));
  EXPECT_EQ(second->RowColour(), yellow) << "hover wins over the selection";
  InputState().currentPosition = {5, 5};
  panel.HandleEvent(*std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId));
  EXPECT_EQ(second->RowColour(), white);
  // A row neither selected nor under the pointer has a third colour, so all three states are told
  // apart.
  EXPECT_EQ(first->RowColour(), FormColour(0x7901, 0x3C81));
}

TEST_F(RealmPanels, TheRealmPanelEnactsALawWhoseGroupMayChangeAndShowsItOnTheMap) {
  // Taken before the panel is shown, since choosing a law changes the map mode and leaving must
  // bring this one back.
  const int32_t modeBefore = CurrentMapMode();
  CRealmPanel& panel = Show<CRealmPanel>(CPanelOwner::RealmPanel);
  CLawView& view = panel.GetView();
  EXPECT_EQ(mi->panelTitle, Fran().GetName());
  EXPECT_EQ(mi->lawMap, -1);
  CTextButton& enact = panel.GetEnactButton();
  // Asks for the text over the button without clicking, so it works for a disabled button as well.
  const auto pointAtEnact = [&] { return panel.RolloverText(enact.GetX() + 4, enact.GetY() + 4); };

  // Semisalic primogeniture: group 0 changed in 1062, so not before 1082.
  ClickRow(panel, *RowOf(view, 1));
  panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 5, 5));
  // The sample stands in 1066, short of the 1082 from which the group may change again. The
  // button's text then gives the reason.
  EXPECT_TRUE(enact.disabled);
  EXPECT_EQ(pointAtEnact(), Fran().GetLawChangeText(1));
  EXPECT_NE(pointAtEnact(), "");

  // Royal prerogative: group 1 may change. Its selection turns the map to the law mode once.
  ClickRow(panel, *RowOf(view, 7));
  panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 5, 5));
  EXPECT_FALSE(enact.disabled);
  // Cleared first, so that the 1 found after the draw can only come from that draw.
  mi->fogRefreshRequested = 0;
  panel.Draw(0);
  EXPECT_EQ(mi->lawMap, 7);
  // Mode 3 is the law mode. In it a province's colour is 1 where its country has the law and 2
  // where it has not.
  EXPECT_EQ(CurrentMapMode(), 3);
  EXPECT_EQ(mi->fogRefreshRequested, 1);
  EXPECT_EQ(Colour(495), 1u) << "Byzantium has the law";
  EXPECT_EQ(Colour(101), 2u) << "Paris has not";
  EXPECT_EQ(*view.GetTitle(), GetLaw(7)->GetNameText());
  EXPECT_GT(view.GetDescriptionList().Count(), 0u);
  mi->fogRefreshRequested = 0;
  panel.Draw(0);
  EXPECT_EQ(mi->fogRefreshRequested, 0) << "the same law does not set the map again";

  Click(panel, enact);
  EXPECT_EQ(TwoWordCommands(_CQZEVT_INSTITUTE_LAW_), (std::vector<std::pair<uint32_t, uint32_t>>{{7, FRAN}}));
  GetScheduler().Drain();
  EXPECT_TRUE(Fran().HasLaw(7));
  // The laws of a group shut each other out: enacting 7 takes 8 away with it.
  EXPECT_FALSE(Fran().HasLaw(8));

  Click(panel, panel.GetBackButton());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::CountryPanel);
  EXPECT_EQ(CurrentMapMode(), modeBefore) << "leaving brings the map back";

  // Shown again: no selection, and ENACT sends nothing.
  Show<CRealmPanel>(CPanelOwner::RealmPanel);
  // The view is the same object as before, so the selection was cleared by showing the panel
  // again.
  EXPECT_EQ(view.GetSelectedRow(), nullptr);
  Click(panel, enact);
  EXPECT_TRUE(TwoWordCommands(_CQZEVT_INSTITUTE_LAW_).empty());
}

TEST_F(RealmPanels, TheTechnologyPanelCountsMarksAndFocusesTheAdvanceGroups) {
  CTechnologyPanel& panel = Show<CTechnologyPanel>(CPanelOwner::TechnologyPanel);
  // Under the top bar of the column, as in the running game.
  panel.SetPosition(0, 50);
  // The move changes where everything lies, and the clicks below use the drawn positions, so the
  // panel is drawn again.
  panel.Draw(0);
  CAdvanceView& view = panel.GetView();
  std::vector<int32_t> sealed;
  for (auto* node = view.GetRows().GetHeadNode(); node; node = node->next)
    if (auto* row = dynamic_cast<CPanelListRow*>(node->element); row && Fran().IsResearchFocus(row->id))
      sealed.push_back(row->id);
  // The country has three focuses at the start, one row for each, found by asking the country
  // about every row's id.
  EXPECT_EQ(sealed, (std::vector<int32_t>{0, 12, 22}));
  auto* bows = dynamic_cast<CAdvanceGroupRow*>(RowOf(view, 0));
  ASSERT_NE(bows, nullptr);
  EXPECT_EQ(bows->counter->GetFrame(), 2) << "Paris knows two bows";

  // The strip picks the advance under a release, and keeps it for another group.
  ClickRow(panel, *bows);
  panel.Draw(0);
  const CGraphicElement& strip = view.GetStrip();
  const int32_t stripY = strip.GetY() + 10;
  ClickAt(panel, 100, stripY);
  EXPECT_EQ(view.GetSelectedAdvance(), 2);
  // The strip shows five advances, numbered from 0 on the left. A release near its right end picks
  // number 4, the last.
  ClickAt(panel, strip.GetX() + 179, stripY);
  EXPECT_EQ(view.GetSelectedAdvance(), 4);
  panel.Draw(0);
  const CAdvanceGroup& group0 = *FindAdvanceGroup(0);
  EXPECT_EQ(*view.GetTitle(), group0.GetAdvance(4)->GetName());
  EXPECT_EQ(mi->advanceMap, 0);
  EXPECT_EQ(CurrentMapMode(), 4);
  // Builds the expected line for one advance of group 0 from its name and the word for known or
  // not known.
  const auto known = [&](int32_t position, const char* key) {
    return FormatPattern(TextDatabase().GetText("ISKNOWN"), {group0.GetAdvance(position)->GetName(), Text(key)});
  };
  EXPECT_EQ(panel.RolloverText(strip.GetX() + 5, stripY), known(0, "KNOWN"));
  EXPECT_EQ(panel.RolloverText(strip.GetX() + 175, stripY), known(4, "NOTKNOWN"));
  EXPECT_EQ(panel.SecondRolloverText(strip.GetX() + 5, stripY),
            FormatPattern(TextDatabase().GetText("TOTALKNOWN"), {2}));
  // A row's text lists all five advances of its group, each line ended by a newline, the last one
  // too. Positions 0 and 1 are known, which agrees with the counter's frame of 2.
  EXPECT_EQ(panel.RolloverText(bows->x + 40, bows->y + 6), known(0, "KNOWN") + "\n" + known(1, "KNOWN") + "\n" +
                                                               known(2, "NOTKNOWN") + "\n" + known(3, "NOTKNOWN") +
                                                               "\n" + known(4, "NOTKNOWN") + "\n");

  ClickRow(panel, *RowOf(view, 1));
  // The selection is a position within a group, so it carries over from group 0 to group 1.
  EXPECT_EQ(view.GetSelectedAdvance(), 4);
  mi->fogRefreshRequested = 0;
  panel.Draw(0);
  EXPECT_EQ(mi->advanceMap, 1);
  EXPECT_EQ(mi->fogRefreshRequested, 1);
  mi->fogRefreshRequested = 0;
  panel.Draw(0);
  EXPECT_EQ(mi->fogRefreshRequested, 0) << "the same group does not set the map again";

  Click(panel, panel.GetFocusButton());
  EXPECT_EQ(TwoWordCommands(_CQZEVT_SET_DEVELOPMENT_FOCUS_), (std::vector<std::pair<uint32_t, uint32_t>>{{1, FRAN}}));
  GetScheduler().Drain();
  EXPECT_TRUE(Fran().IsResearchFocus(1));
  // Focusing group 1 takes the focus from group 0, and the button's own text changes to match.
  EXPECT_FALSE(Fran().IsResearchFocus(0)) << "the seal moves";
  EXPECT_EQ(panel.RolloverText(panel.GetFocusButton().GetX() + 4, panel.GetFocusButton().GetY() + 4),
            Text("REALM_ADVANCE_SEAL"));
}

TEST_F(RealmPanels, TheRankingsPanelIsShownAgainEachMonthWithoutHistory) {
  mi->ShowPanel(CPanelOwner::RankingsPanel, 1);
  CInfoPanel& panel = *mi->GetCurrentPanel();
  ASSERT_NE(dynamic_cast<CRankingsPanel*>(&panel), nullptr);
  EXPECT_EQ(mi->panelTitle, Text("RankingsOVERVIEW"));
  const size_t history = mi->history.size();
  // A false title set by hand: the right one can return only if the panel sets itself up again on
  // the event.
  mi->panelTitle = "x";
  for (uint32_t type : {uint32_t(_CQZEVT_TIMER_MONTH_), uint32_t(_CQZEVT_REFRESHWINDOWS_)}) {
    panel.HandleEvent(*std::make_unique<CSimpleEvent>(type, BroadcastObjectId));
    EXPECT_EQ(mi->currentPanel, CPanelOwner::RankingsPanel);
    EXPECT_EQ(mi->panelTitle, Text("RankingsOVERVIEW"));
  }
  // Being shown again by an event adds no step for BACK; otherwise the history would grow with
  // every month that passes.
  EXPECT_EQ(mi->history.size(), history);
  EXPECT_EQ(panel.RolloverText(100, 300), "");
}

namespace {

// The forty-day saved game of the sample with FRAN's figures damaged, opened in place of the scenario.
class DamagedRealmSave : public SampleGameTest {
protected:
  // The base gets the writer as a function to call while it makes the game, so the damaged file is
  // in place before it is read. The interface exists only after that, hence the assignment in the
  // body.
  DamagedRealmSave() : SampleGameTest(true, WriteDamagedSave) { mi = GetMainInterface(); }
  ~DamagedRealmSave() override { InputState() = CInputState{}; }

  // Into the test's folder, the current one while the game is made.
  static void WriteDamagedSave() {
    InputState() = CInputState{};
    // Read in binary mode, because the search below looks for a carriage return before the
    // newline, and text mode could change line ends.
    std::ifstream in(std::string(VORDANE_FIXTURES) + "/golden/sample_1066_40.qzg", std::ios::binary);
    std::string save((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t fran = save.find("tag = FRAN \r\n    lastpeace");
    ASSERT_NE(fran, std::string::npos);
    // Searches from FRAN's block onwards, so the same words in an earlier country are left alone.
    // Edits lie behind that offset and do not move it, whatever their length.
    const auto replace = [&](const std::string& from, const std::string& to) {
      const size_t at = save.find(from, fran);
      ASSERT_NE(at, std::string::npos) << from;
      save.replace(at, from.size(), to);
    };
    // FRAN's own values, whatever the forty days made of them.
    const auto setValue = [&](const std::string& key, const std::string& to) {
      const size_t at = save.find("    " + key + " = ", fran);
      ASSERT_NE(at, std::string::npos) << key;
      // Skips the four spaces, the key and the three characters of the equals sign with its
      // spaces. For badboy that is 6 + 7 = 13 characters, and the value then runs to the next
      // space.
      const size_t from = at + key.size() + 7;
      save.replace(from, save.find(' ', from) - from, to);
    };
    setValue("badboy", "1e30");
    replace("law_date_1 = { year = 1062", "law_date_1 = { year = 30000");
    setValue("scutage", "nan");
    setValue("census_tax", "nan");
    // Written over the scenario's own name, relative to the current folder, so the game opens it
    // as if it were the usual sample.
    std::ofstream("scenarios/sample_1066.qzg", std::ios::binary | std::ios::trunc) << save;
  }

  CMainInterface* mi = nullptr;
};

}  // namespace

TEST_F(DamagedRealmSave, NoNumberBudgetsAHugeBadboyAndAFarLawDateOpenTheRealmPanelsSafely) {
  ASSERT_NE(mi, nullptr);
  CCountry& fran = *Countries[FRAN];
  // The file counts law dates from 1 and the country from 0, so law_date_1 is found at index 0.
  // This shows that the year came through loading unchanged.
  ASSERT_EQ(fran.lawDates[0].year, 30000);
  mi->ShowPanel(CPanelOwner::CountryPanel, 1);
  // A cast to a reference throws when the panel is of another type, so a wrong panel ends the test
  // here.
  auto& country = dynamic_cast<CCountryPanel&>(*mi->GetCurrentPanel());
  country.Draw(0);
  EXPECT_EQ(country.StandingText(), Text("BADBOY9"));

  mi->ShowPanel(CPanelOwner::BudgetPanel, 1);
  auto& budget = dynamic_cast<CBudgetPanel&>(*mi->GetCurrentPanel());
  budget.Draw(0);
  // The stored level remains no finite number; it is the slider that takes 0 in its place.
  for (int slider : {CBudgetPanel::Scutage, CBudgetPanel::CensusTax}) {
    EXPECT_FALSE(std::isfinite(fran.budget[slider])) << "the damage reached the country";
    EXPECT_EQ(budget.GetSlider(slider).value, 0.0f) << slider;
  }

  // This fixture does not load the laws as RealmPanels does, and the realm panel fills its rows
  // from them, so they must be there before it is shown.
  LoadLaws();
  mi->ShowPanel(CPanelOwner::RealmPanel, 1);
  auto& realm = dynamic_cast<CRealmPanel&>(*mi->GetCurrentPanel());
  realm.Draw(0);
  CPanelListRow* law = nullptr;
  for (auto* node = realm.GetView().GetRows().GetHeadNode(); node; node = node->next)
    if (auto* row = dynamic_cast<CPanelListRow*>(node->element); row && row->id == 1) law = row;
  ASSERT_NE(law, nullptr);
  // Selects the row directly instead of by a click; the mouse move after it brings the button's
  // state up to date.
  realm.GetView().GetRows().SetSelected(law);
  realm.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 5, 5));
  realm.Draw(0);
  EXPECT_TRUE(realm.GetEnactButton().disabled);
  CTextButton& enact = realm.GetEnactButton();
  // The text has to be made from a date in the year 30000, the same on the button as from the
  // country itself.
  EXPECT_EQ(realm.RolloverText(enact.GetX() + 4, enact.GetY() + 4), fran.GetLawChangeText(1));
  // Leaves the realm panel before the laws are freed, so the panel on show is not one whose rows
  // stand for them.
  mi->ShowPanel(CPanelOwner::CountryPanel, 1);
  FreeLaws();
}

}  // namespace realm_panels_test
}  // namespace
