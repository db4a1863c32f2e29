// Suits for peace in the mini world at war (FRAN's king against the duke of FLAN): the request event on
// the wire and back, the factory, the answer date, the host's pending list, arrival, and the two texts of
// the terms.

#include "military/sue_for_peace_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_country.h"
#include "app/game_date.h"
#include "character/character_hooks.h"
#include "core/text_format.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/net_message.h"
#include "events/peace_offer_event.h"
#include "events/request_events.h"
#include "events/simple_event.h"
#include "events/title_receiver.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/texts.h"
#include "peace_world.h"

namespace {
namespace sue_for_peace_test {

namespace {

// Drives suits for peace by hand, without a running event loop. Sent builds a request, lets it
// post itself and takes the event back out of the scheduler; the tests then change that event,
// give it to the factory or pass it to a local CTitleReceiver. Posted empties the scheduler, so
// each check sees just what was posted since the last call, and Answers picks the response values
// out of such a batch. Day moves the shared date and has the receiver review its pending requests
// once.
class SueForPeace : public PeaceWorld {
protected:
  SueForPeace() { FillDiplomaticRequestSlots(); }
  ~SueForPeace() override { UnloadTexts(dir); }

  // The events posted so far, in order.
  static std::vector<std::unique_ptr<CQZEvent>> Posted() {
    // Events are popped and handed to the caller, never delivered, so a test that wants one to
    // take effect must pass it to a receiver itself.
    std::vector<std::unique_ptr<CQZEvent>> posted;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) posted.push_back(std::move(event));
    return posted;
  }
  // The suit's event as its sender posts it to the title receiver.
  std::unique_ptr<CQZEvent> Sent(const CPeaceTerms& terms) {
    // The request is a temporary and is gone after this statement; what remains is the event it
    // posted. Anything left in the scheduler from before would make the count differ from one and
    // the result null, so the queue must be empty on entry.
    CSueForPeaceRequest(realm::FRAN, realm::FLAN, terms).Send();
    std::vector<std::unique_ptr<CQZEvent>> posted = Posted();
    return posted.size() == 1 ? std::move(posted[0]) : nullptr;
  }
  // Keeps the order of the batch and skips other event types, so an empty result means that no
  // answer was posted, not that nothing was.
  static std::vector<uint32_t> Answers(const std::vector<std::unique_ptr<CQZEvent>>& posted) {
    std::vector<uint32_t> answers;
    for (const auto& event : posted)
      if (event->GetType() == _CQZEVT_RESPONSE_) answers.push_back(static_cast<CResponseEvent&>(*event).GetData().answer);
    return answers;
  }
  void Day(CTitleReceiver& receiver, int32_t days) {
    // The date jumps by all the days at once and one day event follows, so the receiver reviews
    // its requests on the last day only, not on those in between.
    today.AddDays(days);
    CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
    receiver.HandleEvent(day);
  }

};

TEST_F(SueForPeace, TheEventCarriesTheTermsAtTheirOffsetsAndTheFactoryReadsThemBack) {
  std::unique_ptr<CQZEvent> white = Sent(Terms());
  ASSERT_TRUE(white);
  EXPECT_EQ(white->GetType(), 479u);
  EXPECT_EQ(white->GetHeader().target, TitleReceiverId);
  EXPECT_EQ(white->GetSize(), 102u) << "92 bytes of content and the spare ten";

  CPeaceTerms terms = Terms();
  const CObjectId a = ClaimOn(flanders, 101), b = ClaimOn(king, 121), c = ClaimOn(flanders, 102);
  // The claims are added in another order than they are expected on the wire: the event groups
  // them by list, so a comes first at 92, b at 100 and c at 108, though c was added first.
  terms.AddClaimPressedBySecond(c);
  terms.AddClaimYieldedByFirst(a);
  terms.AddClaimPressedByFirst(b);
  terms.SetScore(CScoreTriple(250.5f, 3, -4));
  terms.SetVassalSign(-1);
  std::unique_ptr<CQZEvent> event = Sent(terms);
  ASSERT_TRUE(event);
  // Three claims of 8 bytes each add 24 to the 102 bytes of the suit without claims.
  EXPECT_EQ(event->GetSize(), 126u);
  const uint8_t* bytes = event->GetPayload();
  uint32_t id = 0;
  for (const auto& [offset, claim] : {std::pair{92, a}, std::pair{100, b}, std::pair{108, c}}) {
    // The identifying number is the second half of the 8-byte object id, hence the 4 added to the
    // offset: for b it is read from bytes 104 to 107.
    std::memcpy(&id, bytes + offset + 4, 4);
    EXPECT_EQ(id, claim.id) << offset;
  }
  EXPECT_EQ(event->GetPayload()[88], 3);

  std::unique_ptr<CDiplomaticRequest> made = CreateDiplomaticRequest(*event);
  auto* suit = dynamic_cast<CSueForPeaceRequest*>(made.get());
  ASSERT_TRUE(suit);
  const CPeaceTerms& back = suit->GetTerms();
  EXPECT_EQ(back.GetWar(), war);
  EXPECT_EQ(back.GetFirstParty(), king);
  EXPECT_EQ(back.GetSecondParty(), flanders);
  // Each claim must come back in its own list. The one list left empty must stay empty, which
  // shows that the boundaries between lists are read from the counts and not guessed from the ids.
  EXPECT_EQ(back.GetClaimsYieldedByFirst(), CPeaceTerms::ClaimList{a});
  EXPECT_EQ(back.GetClaimsPressedByFirst(), CPeaceTerms::ClaimList{b});
  EXPECT_TRUE(back.GetClaimsYieldedBySecond().empty());
  EXPECT_EQ(back.GetClaimsPressedBySecond(), CPeaceTerms::ClaimList{c});
  // Exact comparison is sound here, since 250.5, 3 and -4 are all exactly representable as floats.
  EXPECT_EQ(back.GetScore().GetGold(), 250.5f);
  EXPECT_EQ(back.GetScore().GetPrestige(), 3.0f);
  EXPECT_EQ(back.GetScore().GetPiety(), -4.0f);
  EXPECT_EQ(back.GetVassalSign(), -1);
  EXPECT_EQ(back.GetClaimBytes(), 24u);
  EXPECT_EQ(suit->GetSenderId(), realm::FRAN);
  EXPECT_EQ(suit->GetRecipientId(), realm::FLAN);
  EXPECT_EQ(suit->GetDate(), today);
}

TEST_F(SueForPeace, OnlyAWholeSuitBetweenRealCountriesMakesARequest) {
  const CObjectId a = ClaimOn(flanders, 101), b = ClaimOn(king, 121), gone = ClaimOn(king, 122);
  CPeaceTerms terms = Terms();
  terms.AddClaimYieldedByFirst(a);
  terms.AddClaimPressedByFirst(b);
  terms.AddClaimPressedByFirst(gone);
  struct Case {
    const char* what;
    uint32_t type;
    uint32_t recipient;
    // Overwrites the count of claims yielded by the first party. The terms hold one such claim and
    // two pressed by the first party, so 1 agrees with the three ids, while 0 leaves counts that
    // add up to 2.
    uint32_t firstCount;  // of the three
    float gold;
    bool made;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{"whole", 479, realm::FLAN, 1, 0, true}, Case{"grand mobilization", 474, realm::FLAN, 1, 0, false},
                        Case{"another type", 470, realm::FLAN, 1, 0, false}, Case{"to NONE", 479, realm::NONE, 1, 0, false},
                        Case{"counts of 2 for 3 ids", 479, realm::FLAN, 0, 0, false},
                        Case{"gold no number", 479, realm::FLAN, 1, nan, false}}) {
    SCOPED_TRACE(c.what);
    // A fresh event for each case, since the lines below overwrite its fields in place and a
    // spoilt field must not carry over to the next case.
    std::unique_ptr<CQZEvent> event = Sent(terms);
    auto& data = static_cast<CPeaceOfferEvent&>(*event).GetData();
    // Only the type number in the data changes; the object stays a CPeaceOfferEvent. The factory
    // must therefore go by the number and turn away 474 and 470 although the rest of the content
    // is whole.
    data.header.type = c.type;
    data.recipient = c.recipient;
    data.theyYieldCount = c.firstCount;
    data.score.gold = c.gold;
    EXPECT_EQ(CreateDiplomaticRequest(*event) != nullptr, c.made);
  }
  // An id naming no living claim is dropped; the rest stand.
  std::unique_ptr<CQZEvent> event = Sent(terms);
  // The claim dies after the event was built, so the event still holds three ids with matching
  // counts and only the lookup of this one fails. That is why the suit survives, unlike the case
  // with the wrong count.
  CClaim* claim = CClaim::FromObjectId(gone);
  claim->Detach();
  delete claim;
  std::unique_ptr<CDiplomaticRequest> made = CreateDiplomaticRequest(*event);
  ASSERT_TRUE(made);
  EXPECT_EQ(static_cast<CSueForPeaceRequest&>(*made).GetTerms().GetClaimsPressedByFirst(), CPeaceTerms::ClaimList{b});
}

TEST_F(SueForPeace, APersonAnswersWithinSixtyDaysAComputerWithinThirtyScaledByTheDiplomacyOfBoth) {
  CSueForPeaceRequest suit(realm::FRAN, realm::FLAN, Terms());
  PlayerType[realm::FLAN] = Player::LocalHuman;
  CDate due = today;
  due.AddDays(60);
  EXPECT_EQ(suit.GetAnswerDate(), due);

  PlayerType[realm::FLAN] = Player::Computer;
  SetAttributes(flanders, 0, 3, 0, 0);
  SetAttributes(king, 0, 0, 0, 0);
  due = today;
  // The thirty days are stretched by a factor of 1.231 for attributes of 3 and 0: 30 * 1.231 =
  // 36.93, and the fraction is dropped rather than rounded up to 37.
  due.AddDays(36);  // 36.93, truncated
  EXPECT_EQ(suit.GetAnswerDate(), due);

  // No country stands behind 1300 in this test, so there is nobody to wait for and the answer is
  // due at once.
  CSueForPeaceRequest toNobody(realm::FRAN, 1300, Terms());
  EXPECT_EQ(toNobody.GetAnswerDate(), today);
}

TEST_F(SueForPeace, TheHostDeclinesAnUnansweredSuitTheDayAfterItsAnswerDateAndOnceOnly) {
  PlayerType[realm::FLAN] = Player::LocalHuman;
  CTitleReceiver receiver;
  std::unique_ptr<CQZEvent> event = Sent(Terms());
  receiver.HandleEvent(*event);
  ASSERT_NE(receiver.FindRequest(static_cast<CPeaceOfferEvent&>(*event).GetData().requestId), nullptr);
  // Taking the delivery out here also empties the scheduler, so that the checks after the next
  // reviews see only what those reviews post.
  std::vector<std::unique_ptr<CQZEvent>> delivered = Posted();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0]->GetHeader().target, CObjectId(ObjectKind::Country, realm::FLAN));

  Day(receiver, 60);
  EXPECT_TRUE(Posted().empty()) << "on the answer date itself the answer is still awaited";
  // Day 61 is the first on which today lies after the answer date; the comparison is strict, so
  // day 60 still belongs to the recipient.
  Day(receiver, 1);
  std::vector<std::unique_ptr<CQZEvent>> declined = Posted();
  // The review only posts the refusal, as an event with answer 0. The request stays with the
  // receiver until that event is handled below.
  EXPECT_EQ(Answers(declined), std::vector<uint32_t>{0});
  ASSERT_EQ(declined.size(), 1u);

  // The answer closes it and goes to the sender; a second answer finds nothing.
  receiver.HandleEvent(*declined[0]);
  std::vector<std::unique_ptr<CQZEvent>> forwarded = Posted();
  ASSERT_EQ(forwarded.size(), 1u);
  EXPECT_EQ(forwarded[0]->GetHeader().target, CObjectId(ObjectKind::Country, realm::FRAN));
  EXPECT_EQ(receiver.Count(), 0u);
  // The same event is handled twice on purpose: its request has been removed, so the repeat must
  // neither fail nor send the sender a second refusal.
  receiver.HandleEvent(*declined[0]);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(SueForPeace, APendingSuitFollowsATagChangeAndIsDeclinedTheDayAfterItsWarEnds) {
  CTitleReceiver receiver;
  std::unique_ptr<CQZEvent> event = Sent(Terms());
  receiver.HandleEvent(*event);
  // Drops the delivery to the recipient, which would otherwise turn up in the first check for an
  // empty scheduler.
  Posted();
  ASSERT_EQ(receiver.Count(), 1u);
  Day(receiver, 1);
  EXPECT_TRUE(Posted().empty());

  // Sender and recipient are replaced in separate calls, and each must change only its own side of
  // the request. Both are then set back, because the review below looks at the war between FRAN
  // and FLAN.
  receiver.ReplaceCountry(realm::FRAN, 1300);
  receiver.ReplaceCountry(realm::FLAN, 1301);
  EXPECT_EQ(receiver.Begin().GetElement()->GetSenderId(), 1300u);
  EXPECT_EQ(receiver.Begin().GetElement()->GetRecipientId(), 1301u);
  receiver.ReplaceCountry(1300, realm::FRAN);
  receiver.ReplaceCountry(1301, realm::FLAN);

  // Only the flag on FRAN's side is cleared, and the war itself stays in the list; that alone must
  // make the next review decline the suit, two days after it was sent.
  fran->atWarWith[realm::FLAN] = 0;
  Day(receiver, 1);
  EXPECT_EQ(Answers(Posted()), std::vector<uint32_t>{0});
}

