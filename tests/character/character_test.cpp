/*
 * Checks how a character record stays in step with the countries, titles, claims and handles it is
 * tied to, using people made in the small world of the CourtWorld fixture. A typical test makes a
 * ruler or courtier, changes him through a setter, a title's new holder or a raw event, and then
 * reads both ends of the link: his own field and the country's post or the title's holder. The two
 * ends are stored apart, so a change that reached one of them alone would show. Later tests cover
 * the dispatch of events, the messages and hooks, and the flat order of the character list.
 */
#include "character/character.h"
#include "character/court_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/game_hooks.h"
#include "character/character_hooks.h"
#include "character/character_record_world.h"
#include "character/character_startup.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/keyword_ids.h"
#include "core/registry.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "map/map_hooks.h"
#include "support/raw_event.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace character_test {

using Characters = CourtWorld;

namespace {

// Builds a handle of the character kind from a bare number. Nothing has to be registered under it,
// which is how the tests below name people who do not exist.
CObjectId CharacterId(int64_t id) { return CObjectId(ObjectKind::Character, id); }

}  // namespace

TEST_F(Characters, NewRecordHasItsDefaults) {
  // Made on the stack, with no handle and no country, so the values below come from the
  // constructor alone.
  CCharacter c;
  EXPECT_EQ(c.GetCourtPosition(), 1u) << "a courtier";
  EXPECT_EQ(c.loyalty, 1.0f);
  EXPECT_STREQ(c.GetDna(), "01234567890123456789");
  EXPECT_TRUE(c.GetDeathDate().IsZero());
  EXPECT_TRUE(c.GetFatherId().IsNull());
  EXPECT_TRUE(c.GetScore().IsZero());
  EXPECT_TRUE(c.GetTraits().IsEmpty());
  EXPECT_EQ(c.GetCountry(), nullptr);
  EXPECT_EQ(c.GetPrimaryTitle(), nullptr);
}

TEST_F(Characters, PlaceholdersAreKnownByKindAndId) {
  TempDir dir;
  LoadTexts(dir, {{"NAME_ANONYMOUS_SOLDIER", "Unknown Soldier"}});
  CCharacter* soldier = CreateAnonymousSoldier();
  EXPECT_EQ(CCharacter::FromObjectId(AnonymousSoldierId), soldier) << "reached by its handle";
  EXPECT_TRUE(soldier->IsPlaceholder());
  EXPECT_STREQ(soldier->GetName(), "Unknown Soldier");
  EXPECT_FALSE(soldier->IsFemale());
  const CAttributes a = soldier->GetAttributes();
  // Health is 4 like the four skills, while fertility is 0. Comparing one tuple shows all six
  // values together when it fails.
  EXPECT_EQ(std::make_tuple(a.GetMartial(), a.GetDiplomacy(), a.GetIntrigue(), a.GetStewardship(), a.GetHealth(),
                            a.GetFertility()),
            std::make_tuple(4, 4, 4, 4, 4, 0));
  EXPECT_TRUE(AllCharacters()->characters.IsEmpty()) << "no daily step visits him";

  // Kind and id decide together. A check for a negative id alone would wrongly accept the second
  // and third rows.
  const struct {
    CObjectId id;
    bool placeholder;
  } cases[] = {{NoneRulerId, true}, {CObjectId(11, -2), false}, {CharacterId(-4), false}, {CharacterId(2), false}};
  for (const auto& c : cases) {
    CCharacter other;
    other.Register(c.id);
    EXPECT_EQ(other.IsPlaceholder(), c.placeholder) << c.id.kind << " " << int32_t(c.id.id);
  }
  UnloadTexts(dir);
}

// The lookup answers null in two cases: nothing is registered under the handle, or what is
// registered there is of another class. A caller can therefore use the result as a character after
// a null check.
TEST_F(Characters, FromObjectIdFindsOnlyCharacters) {
  CCharacter* c = Person(5);
  EXPECT_EQ(CCharacter::FromObjectId(CharacterId(5)), c);
  EXPECT_EQ(CCharacter::FromObjectId(CharacterId(6)), nullptr);
  CClaim claim(107, today);
  claim.Register(CharacterId(7));  // a claim wrongly under a character's handle
  EXPECT_EQ(CCharacter::FromObjectId(CharacterId(7)), nullptr);
}

TEST_F(Characters, BirthOrderPutsSonsFirstEachOldestFirst) {
  Person(1, nullptr, true, 100);  // daughter
  Person(2, nullptr, false, 200);
  Person(3, nullptr, false, 150);
  CList<CObjectId> list;
  // The daughter of day 100 goes in first, then the sons of days 200 and 150. Each son passes her
  // although she is older, and son 3 passes son 2 by age, which gives 3, 2, 1.
  for (int id : {1, 2, 3}) InsertByBirthOrder(list, CharacterId(id));
  EXPECT_EQ(Elements(list), (std::vector<CObjectId>{CharacterId(3), CharacterId(2), CharacterId(1)}));

  // A son born 28 years after a daughter comes after her; twins keep their order; a stranger goes last
  // and is passed over by those who come after him.
  Person(4, nullptr, true, 1000);
  // A year has 360 days here, so both twins are born on day 11080, exactly 28 years after the
  // daughter of day 1000. At that gap age outweighs the precedence of sons.
  Person(5, nullptr, false, 1000 + 28 * 360);
  Person(6, nullptr, false, 1000 + 28 * 360);
  CList<CObjectId> late;
  // Step by step: 5; then 5, 99, as the unknown 99 goes to the tail; then 4, 5, 99, as the much
  // older daughter goes ahead; then 4, 5, 99, 6, as 6 stays behind his twin and steps over 99.
  for (int id : {5, 99, 4, 6}) InsertByBirthOrder(late, CharacterId(id));
  EXPECT_EQ(Elements(late), (std::vector<CObjectId>{CharacterId(4), CharacterId(5), CharacterId(99), CharacterId(6)}));
}

