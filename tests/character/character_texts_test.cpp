// How characters are named and described: full and display names, title lists, the information text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_startup.h"
#include "character/dynasty.h"
#include "character/text_world.h"
#include "character/trait.h"
#include "character/trait_ids.h"
#include "gfx/gfx_hooks.h"
#include "support/keywords.h"
#include "support/script_files.h"

namespace {
namespace character_texts_test {

namespace {

// Adds two things to the text world: dynasties read from script, and a short set of words that
// keeps the expected information text readable in full.
class CharacterTexts : public TextWorld {
protected:
  // The dynasties go into a list that outlives the fixture, so it is freed after each test. Two of
  // the tests below read a dynasty under the same id 5.
  ~CharacterTexts() override { FreeDynastyList(); }

  // A dynasty of the name under {12, id}.
  void Dynasty(uint32_t id, const std::string& name) {
    // The text begins inside the block: the opening brace is left out and the closing one is
    // there, because the reader is called at the point where the opening brace has already been
    // read.
    auto parser = ParserOver(dir, "name = \"" + name + "\" id = { type = 12 id = " + std::to_string(id) + " } }");
    ASSERT_EQ(ReadDynastyBlock(*parser), 0);
  }
  // The texts of the information text, plain enough to read the whole text in a test.
  void LoadInfoWords() {
    Load({{"TIER_OF", "of"},
          {"TIER_COUNT", "Count"},
          {"TIER_DUKE", "Duke"},
          {"AND", "and"},
          {"CHANCELLOR", "Chancellor"},
          {"AGE_ALIVE", "Born %d, aged %d"},
          {"AGE_DEAD", "Born %d, died %d"},
          {"LOYALTY_8", "Devoted"},
          {"PIETY", "Piety"},
          {"PRESTIGE", "Prestige"},
          {"SCOREGOLD", "Gold"},
          {"MARTIAL", "M"},
          {"DIPLOMACY", "D"},
          {"INTRIGUE", "I"},
          {"STEWARDSHIP", "S"},
          {"NO_TITLE", "No title"},
          {"TRAITS", "Traits: "},
          {"TRAIT_NAME_CHASTE", "Chaste"},
          {"TRAIT_NAME_HERETIC", "Heretic"},
          {"TRAIT_NAME_EXCOMMUNICATED", "Excommunicated"},
          {"ANONYMOUS_SOLDIER_DESC", "A soldier"},
          {"PROV105", "Vexin"}});
  }
};

}  // namespace

TEST_F(CharacterTexts, FullAndDisplayNames) {
  LoadInfoWords();
  Dynasty(5, "Capet");
  CCharacter* robert = Person(1, France);
  robert->SetName("Robert");
  EXPECT_EQ(robert->FormatFullName(), "Robert") << "no dynasty";
  robert->dynasty = CObjectId(DynastyKind, 6);
  EXPECT_EQ(robert->FormatFullName(), "Robert") << "a dynasty that does not resolve";
  robert->dynasty = CObjectId(DynastyKind, 5);
  EXPECT_EQ(robert->FormatFullName(), "Robert Capet");

  struct Case {
    uint32_t position;
    bool titled;
    const char* display;
  };
  // Positions 0 and 1 put nothing before the name. Position 9 has no word, yet the space that
  // would follow it stays. A title wins over the post and comes after the name, so the
  // chancellor's word is gone in the last case.
  for (const Case& c : {Case{1, false, "Robert"}, Case{0, false, "Robert"}, Case{2, false, "Chancellor Robert"},
                        Case{9, false, " Robert"}, Case{2, true, "Robert Count of Paris"}}) {
    SCOPED_TRACE(c.display);
    robert->courtPosition = c.position;
    // The title stays with him after its case, so the titled case has to come last; the check
    // after the loop still counts on it.
    if (c.titled) CTitle::Get(101)->SetHolder(robert);
    EXPECT_EQ(robert->FormatDisplayName(), c.display);
  }
  // A name is never a pattern.
  robert->SetName("R%sbert %n");
  // Used as a format, this name would ask for a string and a place to write to, and neither is
  // passed.
  EXPECT_EQ(robert->FormatDisplayName(), "R%sbert %n Count of Paris");
  EXPECT_EQ(robert->FormatFullName(), "R%sbert %n Capet");
}

TEST_F(CharacterTexts, PossessivePronoun) {
  Load({{"MALE_POSSESIVE_PRONOM", "his"}, {"FEMALE_POSSESIVE_PRONOM", "her"}});
  EXPECT_STREQ(Person(1)->GetPossessivePronounText(), "his");
  EXPECT_STREQ(Person(2, 0, true)->GetPossessivePronounText(), "her");
}

TEST_F(CharacterTexts, TitleListsGoInRunsOfOneRank) {
  LoadWords();
  CCharacter* duke = Holder(1, Anjou, 0, 0);
  CCharacter* countess = Holder(2, 105, 0, 0, true);
  for (uint32_t id : {Anjou, 101u, 102u, 103u}) CTitle::Get(id)->SetHolder(duke);
  CTitle::Get(104)->SetHolder(countess);

  struct Case {
    std::vector<uint32_t> ids;
    const char* text;
  };
  // A run ends where the rank changes, and the titles are not sorted or gathered: Anjou, 101, 102,
  // France gives three runs in just that order. Within a run commas separate the names and the
  // last is joined by the word for "and".
  const Case cases[] = {
      {{}, ""},
      {{101}, "Count of Paris. "},
      {{101, 102}, "Count of Paris and Orleans. "},
      {{101, 102, 103, Anjou}, "Count of Paris, Orleans and Chartres. Duke of Anjou. "},
      {{Anjou, 101, 102, France}, "Duke of Anjou. Count of Paris and Orleans. King of France. "},
      // A run keeps the rank words of its first title's holder.
      {{104, 101}, "Countess of Blois and Paris. "},
      {{101, 104}, "Count of Paris and Blois. "},
      // A title without a holder reads as a catholic man's of a feudal realm.
      {{France, 101}, "King of France. Count of Paris. "},
  };
  for (const Case& c : cases) {
    CList<CTitle*> list;
    for (uint32_t id : c.ids) list.AddTail(CTitle::Get(id));
    EXPECT_EQ(FormatTitleList(list), c.text) << c.text;
  }

  // His own title text: every rank his, and a line end.
  EXPECT_EQ(duke->FormatTitlesText(), "Duke of Anjou. Count of Paris, Orleans and Chartres. \n");
  // A single title needs no joining, and the rank word follows the holder's sex.
  EXPECT_EQ(countess->FormatTitlesText(), "Countess of Blois. \n");
  Load({{"NO_TITLE", "No title"}});
  EXPECT_EQ(Person(3)->FormatTitlesText(), "No title\n");
}

TEST_F(CharacterTexts, InfoTextOfAVassal) {
  LoadInfoWords();
  EnsureKeywordDictionary();
  dir.Write("db/traits.txt", "chaste = { }\nheretic = { }\nexcommunicated = { }\n");
  LoadTraits();

  CCharacter* duke = Ruler(1, Anjou);
  CCharacter* count = Ruler(2, 105);
  // The tie to Anjou is what brings the loyalty line into the count's text; the duke's text
  // further down has none.
  Vassal(105, Anjou);
  count->SetName("Odo");
  // Written straight into the field, since a ruler who asks for a post by event is refused. The
  // text goes by the field alone.
  count->courtPosition = 2;
  count->birthDate = CDate(0, 0, 1060);
  // Shown as a percentage with one decimal, 92.5, behind the word for this step of loyalty,
  // LOYALTY_8.
  count->SetLoyalty(0.925f);
  // The values are gold, prestige and piety, but the text lists them the other way round. They are
  // rounded to the nearest whole number: 30.6 gives 31 and 12.4 gives 12.
  count->score = CScoreTriple(12.4f, 30.6f, 2.0f);
  count->SetBaseAttributes(CAttributes(5, 6, 7, 8, 0, 0));
  // Gained before chaste but listed after it, so the text does not follow the order in which
  // traits were gained.
  count->GainTrait(TRAIT_HERETIC);
  count->GainTrait(TRAIT_CHASTE);
  count->RecomputeAttributes();
  EXPECT_EQ(count->FormatInfoText(),
            "Odo\n"
            "Chancellor\n"
            "Born 1060, aged 40\n"
            "Devoted (92.5)\n"
            "Piety: 2\nPrestige: 31\nGold: 12\n\n"
            "M: 5, D: 6, I: 7, S: 8\n\n"
            "Count of Vexin. \n"
            "Traits: Chaste, Heretic\n");

  // His liege is independent: no loyalty line; without traits the last line is empty.
  duke->SetName("Geoffrey");
  // The duke is at position 1, so the line for a court post is left out as well and the birth year
  // follows his name directly.
  EXPECT_EQ(duke->FormatInfoText(),
            "Geoffrey\nBorn 1060, aged 40\nPiety: 0\nPrestige: 0\nGold: 0\n\nM: 0, D: 0, I: 0, S: 0\n\n"
            "Duke of Anjou. \n\n");
  FreeTraits();
}

TEST_F(CharacterTexts, InfoTextYearsOfTheLivingAndTheDead) {
  LoadInfoWords();
  CCharacter* c = Person(1);
  c->birthDate = CDate(0, 0, 1050);
  c->deathDate = CDate(0, 0, 1200);  // still to come: dropped
  EXPECT_NE(c->FormatInfoText().find("\nBorn 1050, aged 50\n"), std::string::npos);
  // Writing the text has cleared the date in the record itself, so asking for the text is more
  // than reading.
  EXPECT_TRUE(c->GetDeathDate().IsZero());
  c->deathDate = CDate(0, 0, 1090);
  EXPECT_NE(c->FormatInfoText().find("\nBorn 1050, died 1090\n"), std::string::npos);

  // A pattern that asks for other arguments is shown as it stands, never filled.
  Load({{"AGE_DEAD", "%s died %d"}});
  // The line has two numbers to fill in, and a pattern with %s would take a year for the address
  // of a string.
  EXPECT_NE(c->FormatInfoText().find("\n%s died %d\n"), std::string::npos);
}

TEST_F(CharacterTexts, AnonymousSoldierIsOnlyHisDescription) {
  LoadInfoWords();
  CCharacter* soldier = CreateAnonymousSoldier();
  // For another character this would add the chancellor's line. The whole text is compared, so a
  // single extra line would show.
  soldier->courtPosition = 2;
  EXPECT_EQ(soldier->FormatInfoText(), "A soldier");
}

TEST_F(CharacterTexts, CharacterLabelsReadTheTexts) {
  LoadInfoWords();
  FillCharacterTextSlots();
  Dynasty(5, "Capet");
  CCharacter* robert = Person(1, France);
  robert->SetName("Robert");
  robert->dynasty = CObjectId(DynastyKind, 5);
  robert->courtPosition = 2;
  // A reference to the global table, so the calls below go through the slots that were just
  // filled.
  const CGfxHooks& gfx = GfxHooks();
  EXPECT_EQ(gfx.characterFullName(*robert), "Robert Capet");
  EXPECT_EQ(gfx.characterTitleOrCourtText(*robert), "Chancellor");
  EXPECT_EQ(gfx.characterInfoText(*robert), robert->FormatInfoText());
  // With a title the label changes from the post to the title, though the post field is still 2.
  CTitle::Get(105)->SetHolder(robert);
  EXPECT_EQ(gfx.characterTitleOrCourtText(*robert), "Count of Vexin");
  // The slot accepts objects of other classes too, so it has to check what it was given before
  // reading a name from it.
  CDynasty other;
  EXPECT_EQ(gfx.characterFullName(other), "") << "not a character";
  // Empties the global table, so that later tests do not find these slots filled.
  GfxHooks() = CGfxHooks();
}

}  // namespace character_texts_test
}  // namespace
