// The inheritance share: which county goes into it next, and the text that announces it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "character/character_summary.h"
#include "character/claim.h"
#include "character/text_world.h"
#include "core/score_income.h"
#include "country/country_tag.h"
#include "map/geography.h"
#include "map/province.h"
#include "map/province_table.h"
#include "support/sample_tables.h"

namespace {
namespace character_summary_test {

namespace {

// Each number is used as a title id, and as the country id of the ruler who holds it.
constexpr uint32_t FRAN = 1278, NORM = 1149, C107 = 107;

// The sample world's provinces (so that they are land and have owners), with incomes the test sets.
class TakeCounty : public PeopleWorld {
protected:
  TakeCounty() {
    ReadSampleProvinceTables(dir);
    // The hook looks the income up at the moment of the question, so a test can change incomes
    // between two takes. A province without an entry gets a default one from the map.
    CountryHooks().provinceIncome = [this](CProvince* province) {
      return CScoreIncome(CScoreIncome::ProvinceGold, incomes[province->GetId()]);
    };

    king = Ruler(1, FRAN);
    for (uint32_t county : {101u, 102u, 103u}) CTitle::Get(county)->SetHolder(king);
    CCharacter* duke = Ruler(2, NORM);
    CTitle::Get(105)->SetHolder(duke);
    Ruler(3, C107);
    // Makes the holder of 107 a vassal of Normandy, which is what the test of counties under a
    // title of the share relies on.
    Vassal(C107, NORM);
    Country(FRAN)->capital = 101;
    Country(NORM)->capital = 105;
  }
  // The province tables are shared by the whole program, so they are taken down again for the next
  // test.
  ~TakeCounty() override {
    CloseProvinceTable();
    ResetGeographyLists();
    FreeProvinceArray();
  }

  static CList<CTitle*> Counties(std::initializer_list<uint32_t> ids) {
    CList<CTitle*> list;
    for (uint32_t id : ids) list.AddTail(CTitle::Get(id));
    return list;
  }
  static std::vector<uint32_t> Ids(const CList<CTitle*>& list) {
    std::vector<uint32_t> ids;
    for (CTitle* title : Elements(list)) ids.push_back(title->GetId());
    return ids;
  }
  // A taken county is added at the end of the share, so the tail is the newest. The share must
  // hold at least one title.
  static uint32_t LastTaken(const CCharacterSummary& share) { return share.GetTitles().GetTailNode()->element.id; }

  TempDir dir;
  std::map<uint32_t, CScoreTriple> incomes;
  CCharacter* king = nullptr;
};

}  // namespace

TEST_F(TakeCounty, TheLaterOfTwoCapitalsGoesFirst) {
  CCharacterSummary share;
  // 101 and 105 are capitals, and 105 stands later in the list, so it goes first. On the second
  // take 101 still beats 102, although 102 earns 50 and 101 nothing.
  CList<CTitle*> left = Counties({101, 102, 105});
  incomes[102] = CScoreTriple(50, 0, 0);
  share.TakeCounty(left);
  EXPECT_EQ(Elements(share.GetTitles()), std::vector<CObjectId>{CObjectId(ObjectKind::Title, 105)});
  EXPECT_EQ(Ids(left), (std::vector<uint32_t>{101, 102}));
  share.TakeCounty(left);
  EXPECT_EQ(LastTaken(share), 101u) << "the other capital before a richer county";
}

TEST_F(TakeCounty, ThenACountyUnderATitleOfTheShareThenTheRichest) {
  // Without capitals the first rule cannot apply, and the later rules can be seen by themselves.
  Country(FRAN)->capital = 0;
  Country(NORM)->capital = 0;
  incomes[102] = CScoreTriple(5, 0, 0);
  incomes[107] = CScoreTriple(1, 0, 0);
  incomes[103] = CScoreTriple(3, 0, 0);

  CCharacterSummary underNormandy;
  // 107 earns 1 against 5 for 102, so only the Normandy title in the share can explain why it is
  // taken first. Once it is gone, 5 beats the 3 of 103.
  underNormandy.AddTitle(CObjectId(ObjectKind::Title, NORM));
  CList<CTitle*> left = Counties({102, 107, 103});
  underNormandy.TakeCounty(left);
  EXPECT_EQ(LastTaken(underNormandy), C107) << "its holder's liege title is in the share";
  underNormandy.TakeCounty(left);
  EXPECT_EQ(LastTaken(underNormandy), 102u) << "then the richest";

  // A county is worth its gold plus its prestige: 1 + 2 = 3 beats 2 + 0 = 2, whatever the piety of
  // 5. In the last row -2 beats -3, so the search must not start from a best value of 0, or no
  // county would be found.
  const struct {
    const char* what;
    CScoreTriple a, b;  // incomes of 102 and 103
    uint32_t taken;
  } cases[] = {
      {"equal values: the first", CScoreTriple(2, 0, 0), CScoreTriple(2, 0, 0), 102},
      {"prestige counts, piety not", CScoreTriple(1, 2, 0), CScoreTriple(2, 0, 5), 102},
      {"the richer later one", CScoreTriple(1, 0, 0), CScoreTriple(4, 0, 0), 103},
      {"losses too", CScoreTriple(-3, 0, 0), CScoreTriple(-2, 0, 0), 103},
  };
  for (const auto& c : cases) {
    incomes[102] = c.a;
    incomes[103] = c.b;
    CCharacterSummary share;
    CList<CTitle*> counties = Counties({102, 103});
    share.TakeCounty(counties);
    EXPECT_EQ(LastTaken(share), c.taken) << c.what;
    EXPECT_EQ(counties.Count(), 1u) << c.what;
  }
}

namespace {

class ShareText : public TextWorld {
protected:
  ShareText() {
    LoadWords();
    Load({{"TIER_OF", "of"},
          {"TIER_COUNT", "Count"},
          {"TIER_DUKE", "Duke"},
          {"TIER_KING", "King"},
          {"AND", "and"},
          {"MSG_TITLES", "titles"},
          {"MSG_CLAIMS", "claims"},
          {"MSG_WARS", "wars"},
          {"MSG_AND", "plus"},
          {"SCOREGOLD", "gold"}});
    heir = Person(1);
    heir->SetName("Edward");
    // Wars are stand-ins: the hooks name their parties.
    CharacterHooks().findWar = [this](const CObjectId& id) {
      return parties.count(id.id) ? reinterpret_cast<CWar*>(&parties.at(id.id)) : nullptr;
    };
    CountryHooks().warAttacker = [](const CWar* war) { return reinterpret_cast<const Parties*>(war)->attacker; };
    CountryHooks().warDefender = [](const CWar* war) { return reinterpret_cast<const Parties*>(war)->defender; };
  }

