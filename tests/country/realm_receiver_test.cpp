// The realm receiver on the host: which commands it passes on, to whom, and what it drops; and a
// client's construction order on its way through the host.

#include "events/realm_receiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "core/culture.h"
#include "core/logs.h"
#include "country/army_handlers.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/event_router.h"
#include "events/net_message.h"
#include "events/scheduler.h"
#include "events/sender_gate.h"
#include "map/improvement.h"
#include "support/damage.h"
#include "support/fake_network.h"
#include "support/payload_copy.h"
#include "support/raw_event.h"
#include "support/script_files.h"

namespace {
namespace realm_receiver_test {

namespace {

using namespace payload_copy;

// Ids that commands use for the two improvements whose script the fixture writes below as church
// and large_church; the tests rely on the loaded entries answering to these numbers.
constexpr int32_t Church = 26, LargeChurch = 27;

// Builds a command from two 32-bit words behind the 20-byte header, at offsets 20 and 24. A size
// of 24 leaves no room for the second word, so that argument is then ignored; a size of 48 keeps
// both words and leaves the rest as RawEvent made it. What the words mean depends on the type: 451
// has the province first, while 438 and 440 have it second.
std::unique_ptr<RawEvent> Words(uint32_t type, uint32_t first, uint32_t second, uint16_t size = 28) {
  auto event = std::make_unique<RawEvent>(type, size, RealmReceiverId);
  event->PutU32(20, first);
  if (size >= 28) event->PutU32(24, second);
  return event;
}

// Same layout as Words, but the second word is a float, so that NaN and infinity can be put on the
// wire unchanged.
std::unique_ptr<RawEvent> Shift(uint32_t type, uint32_t province, float shift) {
  auto event = std::make_unique<RawEvent>(type, 28, RealmReceiverId);
  event->PutU32(20, province);
  event->PutF32(24, shift);
  return event;
}

// Lays out a division request of 108 bytes: division id at 20, province 101 at 28, leader id at
// 32, the value 3 at 40, the militia strength at 96 and the owner in the last word, at 104. The
// owner has to travel in the payload because the header's target is the realm receiver.
std::unique_ptr<RawEvent> DivisionRequest(uint32_t owner, const CObjectId& division, const CObjectId& leader) {
  auto event = std::make_unique<RawEvent>(_CQZEVT_CREATE_DIVISION_, 108, RealmReceiverId);
  event->PutId(20, division);
  event->PutU32(28, 101);
  event->PutId(32, leader);
  event->PutU32(40, 3);
  event->PutF32(72 + 6 * 4, 150.0f);  // militia
  event->PutU32(104, owner);
  return event;
}

// The size grows with the list: two provinces give 50 + 8 + 2 = 60 bytes, with the ids at 44 and
// 48. The count at 40 is 16 bits wide and can be overwritten later to disagree with the list.
// Nothing is written at 28, where the command passed on carries the ruler's id.
std::unique_ptr<RawEvent> NewCountry(uint32_t id, uint32_t creator, uint8_t flag, std::vector<uint32_t> provinces) {
  auto event = std::make_unique<RawEvent>(_CQZEVT_CREATE_COUNTRY_, uint16_t(50 + 4 * provinces.size() + 2),
                                          RealmReceiverId);
  event->PutU32(20, id);
  event->PutU32(24, creator);
  event->GetPayload()[36] = flag;
  event->PutU16(40, uint16_t(provinces.size()));
  for (size_t i = 0; i < provinces.size(); ++i) event->PutU32(44 + 4 * i, provinces[i]);
  return event;
}

// Fixture that feeds raw commands to the realm receiver and records its two outputs: messages for
// the peers in out, and events for the character receiver in atCharacterReceiver. It starts as the
// host of an active session.
class RealmReceiver : public ArmyHandlerWorld {
protected:
  RealmReceiver() {
    CloseLogs();
    EnsureKeywordDictionary();
    // A large church costs 101 gold and needs a church in the province first, so tests that expect
    // it to start must supply both. The scripts have to be on disk before LoadProvinceImprovements
    // runs.
    dir.Write("db/provinceimprovements.txt",
              "church = { cost = { gold = 60 } construction_time = 2 }\n"
              "large_church = { cost = { gold = 101 } construction_time = 5 required_province_improvements = { "
              "church = yes } }\n");
    dir.Write("gfx/provinceimprovements.txt", "");
    LoadProvinceImprovements();
    FillImprovementSlots();
    // The slots are filled before the receiver is created, because the creation call itself goes
    // through GameHooks.
    FillRealmReceiverSlots();
    GameHooks().createRealmReceiver();
    EventHooks().isGameRunning = [] { return true; };
    InSession(true);
    // What the host passes on goes out to the peers: the recorder of every re-issued command.
    EventHooks().sendToAll = [this](CNetMessage& message) { out.push_back(Copy(message)); };
    // Takes the place of the character receiver and only keeps a copy of the event, so no ruler is
    // made here; the tests read the requested character from the recorded bytes.
    EventHooks().characterReceiver = [this](CQZEvent& event) {
      atCharacterReceiver.push_back(Copy(event));
      return 0;
    };
  }
  ~RealmReceiver() override {
    // The receiver is deleted through its hook, so this must come before the next line, which
    // replaces all the game hooks with empty ones.
    GameHooks().deleteRealmReceiver();
    GameHooks() = CGameHooks();
    UnloadProvinceImprovements();
    CloseLogs();
  }

