// Relations between characters: the records, their block, and a character's queries and changes.

#include "character/relation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/character_death.h"
#include "character/people_world.h"
#include "core/parser.h"
#include "support/raw_event.h"
#include "support/script_files.h"

namespace {
namespace relation_test {

namespace {

// Checks relation records in three places that must agree: the global list, each character's own
// list, and the answers derived from them, such as spouse, friends, allies and country flags.
// Records name their parties by handle, so a block can be read before its people exist;
// AttachRelationsToCharacters then joins the records to the characters who resolve. Ending a
// relation dates the record and leaves it in the global list, which is why the tests count records
// as well as asking who is related. Spouse and last child are kept between calls, and the tests
// change records after asking once.
constexpr uint32_t FRAN = 1278, FLAN = 1080, NORM = 1149, GERM = 1280;

class Relations : public PeopleWorld {
protected:
  // Reads a relations block (the text after its "{") into the global list; the reader's answer.
  int ReadBlock(const std::string& body) {
    // The body is wrapped as a full statement and its opening is read first, because Read expects
    // the parser to stand inside the block.
    auto parser = ParserOver(dir, "relations = {" + body + "}\n");
    parser->ReadStatement();
    return GetRelationList()->Read(*parser);
  }
  std::string Printed() {
    // Write hands over the node, so it is deleted here once printed.
    CSaveNode* block = GetRelationList()->Write();
    const std::string text = PrintNode(dir, *block);
    delete block;
    return text;
  }
  CRelation* Last() { return GetRelationList()->GetTailNode()->element; }

  TempDir dir;
};

}  // namespace

TEST_F(Relations, TheBlockReadsInListOrderAndWritesBackTheSame) {
  // One relation of each kind, in the order of the kind numbers 0 to 4. The key "marrige" is the
  // spelling the reader accepts; "marriage" is an unknown key.
  const std::string body =
      " marrige = { primary = { type = 10 id = 1 } secondary = { type = 10 id = 2 }"
      " startdate = { year = 1050 month = may day = 3 } }"
      " truce = { primary = { type = 10 id = 1 } secondary = { type = 10 id = 3 }"
      " startdate = { year = 1090 month = january day = 0 } enddate = { year = 1099 month = march day = 1 } }"
      " alliance = { primary = { type = 10 id = 3 } secondary = { type = 10 id = 4 }"
      " startdate = { year = 1095 month = january day = 0 } enddate = { year = 1100 month = january day = 1 } }"
      " friend = { primary = { type = 10 id = 5 } secondary = { type = 10 id = 6 } startdate = { year = 1099 month = "
      "june day = 9 } }"
      " rival = { primary = { type = 10 id = 6 } secondary = { type = 10 id = 7 } startdate = { year = 1099 month = "
      "june day = 9 } }";
  EXPECT_EQ(ReadBlock(body), 0);
  const auto list = Elements(*GetRelationList());
  ASSERT_EQ(list.size(), 5u);
  for (uint32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(list[kind]->GetKind(), kind);
  EXPECT_EQ(list[0]->GetSecondaryId(), CObjectId(10, 2));
  // Months count from 0 and days stay as written: 3 May becomes CDate(3, 4, 1050).
  EXPECT_EQ(list[0]->GetStartDate(), CDate(3, 4, 1050));
  EXPECT_EQ(list[1]->GetEndDate(), CDate(1, 2, 1099));
  // The clock stands at day 0 of January 1100 and the alliance ends at day 1, one day ahead, so
  // the end date is dropped.
  EXPECT_TRUE(list[2]->GetEndDate().IsZero()) << "an end after today is loaded as not ended";
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  const std::string first = Printed();
  EXPECT_LT(first.find("marrige"), first.find("truce"));
  EXPECT_EQ(first.find("enddate"), first.rfind("enddate")) << "only the truce has ended";
  // The list is renewed so that the second read starts empty; otherwise the five relations would
  // be there twice.
  FreeRelationList();
  CreateRelationList();
  // A key before the printed text lets one ReadStatement bring the parser to where Read begins, as
  // in ReadBlock.
  auto parser = ParserOver(dir, "x = " + first);
  parser->ReadStatement();
  EXPECT_EQ(GetRelationList()->Read(*parser), 0);
  EXPECT_EQ(Printed(), first);
}

TEST_F(Relations, UnknownKeysAreReported) {
  // An unknown kind makes the read answer -2, while an unknown key inside a relation is reported
  // and the read still answers 0. In the last body the brace added by ReadBlock closes the rival,
  // so the input ends with the outer block still open.
  const struct {
    const char* body;
    const char* message;
    int answer;
  } cases[] = {
      {" marriage = { }", "unknown lhs in scenario file (relations)", -2},
      {" truce = { primary = { type = 10 id = 1 } colour = red }", "unknown lhs in scenario file (relation)", 0},
      {" rival = { primary = { type = 10 id = 1 }", nullptr, 0},  // the input ends inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // The message record is cleared so that the text of an earlier case cannot satisfy this one.
    NullPlatformMessageBox().ResetRecord();
    FreeRelationList();
    CreateRelationList();
    EXPECT_EQ(ReadBlock(c.body), c.answer);
    if (c.message) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.message), std::string::npos);
    }
  }
}

