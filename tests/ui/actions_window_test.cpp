// The actions window as the player of FRAN (or, in one fixture, of BYZA) sees the 1066 sample: which
// actions each realm is offered, and, with actions that note what is asked of them, the selection, the
// approval with OK, CANCEL and BACK, the rows' colours and tooltips, and a request waiting for an answer.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/coat_of_arms.h"
#include "character/title.h"
#include "core/text_database.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_support.h"
#include "gfx/input_translator.h"
#include "gfx/list_box.h"
#include "gfx/text_button.h"
#include "actions_window_fixture.h"
#include "main_interface_game.h"
#include "military/diplomatic_request.h"
#include "ui/action_list.h"
#include "ui/actions_window.h"
#include "ui/character_action.h"

namespace {
namespace actions_window_test {

namespace {

constexpr uint32_t BYZA = 1271;
constexpr uint32_t SELJ = 1395;

using K = ActionKind;

const char* const NameKeys[] = {"IW_MOBILIZE_HOST",     "IW_GRAND_MOBILZATION", "IW_OFFER_VASSALIZATION",
                                "IW_PLEDGE_ALLEGIENCE", "IW_OFFER_MARRIAGE",    "IW_SEND_ASSASSIN",
                                "IW_DECLARE_WAR",       "IW_REVOKE_TITLE",      "IW_GRANT_TITLE",
                                "IW_GRAB_TITLE",        "IW_USURP_TITLE",       "IW_CREATE_BISHOPRY",
                                "IW_CLAIM_TITLE",       "IW_SEND_GIFT",         "IW_OFFER_ALLIANCE",
                                "IW_SUE_FOR_PEACE",     "IW_EXCOMMUNICATE",     "IW_REVOKE_EXCOMMUNICATION",
                                "IW_SEND_FOSTERING"};

std::vector<std::string> Names(std::initializer_list<K> kinds) {
  std::vector<std::string> names;
  for (K kind : kinds) names.emplace_back(TextDatabase().GetText(NameKeys[size_t(kind)]));
  return names;
}

class ActionsWindowRows : public MainInterfaceGame, public ActionsWindowTest {
protected:
  ActionsWindowRows() : ActionsWindowTest(mi) {}
};

// BYZA played, at war with SELJ from the first day.
class ByzantineActions : public SampleGameTest, public ActionsWindowTest {
protected:
  ByzantineActions()
      : SampleGameTest(true,
                       [] {
                         InputState() = CInputState{};
                         PlayerType[FRAN] = Player::Computer;
                         PlayerType[BYZA] = Player::LocalHuman;
                       }),
        ActionsWindowTest(mi) {
    mi = GetMainInterface();
    // The war flags as the first day builds them.
    Globals().RebuildWarFlags();
  }
  ~ByzantineActions() override {
    delete FindCharacterSheet();
    game.reset();
    PlayerType[BYZA] = Player::Computer;
    InputState() = CInputState{};
  }

  CMainInterface* mi = nullptr;
};

// An action that notes the calls the window makes of it.
class FakeAction : public CCharacterAction {
public:
  FakeAction(const char* name, std::vector<std::string>& log)
      : CCharacterAction(name, "gfx\\interface\\action_war.bmp"), log_(log) {}

  void OnSelect() override { log_.push_back(std::string(GetName()) + ":select"); }
  void OnDeselect() override { log_.push_back(std::string(GetName()) + ":deselect"); }
  int HandleEvent(CQZEvent&) override { return answer; }
  bool IsAvailable() override {
    ++availabilityAsked;
    return available;
  }
  void Perform() override { ++performed; }
  bool ReturnsToListOnCancel() override { return backToList; }
  std::string RolloverText(int32_t, int32_t) override { return std::string("view of ") + GetName(); }
  std::string SecondRolloverText(int32_t, int32_t) override { return std::string("more on ") + GetName(); }
  std::string RowRolloverText(int32_t, int32_t) override { return std::string("row of ") + GetName(); }

  bool available = true;
  bool backToList = false;
  int answer = 0;
  int performed = 0;
  int availabilityAsked = 0;

private:
  std::vector<std::string>& log_;
};

// The instant kind, whose plate asks for the approval at once.
class FakeInstantAction : public CInstantAction {
public:
  FakeInstantAction() : CInstantAction("Instant", "gfx\\interface\\action_mobilize.bmp", "Raise the host.") {}
  bool CanPerform() override { return performable; }
  bool IsAvailable() override { return true; }
  void AppendApprovalDetails(std::string& text) override { text += details; }
  void Perform() override {}

