// The questions other realms put to the player of FRAN in the 1066 sample: the request pop-up's answers,
// its lapse, its setup pop-up and portraits, the slot that opens it and the headless run's stand-in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/shell_hooks.h"
#include "character/character.h"
#include "core/registry.h"
#include "events/character_events.h"
#include "military/war.h"
#include "military/war_list.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "core/text_database.h"
#include "country/country_handler_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/request_events.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "gfx/list_box.h"
#include "gfx/screen_root.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "military/character_requests.h"
#include "military/realm_requests.h"
#include "military/revoke_title_request.h"
#include "military/sue_for_peace_request.h"
#include "ui/answer_popups.h"
#include "ui/message_settings.h"
#include "ui/message_system.h"
#include "core/text_format.h"
#include "country/globals.h"
#include "ui_support.h"

namespace {
namespace answer_popups_test {

namespace {

// The event goes straight to the screen root's window group, so only windows can react to it. The
// result is the group's handling code, which the right-click check further down compares with 3.
int Offer(CQZEvent& event) { return GetScreenRoot()->GetWindows().HandleEvent(event); }

// Only the key-up is sent, with no key-down before it, so these tests rely on pop-ups acting on
// the release of a key.
int Key(uint32_t key) { return Offer(*Input(_CQZEVT_KEYUP_, 0, 0, key)); }

// The centre is worked out once, before the press, because the release may close the pop-up that
// holds the button. A button at x 100 with width 50 is hit at x 125. Callers should not use the
// button or its pop-up afterwards unless they know it stayed open.
void Click(CControl& button) {
  const int32_t x = button.GetX() + button.GetWidth() / 2, y = button.GetY() + button.GetHeight() / 2;
  Offer(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  Offer(*Input(_CQZEVT_MOUSELBUP_, x, y));
}

// Counts windows whose dynamic type is T or derives from it. A node marked deleted can still be
// linked in the list, so it is skipped; otherwise a closed pop-up could still be counted.
template <class T>
int CountOf() {
  int n = 0;
  for (auto* node = GetScreenRoot()->GetWindows().GetHeadNode(); node; node = node->next)
    n += !node->deleted && dynamic_cast<T*>(node->element) != nullptr;
  return n;
}

// Joins the full text of the section's lines with nothing between them, so a text split over
// several lines compares equal to the unsplit text only if the lines keep their own spaces.
// Elements that are not text lines are passed over. The section must exist, as its pointer is not
// checked.
std::string Section(const CTextWindow& window, int32_t i) {
  std::string text;
  for (auto* node = window.GetSection(i)->GetHeadNode(); node; node = node->next)
    if (auto* line = dynamic_cast<CTextLine*>(node->element)) text += line->GetFullText();
  return text;
}

// The prestige changes posted so far (amount, character); the queue is emptied.
std::vector<std::pair<float, CObjectId>> Prestige() {
  std::vector<std::pair<float, CObjectId>> found;
  // Popping takes every due event, and those of other types are dropped. A test that wants both
  // prestige and answers cannot call the two readers one after the other, since the first empties
  // the queue for the second. The type check is what makes the downcast valid.
  while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
    if (event->GetType() == _CQZEVT_PRESTIGE_) {
      const auto& data = static_cast<CCharacterValueEvent&>(*event).GetData();
      found.push_back({data.amount, data.object});
    }
  return found;
}

// The answers posted so far (RESPONSE events), in order; the queue is emptied.
std::vector<uint32_t> Answers() {
  std::vector<uint32_t> answers;
  // Because the queue is drained, a second call returns only what was posted since the first. The
  // tests use this to check that nothing was answered before a click and then read just the
  // click's answer.
  while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
    if (event->GetType() == _CQZEVT_RESPONSE_) answers.push_back(static_cast<CResponseEvent&>(*event).GetData().answer);
  return answers;
}

// Fixture that gives each test a screen root, filled program slots and an empty event queue. Its
// helpers drive the player's interface the way the game does, through its country handlers, and
// hand back the pop-up that opened.
class AnswerPopups : public MainInterfaceGame {
protected:
  AnswerPopups() {
    MakeScreenRoot();
    FillMessageSlots();
    FillAnswerPopupSlots();
    FillWarSlots();
    // Cleared last, so that events queued during the setup are not taken for answers or prestige
    // changes by the readers above.
    GetScheduler().Clear();
  }
  ~AnswerPopups() override {
    // Pop-ups go while the screen root still exists, because deleting them also takes them out of
    // its window group.
    DeleteAnswerPopups();
    GetWarList().DestroyAll();
    GetScheduler().Clear();
    FreeScreenRoot();
    // The hooks are global and outlive the fixture. Emptying them keeps a later test from calling
    // into an interface that is gone.
    CountryHandlerHooks().askPlayer = nullptr;
    CountryHandlerHooks().requestSettled = nullptr;
    ShellHooks().closeMessageBoxes = nullptr;
  }

  // A war between the two countries' rulers, the first attacking.
  void War(uint32_t attacker, uint32_t defender) {
    // A war is held between characters, not countries, so both countries need a ruler. The order
    // of the arguments decides who counts as the attacker, which the pop-up's wording and the cost
    // of declining depend on.
    auto war = std::make_unique<CWar>(RulerOf(attacker), RulerOf(defender));
    CObjectId id;
    NewDynamicId(id);
    war->Register(id);
    GetWarList().Add(std::move(war));
    // The war is put into the list by hand, so the flags derived from the list must be rebuilt
    // before anything asks who is at war.
    Globals().RebuildWarFlags();
  }
  // Calls the player to arms for the first country against the second. Null means that the call
  // did not add exactly one pop-up, or that the new one is of another type, so a test can use it
  // to show that nothing opened.
  CWarAnswerPopup* Called(uint32_t first, uint32_t second, bool vassal) {
    const int32_t before = OpenAnswerPopupCount();
    if (vassal)
      mi->OnVassalWar(Countries[first], Countries[second]);
    else
      mi->OnVassalWarAlt(Countries[first], Countries[second]);
    return OpenAnswerPopupCount() == before + 1
               ? dynamic_cast<CWarAnswerPopup*>(OpenAnswerPopup(OpenAnswerPopupCount() - 1))
               : nullptr;
  }
  // Expected texts come from the text database by key, so a change of wording does not break the
  // tests, while a wrong key or a wrong order of arguments does.
  static std::string Text(const char* key, std::initializer_list<CFormatArg> args = {}) {
    return FormatPattern(TextDatabase().GetText(key), args);
  }

  CObjectId RulerOf(uint32_t country) const { return Countries[country]->GetRuler()->GetId(); }

  // NORM offers FRAN an alliance.
  CRequestAnswerPopup* AskAlliance() { return Ask(std::make_unique<COfferAllianceRequest>(NORM, FRAN)); }
  // The request is handed over to the interface, so from here on a test reaches it only through
  // the pop-up's GetRequest. The last entry of the open list is taken as the new pop-up, which
  // relies on new ones being added at the end.
  CRequestAnswerPopup* Ask(std::unique_ptr<CDiplomaticRequest> request) {
    const int32_t before = OpenAnswerPopupCount();
    mi->OnDiplomaticRequest(std::move(request));
    return OpenAnswerPopupCount() == before + 1
               ? dynamic_cast<CRequestAnswerPopup*>(OpenAnswerPopup(OpenAnswerPopupCount() - 1))
               : nullptr;
  }
};

TEST_F(AnswerPopups, AComputerRealmsRequestToThePlayerOpensAPopupThatAnswersByItsButtons) {
  struct Case {
    const char* what;
    int answer;  // 1 accept, 0 decline, 2 Escape, 3 Enter
    // Enter has an empty list because it must not choose for the player: nothing is posted and the
    // pop-up stays. Escape posts 0, the same as the decline button.
    std::vector<uint32_t> posted;
  };
  for (const Case& c : {Case{"accept", 1, {1}}, Case{"decline", 0, {0}}, Case{"Escape", 2, {0}}, Case{"Enter", 3, {}}}) {
    SCOPED_TRACE(c.what);
    // The counts below expect exactly one pop-up, so none may be left over from an earlier case.
    DeleteAnswerPopups();
    CRequestAnswerPopup* popup = AskAlliance();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsValid());
    EXPECT_TRUE(popup->IsLaidOut());
    EXPECT_EQ(popup->GetSubject(), NORM) << "the sender's arms";
    EXPECT_EQ(CountOf<CRequestAnswerPopup>(), 1);
    EXPECT_TRUE(Answers().empty()) << "nothing is answered before the player chooses";
    popup->Draw(0);
    if (c.answer == 1) Click(*popup->GetAcceptButton());
    if (c.answer == 0) Click(*popup->GetDeclineButton());
    if (c.answer == 2) Key(CAnswerPopup::DeclineKey);
    if (c.answer == 3) Key(13);
    EXPECT_EQ(Answers(), c.posted);
    EXPECT_EQ(CountOf<CRequestAnswerPopup>(), c.answer == 3 ? 1 : 0);
    EXPECT_EQ(OpenAnswerPopupCount(), c.answer == 3 ? 1 : 0);
  }
}

TEST_F(AnswerPopups, ARequestPastItsAnswerDateClosesAtTheNextEventSendingNothing) {
  CRequestAnswerPopup* popup = AskAlliance();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->IsValid());
  // Moving the request's own date back 1000 days makes it lapse without touching the game's clock.
  // The pop-up turns invalid at once but stays in the open list until an event reaches it.
  CDate old = EventHooks().Today();
  old.AddDays(-1000);
  popup->GetRequest()->SetDate(old);
  EXPECT_FALSE(popup->IsValid());
  EXPECT_EQ(popup->Draw(0), 0) << "nothing drawn while invalid";
  // A mouse move answers nothing by itself, so the closing can only come from the validity check
  // made when an event arrives.
  Offer(*Input(_CQZEVT_MOUSEMOVE_, 1, 1));
  EXPECT_EQ(OpenAnswerPopupCount(), 0);
  EXPECT_TRUE(Answers().empty()) << "the host answers the lapsed request by its default";
}

// However the question is settled while the player looks away, its pop-up goes at the next tick and answers
// nothing more: the host has answered for him, or there is nothing left to answer.
TEST_F(AnswerPopups, ARequestSettledOrLapsedClosesItsPopupAtTheNextTickSendingNothing) {
  CCharacter* child = nullptr;
  // There is no break, so the last living child is the one kept. An id may have no character
  // behind it, hence the null check.
  for (auto it = Countries[NORM]->GetRuler()->GetChildren().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* c = CCharacter::FromObjectId(it.GetElement()); c && c->IsAlive()) child = c;
  ASSERT_NE(child, nullptr) << "the sample's Norman ruler has a living child to foster";
  struct Case {
    const char* what;
    std::function<CRequestAnswerPopup*()> ask;
    std::function<void(CRequestAnswerPopup&)> settle;
  };
  const auto forwardAnswer = [](CRequestAnswerPopup& popup) {
    // The host's answer reaches the sending country, on this machine as on every other.
    CResponseEvent response(CObjectId(ObjectKind::Country, NORM), popup.GetRequest()->GetId(), 0);
    // The response is given to the country directly instead of being scheduled, so it does not
    // show up in the queue that must be empty at the end.
    Countries[NORM]->HandleEvent(response);
  };
  const Case cases[] = {
      {"answered by the host", [this] { return AskAlliance(); }, forwardAnswer},
      {"the fosterling died",
       [&] { return Ask(std::make_unique<CSendFosterlingRequest>(NORM, FRAN, child->GetId())); },
       [&](CRequestAnswerPopup&) {
         // A death date of yesterday makes the child count as dead today, which leaves the
         // fostering question without its subject.
         child->deathDate = EventHooks().Today();
         child->deathDate.AddDays(-1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteAnswerPopups();
    CRequestAnswerPopup* popup = c.ask();
    ASSERT_NE(popup, nullptr);
    // This first tick is the control: it shows that a tick alone does not close a question that
    // still stands. After the second one the pop-up pointer must not be used.
    Offer(*std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId));
    ASSERT_EQ(OpenAnswerPopupCount(), 1) << "open while the question stands";
    c.settle(*popup);
    Offer(*std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId));
    EXPECT_EQ(OpenAnswerPopupCount(), 0);
    EXPECT_EQ(CountOf<CRequestAnswerPopup>(), 0);
    EXPECT_TRUE(Answers().empty());
    // The child belongs to the loaded game and is shared by the cases, so the death date is set
    // back to the default.
    child->deathDate = CDate();
  }
}

TEST_F(AnswerPopups, EachKindShowsItsSetupTypeAndItsCharactersPortraits) {
  struct Case {
    const char* what;
    std::unique_ptr<CDiplomaticRequest> request;
    int32_t type;
    size_t portraits;
  };
  // The portrait count follows the characters named in the request: marriage names two, fostering
  // one. Revoking names a title, which is no character, so it has none.
  Case cases[] = {
      {"pledge", std::make_unique<CPledgeAllegianceRequest>(NORM, FRAN), 49, 0},
      {"vassalization", std::make_unique<COfferVassalizationRequest>(NORM, FRAN), 42, 0},
      {"mobilize", std::make_unique<CMobilizeHostRequest>(NORM, FRAN), 13, 0},
      {"marriage", std::make_unique<COfferMarriageRequest>(NORM, FRAN, RulerOf(NORM), RulerOf(FRAN)), 56, 2},
      {"peace", std::make_unique<CSueForPeaceRequest>(NORM, FRAN, CPeaceTerms()), 72, 0},
      {"revoke", std::make_unique<CRevokeTitleRequest>(NORM, FRAN, CObjectId(ObjectKind::Title, FRAN)), 75, 0},
      {"alliance", std::make_unique<COfferAllianceRequest>(NORM, FRAN), 78, 0},
      {"fosterling", std::make_unique<CSendFosterlingRequest>(NORM, FRAN, RulerOf(NORM)), 63, 1},
  };
  // Taken by non-const reference because each request is moved into its pop-up, so a case can be
  // used only once.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteAnswerPopups();
    CRequestAnswerPopup* popup = Ask(std::move(c.request));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->messageType, c.type);
    EXPECT_EQ(size_t(popup->GetPortrait(0) != nullptr) + size_t(popup->GetPortrait(1) != nullptr), c.portraits);
    if (c.portraits == 2) {
      // The second portrait starts 80 from the right edge and is as wide as the first, 64, if both
      // match, which leaves a margin of 16. In a pop-up 400 wide it would span 320 to 384.
      EXPECT_EQ(popup->GetPortrait(1)->GetX() - popup->GetX(), popup->GetWidth() - 80);
      EXPECT_EQ(popup->GetPortrait(0)->GetWidth(), 64);
    }
  }
  // A right click opens the setup of the type and keeps the pop-up.
  DeleteAnswerPopups();
  CRequestAnswerPopup* popup = AskAlliance();
  ASSERT_NE(popup, nullptr);
  // Mouse positions are in screen coordinates, so the point is offset from the pop-up's own
  // corner.
  EXPECT_EQ(Offer(*Input(_CQZEVT_MOUSERBUP_, popup->GetX() + 40, popup->GetY() + 40)), 3);
  EXPECT_EQ(CountOf<CMessageSetupPopup>(), 1);
  EXPECT_EQ(OpenAnswerPopupCount(), 1);
  EXPECT_STRNE(popup->GetRolloverText(), "");
}

TEST_F(AnswerPopups, AHeadlessRunDeclinesAsEscapeTheFrameAfterAndTheGameEndDeletesTheRest) {
  ASSERT_NE(AskAlliance(), nullptr);
  // The first call spares a pop-up opened in the same frame, and the second declines it, so the
  // question is open for one full frame even with nobody to answer.
  ShellHooks().closeMessageBoxes();
  EXPECT_EQ(OpenAnswerPopupCount(), 1) << "the frame it opened";
  ShellHooks().closeMessageBoxes();
  EXPECT_EQ(OpenAnswerPopupCount(), 0);
  EXPECT_EQ(Answers(), std::vector<uint32_t>{0});
  // Left open at the end: gone from the list and the window group at once, each once.
  AskAlliance();
  AskAlliance();
  DeleteAnswerPopups();
  EXPECT_EQ(OpenAnswerPopupCount(), 0);
  EXPECT_EQ(CountOf<CRequestAnswerPopup>(), 0);
  // Only the country played here is asked.
  Countries[NORM]->OnDiplomaticRequest(std::make_unique<COfferAllianceRequest>(FRAN, NORM));
  // The hook is also called directly, so the check that the receiver is the played country is
  // tested there too and not only in the country's own handler.
  CountryHandlerHooks().askPlayer(*Countries[NORM], std::make_unique<COfferAllianceRequest>(FRAN, NORM));
  EXPECT_EQ(OpenAnswerPopupCount(), 0);
}

TEST_F(AnswerPopups, AVassalAttackedAsksItsLiegeAndADeclineCostsHisRulerPrestige) {
  // GERM is the attacker, so the vassal is the one defending. That selects the plain texts and
  // makes declining cost prestige.
  War(GERM, NORM);
  CWarAnswerPopup* popup = Called(NORM, GERM, true);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->FirstAttacks());
  std::string first = Text("ANSWERVASSAL1");
  // The master call in the text is expanded in place, so the expected string must go through the
  // same step before it can match.
  ExpandMasterCall(first);
  EXPECT_EQ(Section(*popup, 2), first);
  EXPECT_EQ(Section(*popup, 3), Text("ANSWERVASSAL2", {Countries[GERM]->GetName(), Countries[NORM]->GetName()}));
  EXPECT_EQ(Section(*popup, 4), Text("ANSWERVASSAL3"));
  EXPECT_EQ(popup->messageType, 2);
  ASSERT_TRUE(popup->IsValid());
  popup->Draw(0);
  Click(*popup->GetDeclineButton());
  EXPECT_EQ(OpenAnswerPopupCount(), 0);
  // Comparing the whole list also proves that the loss is posted once, and to the player's ruler
  // alone.
  EXPECT_EQ(Prestige(), (std::vector<std::pair<float, CObjectId>>{{-100.0f, Ruler()->GetId()}}));
}