TEST_F(Relations, BefriendingARivalEndsTheRivalry) {
  CCharacter* a = Person(1, FRAN);
  CCharacter* b = Person(2, FRAN);
  a->MakeRival(*b);
  EXPECT_TRUE(b->IsRivalOf(*a));
  EXPECT_EQ(Elements(a->rivals), std::vector<CCharacter*>{b});
  // Moves the clock so that the end date can be told from the day the rivalry began.
  today.AddDays(3);
  // Called on the other party: either side can end the rivalry, and both characters' lists lose
  // it.
  b->MakeFriend(*a);
  EXPECT_FALSE(a->IsRivalOf(*b));
  EXPECT_TRUE(a->IsFriendOf(*b));
  EXPECT_TRUE(a->rivals.IsEmpty() && b->rivals.IsEmpty());
  EXPECT_EQ(Elements(a->friends), std::vector<CCharacter*>{b});
  const auto list = Elements(*GetRelationList());
  // The ended rivalry stays in the global list as a dated record beside the new friendship.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->GetEndDate(), today) << "the rivalry ended today";
  EXPECT_TRUE(list[1]->IsActive());
  // Making rivals again ends the friendship; ending what is not there changes nothing.
  a->MakeRival(*b);
  EXPECT_FALSE(a->IsFriendOf(*b));
  EXPECT_TRUE(a->IsRivalOf(*b));
  a->EndFriendship(*b);
  // Rivalry, friendship and second rivalry make three records. The friendship had already ended,
  // so ending it again adds none.
  EXPECT_EQ(RelationCount(), 3u);
  a->EndRivalry(*b);
  EXPECT_FALSE(b->IsRivalOf(*a));
}

TEST_F(Relations, AllianceFlagsAndTheSecondAlliance) {
  CCharacter* king = Ruler(1, FRAN);
  CCharacter* pope = Ruler(2, GERM);
  king->MakeAlliance(*pope);
  EXPECT_TRUE(pope->IsAlliedWith(*king));
  // Each country flags the other by id, so the alliance shows from both sides.
  EXPECT_EQ(Country(FRAN)->alliedWith[GERM], 1);
  EXPECT_EQ(Country(GERM)->alliedWith[FRAN], 1);
  EXPECT_EQ(Elements(pope->allies), std::vector<CCharacter*>{king});
  EXPECT_EQ(Country(GERM)->GetRelation(FRAN), 25.0f);
  // An active alliance is not recorded twice, but the countries' relation still rises from 25 to
  // 50.
  king->MakeAlliance(*pope);
  EXPECT_EQ(RelationCount(), 1u) << "no second record";
  EXPECT_EQ(Country(FRAN)->GetRelation(GERM), 50.0f);
  EXPECT_EQ(Country(GERM)->GetRelation(FRAN), 50.0f);
}

