/*
 * Gives tests of names and titles a people world whose texts are known in advance. The constructor
 * writes a small country table, loads each rank and tier key as its own text along with a few
 * place names, and then loads the country tags. A test can call Load or LoadWords to supply other
 * words, and Holder to make a person whose government, faith, sex and culture decide which form of
 * a title applies. The texts and hooks are shared by the whole program, so the destructor resets
 * them for the next test.
 */
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "character/character_hooks.h"
#include "character/people_world.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "country/country_tag.h"
#include "support/texts.h"

// The people world with names for its titles: counties by their provinces' texts, FRAN, ANJO (a duchy),
// BYZA and PAPA by the tag table. Every rank and tier key reads as itself unless a test loads words.
class TextWorld : public PeopleWorld {
protected:
  // A key that a test expects to see must be in this list, or be loaded by the test, to have a
  // text. The spelling, ECCLESTICAL included, has to match the keys the code looks up.
  static constexpr const char* kRankAndTierKeys[] = {"TIER_KING_EMPIRE",
                                                     "TIER_COUNT_TURKISH",
                                                     "TIER_DUKE_MUSLIM",
                                                     "TIER_KING_TURKISH",
                                                     "TIER_COUNT_MUSLIM",
                                                     "TIER_KING",
                                                     "TIER_COUNT",
                                                     "TIER_COUNTESS",
                                                     "TIER_DUKE_ORTHODOX",
                                                     "TIER_DUCHESS_ORTHODOX",
                                                     "TIER_QUEEN",
                                                     "TIER_COUNT_PAGAN",
                                                     "TIER_COUNTESS_PAGAN",
                                                     "TIER_DUKE_PAGAN",
                                                     "TIER_DUCHESS_PAGAN",
                                                     "TIER_DUKE",
                                                     "TIER_DUCHESS",
                                                     "TIER_COUNT_REPUBLIC",
                                                     "TIER_DUKE_REPUBLIC",
                                                     "TIER_KING_REPUBLIC",
                                                     "TIER_COUNT_ECCLESTICAL",
                                                     "TIER_KING_ECCLESTICAL",
                                                     "TIER_DUKE_ECCLESTICAL",
                                                     "TIER_GRANDMASTER",
                                                     "TIER_EMPIRE",
                                                     "TIER_COUNTY_TURKISH",
                                                     "TIER_DUCHY_MUSLIM",
                                                     "TIER_KINGDOM_TURKISH",
                                                     "TIER_COUNTY_MUSLIM",
                                                     "TIER_KINGDOM",
                                                     "TIER_COUNTY",
                                                     "TIER_DUCHY_ORTHODOX",
                                                     "TIER_COUNTY_PAGAN",
                                                     "TIER_DUCHY_PAGAN",
                                                     "TIER_KINGDOM_PAGAN",
                                                     "TIER_DUCHY",
                                                     "TIER_COUNTY_REPUBLIC",
                                                     "TIER_DUCHY_REPUBLIC",
                                                     "TIER_KINGDOM_REPUBLIC",
                                                     "TIER_COUNTY_ECCLESTICAL",
                                                     "TIER_DUCHY_ECCLESTICAL"};

  // These ids don't follow the order of the table written below: FRAN is its first row, yet France
  // is 1278.
  static constexpr uint32_t Anjou = 1011, Byzantium = 1271, France = 1278, Papacy = 1323;

  TextWorld() {
    // Written first because LoadCountryTags, at the end of the constructor, needs the table. The
    // member dir is already built when this body runs.
    dir.Write("db/country.csv",
              "tag;colour;culture;top;bottom;x\r\n"
              "FRAN;Blue;frankish;blue_regular;gold_regular;x\r\n"
              "ANJO;Red;frankish;red_regular;gold_regular;x\r\n"
              "BYZA;DarkRed;greek;purple_regular;gold_regular;x\r\n"
              "PAPA;White;latin;white_regular;gold_regular;x\r\n"
              "END;x\r\n");
    std::vector<std::pair<std::string, std::string>> keys;
    // Each key is its own text, so a result such as "TIER_DUKE" shows directly which key the code
    // chose.
    for (const char* key : kRankAndTierKeys) keys.emplace_back(key, key);
    Load(keys);
    LoadCountryTags();
  }
  ~TextWorld() override {
    // The members are destroyed only after this body, so dir can still be used here.
    UnloadTexts(dir);
    SetIdToTagHook(nullptr);
    SetTagToIdHook(nullptr);
    // Assigning a fresh object drops whatever hooks a test has set, without the test having to
    // undo them.
    CharacterHooks() = CCharacterHooks();
  }

  // The place names and the given texts.
  void Load(const std::vector<std::pair<std::string, std::string>>& texts) {
    // A copy, so that place names can be added while the caller's list stays as it was and can
    // still be searched for given keys.
    std::vector<std::pair<std::string, std::string>> all = texts;
    // A place name is added only if the caller gave no text for its key. With {"FRAN", "Francia"}
    // given, "France" is left out and the other seven places are added, so no place key is loaded
    // twice.
    for (const auto& place : std::vector<std::pair<std::string, std::string>>{{"PROV101", "Paris"},
                                                                              {"PROV102", "Orleans"},
                                                                              {"PROV103", "Chartres"},
                                                                              {"PROV104", "Blois"},
                                                                              {"FRAN", "France"},
                                                                              {"ANJO", "Anjou"},
                                                                              {"BYZA", "Byzantium"},
                                                                              {"PAPA", "Rome"}})
      if (std::none_of(texts.begin(), texts.end(), [&](const auto& given) { return given.first == place.first; }))
        all.push_back(place);
    LoadTexts(dir, all);
  }
  // Plain English words for the ranks used in the run tests.
  void LoadWords() {
    // None of these six keys is a place, so Load adds all eight place names and passes on fourteen
    // texts. TIER_QUEEN and the other forms get no English word here.
    Load({{"TIER_OF", "of"},
          {"TIER_COUNT", "Count"},
          {"TIER_COUNTESS", "Countess"},
          {"TIER_DUKE", "Duke"},
          {"TIER_KING", "King"},
          {"AND", "and"}});
  }

  // A person of the country (made when missing) with that government, faith, sex and culture.
  CCharacter* Holder(uint32_t id, uint32_t countryId, uint32_t government, uint32_t religion, bool woman = false,
                     uint32_t culture = 1) {
    // A countryId of 0 means no country, and the government is then ignored. Otherwise the
    // government is set on the country and not on the person, so a second Holder in the same
    // country changes it for the first one too: after governments 0 and 1 in country 1278, both
    // live under 1.
    CCharacter* c = Person(id, countryId, woman);
    if (countryId) Country(countryId)->SetFormOfGovernment(government);
    c->religion = religion;
    c->culture = culture;
    return c;
  }

  // Declared here and not in the base, so the folder is made after PeopleWorld is built and
  // removed before PeopleWorld is torn down.
  TempDir dir;
};
