// The character receiver: the checks before each request is re-issued, where it goes and how, the
// assassination's decision, and the day tick to the living characters.

#include "events/character_receiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "character/relation.h"
#include "country/character_world.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/inherit_event.h"
#include "events/net_message.h"
#include "events/scheduler.h"
#include "map/map_hooks.h"
#include "map/modifier.h"
#include "map/province.h"
#include "platform/random.h"
#include "support/country_world.h"
#include "support/raw_event.h"

namespace {
namespace character_receiver_test {

namespace {

using Bytes = std::vector<uint8_t>;

Bytes PayloadOf(const CQZEvent& event) { return Bytes(event.GetPayload(), event.GetPayload() + event.GetSize()); }

uint32_t U32In(const Bytes& bytes, size_t offset) {
  uint32_t value = 0;
  if (bytes.size() >= offset + sizeof value) std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

CObjectId IdIn(const Bytes& bytes, size_t offset) {
  CObjectId id;
  if (bytes.size() >= offset + sizeof id) std::memcpy(&id, bytes.data() + offset, sizeof id);
  return id;
}

// A character that keeps what it is handed instead of carrying it out.
class RecordingCharacter : public CCharacter {
public:
  int HandleEvent(CQZEvent& event) override {
    received.push_back(PayloadOf(event));
    if (onEvent) onEvent();
    return 0;
  }
  std::vector<Bytes> received;
  std::function<void()> onEvent;
};

class RecordingCountry : public CCountry {
public:
  int HandleEvent(CQZEvent& event) override {
    received.push_back(PayloadOf(event));
    return 0;
  }
  std::vector<Bytes> received;
};

class ComputerCountry : public RecordingCountry {
public:
  bool IsComputerPlayed() const override { return true; }
};

// What the receiver posted for one request: the events it queued for every machine (BroadcastEvent)
// and the ones it ran at once (ExecuteEventNow), seen as the messages they sent.
struct Posted {
  std::vector<std::unique_ptr<CQZEvent>> queued;
  std::vector<Bytes> executed;
  size_t Count() const { return queued.size() + executed.size(); }
};

class CharacterRequests : public CountryWorld {
protected:
  CharacterRequests() {
    FillCharacterReceiverSlots();
    CreateRelationList();
    // The host of a session, so that what runs at once also shows as the message it sends.
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [] { return true; };
    hooks.sessionIsHost = [this] { return host; };
    hooks.sendToAll = [this](CNetMessage& message) {
      sent.emplace_back(message.GetPayload(), message.GetPayload() + message.GetSize());
    };
    hooks.today = [] { return CDate(0, 0, 1066); };
    savedRandom = GameRandom().State();
  }
  ~CharacterRequests() override {
    IntrigueCheatSwitch = false;
    GameRandom().Seed(savedRandom);
    FreeRelationList();
  }

  RecordingCharacter* Person(uint32_t country, CCountry* rules = nullptr, int32_t intrigue = 0) {
    auto* c = new RecordingCharacter;
    c->Register(CObjectId(ObjectKind::Character, ++lastCharacter));
    c->SetCountryIndex(country);
    AllCharacters()->Add(c);
    if (rules) rules->SetRulerRecord(c);
    SetAttributes(c, 0, 0, intrigue, 0);
    return c;
  }

  Posted Handle(CQZEvent& request) {
    Posted posted;
    sent.clear();
    EXPECT_EQ(HandleCharacterRequest(request), 0);
    GetScheduler().FlushNetworkOut();
    posted.executed = sent;
    while (auto event = GetScheduler().PopDue()) posted.queued.push_back(std::move(event));
    return posted;
  }

  static CObjectId Target(const CQZEvent& event) { return event.GetHeader().target; }
  static CObjectId Target(const Bytes& bytes) { return IdIn(bytes, 12); }

  bool host = true;
  std::vector<Bytes> sent;
  uint32_t savedRandom = 0;
};

constexpr CObjectId Nobody{ObjectKind::Character, 9999};

}  // namespace

// Every request without a check leaves unchanged but for its header, to the object the table names and
// by the table's posting; nothing is resolved first.
TEST_F(CharacterRequests, RelaysKeepTheirRecordAndGoWhereTheTableSays) {
  const CObjectId a{ObjectKind::Character, 501};
  const CObjectId b{ObjectKind::Character, 502};
  const CObjectId country{ObjectKind::Country, 1280};
  struct Case {
    uint32_t type;
    uint16_t size;
    CObjectId expected;  // the target of the re-issued event
    bool atOnce;         // ExecuteEventNow rather than BroadcastEvent
  };
  const Case cases[] = {
      {92, 32, b, false},  {377, 32, b, false}, {428, 32, b, false},        {429, 32, b, false}, {430, 32, b, false},
      {431, 32, b, false}, {432, 32, b, false}, {433, 32, b, false},        {434, 32, b, false}, {435, 32, b, false},
      {436, 32, b, false}, {437, 32, b, false}, {439, 32, b, false},        {442, 32, b, false}, {443, 32, b, false},
      {380, 36, a, true},  {381, 36, a, true},  {382, 36, a, true},         {383, 36, a, true},  {426, 28, a, false},
      {488, 40, a, false}, {489, 36, a, false}, {495, 28, PapacyId, false}, {501, 28, a, false}, {502, 28, a, false},
      {503, 28, a, false}, {504, 36, a, false}, {447, 40, country, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    RawEvent request(c.type, c.size, CharacterReceiverId);
    request.GetHeader().dueDate = CDate(3, 4, 1070);
    if (c.expected == b) {
      // An amount, religion or trait at 20, the object at 24.
      request.PutF32(20, 2.5f);
      request.PutId(24, b);
    } else {
      request.PutId(20, a);
      if (c.size >= 36) request.PutId(28, c.type == 447 ? country : b);
      if (c.size >= 40) request.PutU32(36, 77);
    }

    Posted posted = Handle(request);
    ASSERT_EQ(posted.Count(), 1u);
    Bytes out;
    if (c.atOnce) {
      ASSERT_EQ(posted.executed.size(), 1u);
      out = posted.executed[0];
    } else {
      ASSERT_EQ(posted.queued.size(), 1u);
      const CQZEvent& event = *posted.queued[0];
      EXPECT_EQ(event.sendFlag, 1);
      EXPECT_EQ(event.executeFlag, 1);
      EXPECT_EQ(event.GetHeader().dueDate, CDate(0, 0, 0));
      out = PayloadOf(event);
    }
    const Bytes in = PayloadOf(request);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(U32In(out, 0), c.type);
    EXPECT_EQ(Target(out), c.expected);
    EXPECT_TRUE(std::equal(in.begin() + 20, in.end(), out.begin() + 20));
  }
}

// A value request is re-issued to the handle it names even when that handle names nothing.
TEST_F(CharacterRequests, GoldNamingNothingStillGoesToItsHandle) {
  CCharacterValueEvent request(_CQZEVT_GOLD_, CharacterReceiverId, 12.0f, Nobody);
  Posted posted = Handle(request);
  ASSERT_EQ(posted.queued.size(), 1u);
  EXPECT_EQ(Target(*posted.queued[0]), Nobody);
}

// The checked requests: the character must resolve (and for some be alive), and nothing goes out
// otherwise.
TEST_F(CharacterRequests, CheckedRequestsNeedTheirCharacter) {
  CCountry* fran = Make<RecordingCountry>(1278);
  RecordingCharacter* king = Person(1278, fran);
  RecordingCharacter* dead = Person(1278);
  dead->deathDate = CDate(0, 0, 1060);

  CCourtPositionEvent court(CharacterReceiverId, king->GetId(), 5);
  Posted posted = Handle(court);
  ASSERT_EQ(posted.queued.size(), 1u);
  EXPECT_EQ(Target(*posted.queued[0]), king->GetId());
  EXPECT_EQ(static_cast<CCourtPositionEvent&>(*posted.queued[0]).GetData().position, 5u);
  CCourtPositionEvent noCourt(CharacterReceiverId, Nobody, 5);
  EXPECT_EQ(Handle(noCourt).Count(), 0u);

  // A death is re-issued even for a character who is dead already.
  CDeathEvent death(CharacterReceiverId, dead->GetId(), CDate(1, 2, 1066));
  posted = Handle(death);
  ASSERT_EQ(posted.queued.size(), 1u);
  EXPECT_EQ(Target(*posted.queued[0]), dead->GetId());
  CDeathEvent noDeath(CharacterReceiverId, Nobody, CDate(1, 2, 1066));
  EXPECT_EQ(Handle(noDeath).Count(), 0u);

  // A new ruler must be alive; the event goes to the country at 28.
  RawEvent ruler(_CQZEVT_NEW_RULER_, 36, CharacterReceiverId);
  ruler.PutId(20, king->GetId());
  ruler.PutId(28, fran->GetId());
  posted = Handle(ruler);
  ASSERT_EQ(posted.queued.size(), 1u);
  EXPECT_EQ(Target(*posted.queued[0]), fran->GetId());
  EXPECT_EQ(IdIn(PayloadOf(*posted.queued[0]), 20), king->GetId());
  ruler.PutId(20, dead->GetId());
  EXPECT_EQ(Handle(ruler).Count(), 0u);
  ruler.PutId(20, Nobody);
  EXPECT_EQ(Handle(ruler).Count(), 0u);
}

TEST_F(CharacterRequests, ImpregnationNeedsALivingMarriedWomanNotYetWithChild) {
  RecordingCharacter* husband = Person(1278);
  RecordingCharacter* wife = Person(1278);
  RecordingCharacter* single = Person(1278);
  RecordingCharacter* widow = Person(1278);
  RecordingCharacter* pregnant = Person(1278);
  RecordingCharacter* abandoned = Person(1278);
  RecordingCharacter* lost = Person(1278);
  wife->AddRelation(*husband, RelationKind::Marriage);
  widow->AddRelation(*husband, RelationKind::Marriage);
  pregnant->AddRelation(*husband, RelationKind::Marriage);
  abandoned->AddRelation(*lost, RelationKind::Marriage);
  widow->deathDate = CDate(0, 0, 1065);
  pregnant->impregnationDate = CDate(0, 0, 1066);
  // Married to a man no handle finds any more.
  lost->Unregister();

  for (RecordingCharacter* refused : {single, widow, pregnant, abandoned}) {
    CImpregnationEvent request(CharacterReceiverId, refused->GetId(), husband->GetId(), CDate(2, 3, 1066));
    EXPECT_EQ(Handle(request).Count(), 0u);
  }
  CImpregnationEvent request(CharacterReceiverId, wife->GetId(), husband->GetId(), CDate(2, 3, 1066));
  Posted posted = Handle(request);
  ASSERT_EQ(posted.queued.size(), 1u);
  EXPECT_EQ(Target(*posted.queued[0]), wife->GetId());
  const auto& data = static_cast<CImpregnationEvent&>(*posted.queued[0]).GetData();
  EXPECT_EQ(data.father, husband->GetId());
  EXPECT_EQ(CDate(data.date), CDate(2, 3, 1066));
  EXPECT_FALSE(wife->IsPregnant()) << "the receiver changes nothing";
}

TEST_F(CharacterRequests, ABirthEndsThePregnancyBeforeItIsQueued) {
  RecordingCharacter* mother = Person(1278);
  CBirthEvent request(CharacterReceiverId);
  request.GetData().mother = mother->GetId();
  request.GetData().child = CObjectId(ObjectKind::RunTimeBase, 7);
  request.GetData().attributes[2] = 4.0f;

  EXPECT_EQ(Handle(request).Count(), 0u) << "not with child";
  mother->impregnationDate = CDate(0, 0, 1066);
  mother->deathDate = CDate(0, 0, 1065);
  EXPECT_EQ(Handle(request).Count(), 0u) << "dead";
  EXPECT_TRUE(mother->IsPregnant());

  mother->deathDate = CDate();
  Posted posted = Handle(request);
  ASSERT_EQ(posted.queued.size(), 1u);
  EXPECT_FALSE(mother->IsPregnant());
  EXPECT_TRUE(mother->received.empty()) << "cleared here, not by the queued birth";
  EXPECT_EQ(Target(*posted.queued[0]), mother->GetId());
  EXPECT_EQ(PayloadOf(*posted.queued[0]).size(), 92u);
  EXPECT_EQ(static_cast<CBirthEvent&>(*posted.queued[0]).GetData().child, CObjectId(ObjectKind::RunTimeBase, 7));
}

// A made character goes to the ruler of the country whose id sits at 24, at once.
TEST_F(CharacterRequests, CharacterCreationGoesToTheRulerOfALiveCountry) {
  CCountry* fran = Make<RecordingCountry>(1278);
  RecordingCharacter* king = Person(1278, fran);
  Make<RecordingCountry>(1080);  // without ruler

  auto request = [](uint32_t countryId) {
    auto event = std::make_unique<CCharacterCreationEvent>(CharacterReceiverId);
    event->GetData().country = CObjectId(ObjectKind::Country, countryId);
    event->GetData().seed = 1234;
    std::strcpy(event->GetData().name, "Hugues");
    return event;
  };
  for (uint32_t refused : {1149u, 1080u, 0u, 1423u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(Handle(*request(refused)).Count(), 0u);
  }
  // A name that runs to the end of its field is no name.
  auto unterminated = request(1278);
  std::memset(unterminated->GetData().name, 'x', sizeof unterminated->GetData().name);
  EXPECT_EQ(Handle(*unterminated).Count(), 0u);

  auto accepted = request(1278);
  Posted posted = Handle(*accepted);
  ASSERT_EQ(posted.executed.size(), 1u);
  EXPECT_EQ(Target(posted.executed[0]), king->GetId());
  // The whole record as requested, but for its header (the flush dates the message).
  Bytes expected = PayloadOf(*accepted);
  const CObjectId ruler = king->GetId();
  std::memcpy(expected.data() + 12, &ruler, sizeof ruler);
  ASSERT_EQ(posted.executed[0].size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin() + 12, expected.end(), posted.executed[0].begin() + 12));
  ASSERT_EQ(king->received.size(), 1u) << "run here at once";
}

// The heir at 20 takes the share; the record is the request's, counted handles and all.
TEST_F(CharacterRequests, InheritanceGoesToTheHeirWithItsHandles) {
  const CObjectId heir{ObjectKind::Character, 41};
  const CObjectId testator{ObjectKind::Character, 42};
  const CObjectId titles[] = {{ObjectKind::Title, 1278}, {ObjectKind::Title, 107}};
  const CObjectId wars[] = {{ObjectKind::RunTimeBase, 3}};
  CInheritEvent::Summary share;
  share.gold = 10.0f;
  share.titles = titles;
  share.wars = wars;
  CInheritEvent request(_CQZEVT_INHERIT_, CharacterReceiverId, heir, testator, share);
  Posted posted = Handle(request);
  ASSERT_EQ(posted.queued.size(), 1u);
  EXPECT_EQ(Target(*posted.queued[0]), heir);
  const Bytes in = PayloadOf(request);
  const Bytes out = PayloadOf(*posted.queued[0]);
  ASSERT_EQ(out.size(), in.size());
  EXPECT_TRUE(std::equal(in.begin() + 20, in.end(), out.begin() + 20));
}

TEST_F(CharacterRequests, NothingOnAClientOrForOtherTypes) {
  RawEvent unlisted(_CQZEVT_TIMER_DAY_, 20, CharacterReceiverId);
  EXPECT_EQ(Handle(unlisted).Count(), 0u);
  host = false;
  CCharacterValueEvent gold(_CQZEVT_GOLD_, CharacterReceiverId, 12.0f, Nobody);
  EXPECT_EQ(Handle(gold).Count(), 0u);
}

// The day tick to each living character of the table, in its order; the table is read once, so a
// character added while the day runs waits for the next.
TEST_F(CharacterRequests, TheDayReachesEachLivingCharacterOnce) {
  RawEvent day(_CQZEVT_TIMER_DAY_, 20, BroadcastObjectId);
  EXPECT_EQ(DeliverDayToCharacters(day), 0) << "no table";
  std::vector<CCharacter*> table;
  EventHooks().livingCharacters = [&table]() -> const std::vector<CCharacter*>& { return table; };
  EventHooks().characters(day);

  std::vector<uint32_t> order;
  RecordingCharacter* first = Person(1278);
  RecordingCharacter* second = Person(1278);
  RecordingCharacter* newborn = Person(1278);
  first->onEvent = [&] {
    order.push_back(1);
    table.push_back(newborn);
  };
  second->onEvent = [&] { order.push_back(2); };
  newborn->onEvent = [&] { order.push_back(3); };
  table = {first, second};
  EventHooks().characters(day);
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 2}));
  ASSERT_EQ(first->received.size(), 1u);
  EXPECT_EQ(U32In(first->received[0], 0), uint32_t(_CQZEVT_TIMER_DAY_));
}

// --- Assassination ---

namespace {

class Assassinations : public CharacterRequests {
protected:
  Assassinations() {
    plotters = Make<RecordingCountry>(1278);
    guards = Make<RecordingCountry>(1280);
    king = Person(1278, plotters, 10);
    emperor = Person(1280, guards, 4);
    victim = Person(1280, nullptr, 4);
  }
  ~Assassinations() override {
    MapHooks() = CMapHooks();
    FreeProvinceArray();
  }

