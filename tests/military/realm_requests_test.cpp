// The requests between realms and about characters, in the mini world (FRAN's king over the duke of
// NORM over the count of C107, the independent duke of FLAN): their records on the wire and back, and
// what each answer does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ai/ai_country.h"
#include "app/game_date.h"
#include "character/character_hooks.h"
#include "character/trait_ids.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/levy_events.h"
#include "events/request_events.h"
#include "events/simple_event.h"
#include "events/title_receiver.h"
#include "military/character_requests.h"
#include "military/realm_requests.h"
#include "military/revoke_title_request.h"
#include "military/sue_for_peace_request.h"
#include "peace_world.h"
#include "platform/random.h"
#include "support/raw_event.h"
#include "support/texts.h"

namespace {
namespace realm_requests_test {

namespace {

using Events = std::vector<std::unique_ptr<CQZEvent>>;

// A country that keeps the mobilisations it is told to make.
class HostCountry : public CCountry {
public:
  // Takes only the mobilise-province commands and leaves other events to CCountry, so the country
  // otherwise behaves as usual.
  int HandleEvent(CQZEvent& event) override {
    if (event.GetType() != _CQZEVT_MOBILIZE_PROVINCE_) return CCountry::HandleEvent(event);
    const CTwoWordPayload& data = static_cast<CTwoWordEvent&>(event).GetData();
    mobilized.push_back({data.first, data.second});
    return 3;
  }
  // The two payload words of each command in order of arrival: the province, then the word sent
  // with it.
  std::vector<std::pair<uint32_t, uint32_t>> mobilized;
};

// A bare object that can be registered under an id, so that a province can name a division that
// exists. It ignores its events.
class Division : public CDynamicObject {
public:
  int HandleEvent(CQZEvent&) override { return 0; }
};

// The tests work in two ways. Some send a proposal, hand the posted event to a local
// CTitleReceiver and move the days on to see which answer it posts; others build a request and
// call OnAnswer directly to see what the answer changes. Receiving an answer and carrying it out
// are thus checked apart.
class Requests : public PeaceWorld {
protected:
  Requests() {
    FillDiplomaticRequestSlots();
    // The counties are worth their number's last digit and ten.
    CharacterHooks().provinceValue = [](uint32_t id) { return float(10 + id % 10); };
    // The slot only counts wars and drops everything else. An answer that a test's own receiver
    // posts is therefore not carried out unless the test does so itself.
    EventHooks().titleReceiver = [this](CQZEvent& event) {
      if (event.GetType() == _CQZEVT_REQ_SETUP_WAR_) ++warsSetUp;
      return 0;
    };
    // Starting halfway leaves room to see loyalty rise to 1.0 as well as fall.
    for (CCharacter* c : {king, duke, count, flanders}) c->SetLoyalty(0.5f);
  }
  ~Requests() override { UnloadTexts(dir); }

  // Also called for its effect alone, to throw away what earlier steps posted before the part
  // under test.
  static Events Posted() {
    Events posted;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) posted.push_back(std::move(event));
    return posted;
  }
  // Keeps the posting order, so comparing with a list checks the number of answers as well as
  // their sequence.
  static std::vector<uint32_t> Answers(const Events& posted) {
    std::vector<uint32_t> answers;
    for (const auto& event : posted)
      if (event->GetType() == _CQZEVT_RESPONSE_)
        answers.push_back(static_cast<CResponseEvent&>(*event).GetData().answer);
    return answers;
  }
  // The claims posted: claimant and title.
  static std::vector<std::pair<const CCharacter*, uint32_t>> Claims(const Events& posted) {
    // The claimant's id is turned back into a character here, so the tests can compare with the
    // rulers of the mini world directly.
    std::vector<std::pair<const CCharacter*, uint32_t>> claims;
    for (const auto& event : posted)
      if (event->GetType() == 488) {
        const CCreateClaimPayload& data = static_cast<CCreateClaimEvent&>(*event).GetData();
        claims.push_back({CCharacter::FromObjectId(data.claimant), data.titleId});
      }
    return claims;
  }
  // Moves the date by all the days at once and then sends a single day event. Day(receiver, 60) is
  // one tick sixty days later, not sixty ticks.
  void Day(CTitleReceiver& receiver, int32_t days) {
    today.AddDays(days);
    CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
    receiver.HandleEvent(day);
  }
  // The one event the proposal posted, registered by the host's receiver, whose delivery is dropped.
  void Register(CTitleReceiver& receiver) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test would go
    // on with nothing registered.
    Events sent = Posted();
    ASSERT_EQ(sent.size(), 1u);
    receiver.HandleEvent(*sent[0]);
    Posted();
  }
  static void OnClient() {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
    EventHooks().sessionIsHost = [] { return false; };
  }
  static float Prestige(const CCharacter* c) { return c->GetScore().GetPrestige(); }
  // Born in the same year as those made by Man, so the two can be paired in the marriage tests.
  CCharacter* Woman(CCountry* at) {
    CCharacter* w = Character(at->GetCountryId());
    w->female = 1;
    w->birthDate = CDate(0, 0, 1040);
    return w;
  }
  CCharacter* Man(CCountry* at) {
    CCharacter* m = Character(at->GetCountryId());
    m->birthDate = CDate(0, 0, 1040);
    return m;
  }
  // An independent duchy of its own title, its ruler holding the county given.
  CCountry* Independent(uint32_t id, uint32_t county) {
    // No liege is passed to Realm, which is what makes the country independent; the Dijon test
    // passes the duke in that place to get a vassal.
    CCountry* country = Realm(id, GetDuchyTier(), {county});
    country->GetRuler()->SetLoyalty(0.5f);
    return country;
  }