TEST_F(SueForPeace, ARecipientWhoseLandIsAllLostInAWarWithFightingAcceptsOnArrival) {
  // This country merely plays the computer that receives the suit. The recipient named in the suit
  // is still FLAN, and it is the land of FLAN's duke that decides MustAccept.
  auto* computer = Make<CAICountry>(1300);
  struct Case {
    const char* what;
    bool battle;
    bool landless;
    bool must;
  };
  for (const Case& c : {Case{"land lost, a battle", true, true, true}, Case{"land lost, no fighting", false, true, false},
                        Case{"land held, a battle", true, false, false}}) {
    SCOPED_TRACE(c.what);
    SetCounties(flanders, c.landless ? std::vector<uint32_t>{} : std::vector<uint32_t>{121, 122});
    // The cases share one war, so their order matters: the first adds a battle, the second
    // replaces the war with one that has none, and the third finds it empty and adds a battle
    // again.
    if (c.battle && war->GetBattleResults().IsEmpty()) war->AddBattleResult(Battle(true, 100));
    if (!c.battle) {
      // Destroying the wars leaves the fixture's pointer dangling, so war is set anew before Terms
      // builds on it.
      GetWarList().DestroyAll();
      war = War(king, flanders);
    }
    auto suit = std::make_unique<CSueForPeaceRequest>(realm::FRAN, realm::FLAN, Terms());
    EXPECT_EQ(suit->MustAccept(), c.must);
    computer->OnDiplomaticRequest(std::move(suit));
    // Where acceptance is not forced, the computer posts no answer at all on arrival, neither yes
    // nor no; hence the empty list.
    EXPECT_EQ(Answers(Posted()), c.must ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
  }
}

TEST_F(SueForPeace, TheTermsAreToldAsARequestAndAsAPeaceMade) {
  LoadTexts(dir, {{"POPUP_PEACE_WE_YIELD", "WE_YIELD:"},
                  {"POPUP_PEACE_WE_CLAIM", "WE_CLAIM:"},
                  {"POPUP_PEACE_THEY_YIELD", "THEY_YIELD:"},
                  {"POPUP_PEACE_THEY_CLAIM", "THEY_CLAIM:"},
                  {"POPUP_PEACE_THEY_PAY", "THEY_PAY %d"},
                  {"POPUP_PEACE_WE_PAY", "WE_PAY %d"},
                  {"POPUP_PEACE_WHITE", "WHITE"},
                  {"POPUP_PEACE_YIELD", "%s YIELDS %s:"},
                  {"POPUP_PEACE_GIVEN", "%s GIVEN:"},
                  {"POPUP_PEACE_INDEMNITIES", "%s PAYS %d"},
                  {"POPUP_PEACE_VASSAL", "%s VASSAL OF %s"}});
  const std::string n1 = king->FormatDisplayName(), n2 = flanders->FormatDisplayName();
  struct Case {
    const char* what;
    float gold;
    int32_t sign;
    std::string request, accepted;
  };
  // The request speaks to the second party, so "we" is the duke and "they" the king. Negative gold
  // is paid by the first party: -100 gives THEY_PAY 100 in the request and the king as payer in
  // the peace made. The two texts treat fractions differently: 99.6 is rounded to 100 in the
  // request but cut to 99 in the other, and 0.05 counts as no payment in both. A vassalage shows
  // only in the peace made.
  for (const Case& c : {Case{"white", 0, 0, "WHITE\n", "WHITE "},
                        Case{"they pay", -100, 0, "THEY_PAY 100\n", n1 + " PAYS 100 "},
                        Case{"we pay", 99.6f, 0, "WE_PAY 100\n", n2 + " PAYS 99 "},
                        Case{"a twentieth of gold", 0.05f, 0, "WHITE\n", "WHITE "},
                        Case{"the first a vassal", 0, -1, "WHITE\n", n1 + " VASSAL OF " + n2 + " "},
                        Case{"the second a vassal", 0, 1, "WHITE\n", n2 + " VASSAL OF " + n1 + " "}}) {
    SCOPED_TRACE(c.what);
    CPeaceTerms terms = Terms();
    terms.SetScore(CScoreTriple(c.gold, 0, 0));
    terms.SetVassalSign(c.sign);
    EXPECT_EQ(terms.GetRequestText(), c.request);
    EXPECT_EQ(terms.GetAcceptedText(), c.accepted);
  }

  // Every list, in the reader's order; a payment ends the request, a vassalage the peace made.
  CPeaceTerms terms = Terms();
  // Makes a claim and returns its id with the text expected for it alone, so the long strings
  // below can be put together from four separate titles and a claim told in the wrong list would
  // show.
  auto list = [&](uint32_t title, CCharacter* claimant) {
    const CObjectId id = ClaimOn(claimant, title);
    return std::pair{id, CPeaceTerms::GetClaimedTitlesText({id})};
  };
  const auto [yieldedByFirst, t1] = list(101, king);
  const auto [pressedByFirst, t2] = list(121, king);
  const auto [yieldedBySecond, t3] = list(122, flanders);
  const auto [pressedBySecond, t4] = list(102, flanders);
  terms.AddClaimYieldedByFirst(yieldedByFirst);
  terms.AddClaimPressedByFirst(pressedByFirst);
  terms.AddClaimYieldedBySecond(yieldedBySecond);
  terms.AddClaimPressedBySecond(pressedBySecond);
  terms.SetScore(CScoreTriple(-20, 0, 0));
  terms.SetVassalSign(1);
  const std::string q1 = king->GetPossessivePronounText(), q2 = flanders->GetPossessivePronounText();
  EXPECT_EQ(terms.GetRequestText(),
            "WE_YIELD:" + t3 + "\nWE_CLAIM:" + t4 + "\nTHEY_YIELD:" + t1 + "\nTHEY_CLAIM:" + t2 + "\nTHEY_PAY 20\n");
  // The second party's lists come first here as well, but both sides are now named, and the party
  // a claim is pressed by is the one that is GIVEN the title.
  EXPECT_EQ(terms.GetAcceptedText(), n2 + " YIELDS " + q2 + ":" + t3 + " " + n2 + " GIVEN:" + t4 + " " + n1 + " YIELDS " +
                                         q1 + ":" + t1 + " " + n1 + " GIVEN:" + t2 + " " + n1 + " PAYS 20 " + n2 +
                                         " VASSAL OF " + n1 + " ");

  // Kingdoms before counties; a list of deleted claims keeps its key over an empty list.
  const CObjectId county = ClaimOn(flanders, 101), kingdom = ClaimOn(flanders, realm::FRAN);
  CList<CTitle*> ordered;
  ordered.AddTail(CTitle::Get(realm::FRAN));
  ordered.AddTail(CTitle::Get(101));
  // The county is passed first, so the expected order can only come from sorting by rank.
  EXPECT_EQ(CPeaceTerms::GetClaimedTitlesText({county, kingdom}), FormatTitleList(ordered));
  CPeaceTerms deleted = Terms();
  deleted.AddClaimPressedByFirst(county);
  CClaim* claim = CClaim::FromObjectId(county);
  claim->Detach();
  delete claim;
  // The terms keep the id of the dead claim, so the list does not count as empty: its heading is
  // printed with no titles behind it, and the text for a white peace does not appear.
  EXPECT_EQ(deleted.GetRequestText(), "THEY_CLAIM:\n");
}

TEST_F(SueForPeace, TheRequestTellsItsKindItsStateAndItsAnswer) {
  LoadTexts(dir, {{"SUE_FOR_PEACE_HEADER", "HEADER"},
                  {"SUE_FOR_PEACE_1", "FROM %s"},
                  {"SUE_FOR_PEACE_2", "TWO"},
                  {"SUE_FOR_PEACE_3", "THREE"},
                  {"SUE_FOR_PEACE_4", "BY %s"},
                  {"POPUP_PEACE_WHITE", "WHITE"},
                  {"PEACE_CURR_INFO", "%s UNTIL %s"}});
  // Inside this test the name hides the fixture's Sent method. The texts are kept as strings,
  // because the hook receives bare pointers that need not outlive the call.
  struct Sent {
    uint32_t type, country;
    std::string second, third;
  };
  std::vector<Sent> sent;
  CharacterHooks().sendMessage2 = [&](uint32_t type, uint32_t country, const char*, const char* a, const char* b) {
    sent.push_back({type, country, a, b});
  };
  EventHooks().localCountry = [] { return realm::FRAN; };
  CSueForPeaceRequest suit(realm::FRAN, realm::FLAN, Terms());
  EXPECT_EQ(suit.GetMessageType(), 72u);
  EXPECT_EQ(suit.GetAudience(), 0u);
  std::vector<std::string> lines;
  suit.GetExplanation(lines);
  char date[64];
  FormatGameDate(date, sizeof date, suit.GetAnswerDate());
  // The terms arrive as one last line that keeps its own line break, so a white peace ends the
  // list as "WHITE" with a newline.
  EXPECT_EQ(lines, (std::vector<std::string>{"HEADER", "FROM " + king->FormatDisplayName(), "TWO", "THREE",
                                             std::string("BY ") + date, "WHITE\n"}));
  EXPECT_EQ(suit.GetCurrentInfo(), flanders->FormatDisplayName() + " UNTIL " + date);
  suit.AnnounceSent();
  suit.ShowAnswerMessage(1);
  suit.ShowAnswerMessage(0);
  // One message for each call, in the order of the calls: the announcement is 97, an acceptance 73
  // and a refusal 74. The announcement names the recipient and the answer date, the refusal both
  // rulers.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].type, 97u);
  EXPECT_EQ(sent[0].second, flanders->FormatDisplayName());
  EXPECT_EQ(sent[0].third, date);
  EXPECT_EQ(sent[1].type, 73u);
  EXPECT_EQ(sent[2].type, 74u);
  EXPECT_EQ(sent[2].second, flanders->FormatDisplayName());
  EXPECT_EQ(sent[2].third, king->FormatDisplayName());

  // Seen from the duke of Normandy's realm (the king's) and from the rebels.
  EventHooks().localCountry = [] { return realm::NORM; };
  EXPECT_EQ(suit.GetAudience(), 1u);
  EventHooks().localCountry = [] { return realm::REBE; };
  EXPECT_EQ(suit.GetAudience(), 2u);

  // The sender's ruler gone: no explanation.
  fran->SetRulerRecord(nullptr);
  // GetExplanation adds to the list it is given, so the earlier lines must go before the check for
  // emptiness means anything.
  lines.clear();
  suit.GetExplanation(lines);
  EXPECT_TRUE(lines.empty());
  fran->SetRulerRecord(king);
}

TEST_F(SueForPeace, ProposingPeaceSendsTheSuitToTheSecondPartysCountryAndTellsAPerson) {
  std::vector<uint32_t> sent;
  CharacterHooks().sendMessage2 = [&](uint32_t type, uint32_t, const char*, const char*, const char*) {
    sent.push_back(type);
  };
  fran->ProposePeace(Terms());
  std::vector<std::unique_ptr<CQZEvent>> posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(static_cast<CPeaceOfferEvent&>(*posted[0]).GetData().recipient, realm::FLAN);
  // The suit itself goes out either way; only the message to the screen depends on the sender
  // being played by a person on this machine.
  EXPECT_TRUE(sent.empty());

  PlayerType[realm::FRAN] = Player::LocalHuman;
  fran->ProposePeace(Terms());
  EXPECT_EQ(Posted().size(), 1u);
  EXPECT_EQ(sent, std::vector<uint32_t>{97});

  // A second party without country: nothing goes.
  fran->ProposePeace(CPeaceTerms(war, king, courtier));
  // The same courtier is used twice. While he has a country the suit is posted, and once his index
  // is 0 it is not, so the two proposals leave one event.
  courtier->SetCountryIndex(0);
  fran->ProposePeace(CPeaceTerms(war, king, courtier));
  EXPECT_EQ(Posted().size(), 1u);
}

}  // namespace

