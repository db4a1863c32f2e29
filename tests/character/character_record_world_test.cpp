/*
 * Checks that country code gets right answers about people and titles when it asks the real
 * character records through the ICharacterWorld interface. The fixture installs the record-backed
 * world and builds a small realm: a king, a duke below him and a free ruler. The tests then change
 * something through the interface or on the records and read it back from the other side. Liege
 * ties live on the titles, so realm, liege and vassal answers all follow from them. A country's
 * vassal list is a stored result and has to be rebuilt after such a tie changes.
 */
#include "character/character_record_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "character/court_world.h"
#include "character/title.h"
#include "core/title_tier.h"
#include "country/country.h"

namespace {
namespace character_record_world_test {

namespace {

// The country records asking the character records: FRAN's king, NORM's duke below him, FLAN free.
class RecordWorld : public CourtWorld {
protected:
  RecordWorld() {
    // Ownership passes to the installer, so the test fetches the world back as a plain pointer.
    // This comes before any ruler is made, so the setup already runs against the real records.
    InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
    world = CharacterWorld();
    king = Ruler(1, 1278);
    duke = Ruler(2, 1149);
    flanders = Ruler(3, 1080);
    CTitle::Get(1278)->SetHolder(king);
    CTitle::Get(101)->SetHolder(king);
    CTitle::Get(1149)->SetHolder(duke);
    CTitle::Get(105)->SetHolder(duke);
    CTitle::Get(1080)->SetHolder(flanders);
    // Done once both men hold their titles, because the tie is made between titles: 1149 ends up
    // with 1278 as its liege title.
    duke->SetLiege(king);
  }

