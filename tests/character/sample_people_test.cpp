// The people of the 1066 scenario: read by the game's set-up with every character, relation, dynasty and
// title block in place, written and read back unchanged, and fed damaged.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/game_hooks.h"
#include "app/scenario_reader.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "character/character_startup.h"
#include "character/claim.h"
#include "character/dynasty.h"
#include "character/relation.h"
#include "character/sample_people_world.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/keywords.h"
#include "support/sample_world.h"
#include "support/script_files.h"

namespace {
namespace sample_people_test {

namespace {

constexpr uint32_t FRAN = 1278, FLAN = 1080, PAPA = 1323, BYZA = 1271, CUMA = 1274, SELJ = 1395, NORM = 1149;

class SamplePeople : public SamplePeopleWorld {
protected:
  SamplePeople() {
    // The countries are made here, each ruled by the holder of its title.
    GameHooks().country = nullptr;
    today = CDate(0, 0, 1066);
    NullPlatformMessageBox().ResetRecord();
  }
  ~SamplePeople() override {
    FreeSampleTables();
  }

  // Reads the scenario as the game's reader does and seats every realm's ruler.
  void ReadScenarioFile(const char* name) {
    {
      CParser parser(name, "r");
      ReadScenario(parser);
    }
    for (uint32_t id : SampleRealms) Country(id)->SetRulerRecord(RulerOf(id));
    Country(NoneCountryId);
  }
  static CCharacter* RulerOf(uint32_t title) { return CTitle::Get(title)->GetCurrentHolder(); }
  // The character statements of the list, printed one after another.
  std::string PrintedCharacters() {
    std::string text;
    for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement()) {
      CSaveNode* node = it.GetElement()->Write();
      text += "character = " + PrintNode(dir, *node) + "\n";
      delete node;
    }
    return text;
  }
};

}  // namespace

TEST_F(SamplePeople, TheScenarioSetsItsPeopleUp) {
  ReadScenarioFile("scenarios\\sample_1066.qzg");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();

  // Every character is of a known country and dynasty; the one born after the start was dropped.
  const CList<CCharacter*>& all = AllCharacters()->characters;
  EXPECT_GE(all.Count(), 150u);
  for (auto it = all.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* c = it.GetElement();
    SCOPED_TRACE(c->GetId().id);
    EXPECT_NE(c->GetCountry(), nullptr);
    EXPECT_NE(dynamic_cast<CDynasty*>(ResolveObjectId(c->dynasty)), nullptr);
    EXPECT_FALSE(c->GetBirthDate().IsAfter(today));
  }
  EXPECT_EQ(GetDynastyList().Count(), 40u);
  EXPECT_EQ(GetProvince(101)->GetDynasties().Count(), 2u);
  EXPECT_TRUE(GetProvince(114)->GetDynasties().IsEmpty());
  // The built-in ruler draws his dynasty from province 1, which no dynasty names: the first one.
  CCharacter* builtIn = CreateBuiltInRuler();
  EXPECT_EQ(builtIn->dynasty, GetDynastyList().GetHeadNode()->element->GetId());

  // The titles and their holders; the vacant ones keep their closed records.
  CCharacter* king = RulerOf(FRAN);
  ASSERT_NE(king, nullptr);
  EXPECT_TRUE(king->IsRuler());
  EXPECT_TRUE(king->HasClaimOn(*CTitle::Get(FLAN)));
  for (uint32_t vacant : {1011u, 1091u, 114u}) {
    EXPECT_EQ(CTitle::Get(vacant)->GetCurrentHolder(), nullptr) << vacant;
    EXPECT_TRUE(CTitle::Get(vacant)->HasHolders()) << vacant;
  }
  CCharacter* norman = RulerOf(NORM);
  EXPECT_EQ(norman->GetLiege(), king);
  EXPECT_FLOAT_EQ(norman->GetLoyalty(), 0.9f);
  EXPECT_FLOAT_EQ(RulerOf(1041)->GetLoyalty(), 0.08f);
  EXPECT_FLOAT_EQ(RulerOf(1182)->GetLoyalty(), 0.5f);
  EXPECT_TRUE(norman->MayRecruit());

  // The relations of the file, attached to their parties.
  EXPECT_GE(GetRelationList()->Count(), 20u);
  EXPECT_TRUE(king->HasTruceWith(*RulerOf(FLAN)));
  EXPECT_TRUE(king->IsAlliedWith(*RulerOf(PAPA)));
  EXPECT_TRUE(RulerOf(CUMA)->IsAlliedWith(*RulerOf(BYZA)));
  EXPECT_TRUE(norman->IsFriendOf(*king));
  EXPECT_TRUE(RulerOf(SELJ)->IsRivalOf(*RulerOf(BYZA)));
  EXPECT_FALSE(king->GetSpouseId().IsNull());
  CCharacter* queenMother = CCharacter::FromObjectId(king->mother);
  ASSERT_NE(queenMother, nullptr);
  EXPECT_TRUE(queenMother->GetSpouseId().IsNull()) << "a widow";
  EXPECT_EQ(queenMother->GetSpouseList().Count(), 1u);
  EXPECT_FALSE(CCharacter::FromObjectId(king->father)->IsAlive());
  EXPECT_GE(king->GetChildren().Count(), 4u);

  // The people the rules need: a priest chaplain, a pregnant queen, a bastard, a fosterling, the pool.
  int chaplains = 0, pregnant = 0, bastards = 0, fosterlings = 0, pool = 0, frenchSpymasters = 0;
  for (auto it = all.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* c = it.GetElement();
    chaplains += c->GetCourtPosition() == 6 && c->HasPriestTraining();
    pregnant += c->IsPregnant();
    bastards += c->HasTrait(TRAIT_BASTARD);
    fosterlings += c->HasTrait(TRAIT_FOSTERLING);
    pool += c->GetCountryIndex() == NoneCountryId && !c->IsPlaceholder();
    frenchSpymasters += c->GetCountryIndex() == FRAN && c->GetCourtPosition() == 5;
  }
  EXPECT_GE(chaplains, 1);
  EXPECT_EQ(pregnant, 1);
  EXPECT_EQ(bastards, 1);
  EXPECT_EQ(fosterlings, 1);
  EXPECT_EQ(pool, 10);
  EXPECT_EQ(frenchSpymasters, 0) << "France's spymaster post is open";
}

TEST_F(SamplePeople, TheScenarioHoldsTheFirstBirthBirthdayAndFosterlingOfTheGame) {
  ReadScenarioFile("scenarios\\sample_1066.qzg");
  const CList<CCharacter*>& all = AllCharacters()->characters;
  const int32_t start = today.ToDayNumber();
  int birthdays = 0, cardinals = 0;
  CCharacter* mother = nullptr;
  CCharacter* fosterling = nullptr;
  for (auto it = all.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* c = it.GetElement();
    if (c->IsPregnant()) mother = c;
    if (c->HasTrait(TRAIT_FOSTERLING)) fosterling = c;
    const CDate& birth = c->GetBirthDate();
    birthdays += c->status && c->GetAge() < 15 && c->IsAlive() && birth.month * 30 + birth.day < 40;
    cardinals += c->GetCountryIndex() == PAPA && c->IsAlive() && !c->IsRuler() && c->HasPriestTraining();
  }
  // A wife 250 days with child by her husband: her child is due in the first weeks.
  ASSERT_NE(mother, nullptr);
  EXPECT_EQ(start - mother->impregnationDate.ToDayNumber(), 250);
  EXPECT_EQ(mother->childsFather, mother->GetSpouseId());
  EXPECT_GE(birthdays, 1) << "a child born in the game's sense who grows in the first 40 days";
  EXPECT_EQ(cardinals, 3);
  // A fosterling of 16 at the French court whose father lives in the German realm.
  ASSERT_NE(fosterling, nullptr);
  EXPECT_EQ(fosterling->GetCountryIndex(), FRAN);
  EXPECT_EQ(fosterling->GetAge(), 16);
  CCharacter* father = CCharacter::FromObjectId(fosterling->GetFatherId());
  ASSERT_NE(father, nullptr);
  EXPECT_TRUE(father->IsAlive());
  ASSERT_NE(father->GetCountry(), nullptr);
  EXPECT_EQ(father->GetCountry()->GetTopLiege()->GetCountryId(), 1280u);
}

TEST_F(SamplePeople, TheCharactersWrittenReadAndWrittenAgainGiveTheSameBytes) {
  ReadScenarioFile("scenarios\\sample_1066.qzg");
  const std::string written = PrintedCharacters();
  ASSERT_GT(written.size(), 10000u);
  // The scenario again, its character blocks replaced by those written, ahead of the titles.
  std::string scenario = dir.Read("scenarios/sample_1066.qzg");
  size_t first = std::string::npos;
  for (size_t at; (at = scenario.find("\r\ncharacter = {")) != std::string::npos;) {
    const size_t end = scenario.find("\r\n}", at + 2);
    ASSERT_NE(end, std::string::npos);
    scenario.erase(at, end + 3 - at);
    if (first == std::string::npos) first = at;
  }
  ASSERT_NE(first, std::string::npos);
  scenario.insert(first, "\r\n" + written);
  dir.Write("scenarios/again.qzg", scenario);

  FreeRelationList();
  FreeDynastyList();
  FreeTitleTable();
  DeleteCharacterList();
  DestroyIdRegistries();
  ResetIdRegistries(NullObjectId, 0);
  CreateTitleTable();
  CreateCharacterList();
  CreateRelationList();
  ReadScenarioFile("scenarios\\again.qzg");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  EXPECT_EQ(PrintedCharacters(), written);
}

TEST_F(SamplePeople, DamagedCopiesOfTheScenarioAreReadToAnEnd) {
  const std::string sample = dir.Read("scenarios/sample_1066.qzg");
  const size_t from = sample.find("relations = {");
  const size_t to = sample.find("include = \"db\\dynasties.txt\"");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // The people, their relations and titles, and the dynasty file after them.
  const std::string people = sample.substr(from, to - from) + "include = \"db\\dynasties.txt\"\r\n";
  const std::string dynasties = dir.Read("db/dynasties.txt");
  CRandom random;
  random.Seed(1066);
  for (int n = 0; n < 24; ++n) {
    SCOPED_TRACE(n);
    ResetIdRegistries(NullObjectId, 0);
    CreateTitleTable();
    CreateCharacterList();
    CreateRelationList();
    dir.Write("people.txt", Damaged(people, n, random));
    dir.Write("db/dynasties.txt", n % 3 ? dynasties : Damaged(dynasties, n, random));
    {
      CParser parser("people.txt", "r");
      ReadScenario(parser);
    }
    for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement()) {
      CCharacter* c = it.GetElement();
      ASSERT_LE(c->GetCourtPosition(), 6u);
      ASSERT_LE(c->homeProvince, 1003u);
      (void)c->GetSpouseId();
      delete c->Write();
    }
    FreeRelationList();
    FreeDynastyList();
    FreeTitleTable();
    DeleteCharacterList();
    DestroyIdRegistries();
  }
}