namespace {

TEST_F(SueForPeace, DamagedCopiesOfARecordedSuitFromThePeerMakeAWholeRequestOrNone) {
  CPeaceTerms terms = Terms();
  terms.AddClaimYieldedByFirst(ClaimOn(king, 101));
  terms.AddClaimPressedByFirst(ClaimOn(king, 121));
  terms.AddClaimPressedBySecond(ClaimOn(flanders, 102));
  terms.SetScore(CScoreTriple(100, 5, 0));
  std::unique_ptr<CQZEvent> recorded = Sent(terms);
  ASSERT_TRUE(recorded);
  const CNetMessage message(*recorded);
  const std::string wire(reinterpret_cast<const char*>(message.GetBuffer()), message.GetByteCount());

  CTitleReceiver receiver;
  CRandom random;
  // A fixed seed makes the damage the same on each run, so a failing copy can be found again.
  random.Seed(54);
  int made = 0;
  for (int n = 0; n < 400; ++n) {
    std::string copy = Damaged(wire, n, random);
    // Every other copy keeps its length word, so that the damage reaches the payload's reader.
    if (n % 2 == 0 && copy.size() >= 4) copy.replace(0, 4, wire, 0, 4);
    CNetMessage received;
    // Damage may be turned away at three stages: when the message is attached, when the event is
    // made from it and when the request is made from the event. Refusal at one of them is a good
    // outcome; only a request that gets through all three is examined.
    if (!received.Attach(reinterpret_cast<const uint8_t*>(copy.data()), copy.size(), 101)) continue;
    std::unique_ptr<CQZEvent> event = CreateEventFromMessage(received);
    if (!event) continue;
    std::unique_ptr<CDiplomaticRequest> request = CreateDiplomaticRequest(*event);
    if (!request) continue;
    ++made;
    auto* suit = dynamic_cast<CSueForPeaceRequest*>(request.get());
    ASSERT_TRUE(suit);
    EXPECT_TRUE(suit->IsValid());
    const CPeaceTerms& back = suit->GetTerms();
    for (const CPeaceTerms::ClaimList* list : {&back.GetClaimsPressedByFirst(), &back.GetClaimsYieldedByFirst(),
                                               &back.GetClaimsPressedBySecond(), &back.GetClaimsYieldedBySecond()})
      for (const CObjectId& id : *list) EXPECT_TRUE(CClaim::FromObjectId(id));
    EXPECT_TRUE(std::isfinite(back.GetScore().GetGold()) && std::isfinite(back.GetScore().GetPiety()));
    // The results of these three calls are ignored; they are made so that a bad value that slipped
    // through would be used here, inside the test.
    back.Evaluate();
    back.GetRequestText();
    suit->MustAccept();
    // The receiver goes its own way from the event to a request and keeps what it accepts from one
    // round to the next, which the last loop of the test looks over. Posted then throws away what
    // it forwarded.
    receiver.HandleEvent(*event);
    Posted();
  }
  EXPECT_GT(made, 0) << "some damage leaves a whole suit";
  for (auto it = receiver.Begin(); !it.IsEnd(); it.PostIncrement()) EXPECT_TRUE(it.GetElement()->IsValid());
}

}  // namespace

