/*
 * Builds court effects from script text, runs them against a small feudal realm and checks both
 * results: the events posted, read at byte offsets of their payloads, and the sentence that
 * describes the effect. A context says whom the effect concerns; Run returns the posted events and
 * Describe the text. What an effect draws, such as a new courtier's name, stays with it, so event
 * and sentence are taken from one effect object where they have to agree. The realm, the claims
 * and the hooks are shared state, and later steps of a test build on what earlier ones left.
 */
#include "scriptevents/keyword_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "military/war.h"
#include "scriptevents/effect_support.h"
#include "support/texts.h"

namespace {
namespace court_effects_test {

namespace {

// The king (60) of 1278; his vassal the duke (80) of 1041, who also holds counties 3 and 4; the duke's
// vassal the count (90) of 50, and the count's the baron (95) of 51. The king's courtier (61) and the
// countess (70) of 60 stand apart. Every text is its key and a "%s" per name.
class CourtEffectsTest : public EffectWorld {
protected:
  CourtEffectsTest() {
    RegisterCourtEffects();
    // The traits come from the data directory two levels up from the fixtures and are copied into
    // the test's own directory. The copy has to exist before LoadTraits runs.
    const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
    std::filesystem::create_directories(dir.Path() / "db");
    std::filesystem::copy_file(data / "db" / "traits.txt", dir.Path() / "db" / "traits.txt");
    LoadTraits();
    // Each effect text ends in a bar, so a sentence written twice or a second one behind it would
    // show in the comparison. The keys keep the spelling the effects look up, CHANCHELLOR and
    // POSSESIVE included.
    LoadTexts(dir, {{"EE_CHAR_LEAVE_COURT", "LEAVE %s|"},
                    {"EE_CHAR_DEATH", "DEATH %s|"},
                    {"EE_CHAR_MAKEFRIEND", "MAKEFRIEND %s %s %s|"},
                    {"EE_CHAR_LOSEFRIEND", "LOSEFRIEND %s %s %s|"},
                    {"EE_CHAR_MAKERIVAL", "MAKERIVAL %s %s %s|"},
                    {"EE_CHAR_LOSERIVAL", "LOSERIVAL %s %s %s|"},
                    {"EE_CHAR_CHANCHELLOR", "CHANCELLOR %s|"},
                    {"EE_CHAR_STEWARD", "STEWARD %s|"},
                    {"EE_CHAR_MARSHAL", "MARSHAL %s|"},
                    {"EE_CHAR_SPYMASTER", "SPYMASTER %s|"},
                    {"EE_CHAR_CHAPLAIN", "CHAPLAIN %s|"},
                    {"EE_CHAR_CREATE_BASTARD", "BASTARD %s %s|"},
                    {"EE_CHAR_CREATE_COURTIER", "COURTIER %s %s|"},
                    {"EE_CHAR_GAIN_TRAIT", "GAIN %s %s|"},
                    {"EE_CHAR_LOSE_TRAIT", "LOSE %s %s|"},
                    {"EE_CHAR_ADD_CLAIM_TITLE", "CLAIM %s|"},
                    {"EE_CHAR_LOSE_CLAIM", "LOSECLAIM %s %s|"},
                    {"EE_CHAR_COURTIER_DEFECT", "DEFECT %s %s|"},
                    {"EE_CHAR_INDEPENDENCE", "INDEPENDENCE %s|"},
                    {"EE_CHAR_SET_TO_REALM_RELIGION", "FAITH %s %s %s|"},
                    {"MALE_POSSESIVE_PRONOM", "his"},
                    {"FEMALE_POSSESIVE_PRONOM", "her"}});
    king = Ruler(60, 1278);
    duke = Ruler(80, 1041);
    count = Ruler(90, 50);
    baron = Ruler(95, 51);
    countess = Ruler(70, 60);
    countess->female = 1;
    // The first number is the vassal and the second the liege: 1041 under 1278, 50 under 1041, 51
    // under 50. Country 60 stays without a liege.
    Vassal(1041, 1278);
    Vassal(50, 1041);
    Vassal(51, 50);
    CTitle::Get(3)->SetHolder(duke);
    CTitle::Get(4)->SetHolder(duke);
    courtier = Person(61, 1278);
    // The four rulers of the chain differ in religion, so the religion in an event tells whose was
    // taken.
    king->religion = RELIGION_CATHOLIC;
    duke->religion = RELIGION_ORTHODOX;
    count->religion = RELIGION_MUSLIM;
    baron->religion = RELIGION_PAGAN;
    Country(1278)->capital = 5;
    // Runs after the courtier has been added. A test that adds a person or changes an office later
    // rebuilds both again, as the office test does.
    Country(1278)->RebuildCharacterList();
    Country(1278)->RebuildCourt();
  }
  ~CourtEffectsTest() override {
    // The hooks are global, and one test leaves a hook that points to a war living only as long as
    // its test body.
    CountryHooks() = CCountryHooks();
    UnloadTexts(dir);
    FreeTraits();
  }