TEST_F(SamplePeople, AKeyOfItsOwnDropsOnlyItsBlock) {
  // Each block with an unknown key (its value a block) is passed over to its own "}": the blocks after it
  // are read and none of its statements meets the top-level reader.
  dir.Write("keys.txt",
            "character = { id = { type = 10 id = 901 } rubbish = { name = Wrong } name = Bad }\n"
            "character = { id = { type = 10 id = 902 } name = Good date = { year = 1040 month = january day = 0 } }\n"
            "relations = {\n"
            "  truce = { primary = { type = 10 id = 902 } colour = { red = 1 } secondary = { type = 10 id = 901 } }\n"
            "  friend = { primary = { type = 10 id = 902 } secondary = { type = 10 id = 902 } }\n"
            "}\n"
            "dynasty = { id = { type = 12 id = 41 } colour = { red = 1 } name = Bad }\n"
            "dynasty = { id = { type = 12 id = 42 kind = 1 } name = Worse }\n"
            "dynasty = { id = { type = 12 id = 43 } name = Good }\n");
  {
    CParser parser("keys.txt", "r");
    ReadScenario(parser);
  }
  EXPECT_EQ(NullPlatformMessageBox().LastText().find("Illegal top level object"), std::string::npos);
  EXPECT_EQ(CCharacter::FromObjectId(CObjectId(10, 901)), nullptr);
  ASSERT_NE(CCharacter::FromObjectId(CObjectId(10, 902)), nullptr);
  EXPECT_STREQ(CCharacter::FromObjectId(CObjectId(10, 902))->GetName(), "Good");
  // The truce keeps what it read before its unknown key; the friendship after it is read too.
  ASSERT_EQ(GetRelationList()->Count(), 2u);
  EXPECT_EQ(GetRelationList()->GetHeadNode()->element->GetKind(), RelationKind::Truce);
  EXPECT_TRUE(GetRelationList()->GetHeadNode()->element->GetSecondaryId().IsNull());
  ASSERT_EQ(GetDynastyList().Count(), 1u);
  EXPECT_STREQ(GetDynastyList().GetHeadNode()->element->GetName(), "Good");
}