  bool performable = true;
  std::string details = " 300 men.";
};

// A request that waits for its answer from the recipient.
class WaitingRequest : public CDiplomaticRequest {
public:
  WaitingRequest(uint32_t sender, uint32_t recipient) : CDiplomaticRequest(sender, recipient) {}
  std::string GetCurrentInfo() const override { return "Waiting for the duke's answer."; }
};

// FRAN's own window made anew with a noting action in every place but declare war's: its seven rows are
// mobilize host (0), grand mobilization (1), offer marriage (2), send assassin (3), grant title (4),
// create bishopry (5) and claim title (6).
class FakeActions : public ActionsWindowRows {
protected:
  FakeActions() {
    for (int32_t kind = 0; kind < int32_t(K::Count); ++kind)
      ActionMakerOf(K(kind)) = [this, kind] {
        auto action = std::make_unique<FakeAction>(NameKeys[kind], log);
        fakes[size_t(kind)] = action.get();
        return action;
      };
    mi->panels[CPanelOwner::ActionsPanel] = std::make_unique<CActionsWindow>(mi);
    for (int32_t kind = 0; kind < int32_t(K::Count); ++kind) ActionMakerOf(K(kind)) = nullptr;
    View(mi);
    log.clear();
  }

  FakeAction& Fake(K kind) { return *fakes[size_t(kind)]; }
  void Select(size_t row) {
    ClickRow(row);
    log.clear();
  }