  CCharacter* Named(uint32_t id, const std::string& name) {
    CCharacter* c = Person(id);
    c->SetName(name.c_str());
    return c;
  }
  // A war of that handle id between the two.
  CObjectId War(uint32_t id, CCharacter* attacker, CCharacter* defender) {
    parties[id] = {attacker, defender};
    return CObjectId(ObjectKind::RunTimeBase, id);
  }

  struct Parties {
    CCharacter* attacker;
    CCharacter* defender;
  };
  // A map keeps its entries in place when more are added, so pointers given out as wars stay good.
  std::map<uint32_t, Parties> parties;
  CCharacter* heir = nullptr;
};

}  // namespace

TEST_F(ShareText, OnlyGoldIsTheFigureAndItsWord) {
  // The fraction is cut off toward zero, so -3.7 reads -3, and 1e20 is held to the largest 32-bit
  // figure. The 40 prestige and 2 piety in the share do not appear.
  const struct {
    float gold;
    const char* text;
  } cases[] = {{250.7f, "250 gold"}, {0.0f, "0 gold"}, {-3.7f, "-3 gold"}, {1e20f, "2147483647 gold"}};
  for (const auto& c : cases) {
    CCharacterSummary share;
    share.AddScore(CScoreTriple(c.gold, 40, 2));
    EXPECT_EQ(share.FormatText(*heir), c.text);
  }
}

TEST_F(ShareText, TitlesByTierThenClaimsThenEachWarsEnemy) {
  auto* claim = new CClaim(Anjou, heir->GetId(), today);
  claim->Register(CObjectId(13, 40));
  CTitle::Get(Anjou)->AddClaim(claim);
  CCharacter* harold = Named(2, "Harold");
  CCharacter* sweyn = Named(3, "Sweyn");
  CCharacter* olaf = Named(4, "Olaf");

  CCharacterSummary share;
  share.AddScore(CScoreTriple(12.9f, 0, 0));
  // The county is added before the kingdom, yet the text names the king first: the order comes
  // from the tier.
  share.AddTitle(CObjectId(ObjectKind::Title, 101));
  share.AddTitle(CObjectId(ObjectKind::Title, France));
  share.AddClaim(claim->GetId());
  share.AddWar(War(1, heir, harold));  // his own war: the defender is the enemy
  share.AddWar(War(2, sweyn, heir));
  EXPECT_EQ(share.FormatText(*heir),
            "titles King of France, Count of Paris; claims Duke of Anjou; wars Harold plus Sweyn plus 12 gold");

  // The heir has no part in this war. The defender is named only when the heir is the attacker;
  // otherwise it is the attacker, here Olaf.
  share.AddWar(War(3, olaf, harold));
  // A war that is not found is left out before the names are joined, so Olaf counts as the last
  // name and gets the "plus" in front of him.
  share.AddWar(CObjectId(ObjectKind::RunTimeBase, 99));  // ended: no name
  EXPECT_EQ(share.FormatText(*heir),
            "titles King of France, Count of Paris; claims Duke of Anjou; wars Harold, Sweyn plus Olaf plus 12 gold");

  CCharacterSummary warsOnly;
  warsOnly.AddWar(War(1, heir, harold));
  // The gold closes the text even when it is 0, and parts with nothing in them leave no word
  // behind.
  EXPECT_EQ(warsOnly.FormatText(*heir), "wars Harold plus 0 gold");
  CCharacterSummary claimsOnly;
  claimsOnly.AddClaim(claim->GetId());
  EXPECT_EQ(claimsOnly.FormatText(*heir), "claims Duke of Anjou plus 0 gold");
}

TEST_F(ShareText, ALongShareIsCutWithElevenDots) {
  CCharacterSummary share;
  share.AddScore(CScoreTriple(5, 0, 0));
  const std::string longName(100, 'x');
  // A name and its separator take 102 characters, so 100 wars would need about 10200 and pass the
  // mark of 8192.
  for (uint32_t i = 0; i < 100; ++i) share.AddWar(War(i, Named(100 + i, longName), heir));
  const std::string text = share.FormatText(*heir);
  EXPECT_GE(text.size(), 8192u + 11);
  // Pieces are added whole until the mark is reached, so the text may run over by at most one
  // separator and one name, 2 + 100, before the eleven dots.
  EXPECT_LT(text.size(), 8192u + 2 + longName.size() + 11) << "pieces stop at the mark";
  EXPECT_EQ(text.substr(text.size() - 12), "x...........");
  // The gold comes last, so it is lost when the text is cut.
  EXPECT_EQ(text.find("gold"), std::string::npos);
}

}  // namespace character_summary_test
}  // namespace