// Each file of a game with a dynasty statement runs the links after loading: run again on the loaded
// world, they change neither its save nor any list they fill.
TEST_F(SamplePeople, TheLinksAfterLoadChangeNothingTheSecondTime) {
  ReadScenarioFile("scenarios\\sample_1066.qzg");
  auto state = [this] {
    std::string text = PrintedCharacters();
    for (uint32_t id = 0; id < TitleIds::Count; ++id) {
      const CTitle* title = CTitle::Get(id);
      if (!title) continue;
      CSaveNode* node = title->Write();
      text += "title = " + PrintNode(dir, *node) + "\n";
      delete node;
      text += "vassals";
      for (auto it = title->GetVassalTitles().Begin(); !it.IsEnd(); it.PostIncrement())
        text += " " + std::to_string(it.GetElement().id);
      text += "\n";
    }
    for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CCharacter& c = *it.GetElement();
      text += std::to_string(c.GetId().id) + " children";
      for (auto child = c.GetChildren().Begin(); !child.IsEnd(); child.PostIncrement())
        text += " " + std::to_string(child.GetElement().id);
      text += " titles";
      for (auto title = c.GetTitles().Begin(); !title.IsEnd(); title.PostIncrement())
        text += " " + std::to_string(title.GetElement()->GetId());
      text += " counties " + std::to_string(c.GetCounties().Count()) + " claims " +
              std::to_string(c.GetClaims().Count()) + " relations " + std::to_string(c.GetRelations().Count()) + "\n";
    }
    return text;
  };
  const std::string loaded = state();
  int parents = 0;
  for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement())
    parents += !it.GetElement()->GetChildren().IsEmpty();
  ASSERT_GT(parents, 0) << "the sample has families to link";
  LinkTitlesAfterLoad();
  LinkFamiliesAfterLoad();
  AttachRelationsToCharacters();
  const std::string again = state();
  size_t line = 0;
  while (line < loaded.size() && line < again.size() && loaded[line] == again[line]) ++line;
  line = loaded.rfind('\n', line) == std::string::npos ? 0 : loaded.rfind('\n', line) + 1;
  EXPECT_TRUE(again == loaded) << "first difference: " << again.substr(line, again.find('\n', line) - line);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(SamplePeople, LinkingTwiceAfterLoadAttachesEachRelationOnce) {
  ReadScenarioFile("scenarios\\sample_1066.qzg");
  CCharacter* king = RulerOf(FRAN);
  const uint32_t before = king->GetRelations().Count();
  AttachRelationsToCharacters();
  EXPECT_EQ(king->GetRelations().Count(), before);
  // An alliance that ended and is made again the same day lists the ally once.
  CCharacter* emperor = RulerOf(BYZA);
  king->MakeAlliance(*emperor);
  ASSERT_EQ(king->allies.Count(), 1u);
  king->GetAllianceWith(*emperor)->End();
  king->MakeAlliance(*emperor);
  EXPECT_TRUE(king->IsAlliedWith(*emperor));
  EXPECT_EQ(king->allies.Count(), 1u);
  EXPECT_EQ(emperor->allies.Count(), 1u);
}

}  // namespace sample_people_test
}  // namespace