  CEventRouter router;  // passes the wars set up on to the receiver's slot
  // Counted over the whole test, so a test with several cases sets it back to zero before each.
  int warsSetUp = 0;
};

// Each request is sent, its payload copied byte for byte into a fresh event, and an object made
// from that copy. Whatever the new object knows must therefore have come from the record,
// including which class it is.
TEST_F(Requests, EachKindTravelsInItsRecordAndComesBackAsItsClass) {
  CCharacter* groom = Man(fran);
  CCharacter* bride = Woman(flan);
  const CObjectId null = NullObjectId;
  struct Case {
    const char* what;
    std::function<void()> propose;
    uint32_t type, size, recipient;
    const std::type_info& kind;
    // The object ids expected at payload offsets 44 and 52. An id takes eight bytes with its
    // number in the second word, so the checks below read at 48 and 56.
    CObjectId at44, at52;
    // How many characters the request reports as involved. The fosterling's record has room for
    // two ids, but the second is null and only the child counts.
    uint32_t characters;
  };
  // The sizes follow from the ids carried: 44 bytes with none, 52 with one (44 + 8) and 60 with
  // two (44 + 16).
  const Case cases[] = {
      {"host", [] { CMobilizeHostRequest(realm::FRAN, realm::NORM).Send(); }, 473, 44, realm::NORM,
       typeid(CMobilizeHostRequest), null, null, 0},
      {"vassalization", [&] { fran->ProposeVassalization(*flan); }, 475, 44, realm::FLAN,
       typeid(COfferVassalizationRequest), null, null, 0},
      {"pledge", [&] { fran->ProposePledgeAllegiance(*flan); }, 476, 44, realm::FLAN, typeid(CPledgeAllegianceRequest),
       null, null, 0},
      {"marriage", [&] { fran->ProposeMarriage(*flan, *groom, *bride); }, 477, 60, realm::FLAN,
       typeid(COfferMarriageRequest), groom->GetId(), bride->GetId(), 2},
      {"fosterling", [&] { fran->ProposeFosterling(*child, *flanders); }, 478, 60, realm::FLAN,
       typeid(CSendFosterlingRequest), child->GetId(), null, 1},
      {"revocation", [&] { fran->ProposeRevokeTitle(*CTitle::Get(105)); }, 480, 52, realm::NORM,
       typeid(CRevokeTitleRequest), CObjectId(ObjectKind::Title, 105), null, 0},
      {"alliance", [&] { fran->ProposeAlliance(*flan); }, 481, 44, realm::FLAN, typeid(COfferAllianceRequest), null,
       null, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.propose();
    Events posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    const CQZEvent& event = *posted[0];
    EXPECT_EQ(event.GetType(), c.type);
    EXPECT_EQ(event.GetSize(), c.size);
    EXPECT_EQ(FindEventType(c.type)->size.base, c.size) << "the catalogue's size";
    EXPECT_EQ(event.GetHeader().target, TitleReceiverId);

    // The record as a peer receives it: its bytes alone.
    RawEvent received(c.type, uint16_t(c.size));
    std::memcpy(received.GetPayload(), event.GetPayload(), c.size);
    EXPECT_EQ(received.U32(28), realm::FRAN);
    EXPECT_EQ(received.U32(32), c.recipient);
    // The guards keep the reads inside the record: one of 44 bytes has no word at 48, and one of
    // 52 has none at 56.
    if (c.size > 44) {
      EXPECT_EQ(received.U32(48), c.at44.id);
    }
    if (c.size > 52) {
      EXPECT_EQ(received.U32(56), c.at52.id);
    }
    std::unique_ptr<CDiplomaticRequest> made = CreateDiplomaticRequest(received);
    ASSERT_TRUE(made);
    EXPECT_EQ(typeid(*made), c.kind);
    EXPECT_EQ(made->GetSenderId(), realm::FRAN);
    EXPECT_EQ(made->GetRecipientId(), c.recipient);
    EXPECT_EQ(made->GetDate(), today);
    EXPECT_EQ(made->GetCharacters().Count(), c.characters);

    // One word less is enough for a refusal. Even a 44-byte kind cut to 40 still holds its sender
    // at 28 and recipient at 32, so it is the length that is judged and not just those two fields.
    RawEvent cut(c.type, uint16_t(c.size - 4));
    std::memcpy(cut.GetPayload(), event.GetPayload(), c.size - 4);
    EXPECT_FALSE(CreateDiplomaticRequest(cut)) << "a record short of its fields";
  }

  // Type 474 has a full-sized record with both countries filled in, and still no request is made
  // from it.
  RawEvent grand(474, 44);
  grand.PutU32(28, realm::FRAN);
  grand.PutU32(32, realm::FLAN);
  EXPECT_FALSE(CreateDiplomaticRequest(grand));
  // The title number comes from the record, so it is checked before a request is made: 0, 1423 and
  // 5000 are refused, while 105 was accepted above.
  for (uint32_t title : {0u, 1423u, 5000u}) {
    RawEvent revoke(480, 52);
    revoke.PutU32(28, realm::FRAN);
    revoke.PutU32(32, realm::NORM);
    revoke.PutId(44, CObjectId(ObjectKind::Title, title));
    EXPECT_FALSE(CreateDiplomaticRequest(revoke)) << title;
  }
}

// The country to ask is found through the guardian or through the title's holder. Country index 0
// and a vacant title both leave none, and the proposal must end without posting anything.
TEST_F(Requests, AChildOrTitleWithoutACountryToAskMakesNoRequest) {
  CCharacter* stray = Character(0);
  fran->ProposeFosterling(*child, *stray);
  fran->ProposeRevokeTitle(*CTitle::Get(114));  // vacant
  EXPECT_TRUE(Posted().empty());
}

// The count of C107 leaves the duke of NORM for the duke's own liege. Both answers cost him 25
// prestige, but only acceptance changes his liege, fills his loyalty and gives the duke a claim on
// each of the count's two titles.
TEST_F(Requests, APledgeCostsItsPrestigeWhateverTheAnswerAndAcceptedMovesTheVassal) {
  CTitle::Get(108)->SetHolder(count);  // a second title for the old liege to claim
  struct Case {
    const char* what;
    uint32_t answer;
    CCharacter* liegeAfter;
    size_t claims;
  };
  for (const Case& c : {Case{"declined", 0, duke, 0}, Case{"accepted", 1, king, 2}}) {
    SCOPED_TRACE(c.what);
    // Liege and loyalty are set again for each case. Prestige is not, so it is read afresh just
    // before the answer.
    count->SetLiege(duke);
    count->SetLoyalty(0.5f);
    const float before = Prestige(count);
    CPledgeAllegianceRequest(realm::C107, realm::FRAN).OnAnswer(c.answer);
    EXPECT_FLOAT_EQ(Prestige(count), before - 25.0f);
    EXPECT_EQ(count->GetLiege(), c.liegeAfter);
    const auto claims = Claims(Posted());
    ASSERT_EQ(claims.size(), c.claims);
    for (const auto& [claimant, title] : claims) EXPECT_EQ(claimant, duke);
    // The order is checked too: the claims follow with 107 first and the added 108 second.
    if (c.answer == 1) {
      EXPECT_EQ(claims[0].second, 107u);
      EXPECT_EQ(claims[1].second, 108u);
      EXPECT_FLOAT_EQ(count->GetLoyalty(), 1.0f);
    }
  }
}

// FRAN pledges to C107, whose count is under the duke, who is under the king. Accepting would make
// the chain king, count, duke, king, so the yes must leave both lieges alone and post no claim,
// while the 25 prestige is still paid.
TEST_F(Requests, APledgeThatWouldCloseALiegeLoopIsCarriedOutAsARefusal) {
  const float before = Prestige(king);
  CPledgeAllegianceRequest(realm::FRAN, realm::C107).OnAnswer(1);
  EXPECT_FLOAT_EQ(Prestige(king), before - 25.0f);
  EXPECT_EQ(king->GetLiege(), nullptr);
  EXPECT_EQ(count->GetLiege(), duke);
  EXPECT_TRUE(Posted().empty());
}

// The bill for FLAN's three counties is 3 x 0.75 = 2.25 badboy. Its titles are worth 11 + 12 + 13
// + 100 = 136, of which the king gains half, 68 prestige.
TEST_F(Requests, AnAcceptedVassalizationPaysBadboyPerCountyAndHalfTheTitlesWorth) {
  CTitle::Get(113)->SetHolder(flanders);
  world->RebuildCountyList(*flanders);
  // The sums below rest on this count: the duchy is worth 25 x 4 = 100 only while its holder has
  // exactly four titles.
  ASSERT_EQ(flanders->GetTitles().Count(), 4u) << "a duchy and three counties";
  // The counties are worth 11, 12 and 13; the duchy 25 for each of its holder's four titles.
  const float before = Prestige(king);
  // The refusal comes first and prestige was read before it, so a refusal that changed prestige
  // would also upset the sum after the acceptance.
  COfferVassalizationRequest(realm::FRAN, realm::FLAN).OnAnswer(0);
  EXPECT_EQ(fran->badboy, 0.0f) << "declined";
  COfferVassalizationRequest(realm::FRAN, realm::FLAN).OnAnswer(1);
  EXPECT_FLOAT_EQ(fran->badboy, 2.25f);
  EXPECT_FLOAT_EQ(Prestige(king), before + 0.5f * (11 + 12 + 13 + 100));
  EXPECT_EQ(flanders->GetLiege(), king);
  EXPECT_FLOAT_EQ(flanders->GetLoyalty(), 1.0f);
  EXPECT_TRUE(Claims(Posted()).empty()) << "he had no liege to claim";

  // Offered to one's own liege: no loop is made.
  COfferVassalizationRequest(realm::NORM, realm::FRAN).OnAnswer(1);
  // The king is the duke's own liege, so carrying out the yes would have put him below his vassal.
  EXPECT_EQ(king->GetLiege(), nullptr);
}

// A single tick sixty days on is enough for the receiver to post the default answer, 0. The
// defaults of both kinds are then read directly as well.
TEST_F(Requests, ALapsedVassalizationOrPledgeChangesNothingButThePledgesCost) {
  CTitleReceiver receiver;
  fran->ProposeVassalization(*flan);
  Register(receiver);
  Day(receiver, 60);
  Events answered = Posted();
  EXPECT_EQ(Answers(answered), std::vector<uint32_t>{0});
  EXPECT_EQ(COfferVassalizationRequest(realm::FRAN, realm::FLAN).GetDefaultAnswer(), 0u);
  EXPECT_EQ(CPledgeAllegianceRequest(realm::FRAN, realm::FLAN).GetDefaultAnswer(), 0u);
}

// Accepting sends the liege one mobilise command for each province that can be raised. Of the
// duke's three counties only 105 passes, since 106 is controlled by another country and 113
// already has a division.
TEST_F(Requests, AnAcceptedHostIsRaisedInTheVassalsOwnFreeProvincesFromTheHostOnly) {
  auto* liege = Make<HostCountry>(1300);
  Character(1300, 0, 1, liege);
  // The duke holds 105 (free), 106 (occupied by FLAN) and 113 (a division stands there).
  world->SetHolder(*world->GetTitle(113), duke);
  // With NORM in control of 113, the division standing there is the only thing left that can rule
  // the county out.
  GetProvince(113)->LinkController(norm);
  world->RebuildCountyList(*duke);
  GetProvince(106)->LinkController(flan);
  // The division has to live as long as the test, because the province keeps only its id.
  auto division = std::make_unique<Division>();
  ASSERT_TRUE(division->Register(CObjectId(ObjectKind::RunTimeBase, 9001)));
  GetProvince(113)->SetDivisionId(division->GetId());

  CMobilizeHostRequest(1300, realm::NORM).OnAnswer(1);
  // Comparing the whole list also shows that neither 106 nor 113 was sent.
  EXPECT_EQ(liege->mobilized, (std::vector<std::pair<uint32_t, uint32_t>>{{105, 1}}));

  liege->mobilized.clear();
  OnClient();
  CMobilizeHostRequest(1300, realm::NORM).OnAnswer(1);
  EXPECT_TRUE(liege->mobilized.empty()) << "the host's commands reach the clients";
}

// The first half shows that silence becomes answer 0. The second half applies that answer by hand:
// loyalty falls by 0.1, from 0.5 to 0.4, and the king gets a claim on the first title in the
// duke's list.
TEST_F(Requests, AHostLeftUnansweredCostsTheVassalLoyaltyAndGivesTheLiegeAClaim) {
  CTitleReceiver receiver;
  CMobilizeHostRequest(realm::FRAN, realm::NORM).Send();
  Register(receiver);
  Day(receiver, 61);
  EXPECT_EQ(Answers(Posted()), std::vector<uint32_t>{0});

  CMobilizeHostRequest(realm::FRAN, realm::NORM).OnAnswer(0);
  EXPECT_FLOAT_EQ(duke->GetLoyalty(), 0.4f);
  const auto claims = Claims(Posted());
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(claims[0].first, king);
  EXPECT_EQ(claims[0].second, duke->GetTitles().Begin().GetElement()->GetId());
  EXPECT_EQ(claims[0].second, realm::NORM) << "his first title is his duchy";

  // The same refusal on a client takes another 0.1, from 0.4 to 0.3, but posts no claim. A claim
  // posted on every machine would be made more than once.
  OnClient();
  CMobilizeHostRequest(realm::FRAN, realm::NORM).OnAnswer(0);
  EXPECT_FLOAT_EQ(duke->GetLoyalty(), 0.3f) << "every machine";
  EXPECT_TRUE(Claims(Posted()).empty()) << "the host claims";
}

// The two sides are judged differently. One alliance already made rules out the sender, since he
// is asking for another, while the recipient may have one and only fails with two.
TEST_F(Requests, AnAllianceStaysValidUpToEachSidesMaximum) {
  CCharacter* ally1 = Independent(1300, 113)->GetRuler();
  CCharacter* ally2 = Independent(1301, 108)->GetRuler();
  struct Case {
    const char* what;
    std::vector<std::pair<CCharacter*, CCharacter*>> alliances;
    bool valid;
  };
  const Case cases[] = {
      {"none", {}, true},
      {"the recipient at his maximum", {{flanders, ally1}}, true},
      {"the recipient above it", {{flanders, ally1}, {flanders, ally2}}, false},
      {"the sender at his maximum", {{king, ally1}}, false},
  };
  // Both the global relation list and the four rulers' own lists are emptied, or the alliances of
  // one case would count in the next.
  for (const Case& c : cases) {
    FreeRelationList();
    CreateRelationList();
    for (CCharacter* ch : {king, flanders, ally1, ally2}) ch->relations.RemoveAll();
    for (const auto& [a, b] : c.alliances) a->MakeAlliance(*b);
    EXPECT_EQ(COfferAllianceRequest(realm::FRAN, realm::FLAN).IsStillValid(), c.valid) << c.what;
  }
}

// Proposing does not check the king's existing alliance, so the offer is still sent. The receiver
// finds it invalid at the next tick and answers 0 then, without waiting for the offer to lapse.
TEST_F(Requests, AnAllianceOfferFromARulerWithHisAllianceIsDeclinedTheNextDay) {
  CCharacter* ally = Independent(1300, 113)->GetRuler();
  king->MakeAlliance(*ally);
  CTitleReceiver receiver;
  fran->ProposeAlliance(*flan);
  Register(receiver);
  Day(receiver, 1);
  EXPECT_EQ(Answers(Posted()), std::vector<uint32_t>{0});
}

// Only FRAN's side is set to 10, yet after the alliance both sides read 10 + 25 = 35. The refusal
// before it must leave no alliance behind.
TEST_F(Requests, AnAcceptedAllianceRaisesTheRelationBothWays) {
  fran->SetRelation(realm::FLAN, 10.0f);
  COfferAllianceRequest(realm::FRAN, realm::FLAN).OnAnswer(0);
  EXPECT_FALSE(king->IsAlliedWith(*flanders));
  COfferAllianceRequest(realm::FRAN, realm::FLAN).OnAnswer(1);
  EXPECT_TRUE(king->IsAlliedWith(*flanders));
  EXPECT_FLOAT_EQ(fran->GetRelation(realm::FLAN), 35.0f);
  EXPECT_FLOAT_EQ(flan->GetRelation(realm::FRAN), 35.0f);
}

// The first tick shows that a valid offer is left pending, so the answer at the second tick can
// only come from the groom's death. The second half builds requests directly and counts the
// relations an acceptance adds.
TEST_F(Requests, AMarriageOfferFallsWhenItsCharacterDiesAndMakesATruceOnlyAcrossCountries) {
  CTitleReceiver receiver;
  CCharacter* groom = Man(fran);
  CCharacter* bride = Woman(flan);
  fran->ProposeMarriage(*flan, *groom, *bride);
  Register(receiver);
  Day(receiver, 1);
  EXPECT_TRUE(Posted().empty()) << "still pending";
  groom->deathDate = today;
  Day(receiver, 1);
  EXPECT_EQ(Answers(Posted()), std::vector<uint32_t>{0});

  struct Case {
    const char* what;
    CCountry* brideAt;
    bool truce;
  };
  for (const Case& c : {Case{"across countries", flan, true}, Case{"within one", fran, false}}) {
    SCOPED_TRACE(c.what);
    // Each case takes a new couple, because the groom above is dead and a couple married in one
    // case could not marry again in the next.
    CCharacter* a = Man(fran);
    CCharacter* b = Woman(c.brideAt);
    COfferMarriageRequest request(realm::FRAN, c.brideAt->GetCountryId(), a->GetId(), b->GetId());
    EXPECT_TRUE(request.IsStillValid());
    const uint32_t relations = GetRelationList()->Count();
    request.OnAnswer(1);
    // Between FRAN and FLAN two relations are added, the marriage and the truce; inside FRAN there
    // is only the marriage.
    EXPECT_EQ(GetRelationList()->Count(), relations + (c.truce ? 2 : 1)) << "the marriage and a truce";
    EXPECT_EQ(a->GetSpouseId(), b->GetId());
    EXPECT_EQ(b->GetCountryIndex(), realm::FRAN) << "the landless bride joins his court";
    if (c.truce) {
      EXPECT_TRUE(king->HasTruceWith(*flanders));
    }
  }
}

// The bride marries someone else while the offer is open. Validity is looked up when asked, not
// remembered from when the request was made, and a late yes must check it again.
TEST_F(Requests, AMarriageWhosePartiesCanNoLongerMarryChangesNothing) {
  CCharacter* a = Man(fran);
  CCharacter* b = Woman(flan);
  CCharacter* other = Man(flan);
  COfferMarriageRequest request(realm::FRAN, realm::FLAN, a->GetId(), b->GetId());
  other->Marry(*b);
  EXPECT_FALSE(request.IsStillValid());
  // Counted after the bride's other marriage, so that one is not mistaken for an effect of the
  // answer.
  const uint32_t relations = GetRelationList()->Count();
  request.OnAnswer(1);
  EXPECT_EQ(GetRelationList()->Count(), relations);
  EXPECT_TRUE(a->GetSpouseId().IsNull());
  EXPECT_EQ(a->GetCountryIndex(), realm::FRAN);
}

// The message type is a base plus an offset for who is looking: 0 for a country in the request, 1
// for NORM, a vassal inside FRAN's realm, 2 for an outsider. NORM's player thus sees 58, 61, 65
// and 68.
TEST_F(Requests, AnswerMessagesOfMarriagesAndFosterlingsGoToPartiesRealmsAndOthers) {
  Make(1300);
  std::vector<uint32_t> types;
  // Both message hooks write to one list, so the order of the four messages is checked whichever
  // hook each goes through.
  CharacterHooks().sendMessage3 = [&](uint32_t type, uint32_t, const char*, const char*, const char*, const char*) {
    types.push_back(type);
  };
  CharacterHooks().sendMessage2 = [&](uint32_t type, uint32_t, const char*, const char*, const char*) {
    types.push_back(type);
  };
  CCharacter* a = Man(fran);
  CCharacter* b = Woman(flan);
  const COfferMarriageRequest marriage(realm::FRAN, realm::FLAN, a->GetId(), b->GetId());
  const CSendFosterlingRequest fosterling(realm::FRAN, realm::FLAN, child->GetId());
  struct Case {
    uint32_t local;
    uint32_t offset;
  };
  // The bases are 57 and 60 for a marriage accepted and refused, and 64 and 67 for a fosterling.
  for (const Case& c : {Case{realm::FRAN, 0}, Case{realm::NORM, 1}, Case{1300, 2}}) {
    SCOPED_TRACE(c.local);
    EventHooks().localCountry = [&c] { return c.local; };
    types.clear();
    marriage.ShowAnswerMessage(1);
    marriage.ShowAnswerMessage(0);
    fosterling.ShowAnswerMessage(1);
    fosterling.ShowAnswerMessage(0);
    EXPECT_EQ(types, (std::vector<uint32_t>{57 + c.offset, 60 + c.offset, 64 + c.offset, 67 + c.offset}));
  }
}

// Age and birth date are set so that the child could marry beforehand. Without that, the last
// check would hold even if the fosterling trait had no effect.
TEST_F(Requests, AnAcceptedFosterlingMovesTheChildWhoCanNoLongerMarry) {
  Facts(child).age = 20;
  child->birthDate = CDate(0, 0, 1040);
  CCharacter* bride = Woman(flan);
  ASSERT_TRUE(child->CanMarry(*bride));
  CSendFosterlingRequest request(realm::FRAN, realm::FLAN, child->GetId());
  request.OnAnswer(0);
  EXPECT_EQ(child->GetCountryIndex(), realm::FRAN);
  request.OnAnswer(1);
  EXPECT_TRUE(child->HasTrait(TRAIT_FOSTERLING));
  EXPECT_EQ(child->GetCountryIndex(), realm::FLAN);
  EXPECT_FALSE(child->CanMarry(*bride));
}

// Short patterns stand in for the real texts, so each expected line shows which pattern was used
// and which value went into it.
TEST_F(Requests, TheKindsExplainThemselvesLineByLine) {
  LoadTexts(dir, {{"SENDFOSTERLING_HEADER", "H"},
                  {"SENDFOSTERLING_1", "FROM %s"},
                  {"SENDFOSTERLING_2", "2"},
                  {"SENDFOSTERLING_3", "CHILD %s"},
                  {"SENDFOSTERLING_4", "4"},
                  {"SENDFOSTERLING_5", "NEVER WED"},
                  {"SENDFOSTERLING_6", "BY %s"},
                  {"OFFERVASSALIZATION_HEADER", "H"},
                  {"OFFERVASSALIZATION_1", "FROM %s"},
                  {"OFFERVASSALIZATION_2", "UNDER %s"},
                  {"OFFERVASSALIZATION_3", "3"},
                  {"OFFERVASSALIZATION_4", "BY %s"},
                  {"REVOKE_CURR_INFO", "%s OF %s UNTIL %s"}});
  const CSendFosterlingRequest fosterling(realm::FRAN, realm::FLAN, child->GetId());
  // The expected date is formatted from the request's own answer date, so the test depends neither
  // on how long an answer may take nor on how dates are written.
  const std::string date = [&] {
    char text[64];
    FormatGameDate(text, sizeof text, fosterling.GetAnswerDate());
    return std::string(text);
  }();
  std::vector<std::string> lines;
  fosterling.GetExplanation(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"H", "FROM " + king->FormatDisplayName(), "2",
                                             "CHILD " + child->FormatDisplayName(), "4", "NEVER WED", "BY " + date}));
  lines.clear();
  COfferVassalizationRequest(realm::FRAN, realm::FLAN).GetExplanation(lines);
  // The header and four lines; the third must carry the king's possessive pronoun.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], std::string("UNDER ") + king->GetPossessivePronounText());
  const CRevokeTitleRequest revoke(realm::FRAN, realm::NORM, CObjectId(ObjectKind::Title, 105));
  // This has to hold before the date text made for the fosterling can be used again for the
  // revocation.
  ASSERT_EQ(revoke.GetAnswerDate(), fosterling.GetAnswerDate()) << "the same two countries";
  EXPECT_EQ(revoke.GetCurrentInfo(),
            CTitle::Get(105)->FormatHolderTitle(duke) + " OF " + duke->FormatDisplayName() + " UNTIL " + date);
}