TEST_F(Characters, SiblingsAreTheParentsOtherChildrenOnceEach) {
  CCharacter* father = Person(1);
  CCharacter* mother = Person(2, nullptr, true);
  CCharacter* otherMother = Person(3, nullptr, true);
  CCharacter* self = Person(10, nullptr, false, 500);
  CCharacter* sister = Person(11, nullptr, true, 300);
  CCharacter* brother = Person(12, nullptr, false, 900);
  CCharacter* halfBrother = Person(13, nullptr, false, 100);
  CCharacter* maternal = Person(14, nullptr, true, 50);
  // Sister and brother are entered under both parents, and so is the man himself. Simply joining
  // the two lists of children would name the first two twice and make him his own sibling.
  for (CCharacter* child : {self, sister, brother, halfBrother}) father->AddChild(*child);
  for (CCharacter* child : {self, sister, brother, maternal}) mother->AddChild(*child);
  otherMother->AddChild(*halfBrother);
  // The rebuild reaches the parents through these two handles, so they have to be set before it
  // runs.
  self->father = father->GetId();
  self->mother = mother->GetId();
  self->RebuildFamilyList();
  // Sons come first, of days 100 and 900, then daughters, of days 50 and 300. One shared parent is
  // enough, so the father's other son and the mother's other daughter both count.
  EXPECT_EQ(Elements(self->GetSiblings()),
            (std::vector<CObjectId>{halfBrother->GetId(), brother->GetId(), maternal->GetId(), sister->GetId()}));

  // A father who cannot be found adds nothing, and the half-brother drops out. The full siblings
  // stay because the mother lists them too, and the rebuild replaces the earlier list instead of
  // adding to it.
  self->father = CharacterId(77);  // does not resolve
  self->RebuildFamilyList();
  EXPECT_EQ(Elements(self->GetSiblings()),
            (std::vector<CObjectId>{brother->GetId(), maternal->GetId(), sister->GetId()}));
}

TEST_F(Characters, GainedTitlesStandHighestTierFirstKeepingThePrimary) {
  // A gained title goes behind those of its own tier or higher and ahead of the lower ones. In the
  // third row duchy 1002 comes last, passes county 107 and stops behind 1001 and 1000, so 1001
  // stays the primary title. Only a title of a higher tier takes the first place, as kingdom 1263
  // does from duchy 1000.
  const struct {
    const char* name;
    std::vector<uint32_t> gained;
    std::vector<uint32_t> held;
  } cases[] = {
      {"a duke gains a county", {1000, 107}, {1000, 107}},
      {"a duke gains a kingdom", {1000, 1263}, {1263, 1000}},
      {"a third duchy goes after the two", {1001, 1000, 107, 1002}, {1001, 1000, 1002, 107}},
      {"a count gains a duchy", {107, 108, 1000}, {1000, 107, 108}},
  };
  uint32_t id = 1;
  for (const auto& c : cases) {
    CCharacter* lord = Person(id++);
    for (uint32_t title : c.gained) lord->AddTitle(CTitle::Get(title));
    EXPECT_EQ(TitleIdsOf(*lord), c.held) << c.name;
  }
  CCharacter* count = Person(id++);
  // County 108 is given before 107 to show that counties keep the order in which they were gained
  // and are not sorted by id.
  count->AddTitle(CTitle::Get(108));
  count->AddTitle(CTitle::Get(107));
  EXPECT_EQ(Elements(count->GetCounties()), (std::vector<uint32_t>{108, 107}));
  EXPECT_EQ(count->GetTitleWeight(), 2);
  // One call has to take the county out of two lists, the titles and the counties. The checks
  // below read both.
  count->RemoveTitle(CTitle::Get(108));
  EXPECT_EQ(Elements(count->GetCounties()), (std::vector<uint32_t>{107}));
  EXPECT_EQ(TitleIdsOf(*count), (std::vector<uint32_t>{107}));
}

// The day's rebuild keeps a list that already matches the titles and repairs any other.
TEST_F(Characters, DailyCountyRebuildFollowsTheTitles) {
  // The rows spoil the list in its order, its length or the state of a node. The reversed one
  // still has two entries, so comparing the count alone would pass it as correct.
  const struct {
    const char* name;
    std::function<void(CList<uint32_t>&)> spoil;
  } cases[] = {
      {"in step", [](CList<uint32_t>&) {}},
      {"reversed", [](CList<uint32_t>& l) { l.RemoveAll(), l.AddTail(107), l.AddTail(108); }},
      {"one missing", [](CList<uint32_t>& l) { l.Remove(107); }},
      {"one extra", [](CList<uint32_t>& l) { l.AddTail(109); }},
      {"emptied", [](CList<uint32_t>& l) { l.RemoveAll(); }},
      {"a node marked during a walk",
       [](CList<uint32_t>& l) { l.SetIterating(true), l.RemoveNode(l.Begin()), l.SetIterating(false); }},
  };
  uint32_t id = 1;
  for (const auto& c : cases) {
    CCharacter* count = Person(id++);
    // The duchy stands first among his titles but is no county. The rebuild has to skip it and
    // still find 108 and 107 in their order.
    count->AddTitle(CTitle::Get(1000));
    count->AddTitle(CTitle::Get(108));
    count->AddTitle(CTitle::Get(107));
    // Changes the county list alone and leaves the titles as they are, so the titles are what the
    // rebuild can go by.
    c.spoil(count->counties);
    count->RebuildCountyList();
    EXPECT_EQ(Elements(count->GetCounties()), (std::vector<uint32_t>{108, 107})) << c.name;
    EXPECT_EQ(count->GetCounties().Count(), 2u) << c.name;
    // Removing a node while the list is marked as being walked leaves the node in place with its
    // deleted flag set. The repaired list must not carry such a node over, so the flags are
    // checked besides the elements and the count.
    for (auto it = count->GetCounties().Begin(); !it.IsEnd(); it.PostIncrement())
      EXPECT_FALSE(it.GetNode()->deleted) << c.name;
    // The duchy remains after both counties go, so an empty result shows that the rebuild works by
    // tier and not by whether he holds a title.
    count->RemoveTitle(CTitle::Get(108));
    count->RemoveTitle(CTitle::Get(107));
    count->RebuildCountyList();
    EXPECT_TRUE(count->GetCounties().IsEmpty()) << c.name;
  }
}