  std::vector<std::string> log;
  FakeAction* fakes[size_t(K::Count)] = {};
};

}  // namespace

TEST_F(ActionsWindowRows, EachRealmIsOfferedTheActionsThatApplyToItInTheirOrder) {
  const struct {
    uint32_t country;
    std::vector<std::string> rows;
  } cases[] = {
      {FRAN, Names({K::MobilizeHost, K::GrandMobilization, K::OfferMarriage, K::SendAssassin, K::GrantTitle,
                    K::CreateBishopry, K::ClaimTitle})},
      // A direct vassal.
      {NORM, Names({K::MobilizeHost, K::OfferMarriage, K::SendAssassin, K::DeclareWar, K::SendGift, K::SendFostering,
                    K::GrantTitle, K::RevokeTitle})},
      // A duchy beneath the kingdom, and a kingdom of the same tier.
      {FLAN, Names({K::DeclareWar, K::SendAssassin, K::OfferAlliance, K::OfferMarriage, K::OfferVassalization,
                    K::SendGift, K::SendFostering, K::GrabTitle, K::UsurpTitle})},
      {GERM, Names({K::DeclareWar, K::SendAssassin, K::OfferAlliance, K::OfferMarriage, K::PledgeAllegiance,
                    K::SendGift, K::SendFostering, K::GrabTitle, K::UsurpTitle})},
      // Another faith, at peace.
      {SELJ, Names({K::DeclareWar, K::SendAssassin, K::OfferAlliance})},
  };
  ASSERT_FALSE(CountryHooks().papalController && CountryHooks().papalController());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    View(Countries[c.country]);
    EXPECT_EQ(RowNames(), c.rows);
    EXPECT_EQ(mi->panelTitle, Countries[c.country]->GetName());
    EXPECT_EQ(Window().GetSelectedAction(), nullptr);
    ASSERT_NE(Window().GetPortraitBox(), nullptr);
    EXPECT_EQ(Window().GetPortraitBox()->GetCount(), 1u);
  }
  // No viewed country: the player's own.
  View(nullptr);
  EXPECT_EQ(mi->GetViewedCountry(), mi);
  EXPECT_EQ(RowNames().size(), 7u);
}

TEST_F(ActionsWindowRows, AVassalAtWarIsOfferedPeaceAfterWar) {
  mi->atWarWith[NORM] = 1;
  View(Countries[NORM]);
  EXPECT_EQ(RowNames(), Names({K::MobilizeHost, K::OfferMarriage, K::SendAssassin, K::DeclareWar, K::SueForPeace,
                               K::SendGift, K::SendFostering, K::GrantTitle, K::RevokeTitle}));
  // A realm at war of our faith: peace, the assassin and its titles.
  mi->atWarWith[FLAN] = 1;
  View(Countries[FLAN]);
  EXPECT_EQ(RowNames(), Names({K::SueForPeace, K::SendAssassin, K::UsurpTitle, K::GrabTitle}));
}

TEST_F(ActionsWindowRows, TheExcommunicationsCloseTheListOfAPapalControllerTowardsHisOwnFaith) {
  const auto kept = CountryHooks().papalController;
  CCharacter* king = Ruler();
  CountryHooks().papalController = [king] { return king; };
  View(mi);
  EXPECT_EQ(RowNames(), Names({K::MobilizeHost, K::GrandMobilization, K::OfferMarriage, K::SendAssassin, K::GrantTitle,
                               K::CreateBishopry, K::ClaimTitle, K::Excommunicate, K::RevokeExcommunication}));
  View(Countries[FLAN]);
  EXPECT_EQ(RowNames().back(), Names({K::RevokeExcommunication}).front());
  View(Countries[SELJ]);
  EXPECT_EQ(RowNames(), Names({K::DeclareWar, K::SendAssassin, K::OfferAlliance}));
  // Someone else controls the papacy.
  CCharacter* german = RulerOf(GERM);
  CountryHooks().papalController = [german] { return german; };
  View(Countries[FLAN]);
  EXPECT_EQ(RowNames().size(), 9u);
  CountryHooks().papalController = kept;
}

TEST_F(ActionsWindowRows, ARealmWithoutRulerListsNothingAndShowsNoPortrait) {
  CCountry& flanders = *Countries[FLAN];
  CCharacter* duke = flanders.GetRuler();
  flanders.SetRulerRecord(nullptr);
  View(&flanders);
  EXPECT_TRUE(RowNames().empty());
  EXPECT_EQ(Window().GetPortraitBox()->GetCount(), 0u);
  EXPECT_EQ(mi->panelTitle, flanders.GetName());
  // Events and frames with nothing to list.
  Send(_CQZEVT_TIMER_TICK_LOOP_);
  Window().Draw(0);
  flanders.SetRulerRecord(duke);
}

TEST_F(ByzantineActions, AnEnemyOfAnotherFaithIsOfferedPeaceAndTheAssassinOnly) {
  ASSERT_NE(mi, nullptr);
  ASSERT_EQ(mi->GetCountryId(), BYZA);
  ASSERT_TRUE(mi->atWarWith[SELJ]) << "the sample's war";
  View(Countries[SELJ]);
  EXPECT_EQ(RowNames(), Names({K::SueForPeace, K::SendAssassin}));
}

TEST_F(FakeActions, ARowsNameTakesTheColourOfTheLastStateThatApplies) {
  const struct {
    bool enabled, selected, pointed;
    uint16_t rgb565, rgb555;
  } cases[] = {
      {true, false, false, 0xD69A, 0x6B5A}, {true, true, false, 0xFFFF, 0x7FFF}, {true, true, true, 0xF6F6, 0x7B76},
      {true, false, true, 0xF6F6, 0x7B76},  {false, true, true, 0x7BEF, 0x3DEF},
  };
  CActionRow row(Fake(K::SendGift));
  EXPECT_FALSE(row.IsEnabled()) << "until the window first asks";
  for (const uint32_t mask : {0x03E0u, 0x07E0u}) {
    window.SetGreenMask(mask);
    ASSERT_TRUE(CDisplayManager::SetMode(1024, 768, 16, true));
    for (const auto& c : cases) {
      row.SetMark(c.enabled);
      row.selectedFlag = c.selected;
      c.pointed ? row.SetFlag(1) : row.ClearFlag();
      EXPECT_EQ(row.GetTextColour(), mask == 0x07E0u ? c.rgb565 : c.rgb555)
          << mask << " " << c.enabled << c.selected << c.pointed;
    }
  }
  // In the window: grey until the first event asks, then the normal colour; the row under the pointer
  // lights up at the clock's tick.
  Fake(K::SendAssassin).available = false;
  mi->RefreshPanel();
  Window().Draw(0);
  EXPECT_EQ(Row(2).GetTextColour(), 0x7BEF);
  const CScrollList& list = Window().GetActionList();
  const int32_t height = Row(0).GetHeight();
  Send(_CQZEVT_TIMER_TICK_LOOP_, list.x + 30, list.y + 2 * height + height / 2);
  EXPECT_EQ(Row(2).GetTextColour(), 0xF6F6);
  EXPECT_EQ(Row(1).GetTextColour(), 0xD69A);
  EXPECT_EQ(Row(3).GetTextColour(), 0x7BEF);
}

TEST_F(FakeActions, AClickSelectsAnAvailableRowAndAGreyOneChangesNothing) {
  // Availability is asked of every row at every event.
  Send(_CQZEVT_TIMER_TICK_LOOP_);
  EXPECT_EQ(Fake(K::OfferMarriage).availabilityAsked, 1);
  EXPECT_EQ(Fake(K::RevokeTitle).availabilityAsked, 0) << "not listed";
  EXPECT_EQ(ClickRow(2), 3);
  EXPECT_EQ(Window().GetSelectedAction(), &Fake(K::OfferMarriage));
  EXPECT_TRUE(Row(2).selectedFlag);
  EXPECT_EQ(log, (std::vector<std::string>{"IW_OFFER_MARRIAGE:select"}));
  // Greyed at the next event, then clicked.
  Fake(K::SendAssassin).available = false;
  log.clear();
  ClickRow(3);
  EXPECT_FALSE(Row(3).IsEnabled());
  EXPECT_EQ(Window().GetSelectedAction(), &Fake(K::OfferMarriage));
  EXPECT_TRUE(log.empty());
  // Another row: the old one hears it first. Then the same row again.
  ClickRow(4);
  ClickRow(4);
  EXPECT_EQ(log, (std::vector<std::string>{"IW_OFFER_MARRIAGE:deselect", "IW_GRANT_TITLE:select",
                                           "IW_GRANT_TITLE:deselect", "IW_GRANT_TITLE:select"}));
  EXPECT_FALSE(Row(2).selectedFlag);
  // The selected row stays after the release; Refresh forgets it without telling the action and calls
  // OnSelect on all nineteen in the table's order.
  log.clear();
  mi->RefreshPanel();
  EXPECT_EQ(Window().GetSelectedAction(), nullptr);
  ASSERT_EQ(log.size(), 18u) << "declare war is the real one";
  EXPECT_EQ(log.front(), "IW_MOBILIZE_HOST:select");
  EXPECT_EQ(log[6], "IW_REVOKE_TITLE:select");
  EXPECT_EQ(log.back(), "IW_SEND_FOSTERING:select");
}

TEST_F(FakeActions, TheSelectedActionTakesTheEventsAndItsAnswerOneGoesBackToTheList) {
  Select(3);
  FakeAction& assassin = Fake(K::SendAssassin);
  assassin.answer = 5;
  EXPECT_EQ(Send(_CQZEVT_MOUSEMOVE_, 600, 600), 5);
  EXPECT_EQ(Window().GetSelectedAction(), &assassin);
  assassin.answer = 1;
  EXPECT_EQ(Send(_CQZEVT_MOUSEMOVE_, 600, 600), 3);
  EXPECT_EQ(Window().GetSelectedAction(), nullptr);
  EXPECT_TRUE(log.empty()) << "clearing tells no action";
}

TEST_F(FakeActions, OkPerformsOnceAndCancelGoesBackOrStartsTheViewAfresh) {
  // OK, by click and by Return.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Return" : "click");
    Select(2);
    CActionsWindow::ShowApproval("Marry them?");
    ASSERT_TRUE(CActionsWindow::IsApprovalShown());
    Window().Draw(0);
    const int performed = Fake(K::OfferMarriage).performed;
    byKey ? Key(13) : Click(Window().GetOkButton());
    EXPECT_EQ(Fake(K::OfferMarriage).performed, performed + 1);
    EXPECT_EQ(Window().GetSelectedAction(), nullptr);
    EXPECT_FALSE(Window().HasApproval());
  }
  // CANCEL, by click.
  for (const bool backToList : {true, false}) {
    SCOPED_TRACE(backToList);
    Fake(K::GrantTitle).backToList = backToList;
    Select(4);
    CActionsWindow::ShowApproval("Grant it?");
    Window().Draw(0);
    Click(Window().GetCancelButton());
    EXPECT_FALSE(Window().HasApproval());
    EXPECT_EQ(Fake(K::GrantTitle).performed, 0);
    EXPECT_EQ(Window().GetSelectedAction(), backToList ? nullptr : &Fake(K::GrantTitle));
    EXPECT_EQ(log, backToList ? std::vector<std::string>{} : std::vector<std::string>{"IW_GRANT_TITLE:select"});
  }
}