// Each sample text is filled with the number of values listed for it. A '%' left over means that
// the text wants more values than that, and the unknown-string marker means that its key is not in
// the database.
TEST_F(Requests, TheSampleTextsTakeExactlyTheirValues) {
  LoadSampleTexts(dir);
  struct Case {
    std::string key;
    // How many values the pattern takes, from 0 to 4.
    size_t values;
  };
  std::vector<Case> cases = {
      {"OFFERVASSALIZATION_2", 1},
      {"MOBHOST_2", 1},
      {"PLEDGEALLEGIENCE_2", 0},
      {"OFFERALLIANCE_2", 0},
  };
  // The four kinds share the shape of these lines. Their second lines differ in the number of
  // values, so those are listed singly above.
  for (const char* prefix : {"PLEDGEALLEGIENCE_", "OFFERVASSALIZATION_", "MOBHOST_", "OFFERALLIANCE_"})
    for (const auto& [tail, values] : {std::pair{"HEADER", 0}, {"1", 1}, {"3", 0}, {"4", 1}})
      cases.push_back({std::string(prefix) + tail, size_t(values)});
  const std::vector<Case> fixed = {
      {"OFFERMARRIGE_HEADER", 0},  {"OFFERMARRIGE_1", 1},        {"OFFERMARRIGE_2", 0},
      {"OFFERMARRIGE_3", 1},       {"OFFERMARRIGE_4", 0},        {"OFFERMARRIGE_5", 1},
      {"OFFERMARRIGE_6", 1},       {"SENDFOSTERLING_HEADER", 0}, {"SENDFOSTERLING_1", 1},
      {"SENDFOSTERLING_2", 0},     {"SENDFOSTERLING_3", 1},      {"SENDFOSTERLING_4", 0},
      {"SENDFOSTERLING_5", 0},     {"SENDFOSTERLING_6", 1},      {"REVOKE_TITLE_HEADER", 0},
      {"REVOKE_TITLE_1", 0},       {"REVOKE_TITLE_2", 1},        {"REVOKE_TITLE_3", 0},
      {"REVOKE_TITLE_4", 1},       {"REVOKE_TITLE_5", 0},        {"REVOKE_TITLE_6", 1},
      {"PLEDGE_CURR_INFO", 2},     {"PLEDGE_VASSAL_INFO", 2},    {"PLEDGE_MARRIAGE_INFO", 4},
      {"SEND_FOSTERLING_INFO", 3}, {"MOBHOST_CURR_INFO", 2},     {"OFFERALLIANCE_CURR_INFO", 2},
      {"REVOKE_CURR_INFO", 3},
  };
  for (const Case& c : fixed) cases.push_back(c);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const char* pattern = TextDatabase().GetText(c.key.c_str());
    // The values are written out case by case, since each count needs its own argument list; the
    // last branch is for the one text with four.
    const std::string filled = c.values == 0   ? FormatPattern(pattern, {})
                               : c.values == 1 ? FormatPattern(pattern, {"a"})
                               : c.values == 2 ? FormatPattern(pattern, {"a", "b"})
                               : c.values == 3 ? FormatPattern(pattern, {"a", "b", "c"})
                                               : FormatPattern(pattern, {"a", "b", "c", "d"});
    EXPECT_EQ(filled.find('%'), std::string::npos) << filled;
    EXPECT_EQ(filled.find("UNKNOWN STRING"), std::string::npos);
  }
}