TEST_F(Characters, GainingATitleEndsACourtPostAndFosterage) {
  CCharacter* king = Ruler(1, 1278);
  CCountry* fran = king->GetCountry();
  CCharacter* chancellor = Person(2, fran);
  CCharacter* steward = Person(3, fran);
  chancellor->SetCourtPosition(2);
  steward->SetCourtPosition(3);
  chancellor->GainTrait(TRAIT_FOSTERLING);
  // Without this stop the later check for an empty post 2 could pass simply because he had never
  // held it.
  ASSERT_EQ(fran->GetCourtPosition(2), chancellor);

  // The call is made on the title, yet it has to reach the new holder's record, which puts him
  // back to position 1, empties his post in the country and takes the fosterling trait from him.
  CTitle::Get(107)->SetHolder(chancellor);
  EXPECT_EQ(chancellor->GetCourtPosition(), 1u);
  EXPECT_EQ(fran->GetCourtPosition(2), nullptr);
  EXPECT_EQ(fran->GetCourtPosition(3), steward) << "other posts stay";
  EXPECT_FALSE(chancellor->HasTrait(TRAIT_FOSTERLING));
}

TEST_F(Characters, MovingToNoneGivesEveryTitleToNobody) {
  CCharacter* duke = Ruler(1, 1149);
  CCountry* none = Country(NoneCountryId);
  for (uint32_t id : {1149u, 105u, 106u}) CTitle::Get(id)->SetHolder(duke);
  // Makes sure there is something to lose: one duchy and two counties, which also fill his county
  // list.
  ASSERT_EQ(TitleIdsOf(*duke).size(), 3u);
  // This one call has to undo the holdings from both ends, his own two lists and the holder kept
  // by each title. A title left out would still name a man who now belongs to the none country.
  duke->SetCountry(none);
  EXPECT_TRUE(duke->GetTitles().IsEmpty());
  EXPECT_TRUE(duke->GetCounties().IsEmpty());
  for (uint32_t id : {1149u, 105u, 106u}) EXPECT_EQ(CTitle::Get(id)->GetCurrentHolder(), nullptr) << id;
  EXPECT_EQ(duke->GetCountryIndex(), NoneCountryId);
  EXPECT_EQ(Elements(none->GetCharacters()), std::vector<CCharacter*>{duke});
}

// A country lists a courtier in its characters and in its court, and a post points to him as well.
// A move has to change all three in the old country and enter him in the first two of the new one.
TEST_F(Characters, ChangingCountryMovesBetweenListsAndEndsThePost) {
  CCharacter* king = Ruler(1, 1278);
  CCountry* fran = king->GetCountry();
  CCountry* flan = Country(1080);
  CCharacter* marshal = Person(2, fran);
  marshal->SetCourtPosition(4);
  // Setting the country he already has must not run the part of a move that ends his post, nor
  // enter him in the court a second time.
  marshal->SetCountry(fran);
  EXPECT_EQ(marshal->GetCourtPosition(), 4u) << "the same country keeps the position";
  EXPECT_EQ(Elements(fran->GetCourt()), std::vector<CCharacter*>{marshal}) << "taken out and put back once";

  marshal->SetCountry(flan);
  EXPECT_EQ(marshal->GetCourtPosition(), 1u);
  EXPECT_EQ(fran->GetCourtPosition(4), nullptr);
  EXPECT_TRUE(fran->GetCharacters().Count() == 1 && fran->GetCourt().IsEmpty());
  EXPECT_EQ(Elements(flan->GetCourt()), std::vector<CCharacter*>{marshal});
  EXPECT_EQ(Elements(fran->GetCharacters()), std::vector<CCharacter*>{king}) << "the ruler is in no court";
}