TEST_F(FakeActions, DuringTheApprovalBackIsNeitherDrawnNorClickedAndEscapeCancels) {
  using Pixels = std::vector<uint16_t>;
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  const auto picture = [&] {
    Pixels pixels;
    for (int y = 0; y < frame.GetHeight(); ++y)
      for (int x = 0; x < frame.GetWidth(); ++x) pixels.push_back(PixelOf(frame, x, y));
    return pixels;
  };
  CTextButton& back = Window().GetBackButton();
  Select(2);
  CActionsWindow::ShowApproval("Marry them?");
  frame.Fill(0x1234);
  Window().Draw(0);
  const Pixels withApproval = picture();
  back.Draw(0);
  EXPECT_NE(picture(), withApproval) << "BACK was not drawn under the approval";
  Click(back);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ActionsPanel);
  EXPECT_TRUE(Window().HasApproval());
  // Escape is CANCEL's.
  EXPECT_EQ(Key(KEY_ESCAPE), 3);
  EXPECT_FALSE(Window().HasApproval());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ActionsPanel);
  // Without the approval it is BACK's: the country panel, no strip for this one.
  Window().ClearSelection();
  const size_t strips = mi->history.size();
  Window().Draw(0);
  Key(KEY_ESCAPE);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::CountryPanel);
  EXPECT_EQ(mi->history.size(), strips);
}

