/*
 * Checks which commands the province effects post and how they describe themselves, in the
 * province scope and in the character scope. A test builds an effect from a line of script, runs
 * it in a context and compares the posted events with the expected type, target and payload words.
 * Describe is then compared with texts that echo their key and arguments. The fixture loads the
 * sample improvements, advances and province effects, because the script names are looked up in
 * them. The create_tag test differs: its command reaches the receiver directly instead of the
 * queue.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "core/culture.h"
#include "core/object_id.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "map/advance.h"
#include "map/improvement.h"
#include "map/province.h"
#include "map/province_effect.h"
#include "scriptevents/effect_support.h"
#include "scriptevents/keyword_effects.h"
#include "support/texts.h"

namespace {
namespace province_effects_test {

namespace {

// The king (60) of 1278 holds provinces 1 (his capital) and 2; his vassal the duke (80) of 1041 holds
// province 3. Every text is its key and its placeholders; the sample advances are loaded.
class ProvinceEffectsTest : public EffectWorld {
protected:
  // The data files must be in the test's directory before the three loaders run, and the texts
  // must be loaded before an effect describes itself.
  ProvinceEffectsTest() {
    RegisterProvinceEffects();
    // Two steps up from the fixtures directory lead to the folder that holds data.
    const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
    std::filesystem::create_directories(dir.Path() / "db");
    std::filesystem::create_directories(dir.Path() / "gfx");
    for (const char* file :
         {"db/advances.txt", "db/ProvinceEffects.txt", "db/provinceimprovements.txt", "gfx/provinceimprovements.txt"})
      std::filesystem::copy_file(data / file, dir.Path() / file);
    LoadAdvances();
    LoadProvinceImprovements();
    LoadProvinceEffects();
    std::vector<std::pair<std::string, std::string>> texts = {{"PE_NORMAL", "normal"}};
    // Echoing the key makes a description show which text was chosen and with which arguments.
    for (const char* key :
         {"EE_PROV_SET_RELIGION", "EE_PROV_SET_CULTURE", "EE_PROV_ADD_IMPROVEMENT", "EE_PROV_ADD_BAD_IMPROVEMENT",
          "EE_PROV_REMOVE_IMPROVEMENT", "EE_PROV_REMOVE_BAD_IMPROVEMENT", "EE_PROV_ADD_ADVANCE",
          "EE_PROV_REMOVE_ADVANCE", "EE_PROV_ADD_EFFECT", "EE_PROV_REMOVE_EFFECT", "EE_PROV_PROSPERITY_EFFECT"})
      texts.push_back({key, std::string(key) + " %s %s|"});
    // These take a number as their second argument; %g prints -0.25 without trailing zeros.
    for (const char* key :
         {"EE_PROV_NOBLE_LOYALTY", "EE_PROV_NOBLE_POWER", "EE_PROV_CLERGY_LOYALTY", "EE_PROV_CLERGY_POWER",
          "EE_PROV_BURGHER_LOYALTY", "EE_PROV_BURGHER_POWER", "EE_PROV_PEASANT_LOYALTY", "EE_PROV_PEASANT_POWER"})
      texts.push_back({key, std::string(key) + " %s %g|"});
    texts.push_back({"EE_PROV_CREATE_COUNTRY", "EE_PROV_CREATE_COUNTRY %s|"});
    LoadTexts(dir, texts);
    king = Ruler(60, 1278);
    duke = Ruler(80, 1041);
    Vassal(1041, 1278);
    CTitle::Get(1)->SetHolder(king);
    CTitle::Get(2)->SetHolder(king);
    CTitle::Get(3)->SetHolder(duke);
    // The duke's country is given no capital, which a character-scope case relies on.
    Country(1278)->capital = 1;
    // The set_to_realm effects read these two values. Province 3 belongs to the duke, so finding
    // the king's values there proves that the search goes up to the liege.
    king->religion = RELIGION_ORTHODOX;
    king->culture = uint32_t(CultureIndexByName("saxon"));
  }
  // The hook is cleared here as well because the create_tag test replaces it.
  ~ProvinceEffectsTest() override {
    UnloadTexts(dir);
    FreeAdvanceGroups();
    UnloadProvinceImprovements();
    UnloadProvinceEffects();
    SetTagToIdHook(nullptr);
  }

  // The names come from the loaded data, so the expected texts do not repeat them. The id must
  // exist: the result is used without a null check.
  static std::string Name(int id) { return GetProvince(id)->GetName(); }
  static std::string ImprovementName(int32_t type) { return GetImprovement(type)->GetName(); }
  static std::string AdvanceName(int32_t index) { return GetAdvance(index)->GetName(); }
  static std::string EffectName(int32_t type) { return GetProvinceEffect(type)->GetName(); }

  CCharacter* king = nullptr;
  CCharacter* duke = nullptr;
};

TEST_F(ProvinceEffectsTest, ProvinceScopeEffectsPostTheirCommandAndDescribeThemselves) {
  const CEvaluationContext P1(GetProvince(1)), P3(GetProvince(3));
  const CObjectId realm = RealmReceiverId;
  const CObjectId province1(ObjectKind::Province, 1);
  struct Case {
    const char* block;
    const CEvaluationContext* context;
    uint32_t type;
    uint16_t size;
    CObjectId target;
    // The payload words at bytes 20 and 24, right after the 20-byte header, which makes the size
    // 28.
    uint32_t first;
    uint32_t second;
    std::string text;
  };
  const int32_t saxon = CultureIndexByName("saxon");
  const int32_t norse = CultureIndexByName("norse");
  // The order of the two words depends on the command: religion and culture put the value first
  // and the province second, the others the province first. An unknown religion is still posted,
  // as RELIGION_UNKNOWN. Type 36, thieves_guild, takes the BAD text for adding and for removing,
  // type 0 the plain one.
  const Case cases[] = {
      {"type = religion value = muslim", &P1, _CQZEVT_SET_PROV_RELIGION_, 28, realm, RELIGION_MUSLIM, 1,
       "EE_PROV_SET_RELIGION " + Name(1) + " " + ReligionDisplayName(RELIGION_MUSLIM) + "|"},
      {"type = religion value = nonsense", &P1, _CQZEVT_SET_PROV_RELIGION_, 28, realm, RELIGION_UNKNOWN, 1,
       "EE_PROV_SET_RELIGION " + Name(1) + " " + ReligionDisplayName(RELIGION_UNKNOWN) + "|"},
      {"type = culture value = norse", &P1, _CQZEVT_SET_PROV_CULTURE_, 28, realm, uint32_t(norse), 1,
       "EE_PROV_SET_CULTURE " + Name(1) + " " + CultureDisplayName(norse) + "|"},
      {"type = set_to_realm_religion", &P3, _CQZEVT_SET_PROV_RELIGION_, 28, realm, RELIGION_ORTHODOX, 3,
       "EE_PROV_SET_RELIGION " + Name(3) + " " + ReligionDisplayName(RELIGION_ORTHODOX) + "|"},
      {"type = set_to_realm_culture", &P3, _CQZEVT_SET_PROV_CULTURE_, 28, realm, uint32_t(saxon), 3,
       "EE_PROV_SET_CULTURE " + Name(3) + " " + CultureDisplayName(saxon) + "|"},
      {"type = add_improvement value = fishing_wharf", &P1, _CQZEVT_CREATE_PROVINCE_IMPROVEMENT_, 28, realm, 1, 0,
       "EE_PROV_ADD_IMPROVEMENT " + Name(1) + " " + ImprovementName(0) + "|"},
      {"type = add_improvement value = thieves_guild", &P1, _CQZEVT_CREATE_PROVINCE_IMPROVEMENT_, 28, realm, 1, 36,
       "EE_PROV_ADD_BAD_IMPROVEMENT " + Name(1) + " " + ImprovementName(36) + "|"},
      {"type = remove_improvement value = thieves_guild", &P1, _CQZEVT_DESTROY_PROVINCE_IMPROVEMENT_, 28, realm, 1, 36,
       "EE_PROV_REMOVE_BAD_IMPROVEMENT " + Name(1) + " " + ImprovementName(36) + "|"},
      {"type = remove_improvement value = fishing_wharf", &P1, _CQZEVT_DESTROY_PROVINCE_IMPROVEMENT_, 28, realm, 1, 0,
       "EE_PROV_REMOVE_IMPROVEMENT " + Name(1) + " " + ImprovementName(0) + "|"},
      {"type = add_advance value = longbow", &P1, _CQZEVT_ADD_ADVANCE_, 28, realm, 1, 1,
       "EE_PROV_ADD_ADVANCE " + Name(1) + " " + AdvanceName(1) + "|"},
      {"type = remove_advance value = longbow", &P1, _CQZEVT_REMOVE_ADVANCE_, 28, realm, 1, 1,
       "EE_PROV_REMOVE_ADVANCE " + Name(1) + " " + AdvanceName(1) + "|"},
      {"type = add_province_effect value = heretic", &P1, _CQZEVT_ADD_PROVINCE_EFFECT_, 28, realm, 1, 1,
       "EE_PROV_ADD_EFFECT " + Name(1) + " " + EffectName(1) + "|"},
      {"type = remove_province_effect value = heretic", &P1, _CQZEVT_REMOVE_PROVINCE_EFFECT_, 28, realm, 1, 1,
       "EE_PROV_REMOVE_EFFECT " + Name(1) + " " + EffectName(1) + "|"},
  };
  for (const Case& c : cases) {
    const auto effect = Effect(c.block, SCOPE_PROVINCE);
    const std::vector<PostedEvent> posted = Run(*effect, *c.context);
    // Stops here on a wrong count, since the lines below read the first event.
    ASSERT_EQ(posted.size(), 1u) << c.block;
    EXPECT_EQ(posted[0].type, c.type) << c.block;
    EXPECT_EQ(posted[0].size, c.size) << c.block;
    EXPECT_EQ(posted[0].target, c.target) << c.block;
    EXPECT_EQ(posted[0].At<uint32_t>(20), c.first) << c.block;
    EXPECT_EQ(posted[0].At<uint32_t>(24), c.second) << c.block;
    EXPECT_EQ(Describe(*effect, *c.context), c.text) << c.block;
  }

  // The estates: 24 bytes to the province itself, the value's bits after the header.
  struct Estate {
    const char* keyword;
    uint32_t type;
    const char* key;
  } estates[] = {
      {"noble_loyalty", _CQZEVT_NOBLE_LOYALTY_, "EE_PROV_NOBLE_LOYALTY"},
      {"noble_power", _CQZEVT_NOBLE_PRIVILEGES_, "EE_PROV_NOBLE_POWER"},
      {"clergy_loyalty", _CQZEVT_CLERGY_LOYALTY_, "EE_PROV_CLERGY_LOYALTY"},
      {"clergy_power", _CQZEVT_CLERGY_PRIVILEGES_, "EE_PROV_CLERGY_POWER"},
      {"burgher_loyalty", _CQZEVT_BURGHER_LOYALTY_, "EE_PROV_BURGHER_LOYALTY"},
      {"burgher_power", _CQZEVT_BURGHER_PRIVILEGES_, "EE_PROV_BURGHER_POWER"},
      {"peasant_loyalty", _CQZEVT_PEASANT_LOYALTY_, "EE_PROV_PEASANT_LOYALTY"},
      {"peasant_power", _CQZEVT_PEASANT_PRIVILEGES_, "EE_PROV_PEASANT_POWER"},
  };
  for (const Estate& e : estates) {
    const std::string block = std::string("type = ") + e.keyword + " value = -0.25";
    const auto effect = Effect(block, SCOPE_PROVINCE);
    const std::vector<PostedEvent> posted = Run(*effect, P1);
    ASSERT_EQ(posted.size(), 1u) << block;
    EXPECT_EQ(posted[0].type, e.type) << block;
    EXPECT_EQ(posted[0].size, 24u) << block;
    EXPECT_EQ(posted[0].target, province1) << block;
    // The exact comparison is sound because -0.25 has an exact float form. The four bytes after
    // the 20-byte header make the size 24.
    EXPECT_EQ(posted[0].At<float>(20), -0.25f) << block;
    // The host alone runs an event's actions: a change kept on its own machine parts the game.
    EXPECT_TRUE(posted[0].sent) << block;
    EXPECT_EQ(Describe(*effect, P1), std::string(e.key) + " " + Name(1) + " -0.25|") << block;
  }

  // Nothing without a province, an owner or a thing named.
  const CEvaluationContext none, P6(GetProvince(6));
  // The block names that match nothing in the loaded data must stay silent, in contrast to the
  // unknown religion above.
  for (const char* block :
       {"type = religion value = muslim", "type = add_improvement value = nonsense",
        "type = add_advance value = nonsense", "type = add_province_effect value = nonsense",
        "type = set_to_realm_culture", "type = prosperity value = 1", "type = noble_power value = 1"}) {
    const auto effect = Effect(block, SCOPE_PROVINCE);
    EXPECT_TRUE(Run(*effect, none).empty()) << block;
    EXPECT_EQ(Describe(*effect, none), "") << block;
    // Province 6 is given no holder by the fixture. The estate command goes to the province itself
    // and needs no owner, so noble_power is exempt from this check, though not from the one
    // without a province.
    EXPECT_TRUE(Run(*effect, P6).empty() || std::string(block) == "type = noble_power value = 1") << block;
  }
}

// Normal is a level of its own between poor and prosperous, and holds no effect. The value counts
// steps along struggling, poor, normal, prosperous, rich: from 11 a value of 2 passes normal and
// ends at 12, and from 12 a value of -1 ends at normal, so nothing is added. Steps past an end
// stop there: 13 with -5 ends at 10.
TEST_F(ProvinceEffectsTest, ProsperityMovesOneLevelWithinItsBounds) {
  // The levels as province effects: struggling 10, poor 11, prosperous 12, rich 13.
  struct Case {
    int32_t held;  // the level effect the province holds, 0 for none
    const char* block;
    std::vector<std::pair<uint32_t, uint32_t>> posted;  // type, effect
    std::string level;
  } cases[] = {
      {0, "type = prosperity value = 1", {{_CQZEVT_ADD_PROVINCE_EFFECT_, 12}}, EffectName(12)},
      {12, "type = prosperity value = -1", {{_CQZEVT_REMOVE_PROVINCE_EFFECT_, 12}}, "normal"},
      {13,
       "type = prosperity value = -5",
       {{_CQZEVT_REMOVE_PROVINCE_EFFECT_, 13}, {_CQZEVT_ADD_PROVINCE_EFFECT_, 10}},
       EffectName(10)},
      {13,
       "type = prosperity value = 1",
       {{_CQZEVT_REMOVE_PROVINCE_EFFECT_, 13}, {_CQZEVT_ADD_PROVINCE_EFFECT_, 13}},
       EffectName(13)},
      {11,
       "type = prosperity value = 2",
       {{_CQZEVT_REMOVE_PROVINCE_EFFECT_, 11}, {_CQZEVT_ADD_PROVINCE_EFFECT_, 12}},
       EffectName(12)},
  };
  const CEvaluationContext P2(GetProvince(2));
  for (const Case& c : cases) {
    // The province is reused by all cases, so the levels are cleared first; two held at once would
    // make the starting level ambiguous.
    for (int32_t t = 10; t <= 13; ++t) GetProvince(2)->GetEffectSet().Remove(t);
    if (c.held) GetProvince(2)->GetEffectSet().Add(c.held);
    const auto effect = Effect(c.block, SCOPE_PROVINCE);
    EXPECT_EQ(Describe(*effect, P2), "EE_PROV_PROSPERITY_EFFECT " + Name(2) + " " + c.level + "|") << c.block;
    const std::vector<PostedEvent> posted = Run(*effect, P2);
    ASSERT_EQ(posted.size(), c.posted.size()) << c.block;
    // The order counts as well: the removal comes before the addition. In the case that stays at
    // 13 both name the same effect, and the other way round would leave the province without it.
    for (size_t i = 0; i < posted.size(); ++i) {
      EXPECT_EQ(posted[i].type, c.posted[i].first) << c.block;
      EXPECT_EQ(posted[i].At<uint32_t>(20), 2u) << c.block;
      EXPECT_EQ(posted[i].At<uint32_t>(24), c.posted[i].second) << c.block;
    }
  }
}

TEST_F(ProvinceEffectsTest, CreateTagMakesACountryOnlyOfADeadTag) {
  // FRAN is the king's living country, ANJO a number for which the fixture sets up no ruler, and
  // any other tag gives 0.
  SetTagToIdHook([](const char* tag) {
    return std::string(tag) == "FRAN" ? 1278u : std::string(tag) == "ANJO" ? 1030u : 0u;
  });
  const CEvaluationContext P2(GetProvince(2));
  const auto living = Effect("type = create_tag value = FRAN", SCOPE_PROVINCE);
  EXPECT_TRUE(Run(*living, P2).empty());
  EXPECT_EQ(Describe(*living, P2), "");
  const auto unknown = Effect("type = create_tag value = XXXX", SCOPE_PROVINCE);
  EXPECT_TRUE(Run(*unknown, P2).empty());
  // A dead tag: submitted at once to the realm receiver: the new country, the owner, the province.
  CEventRouter router;
  std::vector<std::vector<uint32_t>> received;
  EventHooks().realmReceiver = [&received](CQZEvent& event) {
    // The payload is copied while the receiver runs, so the checks below do not depend on how long
    // the event lives. The size is taken in whole 32-bit words.
    std::vector<uint32_t> words(size_t(event.GetSize()) / 4);
    std::memcpy(words.data(), event.GetPayload(), words.size() * 4);
    received.push_back(words);
    return 3;
  };
  const auto dead = Effect("type = create_tag value = ANJO", SCOPE_PROVINCE);
  EXPECT_EQ(Describe(*dead, P2), std::string("EE_PROV_CREATE_COUNTRY ") + GetCountryShortName(1030) + "|");
  // Clearing the queue first lets the empty DrainPosted below show that the command did not go
  // through the scheduler. Prepare comes before Execute.
  GetScheduler().Clear();
  dead->Prepare(P2);
  dead->Execute(P2);
  EXPECT_TRUE(DrainPosted().empty());
  ASSERT_EQ(received.size(), 1u);
  // Word 11 is the last one read below, so twelve are needed.
  ASSERT_GE(received[0].size(), 12u);
  // Word 0 is the event's type. Words 5 and 6 are bytes 20 and 24, the first after the header.
  EXPECT_EQ(received[0][0], uint32_t(_CQZEVT_CREATE_COUNTRY_));
  EXPECT_EQ(received[0][5], 1030u);
  EXPECT_EQ(received[0][6], 1278u);
  // Only the low 16 bits are compared; the upper half of the word is left open.
  EXPECT_EQ(received[0][10] & 0xFFFFu, 1u);
  EXPECT_EQ(received[0][11], 2u);
  // The receiver holds a reference to received, which ends with this test, so it must not stay
  // installed.
  EventHooks().realmReceiver = nullptr;
}

TEST_F(ProvinceEffectsTest, CharacterScopeEffectsActOnAProvinceOfTheRealm) {
  const CEvaluationContext K(king), D(duke);
  const CObjectId realm = RealmReceiverId;
  // Province 1 gets no improvement, so a removal has one possible province in the king's demesne.
  // With two types present, 5 and 7, the choice of the lowest can be seen.
  GetProvince(2)->GetImprovementSet().Add(5);
  GetProvince(2)->GetImprovementSet().Add(7);
  // Random demesne provinces: over many seeds both of the king's, never another.
  std::set<uint32_t> chosen;
  for (uint32_t seed = 1; seed <= 32; ++seed) {
    // Seeded before the effect is built and run, so that the choice of the province depends on the
    // seed alone.
    GameRandom().Seed(seed);
    const auto effect = Effect("type = add_province_effect value = looted", SCOPE_CHARACTER);
    const std::vector<PostedEvent> posted = Run(*effect, K);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_ADD_PROVINCE_EFFECT_));
    EXPECT_EQ(posted[0].target, realm);
    // Looted is effect type 0, so zero is a real type here and does not mean that nothing was
    // found.
    EXPECT_EQ(posted[0].At<uint32_t>(24), 0u);
    chosen.insert(posted[0].At<uint32_t>(20));
  }
  // Equality checks both directions: a demesne province that is never chosen fails, and so does
  // the duke's province 3.
  EXPECT_EQ(chosen, (std::set<uint32_t>{1, 2}));

  struct Case {
    const char* block;
    const CEvaluationContext* context;
    uint32_t type;
    uint32_t province;
    uint32_t what;
    std::string text;
  };
  // A type of 0 expects no event and an empty description. A province of 0 leaves the chosen
  // province open, and an empty text beside a real type asks for the key alone. The advance
  // effects go to the capital, province 1, which is why the duke's case yields nothing. With for =
  // liege the duke's effect acts for the king, where the province is a random one.
  const Case cases[] = {
      // Only province 2 holds improvements: a removal finds it, the lowest type when none is named.
      {"type = remove_improvement", &K, _CQZEVT_DESTROY_PROVINCE_IMPROVEMENT_, 2, 5,
       "EE_PROV_REMOVE_IMPROVEMENT " + Name(2) + " " + ImprovementName(5) + "|"},
      {"type = remove_improvement value = thieves_guild", &K, 0, 0, 0, ""},
      {"type = add_improvement value = thieves_guild for = liege", &D, _CQZEVT_CREATE_PROVINCE_IMPROVEMENT_, 0, 36, ""},
      {"type = add_advance value = longbow", &K, _CQZEVT_ADD_ADVANCE_, 1, 1,
       "EE_PROV_ADD_ADVANCE " + Name(1) + " " + AdvanceName(1) + "|"},
      {"type = remove_advance value = longbow", &K, _CQZEVT_REMOVE_ADVANCE_, 1, 1,
       "EE_PROV_REMOVE_ADVANCE " + Name(1) + " " + AdvanceName(1) + "|"},
      // Nothing of the group known: the first of it is removed.
      {"type = remove_next_advance value = longbow", &K, _CQZEVT_REMOVE_ADVANCE_, 1, 0,
       "EE_PROV_REMOVE_ADVANCE " + Name(1) + " " + AdvanceName(0) + "|"},
      {"type = add_advance value = longbow", &D, 0, 0, 0, ""},  // the duke's realm has no capital
  };
  for (const Case& c : cases) {
    GameRandom().Seed(3);
    const auto effect = Effect(c.block, SCOPE_CHARACTER);
    const std::vector<PostedEvent> posted = Run(*effect, *c.context);
    if (c.type == 0) {
      EXPECT_TRUE(posted.empty()) << c.block;
      EXPECT_EQ(Describe(*effect, *c.context), "") << c.block;
      continue;
    }
    ASSERT_EQ(posted.size(), 1u) << c.block;
    EXPECT_EQ(posted[0].type, c.type) << c.block;
    // Zero marks the random pick, which the case does not fix.
    if (c.province) {
      EXPECT_EQ(posted[0].At<uint32_t>(20), c.province) << c.block;
    }
    EXPECT_EQ(posted[0].At<uint32_t>(24), c.what) << c.block;
    // The character-scope improvement keeps the plain key even for a criminal one.
    const std::string text = Describe(*effect, *c.context);
    // rfind from position 0 finds the key only at the very start of the text, so the unknown
    // province name after it does not matter.
    EXPECT_TRUE(c.text.empty() ? text.rfind("EE_PROV_ADD_IMPROVEMENT ", 0) == 0 : text == c.text) << c.block << text;
  }

  // The next advance of a group: one past the furthest known, or the last known for a removal.
  GetProvince(1)->AddAdvance(0);
  // The capital now knows advances 0 and 1 of the group that shortbow names, so the next to add is
  // 2 and the last known is 1.
  GetProvince(1)->AddAdvance(1);
  const auto next = Effect("type = add_next_advance value = shortbow", SCOPE_CHARACTER);
  std::vector<PostedEvent> posted = Run(*next, K);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].At<uint32_t>(24), 2u);
  EXPECT_EQ(Describe(*next, K), "EE_PROV_ADD_ADVANCE " + Name(1) + " " + AdvanceName(2) + "|");
  // Running the addition only posted its command, so the province still knows 0 and 1 and the
  // removal picks 1, not 2. The temporary effect lives until the end of this statement, long
  // enough for Run.
  posted = Run(*Effect("type = remove_next_advance value = shortbow", SCOPE_CHARACTER), K);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].At<uint32_t>(24), 1u);
}

}  // namespace

}  // namespace province_effects_test
}  // namespace
