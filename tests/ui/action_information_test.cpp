// The text about the viewed realm that the actions window shows under the ruler's portrait, filled into a
// fresh scroll list and read back section by section, as the player of FRAN sees the 1066 sample.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "character/claim.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "gfx/scroll_list.h"
#include "main_interface_game.h"
#include "ui/action_information.h"

namespace {
namespace action_information_test {

namespace {

constexpr uint32_t C107 = 107;
constexpr uint32_t BYZA = 1271;
constexpr uint32_t SELJ = 1395;
constexpr uint32_t PAPA = 1323;

std::string Text(const char* key) { return TextDatabase().GetText(key); }

const char* Name(uint32_t country) { return Countries[country]->GetName(); }

// The part of the key's text before its first conversion, or before its second with the first argument
// put in: enough to tell the sections apart.
std::string Lead(const char* key, const std::string* first = nullptr) {
  std::string pattern = Text(key);
  size_t conversion = pattern.find('%');
  if (first && conversion != std::string::npos) {
    pattern.replace(conversion, 2, *first);
    conversion = pattern.find('%', conversion + first->size());
  }
  return pattern.substr(0, conversion);
}

// The list's sections as one text each (its wrapped rows joined again). Every section must be text rows
// closed by a rule, and the rows white, plain and unshadowed.
std::vector<std::string> Sections(const CScrollList& list) {
  std::vector<std::string> sections;
  std::string text;
  for (auto* node = list.GetHeadNode(); node; node = node->next) {
    if (dynamic_cast<CSeparatorLine*>(node->element)) {
      EXPECT_FALSE(text.empty()) << "a rule without a text above it after section " << sections.size();
      sections.push_back(text);
      text.clear();
      continue;
    }
    const auto* row = dynamic_cast<CTextLine*>(node->element);
    if (!row) {
      ADD_FAILURE() << "a row that is neither text nor rule";
      continue;
    }
    EXPECT_EQ(row->colour, 0xFFFF);
    EXPECT_EQ(row->shadow, 0);
    EXPECT_EQ(row->centre, 0);
    text += row->GetFullText();
  }
  EXPECT_TRUE(text.empty()) << "the last text has no rule under it: " << text;
  return sections;
}

// The section numbers (1 to 10, in the window's order) of the texts; 0 for a text that is none of them.
std::vector<int> Numbers(const std::vector<std::string>& sections, const CCountry& viewed) {
  const std::string name = viewed.GetName();
  const std::string ruler = viewed.GetRuler() ? viewed.GetRuler()->FormatFullName() : "";
  const std::string leads[] = {Lead("AINFO_TOP", &name), Lead("IWCOU_RELATION"),  Lead("AINFO_PAPACY"),
                               Lead("AINFO_ISVASSAL"),   Lead("AINFO_WAR"),       Lead("AINFO_ALLIES"),
                               Lead("AINFO_VASSAL"),     Lead("AINFO_OURCLAIMS"), Lead("AINFO_THEIRCLAIMS", &ruler),
                               Lead("AINFO_OTHERCLAIMS")};
  std::vector<int> numbers;
  for (const std::string& text : sections) {
    int number = 0;
    for (int i = 0; i < 10 && !number; ++i)
      if (text.rfind(leads[i], 0) == 0) number = i + 1;
    numbers.push_back(number);
  }
  return numbers;
}

std::string Join(std::initializer_list<std::string> names, const std::string& last) {
  std::string joined;
  size_t left = names.size();
  for (const std::string& name : names) {
    joined += name;
    --left;
    joined += left > 1 ? ", " : left == 1 ? last : "";
  }
  return joined;
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The budget lines summed in single precision, as the window's treasury line reads.
float SingleBalance(CCountry& country) {
  const float* level = country.budget;
  float balance = country.GetScutage() * level[0];
  balance += country.GetCrownDuty() * level[1];
  balance += country.GetDemesneIncome();
  balance += country.GetCensusTax() * level[2];
  balance += country.GetTolls() * level[3];
  balance -= country.GetUpkeep() * level[4];
  balance -= country.GetChurchCost() * level[5];
  balance -= country.GetDuty();
  return balance;
}

double DoubleBalance(CCountry& country) {
  const float* level = country.budget;
  return double(country.GetScutage()) * level[0] + double(country.GetCrownDuty()) * level[1] +
         double(country.GetDemesneIncome()) + double(country.GetCensusTax()) * level[2] +
         double(country.GetTolls()) * level[3] - double(country.GetUpkeep()) * level[4] -
         double(country.GetChurchCost()) * level[5] - double(country.GetDuty());
}

std::string TopLine(CCountry& country) {
  const CCharacter* ruler = country.GetRuler();
  return FormatPattern(Text("AINFO_TOP").c_str(),
                       {country.GetName(), int32_t(country.GetRulerDemesne().size()),
                        ruler ? ruler->FormatFullName() : std::string(), double(SingleBalance(country))});
}

class ActionInformation : public MainInterfaceGame {
protected:
  // The alliance and war flags as the game's start (and every day after) builds them.
  ActionInformation() {
    Globals().RebuildRelationFlags();
    Globals().RebuildWarFlags();
  }

  // The sections about the country, from a fresh list of the window's size.
  std::vector<std::string> Info(uint32_t viewed) {
    CScrollList list(202, 250, false, 0);
    FillActionInformation(list, *Countries[viewed], *mi);
    return Sections(list);
  }

  // The one section of the number; fails when there is none or several.
  std::string SectionOf(uint32_t viewed, int number) {
    const std::vector<std::string> sections = Info(viewed);
    const std::vector<int> numbers = Numbers(sections, *Countries[viewed]);
    std::string found;
    int count = 0;
    for (size_t i = 0; i < sections.size(); ++i)
      if (numbers[i] == number) found = sections[i], ++count;
    EXPECT_EQ(count, 1) << "section " << number << " of " << Name(viewed);
    return found;
  }

  std::string Holding(uint32_t title, const CCharacter* as) { return CTitle::Get(title)->FormatHolderTitle(as); }
};

TEST_F(ActionInformation, OwnRealmShowsItsTreasuryAlliesVassalsAndClaimsAbroadEachUnderARule) {
  CScrollList list(202, 250, false, 0);
  list.AddText("left from the last realm viewed");
  list.colour = 0x1234;
  list.shadow = list.centre = 1;
  FillActionInformation(list, *mi, *mi);
  EXPECT_EQ(list.GetFirstVisible(), list.GetHeadNode());
  const std::vector<std::string> sections = Sections(list);

  EXPECT_EQ(Numbers(sections, *mi), (std::vector<int>{1, 6, 7, 10}));
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0], TopLine(*mi));
  EXPECT_EQ(sections[1], Text("AINFO_ALLIES") + Name(PAPA));
  EXPECT_EQ(sections[2], Text("AINFO_VASSAL") + Join({Name(BOUR), Name(NORM)}, Text("INVAND")));
  // The king's claims in the order he holds them: the free county, then Flanders.
  EXPECT_EQ(sections[3], Text("AINFO_OTHERCLAIMS") + Holding(113, Ruler()) + Text("INVAND") + Holding(FLAN, Ruler()));
}

TEST_F(ActionInformation, ForeignRealmsShowTheSectionsThatApplyToThem) {
  const struct {
    uint32_t country;
    std::vector<int> sections;
  } cases[] = {
      {FLAN, {1, 2, 8}},       {NORM, {1, 2, 4, 7}}, {C107, {1, 2, 4}},
      {BYZA, {1, 2, 5, 6, 7}}, {GERM, {1, 2, 7, 9}}, {SELJ, {1, 2, 5, 7}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> sections = Info(c.country);
    EXPECT_EQ(Numbers(sections, *Countries[c.country]), c.sections) << Name(c.country);
    if (!sections.empty()) {
      EXPECT_EQ(sections[0], TopLine(*Countries[c.country])) << Name(c.country);
    }
  }

  EXPECT_EQ(SectionOf(FLAN, 2), FormatPattern(Text("IWCOU_RELATION").c_str(), {double(mi->GetRelation(FLAN))}));
  // Only the claim on Flanders itself: the king's claim on the free county is not Flanders' land.
  EXPECT_EQ(SectionOf(FLAN, 8), Text("AINFO_OURCLAIMS") + Holding(FLAN, Ruler()));
  // Our vassal's loyalty is told; the count under Normandy's duke holds of someone else.
  CCharacter* duke = RulerOf(NORM);
  EXPECT_EQ(SectionOf(NORM, 4), FormatPattern(Text("AINFO_ISVASSAL").c_str(),
                                              {Name(FRAN), duke->FormatFullName(), Ruler()->FormatDisplayName()}) +
                                    FormatPattern(Text("AINFO_LOYALINFO").c_str(), {duke->GetLoyaltyLevelText()}));
  EXPECT_EQ(SectionOf(C107, 4),
            FormatPattern(Text("AINFO_ISVASSAL").c_str(),
                          {Name(FRAN), RulerOf(C107)->FormatFullName(), duke->FormatDisplayName()}));
  EXPECT_EQ(SectionOf(BYZA, 5), Text("AINFO_WAR") + Name(SELJ));
  // The emperor's claim on a county of Flanders is no claim on his own realm.
  CCharacter* emperor = RulerOf(GERM);
  EXPECT_EQ(SectionOf(GERM, 9),
            FormatPattern(Text("AINFO_THEIRCLAIMS").c_str(), {emperor->FormatFullName()}) + Holding(122, emperor));
}

TEST_F(ActionInformation, CountriesJoinWithCommasAndTheLastWithInvandSkippingThoseThatAreGone) {
  // A courtier whose country no longer exists, and a handle that resolves to nobody.
  CCharacter* stray = Countries[FLAN]->GetCourt().GetHeadNode()->element;
  stray->SetCountryIndex(CountryIdOfTag("ANJO"));
  ASSERT_EQ(stray->GetCountry(), nullptr);
  const CObjectId nobody(ObjectKind::Character, 99999);
  ASSERT_EQ(CCharacter::FromObjectId(nobody), nullptr);

  const std::string And = Text("INVAND");
  const struct {
    std::vector<uint32_t> vassals;  // 0: the stray courtier, 1: nobody
    std::string joined;
  } cases[] = {
      {{NORM}, Name(NORM)},
      {{0, NORM, 1, BOUR}, Join({Name(NORM), Name(BOUR)}, And)},
      {{NORM, BOUR, 0, FLAN, GERM, 1}, Join({Name(NORM), Name(BOUR), Name(FLAN), Name(GERM)}, And)},
  };
  for (const auto& c : cases) {
    Ruler()->vassals.RemoveAll();
    for (uint32_t vassal : c.vassals)
      Ruler()->vassals.AddTail(vassal == 0 ? stray->GetId() : vassal == 1 ? nobody : RulerOf(vassal)->GetId());
    EXPECT_EQ(SectionOf(FRAN, 7), Text("AINFO_VASSAL") + c.joined) << c.joined;
  }
  EXPECT_EQ(Join({"A", "B", "C", "D"}, And), "A, B, C" + And + "D");

  // An ally whose country is gone is left out; with none left the section is too.
  Ruler()->allies.AddHead(stray);
  EXPECT_EQ(SectionOf(FRAN, 6), Text("AINFO_ALLIES") + Name(PAPA));
  Ruler()->allies.RemoveAll();
  Ruler()->allies.AddTail(stray);
  EXPECT_EQ(Numbers(Info(FRAN), *mi), (std::vector<int>{1, 7, 10}));
  stray->SetCountryIndex(FLAN);
}

TEST_F(ActionInformation, ClaimsOnTitlesNobodyHoldsAreLeftOut) {
  const uint32_t anjou = CountryIdOfTag("ANJO");
  ASSERT_EQ(CTitle::Get(anjou)->GetCurrentHolder(), nullptr);
  CCharacter* emperor = RulerOf(GERM);
  uint32_t handle = 900;
  const auto claim = [&](uint32_t title, CCharacter* claimant) {
    auto* made = new CClaim(title, claimant->GetId(), CDate(1, 0, 1066));
    made->Register(CObjectId(13, handle++));  // claims are {13, id}
    made->Attach();
  };
  claim(anjou, Ruler());
  claim(BOUR, Ruler());
  claim(anjou, emperor);

  const std::string And = Text("INVAND");
  EXPECT_EQ(SectionOf(FRAN, 10), Text("AINFO_OTHERCLAIMS") + Holding(113, Ruler()) + And + Holding(FLAN, Ruler()) +
                                     And + Holding(BOUR, Ruler()));
  EXPECT_EQ(SectionOf(BOUR, 8), Text("AINFO_OURCLAIMS") + Holding(BOUR, Ruler()));
  EXPECT_EQ(SectionOf(GERM, 9),
            FormatPattern(Text("AINFO_THEIRCLAIMS").c_str(), {emperor->FormatFullName()}) + Holding(122, emperor));
}

// The ruler's own counties read as a figure, one county as well as many.
TEST_F(ActionInformation, TheTopLineReadsForARulerOfOneCounty) {
  int tried = 0;
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    if (!Countries[id] || !Countries[id]->GetRuler() || Countries[id]->GetRulerDemesne().size() != 1) continue;
    SCOPED_TRACE(Name(id));
    const std::vector<std::string> sections = Info(id);
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections[0], TopLine(*Countries[id]));
    EXPECT_EQ(sections[0].find(" 1 counties"), std::string::npos) << sections[0];
    ++tried;
  }
  EXPECT_GT(tried, 0) << "the sample has realms of one county";
}

TEST_F(ActionInformation, ARealmWithoutRulerIsToldWithAnEmptyName) {
  CCountry& flanders = *Countries[FLAN];
  CCharacter* count = flanders.GetRuler();
  flanders.SetRulerRecord(nullptr);
  const std::vector<std::string> sections = Info(FLAN);
  // No ruler, no liege: not a fief of anyone. Our claim on the duchy still stands.
  EXPECT_EQ(Numbers(sections, flanders), (std::vector<int>{1, 2, 8}));
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(sections[0],
            FormatPattern(Text("AINFO_TOP").c_str(), {flanders.GetName(), 0, "", double(SingleBalance(flanders))}));
  flanders.SetRulerRecord(count);

  // Our own king gone: nothing of ours is claimed.
  CCharacter* king = Ruler();
  mi->SetRulerRecord(nullptr);
  EXPECT_EQ(Numbers(Info(FLAN), flanders), (std::vector<int>{1, 2}));
  EXPECT_EQ(Numbers(Info(FRAN), *mi), (std::vector<int>{1}));
  mi->SetRulerRecord(king);
}

TEST_F(ActionInformation, TheTreasuryIsSummedInSinglePrecision) {
  // Levels far above the sliders' range make the single sum lose what the double one keeps.
  mi->budget[2] = 3.0e6f;
  mi->budget[3] = 7.0e5f;
  const float single = SingleBalance(*mi);
  ASSERT_NE(Format("%.1f", single), Format("%.1f", DoubleBalance(*mi)));
  const std::string shown = SectionOf(FRAN, 1);
  EXPECT_NE(shown.find(Format("%.1f", single)), std::string::npos) << shown;
  EXPECT_EQ(shown.find(Format("%.1f", DoubleBalance(*mi))), std::string::npos) << shown;
}

TEST_F(ActionInformation, ThePapacyNamesItsControllerWhileThereIsOne) {
  EXPECT_EQ(Numbers(Info(PAPA), *Countries[PAPA]), (std::vector<int>{1, 2, 6}));
  CCharacter* king = Ruler();
  CountryHooks().papalController = [king] { return king; };
  const std::string shown = SectionOf(PAPA, 3);
  CountryHooks().papalController = nullptr;
  EXPECT_EQ(shown, FormatPattern(Text("AINFO_PAPACY").c_str(), {king->FormatFullName(), Name(FRAN)}));
}

}  // namespace

}  // namespace action_information_test
}  // namespace