  // Borrowed from the installed world, not to be deleted here.
  ICharacterWorld* world = nullptr;
  CCharacter *king = nullptr, *duke = nullptr, *flanders = nullptr;
};

}  // namespace

TEST_F(RecordWorld, RealmsFollowTheRulersTitles) {
  CCountry* fran = king->GetCountry();
  CCountry* norm = duke->GetCountry();
  EXPECT_EQ(norm->GetTopLiege(), fran);
  EXPECT_EQ(duke->GetRealmCountry(), fran);
  EXPECT_TRUE(flanders->GetCountry()->IsIndependent());
  EXPECT_FALSE(norm->IsIndependent());

  fran->RebuildVassals();
  EXPECT_EQ(Elements(fran->GetVassals()), std::vector<uint32_t>{1149});
  EXPECT_EQ(Elements(king->GetVassals()), std::vector<CObjectId>{duke->GetId()}) << "the ruler's own list";

  // Cutting the tie does not touch the list the country has stored, hence the second
  // RebuildVassals before it is read.
  world->ClearLiege(*duke);
  fran->RebuildVassals();
  EXPECT_TRUE(fran->GetVassals().IsEmpty());
  EXPECT_TRUE(king->GetVassals().IsEmpty());
  EXPECT_EQ(norm->GetTopLiege(), norm);
}

TEST_F(RecordWorld, TitlesAnswerThroughTheTable) {
  EXPECT_EQ(world->GetTitle(1423), nullptr);
  CTitle* normandy = world->GetTitle(1149);
  ASSERT_NE(normandy, nullptr);
  EXPECT_EQ(world->GetTitleTier(*normandy), GetDuchyTier());
  EXPECT_EQ(world->GetCurrentHolder(*normandy), duke);
  EXPECT_EQ(world->GetLiegeTitle(*normandy), CTitle::Get(1278));
  EXPECT_EQ(world->GetLiegeTitle(*CTitle::Get(1278)), nullptr) << "title 0 stands for none";
  EXPECT_TRUE(world->IsPapacyOrKnightOrder(*CTitle::Get(1323)));
  EXPECT_EQ(world->GetTitleList(*duke), (std::vector<CTitle*>{normandy, CTitle::Get(105)}));
  // The duchy 1149 is in the title list but not here; of the duke's two titles, only 105 is a
  // county.
  EXPECT_EQ(world->GetCountyList(*duke), std::vector<uint32_t>{105});

  world->SetHolder(*CTitle::Get(106), duke);
  EXPECT_EQ(world->GetCountyList(*duke), (std::vector<uint32_t>{105, 106}));
  // Freeing the duke's main title from its liege is enough to leave him without a liege.
  world->SetLiegeTitle(*normandy, nullptr);
  EXPECT_EQ(world->GetLiege(*duke), nullptr);
}

TEST_F(RecordWorld, CharactersAnswerFromTheirRecords) {
  CCharacter* courtier = Person(4, king->GetCountry(), true);
  courtier->religion = 1;
  courtier->culture = 12;
  courtier->homeProvince = 101;
  courtier->father = king->GetId();
  // No character 99 exists, so the mother's id is set but must answer as null.
  courtier->mother = CObjectId(ObjectKind::Character, 99);
  courtier->SetBaseAttributes(CAttributes(1, 2, 3, 4, 5, 6));
  // The world reports the effective attributes, which follow a new base only after this call.
  courtier->RecomputeAttributes();
  EXPECT_EQ(world->GetCountryId(*courtier), 1278u);
  EXPECT_EQ(world->GetReligion(*courtier), 1u);
  EXPECT_EQ(world->GetCulture(*courtier), 12u);
  EXPECT_EQ(world->GetHomeProvince(*courtier), 101u);
  EXPECT_TRUE(world->IsFemale(*courtier));
  EXPECT_EQ(world->GetFather(*courtier), king);
  EXPECT_EQ(world->GetMother(*courtier), nullptr);
  const CCourtAttributes a = world->GetAttributes(*courtier);
  EXPECT_EQ(std::vector<int32_t>({a.martial, a.diplomacy, a.intrigue, a.stewardship}),
            std::vector<int32_t>({1, 2, 3, 4}));
  EXPECT_TRUE(world->IsRuler(*king));
  EXPECT_FALSE(world->IsRuler(*courtier));

  std::vector<CCharacter*> visited;
  world->ForEachCharacter([&](CCharacter& c) { visited.push_back(&c); });
  // Visits come in the order of the ids, 1 to 4, which is also the order of creation.
  EXPECT_EQ(visited, (std::vector<CCharacter*>{king, duke, flanders, courtier}));

  world->SetCountry(*courtier, flanders->GetCountry());
  EXPECT_EQ(Elements(flanders->GetCountry()->GetCourt()), std::vector<CCharacter*>{courtier});
  world->AddScore(*courtier, CScoreTriple(0, 5, 0));
  EXPECT_EQ(world->GetScore(*courtier).GetPrestige(), 5.0f);
}

TEST_F(RecordWorld, ClaimsAreReadThroughTheirHandles) {
  auto claim = [&](uint32_t title, uint32_t handle) {
    auto* c = new CClaim(title, king->GetId(), today);
    // Registering comes before Attach, because the claims are afterwards found through their
    // handles.
    c->Register(CObjectId(ObjectKind::RunTimeBase, handle));
    c->Attach();
    return c;
  };
  claim(1080, 1);
  CClaim* second = claim(105, 2);
  EXPECT_EQ(world->GetClaims(*king), (std::vector<CTitle*>{CTitle::Get(1080), CTitle::Get(105)}));
  EXPECT_TRUE(world->HasClaimOn(*king, *CTitle::Get(105)));
  EXPECT_FALSE(world->HasClaimOn(*king, *CTitle::Get(106)));
  // The claim on 1080 is left out: that title belongs to Flanders, while 105 is held by the duke,
  // whose country is 1149.
  EXPECT_EQ(king->GetCountry()->GetClaimsOn(1149), std::vector<CTitle*>{CTitle::Get(105)});
  // Detach takes the claim out of the lists that name it, and must come before the delete.
  second->Detach();
  delete second;
  EXPECT_FALSE(world->HasClaimOn(*king, *CTitle::Get(105)));
}

}  // namespace character_record_world_test
}  // namespace