  // The outcome posted to the plotters' country: {success, discovered}; {-1, -1} when nothing went out.
  std::pair<int, int> Attempt(CCharacter* instigator, CCharacter* target) {
    CAssassinateEvent request(CharacterReceiverId, instigator->GetId(), target->GetId(), 1, 0);
    Posted posted = Handle(request);
    if (posted.Count() == 0) return {-1, -1};
    EXPECT_EQ(posted.queued.size(), 1u);
    const CQZEvent& event = *posted.queued[0];
    EXPECT_EQ(event.sendFlag, 1);
    const auto& data = static_cast<const CAssassinateEvent&>(event).GetData();
    EXPECT_EQ(Target(event), instigator->GetCountry()->GetId());
    EXPECT_EQ(data.instigator, instigator->GetId());
    EXPECT_EQ(data.target, target->GetId());
    return {data.success, data.discovered};
  }

  // The capital of the guards' country, whose modifier scales the attack.
  void Capital(float factor) {
    CreateProvinceArray();
    MapHooks().combineImprovementEffects = [factor](const CImprovementSet&, CModifier& modifier) {
      modifier.percentageAssasinationSuccess = factor;
    };
    GetProvince(104)->RebuildModifier();
    guards->capital = 104;
  }

  RecordingCountry* plotters;
  RecordingCountry* guards;
  RecordingCharacter* king;
  RecordingCharacter* emperor;
  RecordingCharacter* victim;
};

// The reference: discovered from the first draw, then the draw against D, then the draw against A.
std::pair<int, int> Expected(uint32_t seed, int32_t attack, int32_t defence, int32_t titles) {
  CRandom random;
  random.Seed(seed);
  const int discovered = random.Next() % 20 < defence;
  const int32_t guard = random.Next() % defence;
  const int32_t strike = random.Next() % attack;
  return {strike > guard + titles, discovered};
}

}  // namespace

// A = (10 + spymaster 6) x 2.0 = 32, D = 4 + spymaster 3 = 7, N = 1. A seed where drawing A before D
// would give another outcome shows the order.
TEST_F(Assassinations, TheThreeDrawsComeInTheirOrder) {
  plotters->SetCourtPosition(Court::Spymaster, Person(1278, nullptr, 6));
  guards->SetCourtPosition(Court::Spymaster, Person(1280, nullptr, 3));
  Capital(2.0f);
  EnsureTitle(victim);

  uint32_t seed = 1;
  auto swapped = [](uint32_t s) {
    CRandom random;
    random.Seed(s);
    random.Next();
    const int32_t strike = random.Next() % 32;
    const int32_t guard = random.Next() % 7;
    return int(strike > guard + 1);
  };
  while (Expected(seed, 32, 7, 1).first == swapped(seed)) ++seed;
  GameRandom().Seed(seed);
  EXPECT_EQ(Attempt(king, victim), Expected(seed, 32, 7, 1));
  CRandom after;
  after.Seed(seed);
  for (int i = 0; i < 3; ++i) after.Next();
  EXPECT_EQ(GameRandom().State(), after.State()) << "three draws, no more";
}

// Only a ruler's plot has his spymaster; the target's spymaster guards only against another country.
TEST_F(Assassinations, SpymastersJoinOnlyWhereTheyServe) {
  RecordingCharacter* courtier = Person(1278, nullptr, 10);
  plotters->SetCourtPosition(Court::Spymaster, Person(1278, nullptr, 6));
  guards->SetCourtPosition(Court::Spymaster, Person(1280, nullptr, 3));
  RecordingCharacter* rival = Person(1280, nullptr, 9);
  struct Case {
    CCharacter* instigator;
    CCharacter* target;
    int32_t attack;
    int32_t defence;
  };
  const Case cases[] = {
      {king, victim, 16, 7},
      {courtier, victim, 10, 7},
  };
  for (const Case& c : cases) {
    for (uint32_t seed : {5u, 77u, 901u}) {
      GameRandom().Seed(seed);
      EXPECT_EQ(Attempt(c.instigator, c.target), Expected(seed, c.attack, c.defence, 0));
    }
  }
  // Inside one country the spymaster does not guard: the emperor plots against his own man.
  for (uint32_t seed : {5u, 77u, 901u}) {
    GameRandom().Seed(seed);
    const auto outcome = [&] {
      CAssassinateEvent request(CharacterReceiverId, emperor->GetId(), rival->GetId(), 1, 0);
      Posted posted = Handle(request);
      EXPECT_EQ(posted.queued.size(), 1u);
      const auto& data = static_cast<const CAssassinateEvent&>(*posted.queued[0]).GetData();
      return std::pair<int, int>(data.success, data.discovered);
    }();
    // Attack 4 + spymaster 3 = 7, defence 9 alone.
    EXPECT_EQ(outcome, Expected(seed, 7, 9, 0));
  }
}

// A at its floor against D = 2: success needs (rand mod 2) > (rand mod 2) + N.
TEST_F(Assassinations, TheWeakestPlotNeverKillsATitledTarget) {
  SetAttributes(king, 0, 0, 0, 0);
  SetAttributes(victim, 0, 0, 0, 0);
  Capital(0.01f);
  EnsureTitle(victim);
  for (uint32_t seed = 0; seed < 200; ++seed) {
    GameRandom().Seed(seed);
    EXPECT_EQ(Attempt(king, victim).first, 0) << seed;
  }
  // Untitled, the same plot succeeds now and then.
  while (!victim->GetTitles().IsEmpty()) victim->RemoveTitle(victim->GetTitles().Begin().GetElement());
  int successes = 0;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    GameRandom().Seed(seed);
    successes += Attempt(king, victim).first;
  }
  EXPECT_GT(successes, 0);
}