TEST_F(Relations, AWidowKeepsHerDeadHusbandInHerSpouseList) {
  CCharacter* husband = Person(1, FRAN);
  CCharacter* wife = Person(2, FRAN, true);
  wife->AddRelation(*husband, RelationKind::Marriage);
  EXPECT_EQ(wife->GetSpouseId(), husband->GetId());
  EXPECT_EQ(husband->GetSpouseId(), wife->GetId());
  // The record is ended directly; the husband himself is left as he was.
  wife->FindRelation(*husband, RelationKind::Marriage)->End();
  EXPECT_TRUE(wife->GetSpouseId().IsNull());
  // The spouse list also holds partners of ended marriages, unlike GetSpouseId, which answers for
  // an active one.
  EXPECT_EQ(Elements(wife->GetSpouseList()), std::vector<CObjectId>{husband->GetId()});
  EXPECT_EQ(Elements(wife->GetSpouseList()).size(), 1u) << "refilled, not appended to";
}

// The spouse is asked of every woman every day, and answered without her relation list until a marriage
// first joins it: whatever way it joins, and whatever ends it, the answer follows.
TEST_F(Relations, TheSpouseFollowsMarriageDeathRemarriageAndLoading) {
  Ruler(7, FRAN);  // whose court they marry at
  CCharacter* wife = Person(1, FRAN, true);
  CCharacter* husband = Person(2, FRAN);
  CCharacter* friendOfHers = Person(3, FRAN);
  CCharacter* second = Person(4, FRAN);
  // Puts a relation in her list before any marriage, so a list that is not empty must still give
  // no spouse.
  wife->MakeFriend(*friendOfHers);
  EXPECT_TRUE(wife->GetSpouseId().IsNull()) << "a friendship is no marriage";
  wife->Marry(*husband);
  EXPECT_EQ(wife->GetSpouseId(), husband->GetId());
  EXPECT_EQ(husband->GetSpouseId(), wife->GetId());
  // His death ends the marriage without a call on the wife, and her answer must change all the
  // same.
  Die(*husband, today);
  EXPECT_TRUE(wife->GetSpouseId().IsNull()) << "widowed";
  today.AddDays(1);
  // This marriage joins through AddRelation on the man, the first through Marry on the woman; both
  // must reach her answer.
  second->AddRelation(*wife, RelationKind::Marriage);
  EXPECT_EQ(wife->GetSpouseId(), second->GetId()) << "married again";
  EXPECT_EQ(second->GetSpouseId(), wife->GetId());

  // The same people read from a file: the marriages join their lists after loading.
  RenewRecords();
  // RenewRecords has deleted the earlier characters, so their pointers are dead and new records
  // take the same ids.
  CCharacter* loadedWife = Person(1, FRAN, true);
  CCharacter* loadedHusband = Person(2, FRAN);
  CCharacter* loadedWidow = Person(5, FRAN, true);
  CCharacter* loadedFriend = Person(3, FRAN);
  EXPECT_EQ(ReadBlock(" marrige = { primary = { type = 10 id = 2 } secondary = { type = 10 id = 1 }"
                      " startdate = { year = 1090 month = may day = 3 } }"
                      " marrige = { primary = { type = 10 id = 5 } secondary = { type = 10 id = 6 }"
                      " startdate = { year = 1080 month = may day = 3 } enddate = { year = 1095 month = may day = 3 } }"
                      " friend = { primary = { type = 10 id = 3 } secondary = { type = 10 id = 1 }"
                      " startdate = { year = 1099 month = june day = 9 } }"),
            0);
  // Made after the block was read: the marriage holds just his handle, which has to resolve by the
  // time relations are attached.
  Person(6, FRAN);
  // Until this call the loaded relations stand in the global list alone and no character's list
  // has them.
  AttachRelationsToCharacters();
  EXPECT_EQ(loadedWife->GetSpouseId(), loadedHusband->GetId());
  EXPECT_EQ(loadedHusband->GetSpouseId(), loadedWife->GetId());
  EXPECT_TRUE(loadedWidow->GetSpouseId().IsNull()) << "her marriage ended before the file was written";
  EXPECT_TRUE(loadedFriend->GetSpouseId().IsNull());
}