TEST_F(Characters, LiegeAndLordFollowTheTitles) {
  CCharacter* king = Ruler(1, 1278);
  CCharacter* duke = Ruler(2, 1149);
  CCharacter* courtier = Person(3, duke->GetCountry());
  CTitle::Get(1278)->SetHolder(king);
  CTitle::Get(1149)->SetHolder(duke);
  CTitle::Get(105)->SetHolder(duke);

  // Lord and liege differ for someone without titles. The liege follows from titles, while the
  // lord falls back on the ruler of the country he lives in, here the duke.
  EXPECT_EQ(courtier->GetLord(), duke) << "an unlanded character's lord is his ruler";
  EXPECT_EQ(duke->GetLiege(), nullptr);
  EXPECT_EQ(duke->GetLord(), nullptr) << "a landed independent one has none";
  EXPECT_FALSE(duke->IsVassal());

  // Writes the king's title 1278 as liege title into what the duke holds, the county as well as
  // the duchy, so that his whole holding changes allegiance together.
  duke->SetLiege(king);
  EXPECT_EQ(CTitle::Get(1149)->GetLiegeTitleId(), 1278u);
  EXPECT_EQ(CTitle::Get(105)->GetLiegeTitleId(), 1278u);
  EXPECT_EQ(duke->GetLiege(), king);
  EXPECT_EQ(duke->GetLord(), king);
  EXPECT_TRUE(duke->IsVassal());
  EXPECT_EQ(duke->GetRealmCountry(), duke->GetCountry()) << "without a world the top liege is his own country";

  // The liege is kept between askings: the liege title passing to another follows.
  CCharacter* usurper = Person(4, king->GetCountry());
  // Nothing of the duke's is touched here; title 1278 merely changes hands. A remembered liege
  // therefore has to be checked against the present holder of the liege title before it is given
  // out.
  CTitle::Get(1278)->SetHolder(usurper);
  EXPECT_EQ(duke->GetLiege(), usurper);

  // The courtier has no title that could serve as liege title, so the duke's titles get 0, which
  // stands for none, and he becomes independent.
  duke->SetLiege(courtier);  // no titles: free
  EXPECT_EQ(CTitle::Get(1149)->GetLiegeTitleId(), 0u);
  EXPECT_EQ(duke->GetLiege(), nullptr);

  // A title read as its own liege never makes him his own liege.
  CTitle::Get(1149)->SetLiegeTitle(CTitle::Get(1149));
  // Taking the holder of the liege title at its word would give the duke himself here, and a walk
  // up the chain of lieges would then have no end.
  EXPECT_EQ(duke->GetLiege(), nullptr);
}

TEST_F(Characters, CourtPositionChangesByEvent) {
  CCharacter* king = Ruler(1, 1278);
  CCountry* fran = king->GetCountry();
  CCharacter* c = Person(2, fran);
  // Builds the event by hand: the handle fills the eight bytes from offset 20, the new position
  // the four from 28, which makes 32 in all. It calls HandleEvent directly and so leaves out the
  // search for the receiver.
  auto change = [](CCharacter& who, uint32_t position) {
    RawEvent event(_CQZEVT_CHANGE_COURT_POS_, 32, who.GetId());
    event.PutId(20, who.GetId());
    event.PutU32(28, position);
    return who.HandleEvent(event);
  };
  EXPECT_EQ(change(*c, 6), 0);
  EXPECT_EQ(c->GetCourtPosition(), 6u);
  EXPECT_EQ(fran->GetCourtPosition(6), c);
  change(*c, 3);
  // Taking post 3 has to release post 6 first, or the country would name him in both.
  EXPECT_EQ(fran->GetCourtPosition(6), nullptr) << "the old post is emptied";
  EXPECT_EQ(fran->GetCourtPosition(3), c);

  // A new steward takes the post; the old one keeps his position field.
  CCharacter* second = Person(3, fran);
  change(*second, 3);
  EXPECT_EQ(fran->GetCourtPosition(3), second);
  EXPECT_EQ(c->GetCourtPosition(), 3u);

  change(*king, 2);
  EXPECT_EQ(king->GetCourtPosition(), 1u) << "a ruler holds no post";
  EXPECT_EQ(fran->GetCourtPosition(2), nullptr);
  // Position 7 lies outside the positions a character may have. The request is dropped whole: his
  // field stays 3 and he keeps the steward's post.
  change(*second, 7);
  EXPECT_EQ(second->GetCourtPosition(), 3u) << "no such position";
  EXPECT_EQ(fran->GetCourtPosition(3), second);

  // The dead and, on the deciding side, those about to die keep their post.
  CCharacter* dead = Person(4, fran);
  change(*dead, 5);
  // This date lies before the current day, so he counts as dead and the request to step down to 1
  // is ignored.
  dead->deathDate = CDate(0, 0, 1099);
  change(*dead, 1);
  EXPECT_EQ(fran->GetCourtPosition(5), dead);
  dead->deathDate = CDate(3, 0, 1100);  // in the future: not dead after all
  change(*dead, 1);
  EXPECT_EQ(fran->GetCourtPosition(5), nullptr);
  // The coming date is wiped from the record while the event is handled, so the handling can
  // change more than the post that was asked for.
  EXPECT_TRUE(dead->GetDeathDate().IsZero());

  CCharacter* dying = Person(5, fran);
  change(*dying, 4);
  // Marks a death that is decided but has not happened yet; the death date is still zero, so this
  // flag alone is what blocks the change.
  dying->deathPending = 1;
  change(*dying, 1);
  EXPECT_EQ(dying->GetCourtPosition(), 4u) << "the host";
  // With a session that exists and is active the program acts as a client, and the same request
  // that was refused above goes through. Both hooks are set this late because the checks before
  // them need the deciding side.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  change(*dying, 1);
  EXPECT_EQ(dying->GetCourtPosition(), 1u) << "a client does not know of the pending death";
}

TEST_F(Characters, ChangeOfCountryByEvent) {
  CCharacter* c = Person(2, Country(1278));
  CCountry* flan = Country(1080);
  // None of these ids may move him or empty his country. The id comes straight out of an event, so
  // it has to be checked before it is used to find a country; 0xFFFFFFFF would lie far outside a
  // table of them.
  for (uint32_t id : {1300u, 1423u, 0xFFFFFFFFu, 0u}) {
    RawEvent event(_CQZEVT_CHANGE_COUNTRY_, 24, c->GetId());
    event.PutU32(20, id);
    c->HandleEvent(event);
    EXPECT_EQ(c->GetCountryIndex(), 1278u) << id;
  }
  RawEvent event(_CQZEVT_CHANGE_COUNTRY_, 24, c->GetId());
  event.PutU32(20, 1080);
  c->HandleEvent(event);
  EXPECT_EQ(c->GetCountry(), flan);
  // The event ends at byte 20, exactly where the id would begin. Nothing may be read past the end,
  // and he stays in the country he moved to just before.
  RawEvent cut(_CQZEVT_CHANGE_COUNTRY_, 20, c->GetId());  // too short to hold the id
  c->HandleEvent(cut);
  EXPECT_EQ(c->GetCountry(), flan);
}