TEST_F(FakeActions, AnApprovalWithoutSelectedActionGoesAtTheNextEventUnanswered) {
  CActionsWindow::ShowApproval(std::string(3000, 'x'));
  EXPECT_EQ(Window().GetApprovalText().size(), CActionsWindow::MaxApproval);
  Window().Draw(0);
  Key(13);
  EXPECT_FALSE(Window().HasApproval());
  EXPECT_TRUE(Window().GetOkButton().IsUp()) << "OK was not offered the key";
  // A new selection removes an approval too.
  Select(2);
  CActionsWindow::ShowApproval("Marry them?");
  ClickRow(3);
  EXPECT_FALSE(Window().HasApproval());
  EXPECT_EQ(Window().GetSelectedAction(), &Fake(K::SendAssassin));
}

TEST_F(FakeActions, AnInstantActionShowsItsApprovalOnceWhenItCanBePerformed) {
  // The instant action in the window's list, selected and drawn.
  FakeInstantAction instant;
  CActionList& list = Window().GetActionList();
  list.AddTail(new CActionRow(instant));
  Send(_CQZEVT_TIMER_TICK_LOOP_);
  instant.performable = false;
  list.SetSelected(list.GetTailNode()->element);
  Window().Draw(0);
  EXPECT_FALSE(Window().HasApproval());
  instant.performable = true;
  Window().Draw(0);
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_EQ(Window().GetApprovalText(), "Raise the host. 300 men.");
  // Shown once: a second frame asks for no second approval.
  instant.details = " changed.";
  Window().Draw(0);
  EXPECT_EQ(Window().GetApprovalText(), "Raise the host. 300 men.");
  // CANCEL goes back to the list.
  Window().Draw(0);
  Click(Window().GetCancelButton());
  EXPECT_EQ(Window().GetSelectedAction(), nullptr);
  CTextWidget* added = list.GetTailNode()->element;
  list.Remove(added);
  delete added;
}

TEST_F(FakeActions, TheTooltipsAreTheRowsAndTheSelectedViewsUntilTheApproval) {
  const CScrollList& list = Window().GetActionList();
  const int32_t height = Row(0).GetHeight();
  const int32_t rowX = list.x + 30, rowY = list.y + 3 * height + height / 2;
  EXPECT_EQ(Window().RolloverText(rowX, rowY), "row of IW_SEND_ASSASSIN");
  EXPECT_EQ(Window().RolloverText(700, 600), "");
  Select(2);
  EXPECT_EQ(Window().RolloverText(700, 600), "view of IW_OFFER_MARRIAGE");
  EXPECT_EQ(Window().SecondRolloverText(700, 600), "more on IW_OFFER_MARRIAGE");
  CActionsWindow::ShowApproval("Marry them?");
  EXPECT_EQ(Window().RolloverText(700, 600), "");
  EXPECT_EQ(Window().SecondRolloverText(700, 600), "");
  EXPECT_EQ(Window().RolloverText(rowX, rowY), "row of IW_SEND_ASSASSIN");
  // FLAN's last row is scrolled out of the box: below it, it answers no tooltip.
  View(Countries[FLAN]);
  CActionRow& last = Row(8);
  ASSERT_GE(last.y, list.y + list.visibleHeight);
  EXPECT_EQ(Window().RolloverText(last.x + 30, last.y + height / 2), "");
  EXPECT_EQ(Window().RolloverText(rowX, list.y + height + height / 2), "row of IW_SEND_ASSASSIN");
}

