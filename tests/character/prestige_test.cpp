// A ruler's monthly prestige from titles, vassals and children at court, his piety, and their lines.

#include <string>

#include "core/culture.h"
#include "core/title_tier.h"
#include "people_world.h"
#include "support/texts.h"

namespace {
namespace prestige_test {

namespace {

// Checks a ruler's monthly prestige and piety, each as a number and as the text that explains it.
// The tests seat rulers through RulerOf, add titles, vassals, children or hooks, and ask again
// after each change, so the answers must follow the records and the clock as they stand at the
// call. Title and child weights are multiplied by Month: a rate of 19 pays 19 / 12, about 1.5833.
// Vassal links are set on titles and counted after RebuildVassals has run on the liege's country.
constexpr float Month = 0.083333336f;
constexpr uint32_t County = 50;
constexpr uint32_t Duchy = 1000;
constexpr uint32_t Kingdom = 1263;

class Prestige : public PeopleWorld {
protected:
  // The formats print the bare count and amount, so an expected string shows which term made the
  // line and what it paid.
  Prestige() {
    LoadTexts(dir, {{"DESC_PRESTIGE_COUNT", "count %d"},
                    {"DESC_PRESTIGE_KINGDOMS", "kingdoms %d %.4f"},
                    {"DESC_PRESTIGE_DUKES", "dukes %d %.4f"},
                    {"DESC_PRESTIGE_DUCHIES", "duchies %d %.4f"},
                    {"DESC_PRESTIGE_COUNTS", "counts %d %.4f"},
                    {"DESC_PRESTIGE_UNKNIGHTED", "son %s %.4f"},
                    {"DESC_PRESTIGE_UNMARRIED", "daughter %s %.4f"},
                    {"DESC_PRESTIGE_TRAITS", "traits %.2f"},
                    {"DESC_PIETY_CRUSADES", "crusade %.2f"},
                    {"DESC_PIETY_CHURCH_DONATIONS", "church %.3f"}});
  }
  // Runs before the member dir is destroyed and before PeopleWorld frees its records.
  ~Prestige() override { UnloadTexts(dir); }

  // One id serves the character, the country and the title. Ruler has to come first: it makes the
  // country when there is none, and the tier is set through Countries[id] after that.
  CCharacter* RulerOf(uint32_t id, const CTitleTier* tier) {
    CCharacter* c = Ruler(id, id);
    Countries[id]->SetTier(tier);
    return c;
  }
  // A child of the ruler born in the year, at the ruler's court.
  CCharacter* Child(uint32_t id, CCharacter* parent, int16_t year, bool daughter = false) {
    CCharacter* c = Person(id, parent->GetCountryIndex(), daughter);
    c->SetName(daughter ? "Adela" : "Hugh");
    c->birthDate = CDate(0, 0, year);
    c->father = parent->GetId();
    // The tests add sons oldest first and daughters likewise, so joining order and birth order
    // agree on a child's place.
    parent->AddChild(*c);
    return c;
  }