// Silence usually means no, but here it means yes as long as the vassal still holds the title. The
// default is worked out when asked: once the title has gone to somebody else it becomes 0.
TEST_F(Requests, ARevocationIsAcceptedByDefaultOnlyWhileTheVassalHoldsTheTitle) {
  CTitleReceiver receiver;
  fran->ProposeRevokeTitle(*CTitle::Get(105));
  Register(receiver);
  const CRevokeTitleRequest& pending = static_cast<const CRevokeTitleRequest&>(*receiver.Begin().GetElement());
  EXPECT_EQ(pending.GetDefaultAnswer(), 1u);
  // After 30 days the request is still open. The next step brings it to 61 days, past its answer
  // date.
  Day(receiver, 30);
  EXPECT_TRUE(Posted().empty());
  Day(receiver, 31);
  EXPECT_EQ(Answers(Posted()), std::vector<uint32_t>{1}) << "lapsed: given up";

  fran->ProposeRevokeTitle(*CTitle::Get(106));
  Register(receiver);
  ASSERT_EQ(receiver.Count(), 2u) << "the first waits for its answer to come back";
  world->SetHolder(*world->GetTitle(106), flanders);
  // The new request was added at the end, behind the lapsed one, so it is taken from the tail and
  // not from the beginning.
  const CRevokeTitleRequest& moved = static_cast<const CRevokeTitleRequest&>(*receiver.GetTailNode()->element);
  EXPECT_FALSE(moved.IsStillValid());
  EXPECT_EQ(moved.GetDefaultAnswer(), 0u) << "never taken from one who was not asked";
  Day(receiver, 1);
  // The first request answers again because its earlier answer was thrown away and never reached
  // the receiver; the second is refused for being no longer valid.
  EXPECT_EQ(Answers(Posted()), (std::vector<uint32_t>{1, 0}));
}