TEST_F(Assassinations, TheSwitchFavoursOnlyHumanPlayers) {
  IntrigueCheatSwitch = true;
  GameRandom().Seed(99);
  EXPECT_EQ(Attempt(king, victim), std::make_pair(1, 0));
  EXPECT_EQ(GameRandom().State(), 99u) << "nothing drawn";

  ComputerCountry* ai = Make<ComputerCountry>(1149);
  RecordingCharacter* duke = Person(1149, ai, 10);
  GameRandom().Seed(99);
  EXPECT_EQ(Attempt(duke, victim), Expected(99, 10, 4, 0));
  EXPECT_NE(GameRandom().State(), 99u);
}

TEST_F(Assassinations, APlotThatCannotGoAheadPostsNothing) {
  Facts(victim).assassinationCost = CScoreTriple(500.0f, 0.0f, 0.0f);
  GameRandom().Seed(7);
  EXPECT_EQ(Attempt(king, victim), std::make_pair(-1, -1)) << "the king cannot pay";
  EXPECT_EQ(GameRandom().State(), 7u);
  EXPECT_TRUE(plotters->received.empty());
  Facts(victim).assassinationCost = CScoreTriple();

  EXPECT_EQ(Attempt(king, king), std::make_pair(-1, -1)) << "not against the own ruler";
  Facts(emperor).alive = false;
  EXPECT_EQ(Attempt(king, emperor), std::make_pair(-1, -1)) << "not against the dead";
  CAssassinateEvent nobody(CharacterReceiverId, king->GetId(), Nobody, 1, 0);
  EXPECT_EQ(Handle(nobody).Count(), 0u);
  // An instigator whose country is gone has no one to carry out the outcome.
  RecordingCharacter* exile = Person(1001, nullptr, 10);
  CAssassinateEvent homeless(CharacterReceiverId, exile->GetId(), victim->GetId(), 1, 0);
  EXPECT_EQ(Handle(homeless).Count(), 0u);
}