TEST_F(FakeActions, ARequestWaitingForAnAnswerBlocksTheListAndSaysWhatItAsks) {
  // FLAN's sixth row is send gift.
  View(Countries[FLAN]);
  Select(5);
  ASSERT_EQ(Window().GetSelectedAction(), &Fake(K::SendGift));
  mi->AddPendingRequest(std::make_unique<WaitingRequest>(FRAN, FLAN));
  CActionsWindow::ShowApproval("Send it?");
  const int asked = Fake(K::SendGift).availabilityAsked;
  ClickRow(4);
  EXPECT_EQ(Window().GetSelectedAction(), nullptr);
  EXPECT_FALSE(Window().HasApproval());
  EXPECT_EQ(Fake(K::SendGift).availabilityAsked, asked) << "the rows are not offered events";
  EXPECT_TRUE(log.empty());
  // Every event clears a selection made meanwhile.
  Window().GetActionList().SetSelected(&Row(5));
  Send(_CQZEVT_MOUSEMOVE_, 700, 600);
  EXPECT_EQ(Window().GetSelectedAction(), nullptr);
  // The request's text stands where the list stood, and the rows give no tooltip.
  Window().Draw(0);
  const CScrollList& box = Window().GetRequestBox();
  ASSERT_NE(box.GetHeadNode(), nullptr);
  EXPECT_STREQ(dynamic_cast<CTextLine*>(box.GetHeadNode()->element)->GetFullText(), "Waiting for the duke's answer.");
  EXPECT_EQ(box.x, Window().GetX() + 12);
  EXPECT_EQ(box.y, Window().GetY() + 192);
  const CScrollList& list = Window().GetActionList();
  EXPECT_EQ(Window().RolloverText(list.x + 30, list.y + 2), "");
  // Towards our own country nothing is pending.
  View(mi);
  ClickRow(2);
  EXPECT_EQ(Window().GetSelectedAction(), &Fake(K::OfferMarriage));
}

TEST_F(ActionsWindowRows, ATitleRowGreysAsThePlayersCountryAnswersForItsKind) {
  const CCharacter* king = Ruler();
  for (const uint32_t id : {FLAN, FRAN, NORM}) {
    const CTitle& title = *CTitle::Get(id);
    const CCharacter* holder = title.GetCurrentHolder();
    SCOPED_TRACE(id);
    const struct {
      CTitleRow::Kind kind;
      bool greyed;
    } cases[] = {{CTitleRow::Plain, false},
                 {CTitleRow::Claim, !mi->CanCreateTitle(*king, title)},
                 {CTitleRow::Grab, !mi->CanGrabTitle(title)},
                 {CTitleRow::Usurp, !mi->CanUsurpTitle(*king, title)}};
    for (const auto& c : cases) {
      CTitleRow row(title, holder, c.kind);
      EXPECT_EQ(row.IsGreyed(), c.greyed) << c.kind;
      EXPECT_EQ(row.GetText(), title.FormatHolderTitle(holder));
      EXPECT_EQ(row.GetHeight(), CCoatOfArmsWidget::Size / 4 + 4);
      // Grey before the highlight, the highlight before white.
      row.SetFlag(1);
      EXPECT_EQ(row.GetTextColour(), c.greyed ? 0xA514 : 0xF6F6);
      row.ClearFlag();
      EXPECT_EQ(row.GetTextColour(), c.greyed ? 0xA514 : 0xFFFF);
      row.Draw(0);
    }
  }
  // A player without ruler can claim and usurp nothing.
  CCharacter* ruler = mi->GetRuler();
  mi->SetRulerRecord(nullptr);
  const CTitle& flanders = *CTitle::Get(FLAN);
  EXPECT_TRUE(CTitleRow(flanders, flanders.GetCurrentHolder(), CTitleRow::Claim).IsGreyed());
  EXPECT_TRUE(CTitleRow(flanders, flanders.GetCurrentHolder(), CTitleRow::Usurp).IsGreyed());
  EXPECT_FALSE(CTitleRow(flanders, nullptr, CTitleRow::Plain).IsGreyed());
  mi->SetRulerRecord(ruler);
}

}  // namespace actions_window_test
}  // namespace