// The answer is kept between days: each change below is made after it was asked once.
TEST_F(Relations, TheKeptSpouseFollowsHandlesRecordsAndTheMarriage) {
  // Each case makes one change to a married pair and returns the spouse the wife should then have,
  // null for none.
  const struct {
    const char* what;
    std::function<CCharacter*(CCharacter& wife, CCharacter& husband, CRelation& marriage)> change;  // the new answer
  } cases[] = {
      {"the marriage ends",
       [](CCharacter&, CCharacter&, CRelation& m) {
         m.End();
         return nullptr;
       }},
      {"her record of it leaves her list",
       [](CCharacter& w, CCharacter&, CRelation& m) {
         // The marriage itself is not ended; it no longer counts for her because her own list has
         // lost it.
         w.RemoveRelationRecord(&m);
         return nullptr;
       }},
      {"he leaves the registry",
       [](CCharacter&, CCharacter& h, CRelation&) {
         // His record still exists, but the handle named by the marriage no longer leads to it.
         h.Unregister();
         return nullptr;
       }},
      {"he takes another handle",
       [](CCharacter&, CCharacter& h, CRelation&) {
         // The marriage keeps naming the old handle, so he is lost to it although he is registered
         // again.
         h.Register(CObjectId(ObjectKind::Character, h.GetId().id + 500));
         return nullptr;
       }},
      {"his record is deleted",
       [](CCharacter&, CCharacter& h, CRelation&) {
         // Removed from the list of all characters first, which would otherwise go on holding a
         // pointer to a deleted record.
         AllCharacters()->characters.Remove(&h);
         delete &h;
         return nullptr;
       }},
      {"his handle, left, is taken by a newcomer",
       [this](CCharacter& w, CCharacter& h, CRelation&) {
         // Copied before he unregisters, so that the newcomer can take exactly the same handle.
         const CObjectId handle = h.GetId();
         h.Unregister();
         // Asking here makes the empty answer the kept one, which must give way in turn when the
         // handle resolves again.
         EXPECT_TRUE(w.GetSpouseId().IsNull());
         auto* newcomer = Person(uint32_t(handle.id) + 700);
         // The marriage names a handle, not a record, so whoever holds the handle becomes the
         // spouse.
         newcomer->Register(handle);
         return newcomer;
       }},
      {"a later marriage of his joins her list",
       [this](CCharacter& w, CCharacter& h, CRelation&) {
         CCharacter* other = Person(uint32_t(h.GetId().id) + 900, 0, true);
         // The new record joins the wife and another woman and is put in the wife's list, behind
         // the marriage already there.
         w.AddRelationRecord(new CRelation(RelationKind::Marriage, other->GetId(), w.GetId()));
         // The same record goes into the global list too, as with relations made the usual way.
         GetRelationList()->AddTail(w.GetRelations().GetTailNode()->element);
         return &h;  // the first active marriage still answers
       }},
  };
  // Seven cases use ids 10 to 23. The offsets in the changes stay clear of them: 17 becomes 517,
  // 21 gives 721 and 23 gives 923.
  uint32_t id = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCharacter* wife = Person(id++, 0, true);
    CCharacter* husband = Person(id++);
    wife->AddRelation(*husband, RelationKind::Marriage);
    CRelation* marriage = wife->FindRelation(*husband, RelationKind::Marriage);
    // Besides checking the start, this call makes the husband the kept answer that the change must
    // overturn.
    ASSERT_EQ(wife->GetSpouse(), husband);
    CCharacter* expected = c.change(*wife, *husband, *marriage);
    EXPECT_EQ(wife->GetSpouse(), expected);
    EXPECT_EQ(wife->GetSpouseId(), expected ? expected->GetId() : NullObjectId);
  }
}