  TempDir dir;
};

}  // namespace

TEST_F(Prestige, ACountRulerGainsATwelfthAndOneLine) {
  CCharacter* count = RulerOf(County, GetCountyTier());
  EXPECT_FLOAT_EQ(count->GetMonthlyPrestigeChange(), 0.083333336f);
  EXPECT_EQ(count->FormatPrestigeChangeText(), "count 0\n");
  // At the same court as the count but without a title, so nothing is paid.
  CCharacter* courtier = Person(2, County);
  EXPECT_FLOAT_EQ(courtier->GetMonthlyPrestigeChange(), 0.0f) << "titles pay only their ruler";
}

TEST_F(Prestige, KingdomsAndVassalDukes) {
  CCharacter* king = RulerOf(Kingdom, GetKingdomTier());
  // A second kingdom title for the same king; it raises the count of kingdoms to 2 without a
  // second ruler.
  CTitle::Get(Kingdom + 1)->SetHolder(king);
  for (uint32_t d = 0; d < 3; ++d) {
    RulerOf(Duchy + d, GetDuchyTier());
    Vassal(Duchy + d, Kingdom);
  }
  RulerOf(County, GetCountyTier());
  Vassal(County, Kingdom);
  Countries[Kingdom]->RebuildVassals();
  EXPECT_EQ(king->CountKingdomTitles(), 2);
  EXPECT_EQ(king->CountVassalDukes(), 3);
  EXPECT_EQ(king->CountVassalCounts(), 1);
  // Two kingdoms at 5 and three vassal dukes at 3 make 10 + 9 = 19. The vassal count is counted
  // above but adds nothing for a king.
  EXPECT_FLOAT_EQ(king->GetTitlePrestigeRate(), 19.0f);
  EXPECT_FLOAT_EQ(king->GetMonthlyPrestigeChange(), 19.0f * Month);
  EXPECT_EQ(king->FormatPrestigeChangeText(), "kingdoms 2 0.8333\ndukes 3 0.7500\n");
  // A duke: his duchies and his vassal counts.
  CCharacter* duke = Countries[Duchy]->GetRuler();
  // The county moves from the king to the duke, so the duke's vassals must be rebuilt before he is
  // asked: one duchy at 3 and one count at 1 give 4.
  Vassal(County, Duchy);
  Countries[Duchy]->RebuildVassals();
  EXPECT_FLOAT_EQ(duke->GetTitlePrestigeRate(), 4.0f);
  EXPECT_EQ(duke->FormatPrestigeChangeText(), "duchies 1 0.2500\ncounts 1 0.0833\n");
}

TEST_F(Prestige, GrownChildrenAtCourtCostByTheirPlace) {
  today = CDate(0, 0, 1100);
  CCharacter* king = RulerOf(Kingdom, GetKingdomTier());
  CCharacter* first = Child(2, king, 1075);
  // Dead, so he costs nothing himself, but the second son still stands at place 1 and costs 3, not
  // the 5 of place 0.
  first->deathDate = CDate(0, 0, 1090);
  CCharacter* second = Child(3, king, 1080);
  const float titles = 5.0f * Month;
  EXPECT_FLOAT_EQ(king->GetMonthlyPrestigeChange(), titles - 3.0f * Month) << "the dead son keeps place 0";
  EXPECT_EQ(king->FormatPrestigeChangeText(), "son Hugh -0.2500\nkingdoms 1 0.4167\ndukes 0 0.0000\n");

  // Daughters count apart from sons; a married one costs nothing.
  CCharacter* married = Child(4, king, 1078, true);
  // The married daughter keeps place 0 among the daughters, so the next one, aged 18, stands at
  // place 1 and costs 4.
  married->AddRelation(*Person(40), RelationKind::Marriage);
  Child(5, king, 1082, true);
  EXPECT_FLOAT_EQ(king->GetMonthlyPrestigeChange(), titles - (3.0f + 4.0f) * Month);

  // A son of 15 costs nothing until he turns 16; one at another court never.
  CCharacter* young = Child(6, king, 1085);
  // Born in 1085, he is 15 in 1100. A year later he is 16 and costs 2, the weight of place 2 among
  // a king's sons.
  EXPECT_FLOAT_EQ(king->GetMonthlyPrestigeChange(), titles - (3.0f + 4.0f) * Month);
  today = CDate(0, 0, 1101);
  EXPECT_FLOAT_EQ(king->GetMonthlyPrestigeChange(), titles - (3.0f + 4.0f + 2.0f) * Month);
  // With both living sons at another court, the unmarried daughter's 4 is the one cost left.
  young->SetCountry(Country(77));
  second->SetCountry(Country(77));
  EXPECT_FLOAT_EQ(king->GetMonthlyPrestigeChange(), titles - 4.0f * Month);
}

TEST_F(Prestige, ChildWeightsByTheCountrysTier) {
  // Indexed by place from 0. Place 5 checks that the weights stay at 0 past the end of the longest
  // row.
  const struct {
    const CTitleTier* tier;
    float sons[6], daughters[6];
  } cases[] = {{GetKingdomTier(), {5, 3, 2, 1, 1, 0}, {5, 4, 3, 2, 1, 0}},
               {GetDuchyTier(), {3, 1, 1, 0, 0, 0}, {4, 3, 2, 1, 0, 0}},
               {GetCountyTier(), {1, 0, 0, 0, 0, 0}, {3, 2, 1, 0, 0, 0}}};
  CCharacter* ruler = RulerOf(County, GetCountyTier());
  for (const auto& e : cases) {
    Countries[County]->SetTier(e.tier);
    for (int n = 0; n < 6; ++n) {
      EXPECT_EQ(ruler->GetSonPrestigeFactor(n), e.sons[n]) << n;
      EXPECT_EQ(ruler->GetDaughterPrestigeFactor(n), e.daughters[n]) << n;
    }
  }
}

TEST_F(Prestige, PietyFromTheChurchAndTheCrusade) {
  CCharacter* count = RulerOf(County, GetCountyTier());
  // The amount counts in full towards piety even when it is too small to be printed.
  Countries[County]->budget[5] = 0.005f;
  EXPECT_FLOAT_EQ(count->GetMonthlyPietyChange(), 0.005f);
  EXPECT_EQ(count->FormatPietyChangeText(), "") << "too small for a line";
  Countries[County]->budget[5] = 0.5f;
  EXPECT_EQ(count->FormatPietyChangeText(), "church 0.500\n");
  // No crusade: no crusade term, whatever the share would be.
  CountryHooks().crusadeValue = [] { return 1.0e9f; };
  count->religion = RELIGION_CATHOLIC;
  EXPECT_FLOAT_EQ(count->GetMonthlyPietyChange(), 0.5f);
  // The share now comes off the church's 0.5. It is asserted above 0.01 first, so the crusade line
  // is not missing merely because the amount is tiny.
  CountryHooks().crusadeActive = [] { return true; };
  const float share = Countries[County]->GetCrusadePiety();
  ASSERT_GT(share, 0.01f);
  EXPECT_FLOAT_EQ(count->GetMonthlyPietyChange(), 0.5f - share);
  EXPECT_NE(count->FormatPietyChangeText().find("crusade "), std::string::npos);
}

TEST_F(Prestige, ThePopeGainsTheControllersChange) {
  CCharacter* pope = RulerOf(County, GetCountyTier());
  CCharacter* controller = RulerOf(Kingdom, GetKingdomTier());
  CountryHooks().pope = [pope] { return pope; };
  CountryHooks().papalController = [controller] { return controller; };
  EXPECT_FLOAT_EQ(controller->GetMonthlyPrestigeChange(), 5.0f * Month);
  EXPECT_FLOAT_EQ(pope->GetMonthlyPrestigeChange(), Month + 5.0f * Month);
  // A pope who is his own controller gets his own twelfth once, not a second time as the
  // controller's change.
  CountryHooks().papalController = [pope] { return pope; };
  EXPECT_FLOAT_EQ(pope->GetMonthlyPrestigeChange(), Month);
}

}  // namespace prestige_test
}  // namespace