namespace {

// Records which slot the dispatch called and with what.
class RecordingCharacter : public CCharacter {
public:
  // Each handler passes a number of its own to Note, and the case table below repeats these
  // numbers. The handlers without a parameter pass null, so the test can also check whether the
  // event was handed on.
  int OnTimerDay(CQZEvent& e) override { return Note(7, &e); }
  int OnImpregnation(CQZEvent& e) override { return Note(8, &e); }
  int OnBirth(CQZEvent& e) override { return Note(9, &e); }
  int OnCharacterCreation(CQZEvent& e) override { return Note(10, &e); }
  int OnDeath(CQZEvent& e) override { return Note(11, &e); }
  int OnInherit(CQZEvent& e) override { return Note(12, &e); }
  int OnScoreChange(CQZEvent& e) override { return Note(13, &e); }
  int OnAddTrait(CQZEvent& e) override { return Note(14, &e); }
  int OnRemoveTrait(CQZEvent& e) override { return Note(15, &e); }
  int OnCreateClaim(CQZEvent& e) override { return Note(16, &e); }
  int OnLoseClaim(CQZEvent& e) override { return Note(17, &e); }
  int OnSetReligion(CQZEvent& e) override { return Note(18, &e); }
  int OnIndependence() override { return Note(19, nullptr); }
  int OnLeaveCourt() override { return Note(20, nullptr); }
  int OnDeathInChildbirth() override { return Note(21, nullptr); }
  int OnMiscarriage() override { return Note(22, nullptr); }
  int OnSetPeace(CQZEvent& e) override { return Note(23, &e); }

  // The answer is 100 plus the slot, for instance 113 for slot 13. It can be confused neither with
  // another slot's answer nor with the 0 that HandleEvent gives for a type it does not act on.
  int Note(int slot, CQZEvent* event) {
    calls.push_back({slot, event});
    return 100 + slot;
  }
  std::vector<std::pair<int, CQZEvent*>> calls;
};

}  // namespace

TEST_F(Characters, DispatchCallsTheSlotOfEachType) {
  // Several types share slot 13, so that handler has to look at the event itself to tell gold from
  // prestige or loyalty. A rise in stability goes there, while a fall calls nothing.
  const struct {
    uint32_t type;
    int slot;  // 0: nothing
    bool withEvent;
  } cases[] = {
      {_CQZEVT_TIMER_DAY_, 7, true},
      {_CQZEVT_INCREASE_STABILITY_, 13, true},
      {_CQZEVT_PRESTIGE_, 13, true},
      {_CQZEVT_IMPREGNATION_, 8, true},
      {_CQZEVT_BIRTH_, 9, true},
      {_CQZEVT_DEATH_, 11, true},
      {_CQZEVT_INDEPENDENCE_, 19, false},
      {_CQZEVT_MARTIAL_, 13, true},
      {_CQZEVT_LOYALTY_, 13, true},
      {435, 13, true},
      {_CQZEVT_GOLD_, 13, true},
      {_CQZEVT_SET_CHAR_RELIGION_, 18, true},
      {_CQZEVT_ADD_TRAIT_, 14, true},
      {_CQZEVT_REMOVE_TRAIT_, 15, true},
      {_CQZEVT_INHERIT_, 12, true},
      {_CQZEVT_CHARACTER_CREATION_, 10, true},
      {_CQZEVT_CREATECLAIM_, 16, true},
      {_CQZEVT_LOSECLAIM_, 17, true},
      {_CQZEVT_MISSCARRIGE_, 22, false},
      {_CQZEVT_DEATH_CHILDBIRTH_, 21, false},
      {_CQZEVT_LEAVE_COURT_, 20, false},
      {_CQZEVT_SET_PEACE_, 23, true},
      {_CQZEVT_SET_CHAR_CULTURE_, 0, false},
      {_CQZEVT_DECREASE_STABILITY_, 0, false},
      {_CQZEVT_TIMER_MONTH_, 0, false},
      {380, 0, false},
  };
  for (const auto& c : cases) {
    // A new recorder for each row keeps the count of calls at one and stops an earlier call from
    // hiding a missing one.
    RecordingCharacter who;
    RawEvent event(c.type, 40);
    const int answer = who.HandleEvent(event);
    if (c.slot == 0) {
      EXPECT_TRUE(who.calls.empty()) << c.type;
      EXPECT_EQ(answer, 0) << c.type;
      continue;
    }
    // Has to stop the test on failure, because the lines below read the first call and there might
    // be none.
    ASSERT_EQ(who.calls.size(), 1u) << c.type;
    EXPECT_EQ(who.calls[0].first, c.slot) << c.type;
    // Compares addresses, so the handler must receive the very event that was dispatched and not a
    // copy of it.
    EXPECT_EQ(who.calls[0].second, c.withEvent ? &event : nullptr) << c.type;
    EXPECT_EQ(answer, 100 + c.slot) << "the slot's answer, type " << c.type;
  }
}