// The duke gives up a county or his duchy. He loses its worth in prestige and gets a claim on it,
// while FRAN takes badboy: 1.0 for the county, 0.75 for the duchy.
TEST_F(Requests, AnAgreedRevocationHandsTheTitleOverForItsWorth) {
  struct Case {
    const char* what;
    uint32_t title;
    float badboy;
  };
  for (const Case& c : {Case{"a county", 105, 1.0f}, Case{"a duchy", realm::NORM, 0.75f}}) {
    SCOPED_TRACE(c.what);
    // The world is built anew for each case, since the one before moved a title, prestige and
    // badboy. New rulers lack the loyalty given in the constructor, so it is set again, and the
    // title is looked up only afterwards.
    Depopulate();
    Populate();
    for (CCharacter* ch : {king, duke, count, flanders}) ch->SetLoyalty(0.5f);
    CTitle* t = CTitle::Get(c.title);
    const float before = Prestige(duke);
    CRevokeTitleRequest(realm::FRAN, realm::NORM, CObjectId(ObjectKind::Title, c.title)).OnAnswer(1);
    EXPECT_EQ(t->GetCurrentHolder(), king);
    // A duchy's worth depends on how many titles its holder has, so reading it before the handover
    // could give a different figure.
    const float worth = t->GetPrestigeValue();  // in the liege's hands, where it now is
    EXPECT_FLOAT_EQ(fran->badboy, c.badboy);
    EXPECT_FLOAT_EQ(Prestige(duke), before - worth);
    // The two changes add up to 0.5 - 0.25 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(duke->GetLoyalty(), 0.5f - 0.25f + 0.5f) << "a vassal ruler of the liege, then agreeing";
    EXPECT_EQ(Claims(Posted()), (std::vector<std::pair<const CCharacter*, uint32_t>>{{duke, c.title}}));
  }
}