// A target of no live country meets the plot without modifier or spymaster.
TEST_F(Assassinations, ATargetWithoutCountryOrCapitalHasNoGuard) {
  guards->SetCourtPosition(Court::Spymaster, Person(1280, nullptr, 3));
  RecordingCharacter* wanderer = Person(1001, nullptr, 4);
  for (uint32_t seed : {3u, 40u}) {
    GameRandom().Seed(seed);
    EXPECT_EQ(Attempt(king, wanderer), Expected(seed, 10, 4, 0));
    // The guards' country without capital: no factor, its spymaster still guards.
    GameRandom().Seed(seed);
    EXPECT_EQ(Attempt(king, victim), Expected(seed, 10, 7, 0));
  }
}

// The issuer: the ruler orders, the host's receiver decides; a client only sends the order.
TEST_F(CharacterRequests, TheRulerOrdersAnAssassinationForTheHostToDecide) {
  CCountry* fran = Make<RecordingCountry>(1278);
  RecordingCharacter* target = Person(1280);
  fran->IssueAssassinate(*target);
  EXPECT_EQ(GetScheduler().QueueCount(), 0u) << "no ruler, no order";

  RecordingCharacter* king = Person(1278, fran);
  for (bool onHost : {true, false}) {
    SCOPED_TRACE(onHost);
    host = onHost;
    fran->IssueAssassinate(*target);
    std::unique_ptr<CQZEvent> order = GetScheduler().PopDue();
    ASSERT_NE(order, nullptr);
    const Bytes bytes = PayloadOf(*order);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(U32In(bytes, 0), uint32_t(_CQZEVT_ASSASSINATE_));
    EXPECT_EQ(Target(bytes), CharacterReceiverId);
    EXPECT_EQ(IdIn(bytes, 20), king->GetId());
    EXPECT_EQ(IdIn(bytes, 28), target->GetId());
    EXPECT_EQ(bytes[36], 1);
    EXPECT_EQ(bytes[37], 0);
    EXPECT_EQ(order->sendFlag, onHost ? 0 : 1);
    EXPECT_EQ(order->executeFlag, onHost ? 1 : 0);
  }
}

}  // namespace character_receiver_test
}  // namespace