TEST_F(Characters, EventsReachACharacterThroughHisHandle) {
  RecordingCharacter who;
  who.Register(CharacterId(40));
  RawEvent event(_CQZEVT_LEAVE_COURT_, 28, CharacterId(40));
  event.PutId(20, CharacterId(40));
  // Process finds the receiver by his handle and goes on to his handler, a path the direct calls
  // to HandleEvent in the tests above do not cover.
  event.Process();
  ASSERT_EQ(who.calls.size(), 1u);
  EXPECT_EQ(who.calls[0].first, 20);
  RawEvent missing(_CQZEVT_LEAVE_COURT_, 28, CharacterId(41));
  missing.Process();
  EXPECT_EQ(who.calls.size(), 1u) << "a handle that resolves to nobody reaches nobody";
}

TEST_F(Characters, DestroyingAnOfficeHolderEmptiesHisPostAlone) {
  CCharacter* king = Ruler(1, 1278);
  CCountry* fran = king->GetCountry();
  // Owned by the test itself, so that his end can be brought about in the middle of it.
  auto chaplain = std::make_unique<CCharacter>();
  chaplain->SetCountryIndex(1278);
  chaplain->SetCourtPosition(6);
  CCharacter* marshal = Person(3, fran);
  marshal->SetCourtPosition(4);
  // His destruction has to clear the country's pointer to him, or post 6 would lead to freed
  // memory. The marshal shows that the other posts are not cleared along with it.
  chaplain.reset();
  EXPECT_EQ(fran->GetCourtPosition(6), nullptr);
  EXPECT_EQ(fran->GetCourtPosition(4), marshal);
}

// A character whose record still names a post that another has taken since leaves that post to him,
// whichever way he leaves his own: another country, a title, another post, or his end.
TEST_F(Characters, LeavingAPostAnotherHoldsLeavesItToHim) {
  enum class Way { Country, Title, OtherPost, Destroyed };
  uint32_t id = 1;
  for (Way way : {Way::Country, Way::Title, Way::OtherPost, Way::Destroyed}) {
    CCharacter* king = Ruler(id++, 1278);
    CCountry* fran = king->GetCountry();
    auto stale = std::make_unique<CCharacter>();
    stale->Register(CharacterId(id++));
    stale->SetCountryIndex(1278);
    stale->SetCourtPosition(Court::Chancellor);
    CCharacter* chancellor = Person(id++, fran);
    chancellor->SetCourtPosition(Court::Chancellor);
    // These two checks fix the conflict the test is about: both records name the chancellor's post
    // while the country points to the second man. Clearing the post by its number, without asking
    // who stands in it, would put the new chancellor out.
    ASSERT_EQ(stale->GetCourtPosition(), uint32_t(Court::Chancellor));
    ASSERT_EQ(fran->GetCourtPosition(Court::Chancellor), chancellor);
    switch (way) {
      case Way::Country:
        stale->SetCountry(Country(1080));
        break;
      case Way::Title:
        CTitle::Get(107)->SetHolder(stale.get());
        break;
      case Way::OtherPost:
        stale->SetCourtPosition(Court::Steward);
        EXPECT_EQ(fran->GetCourtPosition(Court::Steward), stale.get());
        break;
      // Nothing happens here on purpose, so for this way it is the clean-up after the switch that
      // ends his hold on the post.
      case Way::Destroyed:
        break;
    }
    // The title and the country outlive him, so both are made to let go of him before he is
    // destroyed.
    if (way == Way::Title) CTitle::Get(107)->SetHolder(nullptr);
    if (CCountry* now = stale->GetCountry()) now->RemoveCharacter(stale.get());
    stale.reset();
    EXPECT_EQ(fran->GetCourtPosition(Court::Chancellor), chancellor) << int(way);
    EXPECT_EQ(chancellor->GetCourtPosition(), uint32_t(Court::Chancellor)) << int(way);
  }
}

TEST_F(Characters, ChaplainMustBeAPriestOfTheRulersFaith) {
  // Each refusal has a single cause: sex, trait, a religion unlike the ruler's, or religion 2. In
  // the last row the trait is a priest's and the religions agree, so being of the same faith is
  // not enough there.
  const struct {
    const char* name;
    bool woman;
    uint32_t trait;  // TraitCount: none
    uint32_t religion;
    uint32_t rulerReligion;
    bool can;
  } cases[] = {
      {"a catholic priest", false, 49, 0, 0, true},
      {"an orthodox theologian", false, 52, 1, 1, true},
      {"a woman", true, 50, 0, 0, false},
      {"no priest trait", false, 48, 0, 0, false},
      {"another religion than the ruler", false, 51, 1, 0, false},
      {"a muslim under a muslim", false, 49, 2, 2, false},
  };
  uint32_t id = 1;
  for (const auto& c : cases) {
    // Ruler and priest use up two ids, so the cases get countries 1001, 1003, 1005 and so on. No
    // case meets the ruler or the religion of another.
    CCharacter* ruler = Ruler(id, 1000 + id);
    ++id;
    ruler->religion = c.rulerReligion;
    CCharacter* priest = Person(id++, ruler->GetCountry(), c.woman);
    priest->religion = c.religion;
    priest->GainTrait(c.trait);
    EXPECT_EQ(priest->CanBeChaplain(), c.can) << c.name;
  }
  CCharacter unattached;
  unattached.GainTrait(50);
  EXPECT_TRUE(unattached.CanBeChaplain()) << "no country, no ruler to differ from";
}