// As the spouse, the last child of the list is kept between days.
TEST_F(Relations, TheKeptLastChildFollowsTheChildrenAndTheirHandles) {
  CCharacter* mother = Person(1, 0, true);
  EXPECT_EQ(mother->GetLastChildBirth(), nullptr) << "no children";
  auto child = [this, mother](uint32_t id, bool daughter, int16_t born) {
    CCharacter* c = Person(id, 0, daughter);
    c->birthDate = CDate(0, 0, born);
    mother->GetLastChildBirth();  // kept before the child joins
    mother->ListChild(c->GetId());
    return c;
  };
  // Turns the missing birth date, a null pointer, into 0 so that both outcomes compare as years.
  auto lastBirth = [mother] {
    const CDate* birth = mother->GetLastChildBirth();
    return birth ? int(birth->year) : 0;
  };
  child(2, false, 1080);
  EXPECT_EQ(lastBirth(), 1080);
  CCharacter* daughter = child(3, true, 1082);
  EXPECT_EQ(lastBirth(), 1082);
  // Born and listed last, yet the son goes before the daughter, so she remains the last child.
  child(4, false, 1085);
  EXPECT_EQ(lastBirth(), 1082) << "sons stand before the daughters";
  // The list still ends with her handle, so the answer is none; it does not fall back to the son
  // of 1085.
  daughter->Unregister();
  EXPECT_EQ(lastBirth(), 0) << "a last child that does not resolve counts as absent";
  CCharacter* newcomer = Person(5);
  newcomer->birthDate = CDate(0, 0, 1090);
  // The newcomer is a man under the daughter's handle. The last place in the list belongs to the
  // handle, so his birth date answers.
  newcomer->Register(CObjectId(ObjectKind::Character, 3));
  EXPECT_EQ(lastBirth(), 1090) << "the handle answers another record";
  // Taken out of the list of all characters before the delete, so that no dead pointer stays in
  // it.
  AllCharacters()->characters.Remove(newcomer);
  delete newcomer;
  EXPECT_EQ(lastBirth(), 0);
  // Being registered is not enough: until AddChild links her to the mother, the last handle is
  // still the one nobody holds.
  CCharacter* linked = Person(6, 0, true);
  linked->birthDate = CDate(0, 0, 1095);
  EXPECT_EQ(lastBirth(), 0);
  mother->AddChild(*linked);
  EXPECT_EQ(lastBirth(), 1095);
}

TEST_F(Relations, WhenTrucesAndAlliancesCount) {
  CCharacter* king = Ruler(1, FRAN);
  CCharacter* duke = Ruler(2, NORM);
  CCharacter* flanders = Ruler(3, FLAN);
  CCharacter* courtier = Person(4, FRAN);
  CCharacter* drifter = Person(5, NoneCountryId);
  // He gets a title so that his truce fails for his country, not for want of a title.
  CTitle::Get(114)->SetHolder(drifter);
  // Makes NORM part of the king's realm while it stays a country of its own, which the alliance
  // cases below rely on.
  Vassal(NORM, FRAN);
  ASSERT_EQ(duke->GetLiege(), king);

  // For a vassal allied with another realm, loyalty of 0.8 still blocks the alliance and 0.79 lets
  // it count, whichever party is named first. An alliance with his own liege counts at full
  // loyalty, and friendship asks for neither title nor separate countries.
  const struct {
    CCharacter* a;
    CCharacter* b;
    uint32_t kind;
    float loyalty;  // the duke's
    bool active;
  } cases[] = {
      {king, flanders, RelationKind::Truce, 1.0f, true},
      {king, courtier, RelationKind::Truce, 1.0f, false},      // one country
      {king, drifter, RelationKind::Truce, 1.0f, false},       // NONE
      {flanders, courtier, RelationKind::Truce, 1.0f, false},  // no title
      {duke, flanders, RelationKind::Alliance, 0.8f, false},   // a loyal vassal with another realm
      {flanders, duke, RelationKind::Alliance, 0.8f, false},
      {duke, flanders, RelationKind::Alliance, 0.79f, true},
      {duke, king, RelationKind::Alliance, 1.0f, true},  // one realm, two countries
      {duke, king, RelationKind::Truce, 1.0f, true},
      {duke, courtier, RelationKind::Friendship, 1.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a->GetId().id << "-" << c.b->GetId().id << " kind " << c.kind);
    // Set anew for each case, since the answer depends on the loyalty at the time of asking.
    duke->SetLoyalty(c.loyalty);
    // A local record in no list: whether it is active is worked out from its kind and the parties
    // its handles name.
    CRelation relation(c.kind, c.a->GetId(), c.b->GetId());
    EXPECT_EQ(relation.IsActive(), c.active);
    relation.End();
    EXPECT_EQ(relation.GetEndDate().IsZero(), !c.active) << "only an active relation ends";
  }
  // A lapsed truce is made again by a second call.
  king->AddTruce(*courtier);
  king->AddTruce(*courtier);
  EXPECT_EQ(RelationCount(), 2u);
}

