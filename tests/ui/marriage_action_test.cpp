// Offering a marriage from the actions window in the 1066 game played as FRAN: the two stages' lists, the
// choice of a pair, the approval and the offer sent, CANCEL, and the rows' explanations.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actions_window_fixture.h"
#include "character/character.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/request_events.h"
#include "events/scheduler.h"
#include "gfx/list_box.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "main_interface_game.h"
#include "ui/marriage_action.h"

namespace {
namespace marriage_action_test {

namespace {

constexpr uint32_t GERM = 1280;
const CObjectId Raoul(ObjectKind::Character, 5), Irmgard(ObjectKind::Character, 192);

std::string Text(const char* key) { return TextDatabase().GetText(key); }

// Fixture that works the marriage row as a player would: Open selects it, Pick clicks a candidate
// and Offers reads what was sent from the scheduler's queue. MainInterfaceGame must stay ahead of
// ActionsWindowTest among the bases, because mi is handed to the latter while the bases are being
// built.
class MarriageOffer : public MainInterfaceGame, public RequestsRunHere, public ActionsWindowTest {
protected:
  // The queue is emptied before and after each test, so Offers counts only what the test itself
  // sent and nothing is left for the next one.
  MarriageOffer() : ActionsWindowTest(mi) { GetScheduler().Clear(); }
  ~MarriageOffer() override { GetScheduler().Clear(); }

  CMarriageAction& Action() const {
    return dynamic_cast<CMarriageAction&>(Window().GetAction(ActionKind::OfferMarriage));
  }
  // The window on the country with the marriage row selected.
  CMarriageAction& Open(CCountry* country) {
    View(country);
    const std::vector<std::string> names = RowNames();
    // The row is found by its text, so its place in the list does not matter. If no row has it,
    // nothing is clicked and the check below fails.
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == Text("IW_OFFER_MARRIAGE")) ClickRow(i);
    EXPECT_EQ(Window().GetSelectedAction(), &Action());
    Window().Draw(0);
    return Action();
  }
  std::vector<CCharacterLabel*> Labels() const {
    std::vector<CCharacterLabel*> labels;
    // Without a list the result is simply empty. The labels belong to the list shown now, so they
    // are fetched anew after each choice.
    if (CScrollList* list = Action().GetCandidates())
      for (auto* node = list->GetHeadNode(); node; node = node->next)
        labels.push_back(dynamic_cast<CCharacterLabel*>(node->element));
    return labels;
  }
  std::vector<std::string> Candidates() const {
    std::vector<std::string> names;
    for (CCharacterLabel* label : Labels()) names.emplace_back(CCharacter::FromObjectId(label->character)->GetName());
    return names;
  }
  // A click on the candidate's label, through the window or straight to the action.
  void Pick(const char* name, bool throughWindow = true) {
    Window().Draw(0);
    for (CCharacterLabel* label : Labels())
      if (std::string(CCharacter::FromObjectId(label->character)->GetName()) == name) {
        const int32_t x = label->x + 20, y = label->y + label->GetHeight() / 2;
        // The direct way reaches the action without passing the window, which the test with a
        // pending request needs: such a request takes the rows' place.
        if (throughWindow) {
          Send(_CQZEVT_MOUSELBDOWN_, x, y);
          Send(_CQZEVT_MOUSELBUP_, x, y);
        } else {
          Action().HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
          Action().HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
        }
        // The click may bring up the other stage's list, so the loop ends here and touches no
        // label of the old one.
        return;
      }
    ADD_FAILURE() << name << " is not listed";
  }
  static std::vector<CCharacterRequestPayload> Offers() {
    std::vector<CCharacterRequestPayload> offers;
    // Only looks at the queue: the offers stay in it and a later Drain still delivers them. The
    // payload is copied out as bytes, so the results outlive the events.
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() != 477) return;
      CCharacterRequestPayload offer{};
      std::memcpy(&offer, event.GetPayload(), sizeof offer);
      offers.push_back(offer);
    });
    return offers;
  }
};