TEST_F(Characters, ClaimsListOneClaimATitleAndNeverAHeldOne) {
  CCharacter* king = Ruler(1, 1278);
  CTitle::Get(1278)->SetHolder(king);
  auto* first = new CClaim(107, king->GetId(), today);
  // The handle has to be given before Attach, because the king's list keeps claims by their
  // handles.
  first->Register(CObjectId(4712, 1));
  first->Attach();
  auto* second = new CClaim(107, king->GetId(), today);
  second->Register(CObjectId(4712, 2));
  second->Attach();
  // Claims the title he holds himself. It must not enter his list, as the comparison below shows.
  auto* own = new CClaim(1278, king->GetId(), today);
  own->Register(CObjectId(4712, 3));
  own->Attach();
  EXPECT_EQ(Elements(king->GetClaims()), std::vector<CObjectId>{CObjectId(4712, 1)});
  EXPECT_EQ(CTitle::Get(107)->GetClaims().Count(), 2u) << "the title lists both";
  // The second claim on 107 does not move up into the free place. It was passed over when it was
  // attached and is not looked at again.
  king->RemoveClaim(first);
  EXPECT_TRUE(king->GetClaims().IsEmpty());
}

TEST_F(Characters, NewClaimTellsThePlayerWhenHisCharacterGainsIt) {
  std::vector<std::tuple<uint32_t, uint32_t, std::string, std::string, std::string>> sent;
  CharacterHooks().sendMessage2 = [&](uint32_t type, uint32_t country, const char* a, const char* b, const char* c) {
    sent.emplace_back(type, country, a, b, c);
  };
  TempDir dir;
  LoadTexts(dir, {{"TIER_COUNT", "Count"}, {"TIER_OF", "of"}, {"PROV105", "Vexin"}, {"PROV107", "Evreux"}});
  bool running = true;
  // Holds the flag by reference, so the test can stop the game between two claims without setting
  // the hook again.
  EventHooks().isGameRunning = [&] { return running; };
  CCharacter* king = Ruler(1, 105);
  CTitle::Get(105)->SetHolder(king);
  king->SetName("Robert");
  CCharacter* rebel = Ruler(2, 1422);
  CCharacter* stranger = Ruler(3, 1080);
  // The three countries differ so that one condition fails at a time: 105 passes, 1422 is played
  // here but is not taken for a real country, and 1080 is played from elsewhere.
  PlayerType[105] = Player::LocalHuman;
  PlayerType[1422] = Player::LocalHuman;
  PlayerType[1080] = Player::RemoteHuman;

  uint32_t next = 1;
  // Attaching is what sends the message. The helper gives out rising ids, so two claims on the
  // same title are still two objects.
  auto claim = [&](CCharacter* who, uint32_t title) {
    auto* c = new CClaim(title, who->GetId(), today);
    c->Register(CObjectId(4712, next++));
    c->Attach();
  };
  claim(king, 107);
  ASSERT_EQ(sent.size(), 1u);
  // Message 40 goes to country 105. Its first text is empty, the second is the claimant's display
  // name and the third names the claimed title with its rank.
  EXPECT_EQ(sent[0], std::make_tuple(40u, 105u, std::string(), std::string("Robert Count of Vexin"),
                                     std::string("Count of Evreux")));
  claim(king, 107);
  EXPECT_EQ(sent.size(), 1u) << "a claim not listed tells nothing";
  claim(rebel, 108);
  claim(stranger, 109);
  running = false;
  // The stopped game holds back the message but not the claim, so the count below is 2: 107 from
  // before and 110 from here.
  claim(king, 110);
  EXPECT_EQ(sent.size(), 1u) << "only the local player's real country, only while the game runs";
  EXPECT_EQ(king->GetClaims().Count(), 2u);
}

TEST_F(Characters, AttributesAreTheBasePlusTraitsNeverBelowZero) {
  TempDir dir;
  EnsureKeywordDictionary();
  dir.Write("db/traits.txt", "coward = { attributes = { martial = -5 diplomacy = 2 } }\n");
  LoadTraits();
  CCharacter c;
  // With the coward trait martial becomes 3 - 5 = -2 and is shown as 0, while diplomacy becomes 5
  // + 2 = 7.
  c.SetBaseAttributes(CAttributes(3, 5, 0, 0, 0, 0));
  const uint32_t coward = TraitFromKeyword(KW_COWARD);
  c.GainTrait(coward);
  EXPECT_EQ(c.GetAttributes().GetMartial(), 0);
  EXPECT_EQ(c.GetAttributes().GetDiplomacy(), 7);
  EXPECT_EQ(c.GetBaseAttributes().GetMartial(), 3) << "the base is never clamped";
  // The result is worked out again from the base. Adding the lost 5 back to the clamped 0 would
  // leave martial at 5 instead of 3.
  c.LoseTrait(coward);
  EXPECT_EQ(c.GetAttributes().GetMartial(), 3);
  CTraitSet set;
  set.Add(coward);
  c.SetTraits(set);
  EXPECT_EQ(c.GetAttributes().GetMartial(), 3) << "replacing the set computes nothing";
  // Whoever replaces the whole set has to make this call himself; GainTrait and LoseTrait need no
  // such step.
  c.RecomputeAttributes();
  EXPECT_EQ(c.GetAttributes().GetMartial(), 0);
  FreeTraits();

  c.AddScore(CScoreTriple(1, 2, 3));
  // The parts are added one by one: gold 1 + 1 = 2, prestige 2 - 4 = -2, piety 3 + 0 = 3. A score
  // may fall below zero, unlike an attribute.
  c.AddScore(CScoreTriple(1, -4, 0));
  EXPECT_EQ(std::make_tuple(c.GetScore().GetGold(), c.GetScore().GetPrestige(), c.GetScore().GetPiety()),
            std::make_tuple(2.0f, -2.0f, 3.0f));
}