TEST_F(Relations, AttachingAfterLoadSkipsPartiesThatDoNotResolve) {
  CCharacter* a = Person(1);
  CCharacter* b = Person(2);
  GetRelationList()->AddTail(new CRelation(RelationKind::Friendship, a->GetId(), b->GetId()));
  // Nobody has id 99, so this rivalry joins not even the list of the party who does resolve, but
  // it stays in the global list.
  GetRelationList()->AddTail(new CRelation(RelationKind::Rivalry, a->GetId(), CObjectId(10, 99)));
  AttachRelationsToCharacters();
  EXPECT_EQ(a->GetRelations().Count(), 1u);
  EXPECT_EQ(b->GetRelations().Count(), 1u);
  EXPECT_TRUE(a->IsFriendOf(*b));
  EXPECT_EQ(RelationCount(), 2u);
  a->RemoveRelationRecord(a->GetRelations().GetHeadNode()->element);
  EXPECT_FALSE(a->IsFriendOf(*b));
}

TEST_F(Relations, EventsMakeAndEndFriendsAndRivals) {
  CCharacter* a = Person(1);
  CCharacter* b = Person(2);
  // Sends an event to the first character, with his own id at 20 and the other party's at 28.
  // Types 380 and 381 make and end a friendship, 382 and 383 a rivalry.
  auto send = [&](uint32_t type, const CObjectId& other) {
    RawEvent event(type, 36, a->GetId());
    event.PutId(20, a->GetId());
    event.PutId(28, other);
    EXPECT_EQ(a->HandleEvent(event), 0);
  };
  send(380, b->GetId());
  EXPECT_TRUE(a->IsFriendOf(*b));
  send(381, b->GetId());
  EXPECT_FALSE(a->IsFriendOf(*b));
  send(382, b->GetId());
  EXPECT_TRUE(b->IsRivalOf(*a));
  send(383, b->GetId());
  EXPECT_FALSE(b->IsRivalOf(*a));
  // The event is still answered with 0, but an id that does not resolve makes no record, so the
  // count stays at one friendship and one rivalry.
  send(380, CObjectId(10, 77));  // nobody
  EXPECT_EQ(RelationCount(), 2u);
}

// The walk of the relations other than marriages may run while the whole list is walked too, where a
// removal only marks the node: the relation it drops stays whole for that walk and is deleted with its
// node when the walk ends, unvisited meanwhile. Without a walk it goes at once.
TEST_F(Relations, ARelationDroppedDuringAWalkOfTheListLivesUntilTheWalkEnds) {
  using namespace RelationKind;
  CRelationList list;
  auto* marriage = new CRelation(Marriage, CObjectId(10, 1), CObjectId(10, 2));
  auto* truce = new CRelation(Truce, CObjectId(10, 1), CObjectId(10, 3));
  auto* rivalry = new CRelation(Rivalry, CObjectId(10, 3), CObjectId(10, 4));
  for (CRelation* relation : {marriage, truce, rivalry}) list.AddTail(relation);
  std::vector<uint32_t> visited;
  // Notes each relation it is given, and its answer of true asks for that relation to be dropped.
  auto dropTruces = [&](CRelation* relation) {
    visited.push_back(relation->GetKind());
    return relation->GetKind() == Truce;
  };
  {
    // Holds a walk open until the end of this block, so removals inside it only mark their nodes.
    CListWalk walk(list);
    list.ForEachOtherThanMarriage(dropTruces);
    std::vector<uint32_t> seen;
    for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) seen.push_back(it.GetElement()->GetKind());
    EXPECT_EQ(seen, (std::vector<uint32_t>{Marriage, Truce, Rivalry})) << "the walk still sees the truce";
    // The second pass skips the marked truce and visits the rivalry alone, which is the third
    // entry in visited.
    list.ForEachOtherThanMarriage(dropTruces);
  }
  EXPECT_EQ(visited, (std::vector<uint32_t>{Truce, Rivalry, Rivalry}));
  // Checked after the block, when the walk has ended and the truce has left the list.
  EXPECT_EQ(Elements(list), (std::vector<CRelation*>{marriage, rivalry}));

  // Asks to drop everything, yet the marriage survives because this walk never offers it.
  list.ForEachOtherThanMarriage([](CRelation*) { return true; });
  EXPECT_EQ(Elements(list), std::vector<CRelation*>{marriage});
  visited.clear();
  list.ForEachOtherThanMarriage(dropTruces);
  EXPECT_TRUE(visited.empty());
}

}  // namespace relation_test
}  // namespace