// Both counts start as vassals under the same title, NORM, so only where their counties lie can
// separate them when it is revoked.
TEST_F(Requests, ARevokedDuchysCountsInsideItFollowTheLiegeTheOthersStay) {
  // The duke keeps a second duchy; under NORM are the count of Evreux (107, in NORM) and a count of
  // Dijon (108, in BOUR).
  CTitle::Get(1240)->SetHolder(duke);
  CCountry* dijon = Realm(108, GetCountyTier(), {108}, duke);
  CCharacter* outsider = dijon->GetRuler();
  // Dijon hangs on NORM even though it lies outside it. Without this the count could stay with the
  // duke for another reason.
  ASSERT_EQ(CTitle::Get(108)->GetHolderLiegeTitle(), CTitle::Get(realm::NORM));
  duke->RebuildVassalList();
  // Both counts must be in the duke's list, or the revocation could pass one of them by.
  ASSERT_EQ(duke->GetVassals().Count(), 2u);
  CRevokeTitleRequest(realm::FRAN, realm::NORM, CObjectId(ObjectKind::Title, realm::NORM)).OnAnswer(1);
  EXPECT_EQ(count->GetLiege(), king);
  EXPECT_EQ(outsider->GetLiege(), duke);
}

// County 107 is all that C107 has. Once it goes to the duke the country has no land left, and its
// place in Countries must be empty.
TEST_F(Requests, RevokingTheLastDemesneCountyAbsorbsTheVassalCountry) {
  CRevokeTitleRequest(realm::NORM, realm::C107, CObjectId(ObjectKind::Title, 107)).OnAnswer(1);
  EXPECT_EQ(CTitle::Get(107)->GetCurrentHolder(), duke);
  EXPECT_EQ(Countries[realm::C107], nullptr);
  // The country is gone, so its pointer is also taken out of the fixture's list, where it would
  // otherwise be left pointing at nothing.
  made.erase(std::remove(made.begin(), made.end(), c107), made.end());
}