TEST_F(MarriageOffer, FranceOffersRaoulToIrmgardOfGermany) {
  CMarriageAction& marriage = Open(Countries[GERM]);
  EXPECT_TRUE(marriage.IsChoosingOwn());
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"Raoul", "Eudes"}))
      << "the king is married, both Thibauts are under 16, Aelis is of another dynasty";
  EXPECT_EQ(marriage.RowRolloverText(0, 0), Text("MARRY_EXTERNAL"));

  Pick("Raoul");
  EXPECT_FALSE(marriage.IsChoosingOwn());
  ASSERT_NE(marriage.GetOwnMember(), nullptr);
  EXPECT_EQ(marriage.GetOwnMember()->GetId(), Raoul);
  EXPECT_NE(marriage.GetOwnPortrait(), nullptr);
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"Adelheid", "Irmgard"}));
  // One chosen side is not enough; the approval opens with the second pick.
  EXPECT_FALSE(Window().HasApproval());

  Pick("Irmgard");
  CCharacter* raoul = CCharacter::FromObjectId(Raoul);
  CCharacter* irmgard = CCharacter::FromObjectId(Irmgard);
  ASSERT_TRUE(Window().HasApproval());
  EXPECT_EQ(Window().GetApprovalText(),
            FormatPattern(Text("MARRY_ALL").c_str(), {raoul->FormatFullName(), irmgard->FormatFullName()}));
  EXPECT_EQ(marriage.PairText(), Window().GetApprovalText());

  Click(Window().GetOkButton());
  // Read before the queue is drained, while the offer still waits in it.
  const std::vector<CCharacterRequestPayload> offers = Offers();
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].sender, 1278u);
  EXPECT_EQ(offers[0].recipient, GERM);
  EXPECT_EQ(offers[0].first, Raoul);
  EXPECT_EQ(offers[0].second, Irmgard);

  GetScheduler().Drain();
  View(Countries[GERM]);
  EXPECT_TRUE(mi->HasPendingRequest(Countries[GERM]));
  EXPECT_TRUE(Window().IsBlockedByRequest()) << "the offer's information stands in the rows' place";
}

TEST_F(MarriageOffer, CancelGoesBackToTheFirstStageWithNothingChosen) {
  CMarriageAction& marriage = Open(Countries[GERM]);
  Pick("Raoul");
  Pick("Irmgard");
  ASSERT_TRUE(Window().HasApproval());
  // Both sides were chosen, and CANCEL drops both rather than just the last pick.
  Click(Window().GetCancelButton());
  EXPECT_TRUE(marriage.IsChoosingOwn());
  EXPECT_EQ(marriage.GetOwnMember(), nullptr);
  EXPECT_EQ(marriage.GetPartner(), nullptr);
  EXPECT_EQ(Candidates(), (std::vector<std::string>{"Raoul", "Eudes"}));
  EXPECT_TRUE(Offers().empty());
}

TEST_F(MarriageOffer, AWidowedKingComesFirstAndAPendingRequestHoldsBackTheApproval) {
  // The king is married in the sample, so he must be widowed before the window lists the
  // candidates.
  Widow(*Ruler());
  CMarriageAction& marriage = Open(Countries[GERM]);
  const std::vector<std::string> first = Candidates();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0], Ruler()->GetName()) << "the ruler heads his side";

  // A request already waiting in Germany: the pair may be chosen, never offered.
  Pick("Raoul");
  // The alliance is proposed after Raoul is picked, so the request turns up in the middle of the
  // choice. It counts as pending only once the queue has been drained.
  mi->ProposeAlliance(*Countries[GERM]);
  GetScheduler().Drain();
  ASSERT_TRUE(mi->HasPendingRequest(Countries[GERM]));
  Pick("Adelheid", false);
  CListBox* before = marriage.GetPartnerPortrait();
  ASSERT_NE(before, nullptr);
  Pick("Irmgard", false);
  EXPECT_EQ(marriage.GetPartner()->GetId(), Irmgard) << "the new pick replaces the partner";
  EXPECT_NE(marriage.GetPartnerPortrait(), before);
  EXPECT_FALSE(marriage.CanPerform());
  EXPECT_FALSE(Window().HasApproval());
  // With the queue emptied, any offer found below could come only from the Perform that follows.
  GetScheduler().Clear();
  marriage.Perform();
  EXPECT_TRUE(Offers().empty()) << "an approval left open sends nothing once the request is pending";
}

TEST_F(MarriageOffer, TheRowExplainsAMarriageAtHomeAbroadOrNone) {
  struct Case {
    const char* what;
    bool home, noKin;
    const char* key;
  };
  // The case without kin must stay last: disowning them is not undone within the test, and the two
  // cases before it need a free relative.
  for (const Case& c : {Case{"our own court", true, false, "MARRY_INTERNAL"},
                        Case{"Germany", false, false, "MARRY_EXTERNAL"},
                        Case{"no one of our dynasty free", false, true, "MARRY_NO_POSSIBLE"}}) {
    SCOPED_TRACE(c.what);
    if (c.noKin) DisownRulersKin(*mi);
    View(c.home ? static_cast<CCountry*>(mi) : Countries[GERM]);
    EXPECT_EQ(Action().RowRolloverText(0, 0), Text(c.key));
    EXPECT_EQ(Action().IsAvailable(), !c.noKin);
  }
}

}  // namespace

}  // namespace marriage_action_test
}  // namespace