  // Expected texts format names with the characters' own function, so they check who is named and
  // not how a name is written.
  static std::string Name(const CCharacter* c) { return c->FormatDisplayName(); }

  CCharacter* king = nullptr;
  CCharacter* duke = nullptr;
  CCharacter* count = nullptr;
  CCharacter* baron = nullptr;
  CCharacter* countess = nullptr;
  CCharacter* courtier = nullptr;
};

// Each effect posts its events to the character receiver, in single play executed here only, and
// describes itself with its key and names.
TEST_F(CourtEffectsTest, EachEffectPostsItsEventsAndDescribesItself) {
  const CEvaluationContext kingContext(king), dukeContext(duke), courtierContext(courtier);
  // Made from the king's context, so that the king is the previous_char of the courtier.
  const CEvaluationContext courtierForKing(kingContext, courtier);
  struct Case {
    const char* block;
    const CEvaluationContext* context;
    uint32_t type;
    uint16_t size;
    CObjectId first;   // the handle at +20 (+24 for the trait and faith events)
    CObjectId second;  // the handle at +28, when there is one
    std::string text;
  };
  // The realm in the friend and rival texts is that of the second character: 1278 for the king,
  // but 1041 when the duke, given no value, is paired with himself.
  const std::string realm1278 = Countries[1278]->GetName();
  const Case cases[] = {
      {"type = leave_court", &courtierContext, _CQZEVT_LEAVE_COURT_, 28, courtier->GetId(), NullObjectId,
       "LEAVE " + Name(courtier) + "|"},
      {"type = leave_court value = liege", &dukeContext, _CQZEVT_LEAVE_COURT_, 28, king->GetId(), NullObjectId,
       "LEAVE " + Name(king) + "|"},
      {"type = death", &courtierContext, _CQZEVT_DEATH_, 36, courtier->GetId(), NullObjectId,
       "DEATH " + Name(courtier) + "|"},
      {"type = make_friend value = liege", &dukeContext, 380, 36, duke->GetId(), king->GetId(),
       "MAKEFRIEND " + Name(duke) + " " + Name(king) + " " + realm1278 + "|"},
      {"type = make_friend", &dukeContext, 380, 36, duke->GetId(), duke->GetId(),
       "MAKEFRIEND " + Name(duke) + " " + Name(duke) + " " + Countries[1041]->GetName() + "|"},
      {"type = lose_friend value = previous_char", &courtierForKing, 381, 36, courtier->GetId(), king->GetId(),
       "LOSEFRIEND " + Name(courtier) + " " + Name(king) + " " + realm1278 + "|"},
      {"type = make_rival value = liege", &dukeContext, 382, 36, duke->GetId(), king->GetId(),
       "MAKERIVAL " + Name(duke) + " " + Name(king) + " " + realm1278 + "|"},
      {"type = lose_rival value = liege", &dukeContext, 383, 36, duke->GetId(), king->GetId(),
       "LOSERIVAL " + Name(duke) + " " + Name(king) + " " + realm1278 + "|"},
      {"type = chancellor", &courtierContext, _CQZEVT_CHANGE_COURT_POS_, 32, courtier->GetId(), NullObjectId,
       "CHANCELLOR " + Name(courtier) + "|"},
      {"type = marshal", &courtierContext, _CQZEVT_CHANGE_COURT_POS_, 32, courtier->GetId(), NullObjectId,
       "MARSHAL " + Name(courtier) + "|"},
      {"type = spymaster", &courtierContext, _CQZEVT_CHANGE_COURT_POS_, 32, courtier->GetId(), NullObjectId,
       "SPYMASTER " + Name(courtier) + "|"},
      {"type = chaplain", &courtierContext, _CQZEVT_CHANGE_COURT_POS_, 32, courtier->GetId(), NullObjectId,
       "CHAPLAIN " + Name(courtier) + "|"},
      {"type = add_trait value = energetic", &courtierContext, _CQZEVT_ADD_TRAIT_, 32, courtier->GetId(), NullObjectId,
       "GAIN " + Name(courtier) + " " + GetTrait(TraitFromKeyword(KW_ENERGETIC))->GetNameText() + "|"},
      {"type = remove_trait value = energetic for = liege", &dukeContext, _CQZEVT_REMOVE_TRAIT_, 32, king->GetId(),
       NullObjectId, "LOSE " + Name(king) + " " + GetTrait(TraitFromKeyword(KW_ENERGETIC))->GetNameText() + "|"},
      {"type = set_to_realm_religion", &dukeContext, _CQZEVT_SET_CHAR_RELIGION_, 32, duke->GetId(), NullObjectId,
       "FAITH " + Name(duke) + " his " + ReligionDisplayName(RELIGION_CATHOLIC) + "|"},
  };
  for (const Case& c : cases) {
    const auto effect = Effect(c.block);
    const std::vector<PostedEvent> posted = Run(*effect, *c.context);
    ASSERT_EQ(posted.size(), 1u) << c.block;
    const PostedEvent& p = posted[0];
    EXPECT_EQ(p.type, c.type) << c.block;
    EXPECT_EQ(p.size, c.size) << c.block;
    EXPECT_EQ(p.target, CharacterReceiverId) << c.block;
    EXPECT_FALSE(p.sent) << c.block;
    // These three events start with a number, the trait or the religion, at 20. That pushes the
    // handle to 24, where the other events in the table have it at 20.
    const bool valueFirst =
        c.type == _CQZEVT_ADD_TRAIT_ || c.type == _CQZEVT_REMOVE_TRAIT_ || c.type == _CQZEVT_SET_CHAR_RELIGION_;
    EXPECT_EQ(p.At<CObjectId>(valueFirst ? 24 : 20), c.first) << c.block;
    if (!c.second.IsNull()) {
      EXPECT_EQ(p.At<CObjectId>(28), c.second) << c.block;
    }
    EXPECT_EQ(Describe(*effect, *c.context), c.text) << c.block;
  }
  // The fields that matter beyond the handles.
  EXPECT_EQ(Run(*Effect("type = chaplain"), courtierContext)[0].At<uint32_t>(28), Court::Chaplain);
  EXPECT_EQ(Run(*Effect("type = add_trait value = energetic"), courtierContext)[0].At<uint32_t>(20),
            TraitFromKeyword(KW_ENERGETIC));
  // The duke is Orthodox himself, so the Catholic value has to come from his liege, the king.
  EXPECT_EQ(Run(*Effect("type = set_to_realm_religion"), dukeContext)[0].At<uint32_t>(20), uint32_t(RELIGION_CATHOLIC));
}

TEST_F(CourtEffectsTest, WithNobodyNothingIsPostedOrWritten) {
  // A context without a character. Each effect below must then post no event and also give an
  // empty text, not a sentence with a gap for the name.
  const CEvaluationContext none, kingContext(king);
  const char* blocks[] = {"type = leave_court",
                          "type = death",
                          "type = make_friend",
                          "type = steward",
                          "type = create_courtier",
                          "type = add_trait value = energetic",
                          "type = remove_claim",
                          "type = add_title_claim value = liege",
                          "type = courtier_defect value = none",
                          "type = independence",
                          "type = set_to_realm_religion"};
  for (const char* block : blocks) {
    const auto effect = Effect(block);
    EXPECT_TRUE(Run(*effect, none).empty()) << block;
    EXPECT_EQ(Describe(*effect, none), "") << block;
  }
  // A target that names nobody, a trait no one has heard of, a king without liege to claim from.
  for (const char* block : {"type = death value = liege", "type = make_rival value = spouse",
                            "type = add_trait value = nonsense", "type = add_title_claim value = liege"}) {
    // Here the character is present and the lookup is what fails: the king has no liege and no
    // spouse, and the trait is unknown.
    const auto effect = Effect(block);
    EXPECT_TRUE(Run(*effect, kingContext).empty()) << block;
    EXPECT_EQ(Describe(*effect, kingContext), "") << block;
  }
}

TEST_F(CourtEffectsTest, AnOfficeDemotesItsHolderFirst) {
  Country(1278)->SetCourtPosition(Court::Steward, king);
  CCharacter* old = Person(62, 1278);
  // The country's entry set above names the king, while this character's own office names him
  // steward. After the rebuild he is the one demoted, so the characters' own offices decide.
  old->SetCourtPosition(Court::Steward);
  Country(1278)->RebuildCharacterList();
  Country(1278)->RebuildCourt();
  const std::vector<PostedEvent> posted = Run(*Effect("type = steward"), CEvaluationContext(courtier));
  // One event takes the old steward down to plain courtier and the next appoints the new one, so
  // the office is free when it is filled.
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].At<CObjectId>(20), old->GetId());
  EXPECT_EQ(posted[0].At<uint32_t>(28), Court::Courtier);
  EXPECT_EQ(posted[1].At<CObjectId>(20), courtier->GetId());
  EXPECT_EQ(posted[1].At<uint32_t>(28), Court::Steward);
}

TEST_F(CourtEffectsTest, CreateCourtierChoosesWhoIsMadeWhilePreparing) {
  const CEvaluationContext kingContext(king);
  king->culture = uint32_t(CultureIndexByName("saxon"));
  struct Case {
    const char* block;
    uint32_t type;
    // Only the bastard has a text of his own; the offices and the defector share the courtier's.
    const char* key;
  } cases[] = {
      {"type = create_courtier", 0, "COURTIER"},
      {"type = create_courtier value = bastard", 7, "BASTARD"},
      {"type = create_courtier value = steward", 1, "COURTIER"},
      {"type = create_courtier value = chaplain", 5, "COURTIER"},
      {"type = create_courtier value = enemy_defector", 6, "COURTIER"},
  };
  for (const Case& c : cases) {
    const auto effect = Effect(c.block);
    const std::vector<PostedEvent> posted = Run(*effect, kingContext);
    ASSERT_EQ(posted.size(), 1u) << c.block;
    const PostedEvent& p = posted[0];
    EXPECT_EQ(p.type, uint32_t(_CQZEVT_CHARACTER_CREATION_)) << c.block;
    EXPECT_EQ(p.size, 132u) << c.block;
    EXPECT_EQ(p.At<CObjectId>(20), Countries[1278]->GetId()) << c.block;
    // At peace the realm's own capital, religion and culture.
    EXPECT_EQ(p.At<uint32_t>(32), 5u) << c.block;
    EXPECT_EQ(p.At<uint32_t>(36), 0u) << c.block;
    EXPECT_EQ(p.At<uint32_t>(40), c.type) << c.block;
    EXPECT_EQ(p.At<uint32_t>(44), uint32_t(RELIGION_CATHOLIC)) << c.block;
    EXPECT_EQ(p.At<uint32_t>(48), king->GetCulture()) << c.block;
    // The new character's handle is already chosen and travels in the event, ahead of the king's
    // at 60.
    EXPECT_GE(p.At<CObjectId>(52).id, 1) << c.block;
    EXPECT_EQ(p.At<CObjectId>(60), king->GetId()) << c.block;
    const std::string name(reinterpret_cast<const char*>(p.payload.data() + 68));
    EXPECT_FALSE(name.empty()) << c.block;
    // The sentence names the person in the event because Describe uses the effect that Run
    // prepared; a second effect could draw another name.
    EXPECT_EQ(Describe(*effect, kingContext), std::string(c.key) + " " + name + " " + Name(king) + "|") << c.block;
  }
  // At war the defector is of the last opponent's people and comes from his capital.
  auto war = std::make_unique<CWar>(king->GetId(), countess->GetId());
  // The hook captures this plain pointer while war stays the owner, so the hook must not be called
  // once the test body has ended.
  CWar* w = war.get();
  countess->culture = uint32_t(CultureIndexByName("norse"));
  Country(60)->capital = 6;
  CountryHooks().wars = [w] { return std::vector<CWar*>{w}; };
  CountryHooks().warAttacker = [](const CWar* x) { return x->GetAttacker(); };
  CountryHooks().warDefender = [](const CWar* x) { return x->GetDefender(); };
  const std::vector<PostedEvent> posted = Run(*Effect("type = create_courtier value = enemy_defector"), kingContext);
  ASSERT_EQ(posted.size(), 1u);
  // Capital and culture are now the opponent's, 6 in place of 5, while the religion stays Catholic
  // as in the peaceful cases.
  EXPECT_EQ(posted[0].At<uint32_t>(32), 6u);
  EXPECT_EQ(posted[0].At<uint32_t>(44), uint32_t(RELIGION_CATHOLIC));
  EXPECT_EQ(posted[0].At<uint32_t>(48), countess->GetCulture());
}

TEST_F(CourtEffectsTest, ClaimsIndependenceDefectionAndFaith) {
  // remove_claim: of two claims three whole years old, the first listed goes, though it is younger.
  auto* younger = new CClaim(1041, king->GetId(), CDate(0, 10, 1096));
  // The younger claim is attached before the older and so stands first in the list. Ages count in
  // whole years, which makes the two equal at three, and the first listed wins the tie.
  younger->Register(CObjectId(ObjectKind::RunTimeBase, 501));
  younger->Attach();
  auto* older = new CClaim(60, king->GetId(), CDate(0, 1, 1096));
  older->Register(CObjectId(ObjectKind::RunTimeBase, 502));
  older->Attach();
  const CEvaluationContext kingContext(king), dukeContext(duke), courtierContext(courtier), baronContext(baron);
  std::vector<PostedEvent> posted = Run(*Effect("type = remove_claim"), kingContext);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_LOSECLAIM_));
  EXPECT_EQ(posted[0].At<CObjectId>(20), king->GetId());
  EXPECT_EQ(posted[0].At<CObjectId>(28), younger->GetId());
  // A fresh effect finds the same claim, because the choice follows from the list and not from
  // chance.
  EXPECT_EQ(Describe(*Effect("type = remove_claim"), kingContext),
            "LOSECLAIM " + Name(king) + " " + CTitle::Get(1041)->FormatHolderTitle(king) + "|");
  // Both claims are taken off before they are deleted, so that no list is left pointing to a freed
  // claim.
  younger->Detach();
  older->Detach();
  delete younger;
  delete older;

  // add_title_claim: the context's character claims the target's main title.
  posted = Run(*Effect("type = add_title_claim value = liege"), dukeContext);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_CREATECLAIM_));
  EXPECT_EQ(posted[0].size, 40u);
  EXPECT_EQ(posted[0].At<CObjectId>(20), duke->GetId());
  // 1278 is the king's main title, while the claimant at 20 is the duke, the character of the
  // context. The new claim's handle at 32 is already assigned.
  EXPECT_EQ(posted[0].At<uint32_t>(28), 1278u);
  EXPECT_GE(posted[0].At<CObjectId>(32).id, 1);
  EXPECT_EQ(Describe(*Effect("type = add_title_claim value = liege"), dukeContext),
            std::string("CLAIM ") + GetCountryShortName(1278) + "|");

  // independence of the duke (a duchy and two counties): 426, then the king's three claims.
  posted = Run(*Effect("type = independence"), dukeContext);
  // One event for independence itself and one claim for each of the duke's titles: 1 + 3 = 4. The
  // claims go to the king, the liege he leaves, first on the duchy, then on counties 3 and 4.
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_INDEPENDENCE_));
  EXPECT_EQ(posted[0].size, 28u);
  EXPECT_EQ(posted[0].At<CObjectId>(20), duke->GetId());
  const uint32_t titles[] = {1041, 3, 4};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(posted[1 + i].type, uint32_t(_CQZEVT_CREATECLAIM_));
    EXPECT_EQ(posted[1 + i].At<CObjectId>(20), king->GetId());
    EXPECT_EQ(posted[1 + i].At<uint32_t>(28), titles[i]);
  }
  // Claims made in one run need handles of their own.
  EXPECT_NE(posted[1].At<CObjectId>(32), posted[2].At<CObjectId>(32));
  EXPECT_EQ(Describe(*Effect("type = independence"), dukeContext), "INDEPENDENCE " + Name(duke) + "|");
  // The king has no liege to leave, so no claims follow and only the independence event remains.
  EXPECT_EQ(Run(*Effect("type = independence"), kingContext).size(), 1u);

  // courtier_defect: broadcast to the target's realm; to NONE for value = none, undescribed.
  posted = Run(*Effect("type = courtier_defect for = liege"), dukeContext);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_CHANGE_COUNTRY_));
  EXPECT_EQ(posted[0].size, 28u);
  // The event is addressed to the character who moves; the realm he moves to is the number at 20.
  EXPECT_EQ(posted[0].target, duke->GetId());
  EXPECT_TRUE(posted[0].sent);
  EXPECT_EQ(posted[0].At<uint32_t>(20), 1278u);
  EXPECT_EQ(posted[0].At<uint8_t>(24), 1u);
  EXPECT_EQ(Describe(*Effect("type = courtier_defect for = liege"), dukeContext),
            "DEFECT " + Name(duke) + " " + Countries[1278]->GetName() + "|");
  posted = Run(*Effect("type = courtier_defect value = none"), courtierContext);
  ASSERT_EQ(posted.size(), 1u);
  // With value = none the courtier leaves without a new realm: the number is 1401, that of NONE,
  // and no sentence is written.
  EXPECT_EQ(posted[0].At<uint32_t>(20), 1401u);
  EXPECT_EQ(Describe(*Effect("type = courtier_defect value = none"), courtierContext), "");

  // set_to_realm_religion: the liege's liege, never further up; without a liege the top liege's ruler.
  struct Faith {
    const CEvaluationContext* context;
    int32_t religion;
  } faiths[] = {{&baronContext, RELIGION_ORTHODOX}, {&dukeContext, RELIGION_CATHOLIC}};
  // The baron's liege is the Muslim count and the count's liege the Orthodox duke: two steps up,
  // so Orthodox. The duke has only one step, to the king, so Catholic.
  for (const Faith& f : faiths) {
    posted = Run(*Effect("type = set_to_realm_religion"), *f.context);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].At<uint32_t>(20), uint32_t(f.religion));
  }
  // The courtier is a person of realm 1278 and gets the faith of its king.
  posted = Run(*Effect("type = set_to_realm_religion"), courtierContext);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].At<uint32_t>(20), uint32_t(RELIGION_CATHOLIC));
  // The countess has no liege, so her own faith counts as the realm's. The fixture also marks her
  // female, which brings in the pronoun "her".
  countess->religion = RELIGION_MUSLIM;
  const CEvaluationContext countessContext(countess);
  const auto faith = Effect("type = set_to_realm_religion");
  // Prepared without a run, so the sentence is checked and no event has to be posted.
  faith->Prepare(countessContext);
  EXPECT_EQ(Describe(*faith, countessContext),
            "FAITH " + Name(countess) + " her " + ReligionDisplayName(RELIGION_MUSLIM) + "|");
}

}  // namespace

}  // namespace court_effects_test
}  // namespace