// County 107 is worth 10 + 7 = 17, so taking it from a ruler with government 2 costs the liege 5 x
// 17 = 85 piety and leaves 15 of his 100.
TEST_F(Requests, RevokingFromAChurchRulerCostsFiveTimesTheWorthInPiety) {
  c107->SetFormOfGovernment(2);
  duke->score = CScoreTriple(0, 0, 100);
  CRevokeTitleRequest(realm::NORM, realm::C107, CObjectId(ObjectKind::Title, 107)).OnAnswer(1);
  EXPECT_FLOAT_EQ(duke->GetScore().GetPiety(), 100 - 5 * 17.0f);
  made.erase(std::remove(made.begin(), made.end(), c107), made.end());  // absorbed
}

// War needs three things at once: a low draw, the refusing vassal loyal enough, and the other
// vassals loyal enough as well. The first two cases differ only in the draw, and the last two each
// spoil one loyalty while keeping the draw low.
TEST_F(Requests, ARefusalCostsTheLiegeAndMayBringWarFromAComputerLiege) {
  // A computer-played liege over two vassal countries; the second's ruler has loyalty of its own.
  auto* liege = Make<CAICountry>(1300);
  CCharacter* lord = Character(1300, 0, 1, liege);
  CTitle::Get(1300)->SetHolder(lord);
  CCharacter* vassal = Independent(1301, 113)->GetRuler();
  CCharacter* other = Independent(1302, 108)->GetRuler();
  struct Case {
    const char* what;
    float loyalty;       // of the refusing vassal, before the refusal costs him 0.25
    float otherLoyalty;  // likewise
    bool lowDraw;        // a draw below 100 - 33 x 0.75
    bool war;
  };
  // The refusal takes 0.25 from both vassals before they are judged. Loyalty 1.0 becomes 0.75,
  // which still allows war, while 0.95 becomes 0.7 and 0.9 becomes 0.65, and each of those
  // prevents it.
  const Case cases[] = {
      {"loyal vassals, a low draw", 1.0f, 1.0f, true, true},
      {"loyal vassals, a high draw", 1.0f, 1.0f, false, false},
      {"another vassal left at 0.7", 1.0f, 0.95f, true, false},
      {"the refusing vassal left at 0.65", 0.9f, 1.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lieges and loyalties are set again each time, because the case before has lowered the
    // loyalties and may have set up a war.
    vassal->SetLiege(lord);
    other->SetLiege(lord);
    vassal->SetLoyalty(c.loyalty);
    other->SetLoyalty(c.otherLoyalty);
    // A seed whose first draw falls on the wanted side of 75.25.
    uint32_t seed = 1;
    // The search uses a generator of its own, so the game's generator is seeded only once, with
    // the seed found, and its first draw is the one tested here.
    for (;; ++seed) {
      CRandom probe;
      probe.Seed(seed);
      if ((probe.Next() % 100 < 75) == c.lowDraw) break;
    }
    GameRandom().Seed(seed);
    // A second generator moved on by one draw gives the state to expect. It is compared in the
    // cases without war too, so the draw is made even when a loyalty already rules war out.
    CRandom expected;
    expected.Seed(seed);
    expected.Next();
    warsSetUp = 0;
    const float before = Prestige(lord);
    CRevokeTitleRequest(1300, 1301, CObjectId(ObjectKind::Title, 113)).OnAnswer(0);
    EXPECT_EQ(warsSetUp, c.war ? 1 : 0);
    EXPECT_EQ(GameRandom().State(), expected.State()) << "one draw";
    // County 113 is worth 10 + 3 = 13, and the refusal costs the liege that much prestige.
    EXPECT_FLOAT_EQ(Prestige(lord), before - 13.0f);
    EXPECT_FLOAT_EQ(vassal->GetLoyalty(), c.loyalty - 0.25f);
    EXPECT_EQ(CTitle::Get(113)->GetCurrentHolder(), vassal);
    // After a refusal the claim goes to the liege, the opposite of an agreed revocation, where the
    // vassal who gave up the title gets it.
    EXPECT_EQ(Claims(Posted()), (std::vector<std::pair<const CCharacter*, uint32_t>>{{lord, 113}}));
  }

  // A liege played by a person never goes to war for it, and draws nothing.
  GameRandom().Seed(7);
  CRevokeTitleRequest(realm::FRAN, realm::NORM, CObjectId(ObjectKind::Title, 105)).OnAnswer(0);
  // The state still equals the seed, which shows that not even one number was drawn.
  EXPECT_EQ(GameRandom().State(), 7u);
}

}  // namespace

}  // namespace realm_requests_test
}  // namespace