TEST_F(Characters, GameInitialisationSlotsMakeAndFreeTheCharacters) {
  // Removes the list that was there before, so the one found further down must come from the hook.
  DeleteCharacterList();
  FillCharacterSlots();
  const CGameHooks& hooks = GameHooks();
  ASSERT_TRUE(hooks.createCharacterList && hooks.deleteCharacterList && hooks.createAnonymousSoldier);
  // The soldier is made while there is no list yet. That works because he is reached through his
  // handle and is not entered among the characters.
  hooks.createAnonymousSoldier();
  hooks.createCharacterList();
  ASSERT_NE(AllCharacters(), nullptr);
  CCharacter* soldier = CCharacter::FromObjectId(AnonymousSoldierId);
  EXPECT_NE(soldier, nullptr);
  EXPECT_EQ(MapHooks().anonymousSoldier(), soldier) << "the map's placeholder leader";
  EXPECT_NE(dynamic_cast<CCharacterRecordWorld*>(CharacterWorld()), nullptr);

  CCharacter* king = Ruler(1, 1278);
  auto* claim = new CClaim(107, king->GetId(), today);
  claim->Register(CObjectId(ObjectKind::RunTimeBase, 1));
  claim->Attach();
  // The map asks with a character and a title id. An unclaimed title, an id like 1423 and a null
  // character all have to be answered with false.
  EXPECT_TRUE(MapHooks().hasClaim(king, 107));
  EXPECT_FALSE(MapHooks().hasClaim(king, 108));
  EXPECT_FALSE(MapHooks().hasClaim(king, 1423));
  EXPECT_FALSE(MapHooks().hasClaim(nullptr, 107));

  hooks.deleteCharacterList();
  EXPECT_EQ(AllCharacters(), nullptr);
  EXPECT_EQ(CCharacter::FromObjectId(AnonymousSoldierId), nullptr) << "the soldier goes with the game";
  EXPECT_EQ(MapHooks().anonymousSoldier(), nullptr);
  // The hook tables are global, so they are emptied here, and the list is made again because this
  // test deleted the one it began with.
  GameHooks() = CGameHooks();
  MapHooks() = CMapHooks();
  CreateCharacterList();
}

TEST_F(Characters, FlatOrderOfAllCharactersFollowsEveryChangeOfTheList) {
  // Declared before the list, so these people are destroyed after it and its pointers stay valid
  // as long as it lives.
  std::vector<std::unique_ptr<CCharacter>> people;
  for (int i = 0; i < 8; ++i) people.push_back(std::make_unique<CCharacter>());
  CCharacter* a = people[0].get();
  CCharacter* b = people[1].get();
  CCharacter* c = people[2].get();
  CCharacter* d = people[3].get();
  CCharacter* e = people[4].get();
  CCharacter* f = people[5].get();
  CCharacter* g = people[6].get();
  CCharacter* h = people[7].get();
  CCharacterList list;
  // Reads the order straight from the linked nodes, marked ones included, as a second measure
  // beside the lists written out below.
  auto nodes = [&list] {
    std::vector<CCharacter*> found;
    for (auto* node = list.characters.GetHeadNode(); node; node = node->next) found.push_back(node->element);
    return found;
  };
  using Change = std::function<void()>;
  // The steps run one after another on the same list, so each expected order builds on the one
  // before and a row cannot be moved or left out alone.
  const std::vector<std::tuple<const char*, Change, std::vector<CCharacter*>>> steps = {
      {"joined",
       [&] {
         list.Add(a);
         list.Add(b);
       },
       {a, b}},
      {"at the head", [&] { list.characters.AddHead(c); }, {c, a, b}},
      {"inserted", [&] { list.characters.InsertBefore(d, list.characters.FindNode(b)); }, {c, a, d, b}},
      {"removed", [&] { list.characters.Remove(a); }, {c, d, b}},
      {"marked during a walk stays until purged",
       [&] {
         list.characters.SetIterating(true);
         list.characters.Remove(d);
       },
       {c, d, b}},
      {"purged",
       [&] {
         list.characters.SetIterating(false);
         list.characters.PurgeDeleted();
       },
       {c, b}},
      {"removed and replaced by one at the tail",
       [&] {
         // Two people before and two after: an order that was kept as long as the count agreed
         // would still answer c, b here.
         list.characters.Remove(b);
         list.Add(e);
       },
       {c, e}},
      {"two joined at the tail",
       [&] {
         list.Add(f);
         list.Add(g);
       },
       {c, e, f, g}},
      {"one joined at the tail, then one before him removed",
       [&] {
         list.Add(h);
         list.characters.Remove(e);
       },
       {c, f, g, h}},
      {"one marked during a walk, then one joined", [&] {
         // Character f is only marked, and ending the walk does not purge him. He keeps his place
         // when a joins and goes in the next step.
         list.characters.SetIterating(true);
         list.characters.Remove(f);
         list.characters.SetIterating(false);
         list.Add(a);
       },
       {c, f, g, h, a}},
      {"the marked one purged", [&] { list.characters.PurgeDeleted(); }, {c, g, h, a}},
      {"emptied", [&] { list.characters.RemoveAll(); }, {}},
      {"joined an empty list", [&] { list.Add(b); }, {b}},
      {"emptied again", [&] { list.characters.RemoveAll(); }, {}},
  };
  for (const auto& [what, change, expected] : steps) {
    // Makes the list build its order before the change. Otherwise InOrder might have nothing old
    // to give back, and a missed change would go unnoticed.
    list.InOrder();  // taken before the change
    change();
    EXPECT_EQ(list.InOrder(), expected) << what;
    // Asks a second time with no change in between, so a repeated answer is compared with the
    // nodes as well.
    EXPECT_EQ(list.InOrder(), nodes()) << what;
  }
}

}  // namespace character_test
}  // namespace