namespace {

TEST_F(SueForPeace, ThePersonAskedAcceptsWhatHeMustOrSentHimselfAndIsAskedTheRest) {
  std::vector<CObjectId> asked;
  // The hook takes ownership of the request, which is destroyed when the call returns, so only its
  // id is kept.
  CountryHandlerHooks().askPlayer = [&](CCountry&, std::unique_ptr<CDiplomaticRequest> request) {
    asked.push_back(request->GetId());
  };
  // Without fighting, lost land forces nothing. This one battle serves all the cases, so that
  // landless alone decides whether acceptance is forced.
  war->AddBattleResult(Battle(true, 100));
  struct Case {
    const char* what;
    uint32_t player;  // FLAN's player type
    uint32_t sender;
    bool landless;
    std::vector<uint32_t> answers;
    size_t asked;
  };
  // In the second case sender and recipient are both FLAN, and the answer is yes though his land
  // is held. In the last FLAN is not played on this machine, so its country neither answers nor
  // asks, even with the land lost.
  for (const Case& c : {Case{"must accept", Player::LocalHuman, realm::FRAN, true, {1}, 0},
                        Case{"sent to himself", Player::LocalHuman, realm::FLAN, false, {1}, 0},
                        Case{"a choice", Player::LocalHuman, realm::FRAN, false, {}, 1},
                        Case{"played elsewhere", Player::Computer, realm::FRAN, true, {}, 0}}) {
    SCOPED_TRACE(c.what);
    asked.clear();
    PlayerType[realm::FLAN] = c.player;
    SetCounties(flanders, c.landless ? std::vector<uint32_t>{} : std::vector<uint32_t>{121});
    flan->OnDiplomaticRequest(std::make_unique<CSueForPeaceRequest>(c.sender, realm::FLAN, Terms()));
    EXPECT_EQ(Answers(Posted()), c.answers);
    EXPECT_EQ(asked.size(), c.asked);
  }
  // The hook refers to the local list asked, so it must be removed before that list goes out of
  // scope.
  CountryHandlerHooks() = CCountryHandlerHooks();
}

TEST_F(SueForPeace, TheSampleTextsTakeExactlyTheirValues) {
  LoadSampleTexts(dir);
  struct Case {
    const char* key;
    std::vector<CFormatArg> args;
  };
  // The values stand in for real ones by kind: a text where the pattern takes a name or a date, a
  // number where it takes an amount of gold.
  const Case cases[] = {
      {"SUE_FOR_PEACE_HEADER", {}},     {"SUE_FOR_PEACE_1", {"a"}},          {"SUE_FOR_PEACE_2", {}},
      {"SUE_FOR_PEACE_3", {}},          {"SUE_FOR_PEACE_4", {"a date"}},     {"PEACE_CURR_INFO", {"a", "b"}},
      {"POPUP_PEACE_THEY_PAY", {7}},    {"POPUP_PEACE_WE_PAY", {7}},         {"POPUP_PEACE_WHITE", {}},
      {"POPUP_PEACE_YIELD", {"a", "b"}}, {"POPUP_PEACE_GIVEN", {"a"}},       {"POPUP_PEACE_INDEMNITIES", {"a", 7}},
      {"POPUP_PEACE_VASSAL", {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const char* pattern = TextDatabase().GetText(c.key);
    // The arguments are written out for each count, as a braced list has its length fixed in the
    // source; a key with three values would need a further branch.
    const std::string filled = c.args.size() == 0   ? FormatPattern(pattern, {})
                               : c.args.size() == 1 ? FormatPattern(pattern, {c.args[0]})
                                                    : FormatPattern(pattern, {c.args[0], c.args[1]});
    // A percent sign left after filling means that the pattern asks for more values than the code
    // supplies.
    EXPECT_EQ(filled.find('%'), std::string::npos) << filled;
    EXPECT_EQ(filled.find("UNKNOWN STRING"), std::string::npos);
  }
}

}  // namespace

}  // namespace sue_for_peace_test
}  // namespace