TEST_F(AnswerPopups, AVassalsOwnWarIsDeclinedFreeAndAPopupWithoutItsWarClosesQuietly) {
  // The same two countries with the roles swapped: the vassal attacks, so the B texts are shown
  // and declining posts no prestige change.
  War(NORM, GERM);
  CWarAnswerPopup* popup = Called(NORM, GERM, true);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->FirstAttacks());
  EXPECT_EQ(Section(*popup, 2), Text("ANSWERVASSAL1B", {Countries[NORM]->GetName()}));
  EXPECT_EQ(Section(*popup, 3), Text("ANSWERVASSAL2B", {Countries[GERM]->GetName()}));
  popup->Draw(0);
  Key(CAnswerPopup::DeclineKey);
  EXPECT_EQ(OpenAnswerPopupCount(), 0);
  EXPECT_TRUE(Prestige().empty()) << "the vassal started it";
  // No war between them, or the player already fights the enemy: closes on the next event, nothing posted.
  GetWarList().DestroyAll();
  Globals().RebuildWarFlags();
  // A call without a war still opens its pop-up. It is the validity check at the next event that
  // closes it, not a test made on opening.
  ASSERT_NE(popup = Called(NORM, GERM, true), nullptr);
  EXPECT_FALSE(popup->IsValid());
  Offer(*Input(_CQZEVT_MOUSEMOVE_, 1, 1));
  EXPECT_EQ(OpenAnswerPopupCount(), 0);
  EXPECT_TRUE(Prestige().empty());
}

