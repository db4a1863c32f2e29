/*
 * Runs scripted effects on realms in a small built-up world and checks the events they send and
 * the texts they show. A test makes an effect from a block, passes it to Run with the context of a
 * ruler or province, and reads the fields of the resulting events by byte offset. Events left in
 * the queue or sent on come back from Run, while those handed directly to the realm or title
 * receiver are found in the fixture's two records, which Run empties first. Describe is then
 * called on the same effect, because some choices are made during the run and the text has to name
 * them.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/character.h"
#include "character/law.h"
#include "character/title.h"
#include "core/culture.h"
#include "core/object_id.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/war.h"
#include "platform/message_box.h"
#include "scriptevents/effect_support.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/keyword_effects.h"
#include "scriptevents/scripted_event.h"
#include "scriptevents/scripted_event_messages.h"
#include "support/texts.h"

namespace {
namespace realm_effects_test {

namespace {

// The king (60) of 1278 rules provinces 1 (his capital, france) and 2 (germany); the countess (70) of
// 60, a muslim, rules province 5; the count (90) of 50, a catholic, province 4; the duke (80) of 1041 is
// the king's vassal. REBE exists. The realm and title receivers record what reaches them.
class RealmEffectsTest : public EffectWorld {
protected:
  RealmEffectsTest() {
    RegisterRealmEffects();
    // The province table is closed, rewritten and opened again, so that only province 2 lies in
    // germany and the others in france. The add_regiment cases pick their provinces by these
    // regions.
    CloseProvinceTable();
    std::string rows;
    for (int id = 0; id <= 6; ++id) rows += ProvinceRow(id, id == 2 ? "germany" : "france", "seine", "plains");
    dir.Write("db/province.csv", "id;name;label;region;area;port;terrain;climate;culture;value\r\n" + rows);
    OpenProvinceTable();
    ReadProvinceRows();
    std::vector<std::pair<std::string, std::string>> texts;
    // The texts repeat their own key and end in a bar, so a description shows which text was used,
    // with which arguments, and how often.
    for (const char* key : {"EE_CHAR_PEACE", "EE_CRUSADE_START", "EE_INSTITUTE_LAW", "EE_CHAR_REMOVE_REGIMENT",
                            "EE_WIN_SIEGE", "EE_PROV_ADD_REGIMENT"})
      texts.push_back({key, std::string(key) + " %s|"});
    texts.push_back({"EE_CRUSADE_END", "EE_CRUSADE_END|"});
    texts.push_back({"EE_CHAR_WAR_ON", "EE_CHAR_WAR_ON %s %s|"});
    texts.push_back({"EE_TRIGGER_EVENT", "EE_TRIGGER_EVENT %s %s|"});
    texts.push_back({"EE_CHAR_MERCENARIES_DEFECT", "EE_CHAR_MERCENARIES_DEFECT %s %s|"});
    texts.push_back({"EE_CHAR_ADD_REGIMENT", "EE_CHAR_ADD_REGIMENT %d %s|"});
    LoadTexts(dir, texts);
    king = Ruler(60, 1278);
    countess = Ruler(70, 60);
    count = Ruler(90, 50);
    duke = Ruler(80, 1041);
    // This makes the king the duke's liege, which is whom the blocks with liege mean when they run
    // in the duke's context.
    Vassal(1041, 1278);
    // The king is left with one possible opponent of his own faith and one of another, which the
    // choice of peace by religion depends on.
    countess->religion = RELIGION_MUSLIM;
    for (auto [province, holder] : {std::pair{1, king}, {2, king}, {4, count}, {5, countess}})
      CTitle::Get(province)->SetHolder(holder);
    // The capitals matter to add_regiment: it falls back on them for the place and, in province
    // scope, takes the advances from them.
    Country(1278)->capital = 1;
    Country(60)->capital = 5;
    Country(50)->capital = 4;
    // Country 1422 only has to exist: it is where mercenaries defect to when their realm is at
    // peace.
    Country(1422);
    // Both receivers capture this fixture, so the destructor has to unset them before the records
    // are gone.
    EventHooks().realmReceiver = [this](CQZEvent& event) {
      realm.push_back(RecordEvent(event));
      return 3;
    };
    EventHooks().titleReceiver = [this](CQZEvent& event) {
      titles.push_back(RecordEvent(event));
      return 3;
    };
  }
  ~RealmEffectsTest() override {
    // The countries' lists hold plain pointers to units owned here, so the units are unlinked
    // before they are destroyed.
    for (const auto& unit : units) unit->GetOwner()->GetUnits().Remove(unit.get());
    units.clear();
    CountryHooks() = CCountryHooks();
    EventHooks().realmReceiver = nullptr;
    EventHooks().titleReceiver = nullptr;
    UnloadTexts(dir);
    SetTagToIdHook(nullptr);
  }

  // What the effect posted; the receivers' records start afresh.
  std::vector<PostedEvent> Run(CEffect& effect, const CEvaluationContext& context) {
    realm.clear();
    titles.clear();
    return EffectWorld::Run(effect, context);
  }

  // The two characters of a pair are the two sides of one war. A later call replaces the earlier
  // wars: the peace test relies on the count no longer being a foe after its second call.
  void Wars(const std::vector<std::pair<CCharacter*, CCharacter*>>& sides) { InstallWars(wars, sides); }
  // A unit of the country in the province with divisions, the flags saying which are mercenaries.
  CUnit* Unit(uint32_t countryId, uint32_t province, std::vector<bool> mercenaries) {
    auto unit = std::make_unique<CUnit>(Country(countryId));
    unit->RegisterNew();
    unit->SetLocation(province);
    for (bool hired : mercenaries) {
      auto division = std::make_unique<CDivision>();
      // Registration gives the division an id under which it can be found again, as the
      // remove_regiment check does with the id from the event.
      division->RegisterNew();
      division->mercenaries = hired ? 1 : 0;
      unit->AddDivision(std::move(division));
    }
    // The country's list gets a plain pointer while the fixture's vector keeps the ownership. The
    // returned pointer stays good when the vector grows, since the unit itself does not move.
    Country(countryId)->GetUnits().AddTail(unit.get());
    units.push_back(std::move(unit));
    return units.back().get();
  }
  static std::vector<CDivision*> DivisionsOf(const CUnit* unit) { return Elements(unit->GetDivisions()); }

  CEventRouter router;
  CCharacter* king = nullptr;
  CCharacter* countess = nullptr;
  CCharacter* count = nullptr;
  CCharacter* duke = nullptr;
  std::vector<std::unique_ptr<CWar>> wars;
  std::vector<std::unique_ptr<CUnit>> units;
  std::vector<PostedEvent> realm;
  std::vector<PostedEvent> titles;
};

TEST_F(RealmEffectsTest, PeaceChoosesAnOpponentByFaithWhilePreparing) {
  const CEvaluationContext K(king);
  // The king stands first in one war and second in the other, so opponents have to be found on
  // either side.
  Wars({{king, countess}, {count, king}});
  // same_religion: the count alone; not_same_religion: the countess alone.
  struct Case {
    const char* block;
    CCharacter* opponent;
  } cases[] = {{"type = peace value = same_religion", count}, {"type = peace value = not_same_religion", countess}};
  for (const Case& c : cases) {
    const auto effect = Effect(c.block);
    const std::vector<PostedEvent> posted = Run(*effect, K);
    ASSERT_EQ(posted.size(), 1u) << c.block;
    EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_SET_PEACE_)) << c.block;
    EXPECT_EQ(posted[0].target, CharacterReceiverId) << c.block;
    // The one who makes peace is at offset 20, the chosen opponent at 28.
    EXPECT_EQ(posted[0].At<CObjectId>(20), king->GetId()) << c.block;
    EXPECT_EQ(posted[0].At<CObjectId>(28), c.opponent->GetId()) << c.block;
    // The opponent is chosen during the run, so the description is asked for afterwards and from
    // the same effect.
    EXPECT_EQ(Describe(*effect, K), std::string("EE_CHAR_PEACE ") + c.opponent->GetCountry()->GetName() + "|");
  }
  // Without a value either opponent, by the draw.
  std::set<uint32_t> chosen;
  // Sixteen seeds are enough for both opponents to turn up. The effect is made anew for each seed,
  // so no earlier choice can linger.
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    GameRandom().Seed(seed);
    const std::vector<PostedEvent> posted = Run(*Effect("type = peace"), K);
    ASSERT_EQ(posted.size(), 1u);
    chosen.insert(posted[0].At<CObjectId>(28).id);
  }
  EXPECT_EQ(chosen, (std::set<uint32_t>{countess->GetId().id, count->GetId().id}));
  // Only foes of another faith: same_religion chooses nobody.
  Wars({{king, countess}});
  const auto same = Effect("type = peace value = same_religion");
  EXPECT_TRUE(Run(*same, K).empty());
  EXPECT_EQ(Describe(*same, K), "");
}

TEST_F(RealmEffectsTest, WarCrusadeLawAndTrigger) {
  const CEvaluationContext K(king), D(duke);
  // declare_war: the title receiver gets the request at once; without a value the realm's own, nothing.
  EXPECT_TRUE(Run(*Effect("type = declare_war"), K).empty());
  EXPECT_TRUE(titles.empty());
  EXPECT_EQ(Describe(*Effect("type = declare_war"), K), "");
  const auto war = Effect("type = declare_war value = liege");
  // The duke's request goes straight to the title receiver, so Run has nothing to return and the
  // record holds the one event.
  EXPECT_TRUE(Run(*war, D).empty());
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].type, uint32_t(_CQZEVT_REQ_SETUP_WAR_));
  // The text takes two arguments, the ruler attacked and his country.
  EXPECT_EQ(Describe(*war, D), "EE_CHAR_WAR_ON " + king->FormatDisplayName() + " " + Countries[1278]->GetName() + "|");

  // crusade: broadcast to everyone with the province, 0 ending them.
  struct Crusade {
    const char* block;
    uint32_t province;
    std::string text;
  } crusades[] = {{"type = crusade value = 5", 5, "EE_CRUSADE_START " + std::string(GetProvince(5)->GetName()) + "|"},
                  {"type = crusade value = 0", 0, "EE_CRUSADE_END|"}};
  for (const Crusade& c : crusades) {
    const auto effect = Effect(c.block);
    const std::vector<PostedEvent> posted = Run(*effect, K);
    ASSERT_EQ(posted.size(), 1u) << c.block;
    EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_START_CRUSADES_)) << c.block;
    // The province fills the four bytes from offset 20 and ends the event at 24.
    EXPECT_EQ(posted[0].size, 24u) << c.block;
    EXPECT_EQ(posted[0].target, BroadcastObjectId) << c.block;
    EXPECT_TRUE(posted[0].sent) << c.block;
    EXPECT_EQ(posted[0].At<uint32_t>(20), c.province) << c.block;
    EXPECT_EQ(Describe(*effect, K), c.text) << c.block;
  }
  NullPlatformMessageBox().ResetRecord();
  // The bad id is reported when the block is read, and the effect that comes back then does
  // nothing. The record was reset just before, so the message must come from this block.
  const auto outside = Effect("type = crusade value = 1004");
  EXPECT_NE(NullPlatformMessageBox().LastText().find("invalid province id"), std::string::npos);
  EXPECT_TRUE(Run(*outside, K).empty());
  EXPECT_EQ(Describe(*outside, K), "");

  // set_law: sent to the realm receiver with the law and the country; an unknown law does nothing.
  std::vector<PostedEvent> posted = Run(*Effect("type = set_law value = salic_consanguinity_law"), K);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_INSTITUTE_LAW_));
  EXPECT_EQ(posted[0].target, RealmReceiverId);
  EXPECT_FALSE(posted[0].sent);
  // The law is sent as its number, 2, followed at offset 24 by the country it is for.
  EXPECT_EQ(posted[0].At<uint32_t>(20), 2u);
  EXPECT_EQ(posted[0].At<uint32_t>(24), 1278u);
  // If law 2 cannot be found, the effect is expected to describe itself with an empty text.
  const CLaw* law = GetLaw(2);
  EXPECT_EQ(Describe(*Effect("type = set_law value = salic_consanguinity_law"), K),
            law ? std::string("EE_INSTITUTE_LAW ") + law->GetNameText() + "|" : std::string());
  EXPECT_TRUE(Run(*Effect("type = set_law value = yes"), K).empty());

  // trigger: the event of the id fired for the target, in its context below the effect's.
  CreateEventManager();
  dir.Write("events.txt", "character_event = { id = 9101 name = \"A letter\" }\n");
  GetEventManager()->ReadEventFile("events.txt");
  const auto trigger = Effect("type = trigger value = 9101 for = liege");
  posted = Run(*trigger, D);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_TRIGGER_EVENT_));
  // The event carries its context as raw bytes inside the payload, so it is rebuilt from that
  // member's offset. The liege has become the main character, the duke who ran the effect the
  // second one, and the seed is passed on unchanged.
  const CEvaluationContext fired(posted[0].payload.data() + offsetof(CTriggerEventPayload, context));
  EXPECT_EQ(fired.GetCharacter(), king);
  EXPECT_EQ(fired.GetSecondCharacter(), duke);
  EXPECT_EQ(fired.GetSeed(), D.GetSeed());
  EXPECT_EQ(Describe(*trigger, D), "EE_TRIGGER_EVENT " + GetEventManager()->FindEvent(9101)->GetName() + " " +
                                       king->FormatDisplayName() + "|");
  // The first block names no target, and the second an event that the file does not define.
  for (const char* block : {"type = trigger value = 9101", "type = trigger value = 9102 for = liege"}) {
    const auto nothing = Effect(block);
    EXPECT_TRUE(Run(*nothing, D).empty()) << block;
    EXPECT_EQ(Describe(*nothing, D), "") << block;
  }
  DestroyEventManager();
}

TEST_F(RealmEffectsTest, AddRegimentRaisesWhereTheBlockSays) {
  // Each of these provinces gets a different advance, so the word at offset 48 tells whose were
  // used: 2 for province 1, 1 for province 2 and 4 for province 5.
  GetProvince(1)->AddAdvance(1);
  GetProvince(2)->AddAdvance(0);
  GetProvince(5)->AddAdvance(2);
  const CEvaluationContext K(king), L(countess);
  // The king's province in the named region is taken, germany giving 2. An explicit capital
  // overrides the region, and a region where he holds nothing, britain, falls back on the capital,
  // 1. With tech_prov only the advances come from elsewhere: the regiment stands in 2 with the
  // advances of 5. Regiments are mercenaries unless the block says no.
  struct Case {
    const char* block;
    uint32_t province;
    uint32_t advances;  // the first advance word
    uint8_t mercenaries;
  } cases[] = {
      {"type = add_regiment region = germany", 2, 1u << 0, 1},
      {"type = add_regiment region = germany capital = yes", 1, 1u << 1, 1},
      {"type = add_regiment region = britain mercenaries = no", 1, 1u << 1, 0},
      {"type = add_regiment region = germany tech_prov = 5", 2, 1u << 2, 1},
  };
  for (const Case& c : cases) {
    const auto effect = Effect(c.block);
    Run(*effect, K);
    ASSERT_FALSE(realm.empty()) << c.block;
    // This refers into the record, which the next Run clears, so it must not be used beyond this
    // pass of the loop.
    const PostedEvent& raised = realm.front();
    EXPECT_EQ(raised.type, uint32_t(_CQZEVT_CREATE_DIVISION_)) << c.block;
    EXPECT_EQ(raised.At<uint32_t>(28), c.province) << c.block;
    EXPECT_EQ(raised.At<CObjectId>(32), NullObjectId) << c.block;
    // No culture is given in these blocks, so the king's own is used.
    EXPECT_EQ(raised.At<uint32_t>(40), king->GetCulture()) << c.block;
    EXPECT_EQ(raised.At<uint32_t>(48), c.advances) << c.block;
    EXPECT_EQ(raised.At<uint8_t>(102), c.mercenaries) << c.block;
    EXPECT_EQ(raised.At<uint32_t>(104), 1278u) << c.block;
  }
  // One effect for two realms: each takes the advances of its own province.
  const auto shared = Effect("type = add_regiment region = france culture = norse strength = { archers = 300 }");
  Run(*shared, K);
  ASSERT_FALSE(realm.empty());
  EXPECT_EQ(realm.front().At<uint32_t>(48), 1u << 1);
  EXPECT_EQ(realm.front().At<uint32_t>(40), uint32_t(CultureIndexByName("norse")));
  // The strengths are four-byte floats from offset 72, and archers are number 5 among them, which
  // gives offset 92.
  EXPECT_EQ(realm.front().At<float>(72 + 4 * 5), 300.0f);
  Run(*shared, L);
  ASSERT_FALSE(realm.empty());
  EXPECT_EQ(realm.front().At<uint32_t>(28), 5u);
  EXPECT_EQ(realm.front().At<uint32_t>(48), 1u << 2);
  EXPECT_EQ(Describe(*shared, K),
            "EE_CHAR_ADD_REGIMENT 300 " + std::string(CultureDisplayName(CultureIndexByName("norse"))) + "|");

  // Province scope: for the country of the tag, in the context's province; a dead tag raises nothing.
  SetTagToIdHook([](const char* tag) {
    return std::string(tag) == "FRAN" ? 1278u : std::string(tag) == "ANJO" ? 1030u : 0u;
  });
  const CEvaluationContext P3(GetProvince(3));
  const auto here = Effect("type = add_regiment country = FRAN mercenaries = yes", SCOPE_PROVINCE);
  Run(*here, P3);
  ASSERT_FALSE(realm.empty());
  // The regiment is raised in province 3, which got no advances here, so the bit checked next can
  // only come from the capital, province 1.
  EXPECT_EQ(realm.front().At<uint32_t>(28), 3u);
  EXPECT_EQ(realm.front().At<uint32_t>(48), 1u << 1);  // the capital's advances
  EXPECT_EQ(realm.front().At<uint8_t>(102), 1u);
  EXPECT_EQ(realm.front().At<uint32_t>(104), 1278u);
  EXPECT_EQ(Describe(*here, P3), std::string("EE_PROV_ADD_REGIMENT ") + GetProvince(3)->GetName() + "|");
  const auto dead = Effect("type = add_regiment country = ANJO", SCOPE_PROVINCE);
  Run(*dead, P3);
  EXPECT_TRUE(realm.empty());
  EXPECT_EQ(Describe(*dead, P3), "");

  // On a client of a session nothing is raised.
  EventHooks().sessionExists = EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return false; };
  Run(*shared, K);
  Run(*here, P3);
  EXPECT_TRUE(realm.empty());
  // The fixture's destructor unsets only the two receivers among these hooks, so the session ones
  // are put back here.
  EventHooks().sessionExists = EventHooks().sessionActive = EventHooks().sessionIsHost = nullptr;
}

TEST_F(RealmEffectsTest, RegimentsRemovedDefectingAndSiegesWon) {
  const CEvaluationContext K(king), L(countess);
  // The army mixes a regular and a mercenary division, while the countess's unit is mercenary
  // throughout. The two cases of mercenaries_defect differ in just this.
  CUnit* army = Unit(1278, 2, {false, true});
  CUnit* lone = Unit(60, 5, {true});
  const CDivision* loneDivision = DivisionsOf(lone).front();

  // remove_regiment: one of the king's two, broadcast to its owner.
  std::set<uint32_t> removed;
  // Over 24 seeds both divisions must come up.
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    GameRandom().Seed(seed);
    const auto effect = Effect("type = remove_regiment");
    const std::vector<PostedEvent> posted = Run(*effect, K);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_KILL_DIVISION_));
    EXPECT_EQ(posted[0].size, 36u);
    EXPECT_EQ(posted[0].target, Countries[1278]->GetId());
    EXPECT_TRUE(posted[0].sent);
    EXPECT_EQ(posted[0].At<uint8_t>(28), 1u);
    EXPECT_EQ(posted[0].At<uint8_t>(29), 0u);
    EXPECT_EQ(posted[0].At<uint32_t>(32), 1278u);
    const CObjectId division = posted[0].At<CObjectId>(20);
    removed.insert(division.id);
    // The run only posts the event, so the chosen division still exists and the next seed again
    // has two to choose from.
    const CDivision* d = dynamic_cast<CDivision*>(FindDynamicObject(division));
    ASSERT_NE(d, nullptr);
    // The place named is where the unit of the chosen division stands.
    EXPECT_EQ(Describe(*effect, K), std::string("EE_CHAR_REMOVE_REGIMENT ") + d->unit->GetLocation()->GetName() + "|");
  }
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_TRUE(Run(*Effect("type = remove_regiment"), CEvaluationContext(count)).empty()) << "a realm without divisions";

  // mercenaries_defect at peace, to REBE: the countess's lone mercenary division takes its unit over.
  {
    const auto effect = Effect("type = mercenaries_defect");
    const std::vector<PostedEvent> posted = Run(*effect, L);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_SWITCH_ALLEGIANCE_));
    EXPECT_EQ(posted[0].size, 32u);
    EXPECT_EQ(posted[0].target, Countries[1422]->GetId());
    EXPECT_TRUE(posted[0].sent);
    EXPECT_EQ(posted[0].At<CObjectId>(20), lone->GetId());
    EXPECT_EQ(posted[0].At<uint8_t>(28), 1u);
    // A unit of mercenaries alone goes over whole, so the division is not moved to a new one.
    EXPECT_EQ(loneDivision->unit, lone);
    EXPECT_EQ(Describe(*effect, L), "EE_CHAR_MERCENARIES_DEFECT " + std::string(lone->GetLocation()->GetName()) + " " +
                                        GetCountryShortName(1422) + "|");
  }
  // The king's mercenary division among others: it alone goes, in a new army, and that army defects.
  {
    // The mercenary is the last division, and it must be fetched before the run, which takes it
    // out of this army.
    CDivision* hired = DivisionsOf(army).back();
    std::vector<PostedEvent> posted = Run(*Effect("type = mercenaries_defect"), K);
    // The army's own bookkeeping (window refreshes) aside.
    std::erase_if(posted, [](const PostedEvent& e) { return e.type != _CQZEVT_SWITCH_ALLEGIANCE_; });
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_NE(hired->unit, nullptr);
    EXPECT_NE(hired->unit, army);
    // The new army stands where the old one does, and the two divisions are now split one and one.
    EXPECT_EQ(hired->unit->GetLocationId(), 2u);
    EXPECT_EQ(hired->unit->GetDivisionCount(), 1);
    EXPECT_EQ(army->GetDivisionCount(), 1);
    EXPECT_EQ(posted[0].At<CObjectId>(20), hired->unit->GetId());
    EXPECT_EQ(posted[0].target, Countries[1422]->GetId());
  }

  // At war the mercenaries go to the first war's opponent.
  Wars({{king, countess}, {count, king}});
  GameRandom().Seed(2);
  const auto defect = Effect("type = mercenaries_defect");
  // Preparing is enough to settle who gains the mercenaries, so the text can be checked without
  // executing anything.
  defect->Prepare(K);
  EXPECT_NE(Describe(*defect, K).find(GetCountryShortName(60)), std::string::npos);

  // win_siege: the first unit standing at a siege in progress.
  EXPECT_TRUE(Run(*Effect("type = win_siege"), K).empty());
  EXPECT_EQ(Describe(*Effect("type = win_siege"), K), "");
  // Any progress between none and done would serve to mark a siege. The province is the king's
  // own, which does not keep the effect from choosing it.
  GetProvince(2)->SetSiegeProgress(0.4f);
  const auto siege = Effect("type = win_siege");
  const std::vector<PostedEvent> posted = Run(*siege, K);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type, uint32_t(_CQZEVT_WIN_SIEGE_));
  EXPECT_EQ(posted[0].size, 28u);
  EXPECT_EQ(posted[0].target, RealmReceiverId);
  EXPECT_FALSE(posted[0].sent);
  // The event names the besieged province first and then, at offset 24, the country whose unit
  // stands there.
  EXPECT_EQ(posted[0].At<uint32_t>(20), 2u);
  EXPECT_EQ(posted[0].At<uint32_t>(24), 1278u);
  EXPECT_EQ(Describe(*siege, K), std::string("EE_WIN_SIEGE ") + GetProvince(2)->GetName() + "|");
}

}  // namespace

}  // namespace realm_effects_test
}  // namespace
