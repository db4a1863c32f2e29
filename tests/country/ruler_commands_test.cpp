/*
 * Builds raw tag-change, new-ruler and random-cousin events byte by byte, hands them to countries
 * of the mini world through Handle, and checks the tables, characters and queued events
 * afterwards. Handle is expected to return 3 in every case, also when nothing was done, so the
 * state afterwards is what tells success from refusal. Follow-up events stay in the scheduler,
 * where tests read them with ForEach; a test that counts them clears the queue first. The fixture
 * reports the game as started, because a tag change before that puts up a message box.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "core/registry.h"
#include "country/army_handlers.h"
#include "events/annexation_event.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "events/title_receiver.h"
#include "military/diplomatic_request.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace {
namespace ruler_commands_test {

namespace {

// The mini world makes no country with this id, so its slot in Countries is free to move into.
constexpr uint32_t GERM = 1280;

// A pending request that notes the ids it is told to replace.
class NotedRequest : public CDiplomaticRequest {
public:
  // The list is borrowed, not owned: it belongs to the test and must still exist whenever
  // ReplaceCountry can be called.
  explicit NotedRequest(std::vector<std::pair<uint32_t, uint32_t>>* replaced) : replaced_(replaced) {}
  CCountry* GetSender() const override { return nullptr; }
  CCountry* GetRecipient() const override { return nullptr; }
  CObjectId GetId() const override { return NullObjectId; }
  bool IsValid() const override { return false; }
  void OnAnswer(uint32_t) override {}
  void ReplaceCountry(uint32_t oldId, uint32_t newId) override { replaced_->push_back({oldId, newId}); }
  CDate GetAnswerDate() const override { return CDate(); }

private:
  std::vector<std::pair<uint32_t, uint32_t>>* replaced_;
};

// The new id takes bytes 20 to 23, so the event needs at least 24 bytes to carry it. A smaller
// size leaves the id unwritten, which is how the test of refused ids makes a truncated event.
std::unique_ptr<RawEvent> ChangeTag(uint32_t id, uint16_t size = 28) {
  auto event = std::make_unique<RawEvent>(_CQZEVT_CHANGE_TAG_, size);
  if (size >= 24) event->PutU32(20, id);
  return event;
}

// The character's handle starts at byte 20 and needs a size of 28; the seed takes bytes 36 to 39
// and needs 40. A size of 36 therefore gives a handle without a seed, and 24 gives neither.
std::unique_ptr<RawEvent> CharacterEvent(uint32_t type, const CObjectId& character, uint32_t seed = 0,
                                         uint16_t size = 40) {
  auto event = std::make_unique<RawEvent>(type, size);
  if (size >= 28) event->PutId(20, character);
  if (size >= 40) event->PutU32(36, seed);
  return event;
}

class RulerCommands : public ArmyHandlerWorld {
protected:
  RulerCommands() {
    EventHooks().gameStarted = [] { return true; };
  }

  // Makes this machine look like a client in a running session. Call it only after the checks that
  // expect the host's behaviour, as the hooks stay set.
  static void Client() {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
  }
};

}  // namespace

TEST_F(RulerCommands, TagChangeMovesTheCountryAndEverythingThatNamesIt) {
  PlayerType[realm::FRAN] = Player::LocalHuman;
  std::vector<std::pair<uint32_t, uint32_t>> replaced, held, report;
  int controlChanged = 0, rulerForgotten = 0;
  CCountryHandlerHooks& hooks = CountryHandlerHooks();
  FillTitleReceiverSlots();
  GameHooks().createTitleReceiver();
  // Requests wait in two places, the title receiver and a country's own list, so one noting
  // request goes into each with a list of its own.
  GetTitleReceiver()->AddTail(new NotedRequest(&held));
  hooks.replaceReportCountry = [&](uint32_t a, uint32_t b) { report.push_back({a, b}); };
  hooks.controlChanged = [&](CCountry&) { ++controlChanged; };
  hooks.forgetCachedRuler = [&] { ++rulerForgotten; };
  flan->AddPendingRequest(std::make_unique<NotedRequest>(&replaced));
  norm->SetRelation(realm::FRAN, 40.0f);
  flan->SetRelation(realm::FRAN, -70.0f);
  // Only FLAN's side of the war is set here; further down the renamed country is expected to list
  // FLAN as well.
  flan->atWarWith[realm::FRAN] = 1;
  CUnit* army = Army(fran, 101, {100});
  // Leaves just the two events queued next, since their targets are later compared as a complete,
  // ordered list.
  GetScheduler().Clear();
  // The old id can sit in a waiting event in two ways: as the target in the header, as here, or
  // inside the payload, as in the relation event below, whose target is NORM.
  QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_DAY_, fran->GetId()));
  auto relation = std::make_unique<RawEvent>(_CQZEVT_EXEC_RELATION_, 32, norm->GetId());
  relation->PutU32(28, realm::FRAN);
  QueueEvent(std::move(relation));

  CCountry* country = fran;
  EXPECT_EQ(Handle(country, ChangeTag(GERM)), 3);
  EXPECT_EQ(Countries[realm::FRAN], nullptr);
  // The same object moves to the new slot, so pointers to the country stay good and only ids have
  // to be rewritten.
  EXPECT_EQ(Countries[GERM], country);
  EXPECT_EQ(country->GetCountryId(), GERM);
  EXPECT_STREQ(country->tag, "GERM");
  EXPECT_EQ(PlayerType[GERM], Player::LocalHuman);
  // The player's seat moves rather than being copied: the old slot falls back to the computer.
  EXPECT_EQ(PlayerType[realm::FRAN], Player::Computer);
  EXPECT_EQ(king->GetCountryIndex(), GERM);
  EXPECT_EQ(courtier->GetCountryIndex(), GERM);
  EXPECT_EQ(army->GetOwner(), country);
  EXPECT_EQ(country->GetTier(), GetKingdomTier());

  // Relations and wars follow the new id, one direction each.
  EXPECT_FLOAT_EQ(norm->GetRelation(GERM), 40.0f);
  EXPECT_FLOAT_EQ(norm->GetRelation(realm::FRAN), 0.0f);
  EXPECT_FLOAT_EQ(flan->GetRelation(GERM), -70.0f);
  EXPECT_TRUE(flan->atWarWith[GERM]);
  EXPECT_TRUE(country->atWarWith[realm::FLAN]);

  // Requests, the report and the interface hear of it.
  EXPECT_EQ(replaced, (std::vector<std::pair<uint32_t, uint32_t>>{{realm::FRAN, GERM}}));
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(held.front(), std::make_pair(realm::FRAN, GERM));
  EXPECT_EQ(report, (std::vector<std::pair<uint32_t, uint32_t>>{{realm::FRAN, GERM}}));
  EXPECT_EQ(controlChanged, 1);
  EXPECT_EQ(rulerForgotten, 1);

  // Events still waiting reach the country under its new id.
  std::vector<CObjectId> targets;
  uint32_t named = 0;
  GetScheduler().ForEach([&](CQZEvent& e) {
    targets.push_back(e.GetHeader().target);
    if (e.GetType() == _CQZEVT_EXEC_RELATION_) std::memcpy(&named, e.GetPayload() + 28, 4);
  });
  // The day event has its target rewritten. The relation event keeps NORM as its target, because
  // only its payload named the old id.
  EXPECT_EQ(targets, (std::vector<CObjectId>{CObjectId(ObjectKind::Country, GERM), norm->GetId()}));
  EXPECT_EQ(named, GERM);
  GetScheduler().Drain();
  EXPECT_FLOAT_EQ(norm->GetRelation(GERM), 40.0f) << "the relation event ran for the new id";
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  // The receiver is deleted through a hook, so this has to come before the hooks are reset.
  GameHooks().deleteTitleReceiver();
  GameHooks() = CGameHooks();
}

TEST_F(RulerCommands, SomeIdsBringTheirFormOfGovernment) {
  const std::pair<uint32_t, uint32_t> cases[] = {{1323, 2}, {1349, 3}, {1365, 3}, {1400, 3}, {GERM, 0}};
  CCountry* country = flan;
  for (const auto& [id, government] : cases) {
    SCOPED_TRACE(id);
    // One country walks through all the ids in turn. Without this reset the 3 brought by id 1400
    // could still be there at GERM, which is expected to end with 0.
    country->government = 0;
    EXPECT_EQ(Handle(country, ChangeTag(id)), 3);
    EXPECT_EQ(Countries[id], country);
    EXPECT_EQ(country->GetFormOfGovernment(), government);
  }
}

TEST_F(RulerCommands, TagChangeIntoATakenOrBadIdIsRefused) {
  struct Case {
    const char* name;
    std::unique_ptr<RawEvent> event;
  };
  std::vector<Case> cases;
  cases.push_back({"another live country's id", ChangeTag(realm::NORM)});
  cases.push_back({"its own id", ChangeTag(realm::FRAN)});
  cases.push_back({"id 0", ChangeTag(0)});
  // One above REBE's 1422.
  cases.push_back({"beyond the table", ChangeTag(1423)});
  cases.push_back({"short", ChangeTag(GERM, 23)});
  // Nothing may change in any case, so the same FRAN serves for all of them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Handle(fran, *c.event), 3);
    EXPECT_EQ(Countries[realm::FRAN], fran);
    EXPECT_EQ(Countries[realm::NORM], norm);
    EXPECT_EQ(fran->GetCountryId(), realm::FRAN);
    EXPECT_EQ(king->GetCountryIndex(), realm::FRAN);
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(RulerCommands, TagChangeBeforeTheGameStartsIsReportedAndCarriedOut) {
  EventHooks().gameStarted = nullptr;
  CCountry* country = flan;
  // The missing hook costs a message but does not stop the change, unlike the bad ids above, which
  // are refused without a message.
  EXPECT_EQ(Handle(country, ChangeTag(GERM)), 3);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_EQ(Countries[GERM], country);
}

TEST_F(RulerCommands, ARulerOfTwoRealmsBringsHisOtherRealmAlong) {
  GetScheduler().Clear();
  EXPECT_EQ(Handle(fran, CharacterEvent(_CQZEVT_NEW_RULER_, flanders->GetId())), 3);
  EXPECT_EQ(fran->GetRuler(), flanders);
  EXPECT_EQ(flanders->GetCountryIndex(), realm::FRAN);
  std::vector<CAnnexationPayload> annexations;
  // The new ruler event may queue other things too, so only annexations are collected. FLAN, which
  // the new ruler already held, must be dissolved into FRAN.
  GetScheduler().ForEach([&](CQZEvent& e) {
    if (e.GetType() != _CQZEVT_EXEC_SET_ANNEXATION_) return;
    CAnnexationPayload data;
    std::memcpy(&data, e.GetPayload(), sizeof data);
    EXPECT_TRUE(e.sendFlag && e.executeFlag) << "broadcast";
    annexations.push_back(data);
  });
  ASSERT_EQ(annexations.size(), 1u);
  EXPECT_EQ(annexations[0].header.target, fran->GetId());
  EXPECT_EQ(annexations[0].absorbing, realm::FRAN);
  EXPECT_EQ(annexations[0].dissolved, realm::FLAN);
  EXPECT_EQ(annexations[0].backdate, 0);
  EXPECT_TRUE(annexations[0].header.dueDate.date.IsZero());

  // A client leaves the annexation to the host; a courtier brings nothing.
  GetScheduler().Clear();
  Client();
  EXPECT_EQ(Handle(norm, CharacterEvent(_CQZEVT_NEW_RULER_, courtier->GetId())), 3);
  EXPECT_EQ(norm->GetRuler(), courtier);
  EXPECT_EQ(GetScheduler().TotalCount(), 0u);
}

TEST_F(RulerCommands, ANewRulerHoldsHisVassalsToHisOpinionOfThem) {
  // Without traits every opinion is 0.5.
  duke->loyalty = 0.9f;
  count->loyalty = 0.3f;
  // Populate does not build vassal lists, so the count is put into NORM's list by hand before the
  // ruler changes.
  norm->RebuildVassals();
  courtier->loyalty = 1.0f;
  EXPECT_EQ(Handle(norm, CharacterEvent(_CQZEVT_NEW_RULER_, courtier->GetId())), 3);
  EXPECT_FLOAT_EQ(courtier->GetLoyalty(), 0.5f) << "the old duke's loyalty or his opinion of the king";
  // The opinion acts as a ceiling: 0.3 is already below 0.5 and stays, whereas the courtier's 1.0
  // above comes down to 0.5.
  EXPECT_FLOAT_EQ(count->GetLoyalty(), 0.3f);
  fran->RebuildVassals();
  int popes = 0;
  // FRAN poses as the papal country only from here on, so the counter sees just the second change
  // of ruler.
  CountryHandlerHooks().papalCountry = [&] { return fran; };
  CountryHandlerHooks().chooseNewPope = [&] { ++popes; };
  EXPECT_EQ(Handle(fran, CharacterEvent(_CQZEVT_NEW_RULER_, child->GetId())), 3);
  EXPECT_EQ(popes, 1);
  EXPECT_FLOAT_EQ(courtier->GetLoyalty(), 0.5f);
}

TEST_F(RulerCommands, NewRulerWithoutDataChangesNothing) {
  const CObjectId nobody(ObjectKind::Character, 9999);
  struct Case {
    const char* name;
    CCountry* country;
    std::unique_ptr<RawEvent> event;
  };
  std::vector<Case> cases;
  cases.push_back({"a handle of nobody", fran, CharacterEvent(_CQZEVT_NEW_RULER_, nobody, 0, 36)});
  // At 24 bytes the handle does not fit and is never written, although a real courtier is passed
  // in.
  cases.push_back({"short", fran, CharacterEvent(_CQZEVT_NEW_RULER_, courtier->GetId(), 0, 24)});
  cases.push_back({"a country without ruler", none, CharacterEvent(_CQZEVT_NEW_RULER_, courtier->GetId(), 0, 36)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Handle(c.country, *c.event), 3);
    EXPECT_EQ(fran->GetRuler(), king);
    EXPECT_EQ(none->GetRuler(), nullptr);
    EXPECT_EQ(courtier->GetCountryIndex(), realm::FRAN);
  }
}

TEST_F(RulerCommands, RandomCousinIsMadeUnderTheHandleOfTheEvent) {
  const CObjectId id(ObjectKind::Character, 9000);
  // Populate has already made characters, so the checks compare with this count rather than with a
  // fixed number.
  const uint32_t before = AllCharacters()->characters.Count();
  EXPECT_EQ(Handle(fran, CharacterEvent(_CQZEVT_CREATE_RANDOM_COUSIN_, id, 4711)), 3);
  CCharacter* cousin = CCharacter::FromObjectId(id);
  ASSERT_NE(cousin, nullptr);
  EXPECT_EQ(AllCharacters()->characters.Count(), before + 1);
  EXPECT_TRUE(AllCharacters()->characters.Contains(cousin));

  // Once only under a handle; nothing without a ruler, a handle or the whole record.
  const CObjectId other(ObjectKind::Character, 9001);
  // A different seed does not help: the handle is already taken by the first cousin.
  EXPECT_EQ(Handle(fran, CharacterEvent(_CQZEVT_CREATE_RANDOM_COUSIN_, id, 1)), 3);
  EXPECT_EQ(Handle(none, CharacterEvent(_CQZEVT_CREATE_RANDOM_COUSIN_, other, 1)), 3);
  EXPECT_EQ(Handle(fran, CharacterEvent(_CQZEVT_CREATE_RANDOM_COUSIN_, NullObjectId, 1)), 3);
  // 36 bytes hold the handle but end just where the seed would begin.
  EXPECT_EQ(Handle(fran, CharacterEvent(_CQZEVT_CREATE_RANDOM_COUSIN_, other, 1, 36)), 3);
  // One count covers all four refused events, since each of them would have raised it.
  EXPECT_EQ(AllCharacters()->characters.Count(), before + 1);
  EXPECT_EQ(CCharacter::FromObjectId(other), nullptr);
}

}  // namespace ruler_commands_test
}  // namespace