TEST_F(AnswerPopups, CallsToArmsAgainstThePlayerOrAnEnemyHeFightsOpenNothing) {
  War(GERM, NORM);
  // FRAN now fights GERM on its own account, so a call against GERM has nothing left to ask.
  War(GERM, FRAN);
  EXPECT_EQ(Called(NORM, GERM, true), nullptr) << "already at war with GERM";
  EXPECT_EQ(Called(NORM, FRAN, false), nullptr) << "the enemy is the player";
  EXPECT_EQ(Called(NORM, 0, false), nullptr) << "no enemy";
}

// Joining itself runs on the title receiver, which the whole program has: the gui test shows FRAN at war.
TEST_F(AnswerPopups, AcceptingClosesThePopupWithoutPrestigeCost) {
  for (const bool vassal : {true, false}) {
    SCOPED_TRACE(vassal);
    // Each pass starts from an empty war list, so the second does not add a second war between the
    // same rulers.
    GetWarList().DestroyAll();
    Globals().RebuildWarFlags();
    War(GERM, NORM);
    CWarAnswerPopup* popup = Called(NORM, GERM, vassal);
    ASSERT_NE(popup, nullptr);
    popup->Draw(0);
    Click(*popup->GetAcceptButton());
    EXPECT_EQ(OpenAnswerPopupCount(), 0);
    // Declining in this same war costs 100 when the caller is a vassal, so the empty list shows
    // that the cost belongs to the refusal and not to the call.
    EXPECT_TRUE(Prestige().empty());
  }
}

// Records the order in which the player's side runs a request's answer.
class RecordingRequest : public CDiplomaticRequest {
public:
  // Only a reference to the list is kept, so the list must outlive the request. It also lets the
  // const ShowAnswerMessage add to it.
  RecordingRequest(std::vector<std::string>& calls) : CDiplomaticRequest(NORM, FRAN), calls_(calls) {}
  void ShowAnswerMessage(uint32_t answer) const override { calls_.push_back("show " + std::to_string(answer)); }
  void OnAnswer(uint32_t answer) override { calls_.push_back("apply " + std::to_string(answer)); }

private:
  std::vector<std::string>& calls_;
};

TEST_F(AnswerPopups, AnAnswerToThePlayersRequestIsShownToHimThenApplied) {
  std::vector<std::string> calls;
  RecordingRequest request(calls);
  EXPECT_EQ(mi->OnRequestAnswer(request, 1), 3);
  // Both overrides write to one list, so the comparison checks the order as well as that each ran
  // once with the answer given.
  EXPECT_EQ(calls, (std::vector<std::string>{"show 1", "apply 1"}));
}

}  // namespace

}  // namespace answer_popups_test
}  // namespace