  // Replaces the three session hooks together. The constructor calls it with true; a test that
  // wants a client calls it again with false.
  static void InSession(bool host) {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
    EventHooks().sessionIsHost = [host] { return host; };
  }
  // What the receiver passed on for the request.
  std::vector<Bytes> Judge(const std::unique_ptr<RawEvent>& request) {
    // Calls the receiver directly, without the sender gate, and then flushes the network queue so
    // that messages reach out through sendToAll. The event queue is not drained, so a test can
    // still ask afterwards whether anything was left in it. Only out is cleared here;
    // atCharacterReceiver keeps growing until a test clears it.
    out.clear();
    EXPECT_EQ(EventHooks().realmReceiver(*request), 0);
    GetScheduler().FlushNetworkOut();
    return out;
  }
  float Gold() const { return king->GetScore().GetGold(); }

  CEventRouter router;
  std::vector<Bytes> out;
  std::vector<Bytes> atCharacterReceiver;
};

}  // namespace

// Each accepted command goes, as it came, to the country that carries it out; each id out of its range
// drops it before anything is looked up.
TEST_F(RealmReceiver, EachCommandGoesToItsCountryAndIdsOutOfRangeDropIt) {
  // The money and the church are there for the "start building" case, which is dropped if the
  // owner cannot pay the 101 gold.
  king->AddScore(CScoreTriple(1000.0f, 0.0f, 0.0f));
  GetProvince(101)->CompleteConstruction(Church);
  struct Case {
    const char* what;
    std::unique_ptr<RawEvent> request;
    uint32_t to;  // 0: dropped
  };
  // NaN compares false with every number, so a check that only asks whether a value is too small
  // or too large would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The rows sit on both sides of the limits: law 14 passes and 15 does not, and likewise
  // improvement 43 and 44, advance 149 and 150, religion 4 and 5, culture 49 and 50, effect 14 and
  // 15. All rows share one world and run in order, so the cancel at 101 follows the large church
  // started there.
  Case cases[] = {
      {"budget", Words(229, realm::FLAN, 0, 48), realm::FLAN},
      {"budget, a country out of range", Words(229, 1423, 0, 48), 0},
      {"law", Words(467, 14, realm::NORM), realm::NORM},
      {"law out of range", Words(467, 15, realm::NORM), 0},
      {"law for nobody", Words(467, 3, 1350), 0},
      {"focus", Words(469, 77, realm::FLAN), realm::FLAN},
      {"focus for nobody", Words(469, 77, 0), 0},
      {"siege", Words(425, 121, realm::FRAN), realm::FRAN},
      {"siege out of the map", Words(425, 1004, realm::FRAN), 0},
      {"start building", Words(451, 101, LargeChurch), realm::FRAN},
      {"start building, improvement out of range", Words(451, 101, 44), 0},
      {"cancel building", Words(452, 101, 0, 24), realm::FRAN},
      {"cancel building, province 0", Words(452, 0, 0, 24), 0},
      {"complete", Words(453, 105, Church), realm::NORM},
      {"destroy", Words(454, 105, 43), realm::NORM},
      {"destroy out of range", Words(454, 105, 44), 0},
      {"advance", Words(455, 121, 149), realm::FLAN},
      {"advance out of range", Words(455, 121, 150), 0},
      {"advance lost", Words(456, 121, 0), realm::FLAN},
      {"nobles", Shift(457, 107, 0.5f), realm::C107},
      {"clergy", Shift(458, 107, -0.5f), realm::C107},
      {"a shift that is no number", Shift(457, 107, nan), 0},
      {"an infinite shift", Shift(458, 107, std::numeric_limits<float>::infinity()), 0},
      {"religion", Words(438, 4, 105), realm::NORM},
      {"religion out of range", Words(438, 5, 105), 0},
      {"culture", Words(440, 49, 105), realm::NORM},
      {"culture out of range", Words(440, 50, 105), 0},
      {"province without owner", Words(440, 3, 114), 0},
      {"effect", Words(486, 105, 14), realm::NORM},
      {"effect out of range", Words(486, 105, 15), 0},
      {"effect lost", Words(487, 105, 0), realm::NORM},
      {"a province past the map", Words(487, 1004, 0), 0},
      {"short of its second word", Words(487, 105, 0, 24), 0},
      {"another type", Words(_CQZEVT_MOBILIZE_HOST_, realm::FRAN, 3), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Bytes> passed = Judge(c.request);
    if (!c.to) {
      EXPECT_TRUE(passed.empty());
      continue;
    }
    // ASSERT ends the test here, so passed[0] is not read from an empty list.
    ASSERT_EQ(passed.size(), 1u);
    const Bytes& b = passed[0];
    EXPECT_EQ(U32(b, 0), c.request->GetType());
    EXPECT_EQ(HandleAt(b, 12), CObjectId(ObjectKind::Country, c.to));
    ASSERT_EQ(b.size(), size_t(c.request->GetSize()));
    // The payload from offset 20 on must be unchanged. The header is not compared as a whole,
    // because the target at 12 now names the country instead of the receiver. The size check above
    // keeps this range inside the request.
    EXPECT_EQ(Bytes(b.begin() + 20, b.end()), Bytes(c.request->GetPayload() + 20, c.request->GetPayload() + b.size()));
  }
}

TEST_F(RealmReceiver, AClientPassesNothingOn) {
  InSession(false);
  king->AddScore(CScoreTriple(1000.0f, 0.0f, 0.0f));
  for (uint32_t type : {229u, 467u, 469u, 425u, 451u, 452u, 453u, 454u, 455u, 456u, 457u, 458u, 438u, 440u, 486u,
                        487u}) {
    SCOPED_TRACE(type);
    // Types 438 and 440 carry the religion or culture in the first word, where 101 would be beyond
    // the limits of 4 and 49, so they get 1.
    EXPECT_TRUE(Judge(Words(type, type == 438 || type == 440 ? 1 : 101, realm::FRAN)).empty());
  }
  EXPECT_TRUE(Judge(DivisionRequest(realm::FRAN, CObjectId(ObjectKind::RunTimeBase, 5000), king->GetId())).empty());
  EXPECT_TRUE(Judge(NewCountry(1200, realm::FRAN, 1, {114})).empty());
  EXPECT_TRUE(atCharacterReceiver.empty());
  // An event left in the queue would not show up in out, so the queue is checked as well.
  EXPECT_TRUE(GetScheduler().IsIdle());
}

TEST_F(RealmReceiver, AnEffectIsAddedByTheOccupierAndRemovedByTheOwner) {
  // Province 105 belongs to NORM. Giving it another controller separates the two roles; with owner
  // and controller the same, both commands would go to NORM and the test could not tell them
  // apart.
  GetProvince(105)->LinkController(flan);
  const auto added = Judge(Words(486, 105, 3));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(HandleAt(added[0], 12), flan->GetId());
  const auto removed = Judge(Words(487, 105, 3));
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(HandleAt(removed[0], 12), norm->GetId());
}

TEST_F(RealmReceiver, AConstructionTheOwnerCannotAffordIsDroppedAndNothingPaid) {
  // With the church in place, the missing money is what stops the first order.
  GetProvince(101)->CompleteConstruction(Church);
  const float before = Gold();
  EXPECT_TRUE(Judge(Words(451, 101, LargeChurch)).empty());
  EXPECT_FALSE(GetProvince(101)->IsConstructing());
  EXPECT_EQ(Gold(), before);

  king->AddScore(CScoreTriple(200.0f, 0.0f, 0.0f));
  EXPECT_EQ(Judge(Words(451, 101, LargeChurch)).size(), 1u);
  EXPECT_EQ(GetProvince(101)->GetUnderConstruction(), LargeChurch);
  // The price is taken once: 200 added and 101 paid leaves 99 more than before.
  EXPECT_FLOAT_EQ(Gold(), before + 200.0f - 101.0f);
}

// A division asked for a country is raised by that country under the id the requester chose; a leader
// who names nobody gives way to the anonymous soldier.
TEST_F(RealmReceiver, ADivisionIsRaisedByItsOwnerUnderTheRequestedId) {
  const CObjectId id(ObjectKind::RunTimeBase, 5000);
  EXPECT_TRUE(Judge(DivisionRequest(0, id, king->GetId())).empty()) << "no country has id 0";
  EXPECT_TRUE(Judge(DivisionRequest(1423, id, king->GetId())).empty());

  // The game makes the anonymous soldier when it starts.
  auto soldier = std::make_unique<CCharacter>();
  // Registered before the loop because the second leader, character 99999, does not exist and the
  // command must then name this id instead.
  soldier->Register(AnonymousSoldierId);
  for (const CObjectId& leader : {king->GetId(), CObjectId(ObjectKind::Character, 99999)}) {
    const auto passed = Judge(DivisionRequest(realm::FRAN, id, leader));
    ASSERT_EQ(passed.size(), 1u);
    const Bytes& b = passed[0];
    EXPECT_EQ(U32(b, 0), uint32_t(_CQZEVT_CREATE_DIVISION_));
    EXPECT_EQ(HandleAt(b, 12), fran->GetId());
    EXPECT_EQ(HandleAt(b, 20), id);
    EXPECT_EQ(U32(b, 28), 101u);
    EXPECT_EQ(U32(b, 40), 3u);
    // The owner's word goes out as 0, since the country is now named by the target at 12.
    EXPECT_EQ(U32(b, 104), 0u);
    EXPECT_EQ(HandleAt(b, 32), leader == king->GetId() ? leader : AnonymousSoldierId);
    float militia = 0;
    // Offset 96 is 72 + 6 * 4, the slot DivisionRequest filled with the militia strength.
    std::memcpy(&militia, b.data() + 96, 4);
    EXPECT_EQ(militia, 150.0f);
  }
}

// One accepted request has two results: a character creation handed to the local character
// receiver, and a country command sent to the peers. The same new ruler id appears in both, at 52
// in the first and at 28 in the second, and that ties the country to its ruler.
TEST_F(RealmReceiver, ANewCountryGetsARulerMadeEverywhereAndTheCreatorsCommand) {
  EXPECT_TRUE(Judge(NewCountry(1200, realm::FRAN, 1, {})).empty()) << "no province";
  EXPECT_TRUE(Judge(NewCountry(1200, 1350, 1, {114})).empty()) << "no creator";
  // Province 0 and province 1004 are both outside the map, so a list holding nothing else counts
  // as empty.
  EXPECT_TRUE(Judge(NewCountry(1200, realm::FRAN, 1, {0, 1004})).empty()) << "no real province";
  EXPECT_TRUE(atCharacterReceiver.empty());

  // The tag's culture rules when the flag is 0, whatever the province holds.
  const uint32_t tagCulture = 7;
  // GetCountryTag hands out a const pointer, hence the cast. Culture 7 differs from the 20 given
  // to province 114, so the result shows which of the two sources was used.
  const_cast<CCountryTag*>(GetCountryTag(1200))->culture = tagCulture;
  GetProvince(114)->SetCulture(20);
  struct Case {
    uint8_t flag;
    uint32_t culture;
  };
  for (const Case& c : {Case{0, tagCulture}, Case{1, 20}}) {
    SCOPED_TRACE(int(c.flag));
    // Judge does not clear this list, and the second round also expects exactly one entry.
    atCharacterReceiver.clear();
    // A count larger than the payload holds: the list ends with the payload.
    auto request = NewCountry(1200, realm::FRAN, c.flag, {114, 104});
    // The count claims 900 provinces where two were written; the command passed on must say 2 and
    // hold just 114 and 104.
    request->PutU16(40, 900);
    const auto passed = Judge(request);
    ASSERT_EQ(atCharacterReceiver.size(), 1u);
    const Bytes& made = atCharacterReceiver[0];
    EXPECT_EQ(U32(made, 0), uint32_t(_CQZEVT_CHARACTER_CREATION_));
    EXPECT_EQ(HandleAt(made, 20), fran->GetId());
    EXPECT_EQ(U32(made, 32), 114u);
    EXPECT_EQ(U32(made, 36), 0u);
    EXPECT_EQ(U32(made, 40), 2u);
    EXPECT_EQ(U32(made, 48), c.culture);
    // Religion follows the same choice as culture: flag 1 takes it from province 114, the first in
    // the list, and flag 0 takes the default of the tag's culture.
    EXPECT_EQ(U32(made, 44), uint32_t(c.flag ? GetProvince(114)->GetReligion() : DefaultReligionOf(tagCulture)));
    const CObjectId ruler = HandleAt(made, 52);
    EXPECT_EQ(ruler.kind, ObjectKind::RunTimeBase);

    ASSERT_EQ(passed.size(), 1u) << "only the country's command goes out: the ruler is made on every machine";
    const Bytes& b = passed[0];
    EXPECT_EQ(U32(b, 0), uint32_t(_CQZEVT_CREATE_COUNTRY_));
    EXPECT_EQ(HandleAt(b, 12), fran->GetId());
    EXPECT_EQ(U32(b, 20), 1200u);
    EXPECT_EQ(U32(b, 24), realm::FRAN);
    EXPECT_EQ(HandleAt(b, 28), ruler);
    EXPECT_EQ(b[36], c.flag);
    // Bytes 37 to 39 after the flag and 42 to 43 after the 16-bit count must be zero; joining them
    // with OR lets one comparison cover all five.
    EXPECT_EQ(b[37] | b[38] | b[39] | b[42] | b[43], 0);
    EXPECT_EQ(U32(b, 40) & 0xFFFF, 2u);
    EXPECT_EQ(U32(b, 44), 114u);
    EXPECT_EQ(U32(b, 48), 104u);
  }
}

// A client's order for a province of its own starts the construction on the host, which sends the
// order on to every machine; one for another country's province is refused at the host's door.
TEST_F(RealmReceiver, AClientsConstructionOrderTakesEffectOnlyForItsOwnProvince) {
  king->AddScore(CScoreTriple(1000.0f, 0.0f, 0.0f));
  flanders->AddScore(CScoreTriple(1000.0f, 0.0f, 0.0f));
  // Both provinces get their church and both rulers get gold, so neither a missing church nor an
  // empty purse can explain why the order for 101 is refused.
  for (int id : {101, 121}) GetProvince(id)->CompleteConstruction(Church);
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  // Tells which country a player controls: the client plays FLAN and the host FRAN. Any other
  // player gets -1, meaning no country.
  EventHooks().playerCountry = [&](uint32_t player) -> int32_t {
    return player == client.OwnPlayerId() ? int32_t(realm::FLAN) : player == host.OwnPlayerId() ? int32_t(realm::FRAN) : -1;
  };
  // Counts the lines of the debug log, so that a refusal can be recognised by the single line it
  // adds.
  const auto debugLines = [this] {
    size_t lines = 0;
    for (char c : dir.Read("savedebug.txt")) lines += c == '\n';
    return lines;
  };
  // The client orders; its own run only sends.
  const auto order = [&](uint32_t province) {
    // Both machines run in this one process and share the same provinces; Use only switches which
    // of them the following calls act for. Each side drains its events before flushing, so that
    // messages produced while they run are sent too.
    FakeNetwork::Use(client);
    flan->IssueStartProvinceImprovement(*GetProvince(int32_t(province)), LargeChurch);
    GetScheduler().Drain();
    GetScheduler().FlushNetworkOut();
    EXPECT_FALSE(GetProvince(int32_t(province))->IsConstructing()) << "nothing before the host says so";
    FakeNetwork::Use(host);
    ReceiveEventMessages(host);
    GetScheduler().Drain();
    GetScheduler().FlushNetworkOut();
  };

  order(121);
  EXPECT_EQ(GetProvince(121)->GetUnderConstruction(), LargeChurch);
  // The client gets the host's command to its country and runs it as the host did.
  ASSERT_EQ(client.inbox.size(), 1u);
  // The host's run has already started the construction in the shared world. Without this cancel,
  // the check after the client's run would pass even if the client had done nothing.
  GetProvince(121)->CancelConstruction();
  FakeNetwork::Use(client);
  ReceiveEventMessages(client);
  GetScheduler().Drain();
  EXPECT_EQ(GetProvince(121)->GetUnderConstruction(), LargeChurch);

  const size_t lines = debugLines();
  // Province 101 is paid for from the king's gold, so an unchanged amount shows that the refused
  // order cost its owner nothing.
  const float gold = Gold();
  order(101);
  EXPECT_FALSE(GetProvince(101)->IsConstructing());
  EXPECT_EQ(Gold(), gold);
  EXPECT_EQ(debugLines(), lines + 1);
}

// Damaged copies of good commands of every type: cut short or overwritten after the header. Whatever
// the receiver passes on is addressed to a country, and the queue is empty afterwards.
TEST_F(RealmReceiver, DamagedCommandsOfEveryTypeAreJudgedSafely) {
  king->AddScore(CScoreTriple(1000.0f, 0.0f, 0.0f));
  std::vector<std::unique_ptr<RawEvent>> good;
  good.push_back(Words(229, realm::FRAN, 0, 48));
  good.push_back(Words(467, 3, realm::FRAN));
  good.push_back(Words(469, 3, realm::FRAN));
  good.push_back(Words(425, 121, realm::FRAN));
  for (uint32_t type : {451u, 453u, 454u, 455u, 456u, 486u, 487u}) good.push_back(Words(type, 101, 26));
  good.push_back(Words(452, 101, 0, 24));
  good.push_back(Shift(457, 101, 0.5f));
  good.push_back(Shift(458, 101, -0.5f));
  good.push_back(Words(438, 2, 101));
  good.push_back(Words(440, 2, 101));
  good.push_back(DivisionRequest(realm::FRAN, CObjectId(ObjectKind::RunTimeBase, 5000), king->GetId()));
  good.push_back(NewCountry(1200, realm::FRAN, 0, {114, 104}));
  CRandom random;
  // The fixed seed gives the same random sequence on every run, so a failing copy can be produced
  // again.
  random.Seed(62);
  for (const auto& request : good) {
    // Only the part after the 20-byte header is damaged. Type and target stay intact, so every
    // copy reaches the branch for its own command. With 18 commands and 30 variants each, 540
    // copies are tried.
    const std::string bytes(reinterpret_cast<const char*>(request->GetPayload()) + 20, request->GetSize() - 20u);
    for (int n = 0; n < 30; ++n) {
      const std::string damaged = Damaged(bytes, n, random);
      // The size is taken from the damaged length, so a shortened copy is honest about how short
      // it is and the receiver must cope with the missing fields.
      RawEvent copy(request->GetType(), uint16_t(20 + damaged.size()), RealmReceiverId);
      std::memcpy(copy.GetPayload() + 20, damaged.data(), damaged.size());
      out.clear();
      EventHooks().realmReceiver(copy);
      // Unlike Judge, this also drains the events, so that whatever a damaged command set going is
      // carried out before the queue is checked.
      GetScheduler().Drain();
      GetScheduler().FlushNetworkOut();
      // Passing nothing on is fine as well; the loop then has nothing to check.
      for (const Bytes& passed : out) EXPECT_EQ(HandleAt(passed, 12).kind, ObjectKind::Country) << request->GetType();
      EXPECT_TRUE(GetScheduler().IsIdle());
    }
  }
}

// What the host takes from a client playing FLAN: commands for its own country, for the provinces it
// owns, and for the estates and effects of those it controls; never a division, a country or a siege.
TEST_F(RealmReceiver, TheHostTakesFromAClientOnlyCommandsOnItsOwnCountryAndLand) {
  GetProvince(105)->LinkController(flan);  // NORM's, occupied by FLAN
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  FakeNetwork::Use(host);
  // Only the client plays a country here; every other player, the host included, gets -1.
  EventHooks().playerCountry = [&](uint32_t player) -> int32_t {
    return player == client.OwnPlayerId() ? int32_t(realm::FLAN) : -1;
  };
  struct Case {
    const char* what;
    std::unique_ptr<RawEvent> event;
    bool taken;
  };
  // These rows ask only whether the sender may give the command, and nothing is carried out.
  // Province 121 is FLAN's own, 105 is NORM's under FLAN's control and 101 is FRAN's. Adding an
  // effect depends on control and lifting one on ownership, so at 105 command 486 is taken and 487
  // refused, in line with where the receiver sends the two.
  Case cases[] = {
      {"its budget", Words(229, realm::FLAN, 0, 48), true},
      {"another's budget", Words(229, realm::FRAN, 0, 48), false},
      {"its law", Words(467, 3, realm::FLAN), true},
      {"another's law", Words(467, 3, realm::FRAN), false},
      {"its focus", Words(469, 3, realm::FLAN), true},
      {"another's focus", Words(469, 3, realm::NORM), false},
      {"building at home", Words(451, 121, 26), true},
      {"building where it only occupies", Words(451, 105, 26), false},
      {"building in another's land", Words(451, 101, 26), false},
      {"cancelling at home", Words(452, 121, 0, 24), true},
      {"religion at home", Words(438, 2, 121), true},
      {"religion elsewhere", Words(438, 2, 101), false},
      {"culture where it only occupies", Words(440, 2, 105), false},
      {"estates where it controls", Shift(457, 105, 0.5f), true},
      {"estates elsewhere", Shift(458, 101, 0.5f), false},
      {"an effect where it controls", Words(486, 105, 3), true},
      {"an effect lifted where it only occupies", Words(487, 105, 3), false},
      {"an effect lifted at home", Words(487, 122, 3), true},
      {"a division for itself", DivisionRequest(realm::FLAN, CObjectId(ObjectKind::RunTimeBase, 5000), flanders->GetId()),
       false},
      {"a country", NewCountry(1200, realm::FLAN, 1, {121}), false},
      {"a siege", Words(425, 121, realm::FLAN), false},
      {"to the wrong receiver", [] {
         // The same order as "building at home", which is taken; only the target differs, so the
         // refusal must come from the target.
         auto event = Words(451, 121, 26);
         event->GetHeader().target = TitleReceiverId;
         return event;
       }(), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The gate learns who is asking from this field, which the playerCountry hook above turns into
    // FLAN.
    c.event->senderPlayer = client.OwnPlayerId();
    EXPECT_EQ(AcceptFromSender(*c.event, host), c.taken);
  }
}

}  // namespace realm_receiver_test
}  // namespace
