/*
 * Holds the expected keyword lists of the condition and effect factories, and one check that
 * compares a factory with them. A caller passes the lists in scope order, so a list's position is
 * its scope number, together with a callable that tries to make an object. The check merges the
 * words, turns each into its dictionary token and asks the callable about each scope in turn. An
 * object must come out exactly where that scope's own list has the word, so a keyword refused in
 * its scope and one accepted in a wrong scope both show up. The lists are inline constants, so
 * several test files can include them.
 */
#pragma once

// The keywords of the event files' two factories, by scope, as the game knows them beyond the ten
// conditions of every scope: what the factory tests and the sample-file test go through.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/keyword_dictionary.h"
#include "core/keyword_table.h"

namespace keyword_tables {

// The factory check of both tables: for every keyword of the lists (one a scope, null for none) and
// every scope up to lastScope, made answers whether the factory makes an object.
template <class Made>
void ExpectMadeExactlyWhereListed(const std::vector<const std::vector<const char*>*>& lists, uint32_t lastScope,
                                  Made made);

// The token id of the word, 0 for none.
inline uint32_t TokenOf(const char* word) {
  // A negative number stands for a word that was not found. It has to be caught before the cast,
  // which would turn -1 into 4294967295 and make it look like a token. A word numbered 0 cannot be
  // told from a missing one, so callers have to treat 0 as a failure.
  const int32_t id = KeywordDictionary().FindNumber(word);
  return id < 0 ? 0u : uint32_t(id);
}

// Every keyword of the three scopes, as the factory knows them; the ten of every scope are elsewhere.
inline const std::vector<const char*> CharacterKeywords = {
    "is_alive", "is_primary_heir", "is_other_heir", "is_married", "is_vassal", "loyalty", "religion", "gold",
    "stability", "siege", "diplomacy", "prestige", "relation", "atwar", "ai", "region", "combat", "culture", "age",
    "trait", "father_trait", "ruler_child", "efficiency", "badboy", "command", "is_independent", "pregnant", "county",
    "duchy", "kingdom", "gender", "health", "fertility", "title", "court", "ruler", "piety", "has_fosterling",
    "has_advance", "martial", "intrigue", "stewardship", "same_religion", "has_vassal", "has_claims", "steward",
    "marshal", "spymaster", "chaplain", "chancellor", "enemy_has_mercenaries", "enemy_same_religion", "ruler_religion",
    "has_province_effect", "has_law", "form_of_goverment", "papacy", "on_crusade", "is_friend", "is_rival",
    "num_friends", "num_rivals", "num_total_vassals", "num_count_vassals", "num_duke_vassals", "num_king_titles",
    "num_duke_titles", "size_of_demesne", "num_of_children", "num_of_sons", "num_of_daughters", "num_enemies",
    "num_courtiers", "num_allies",
    // scope changes and the saved target
    "primary_heir", "any_enemy", "papacy_csc", "controller_csc", "location", "capital", "province", "spouse", "father",
    "mother", "liege", "is_target", "any_neighbour", "any_neighbour_realm", "is_receiver", "target_csc", "random_enemy",
    "realm_capital", "any_demesne_province", "any_same_religion_province", "any_same_culture_province", "any_province",
    "realm_ruler", "ruler_csc", "steward_csc", "chancellor_csc", "marshal_csc", "spymaster_csc", "chaplain_csc",
    "any_courtier", "any_vassal", "any_child", "any_same_culture_ruler", "any_same_religion_ruler", "any_ruler",
    "any_allied_ruler", "any_precursor", "save_target", "has_target", "any_friend", "any_rival"};
// Several words stand in the character list as well, such as religion, capital and has_law, while
// others, such as terrain and has_improvement, belong here only. A shared word has to be written
// in both lists, because each scope is compared with its own list alone. Spelling counts:
// neighbor_province_effect is written without the u that any_neighbour has in the character list,
// and each must be found in the dictionary as it stands.
inline const std::vector<const char*> ProvinceKeywords = {"is_besieged",
                                                          "religion",
                                                          "capital",
                                                          "terrain",
                                                          "province",
                                                          "ai",
                                                          "area",
                                                          "region",
                                                          "culture",
                                                          "trait",
                                                          "realm_regiments",
                                                          "demesne",
                                                          "owner",
                                                          "noble_power",
                                                          "noble_loyalty",
                                                          "clergy_power",
                                                          "clergy_loyalty",
                                                          "burgher_power",
                                                          "burgher_loyalty",
                                                          "peasant_power",
                                                          "peasant_loyalty",
                                                          "regiment_mobilized",
                                                          "same_culture",
                                                          "advance_focus",
                                                          "has_improvement",
                                                          "has_advance",
                                                          "same_religion",
                                                          "ruler_diplomacy",
                                                          "ruler_intrigue",
                                                          "ruler_stewardship",
                                                          "ruler_martial",
                                                          "ruler_religion",
                                                          "ruler_culture",
                                                          "ruler_piety",
                                                          "ruler_prestige",
                                                          "ruler_gold",
                                                          "has_province_effect",
                                                          "neighbor_province_effect",
                                                          "has_law",
                                                          "realm_capital"};
// same_religion occurs in all three condition lists, and same_culture in this one and the province
// list. from, to, same_ruler and same_realm are conditions of this scope alone, so the check
// expects the factory to refuse them in the others.
inline const std::vector<const char*> PairKeywords = {"from",          "to",         "same_culture",
                                                      "same_religion", "same_ruler", "same_realm"};

// The effect keywords of the character, province and province-pair scopes.
inline const std::vector<const char*> CharacterEffectKeywords = {"leave_court",
                                                                 "loyalty",
                                                                 "gold",
                                                                 "stability",
                                                                 "diplomacy",
                                                                 "prestige",
                                                                 "relation",
                                                                 "peace",
                                                                 "add_trait",
                                                                 "remove_trait",
                                                                 "badboy",
                                                                 "trigger",
                                                                 "random",
                                                                 "random_list",
                                                                 "add_regiment",
                                                                 "independence",
                                                                 "health",
                                                                 "fertility",
                                                                 "piety",
                                                                 "death",
                                                                 "add_improvement",
                                                                 "remove_improvement",
                                                                 "add_advance",
                                                                 "remove_advance",
                                                                 "martial",
                                                                 "intrigue",
                                                                 "stewardship",
                                                                 "add_title_claim",
                                                                 "remove_claim",
                                                                 "create_courtier",
                                                                 "steward",
                                                                 "marshal",
                                                                 "spymaster",
                                                                 "chaplain",
                                                                 "chancellor",
                                                                 "courtier_defect",
                                                                 "win_siege",
                                                                 "remove_regiment",
                                                                 "mercenaries_defect",
                                                                 "add_next_advance",
                                                                 "remove_next_advance",
                                                                 "set_to_realm_religion",
                                                                 "add_province_effect",
                                                                 "remove_province_effect",
                                                                 "set_law",
                                                                 "crusade",
                                                                 "declare_war",
                                                                 "make_friend",
                                                                 "make_rival",
                                                                 "lose_friend",
                                                                 "lose_rival",
                                                                 "no_effect"};
// Effects are kept apart from conditions even where the words agree: noble_power and the other
// power and loyalty words are in both province lists. religion shows why the lists cannot be
// merged: it is a condition for characters and provinces, but an effect for provinces only. A
// keyword added to one factory therefore goes into that factory's list and into no other.
inline const std::vector<const char*> ProvinceEffectKeywords = {"religion",
                                                                "culture",
                                                                "random",
                                                                "random_list",
                                                                "add_regiment",
                                                                "create_tag",
                                                                "noble_power",
                                                                "noble_loyalty",
                                                                "clergy_power",
                                                                "clergy_loyalty",
                                                                "burgher_power",
                                                                "burgher_loyalty",
                                                                "peasant_power",
                                                                "peasant_loyalty",
                                                                "add_improvement",
                                                                "remove_improvement",
                                                                "add_advance",
                                                                "remove_advance",
                                                                "ruler_piety",
                                                                "ruler_prestige",
                                                                "ruler_gold",
                                                                "set_to_realm_religion",
                                                                "set_to_realm_culture",
                                                                "add_province_effect",
                                                                "remove_province_effect",
                                                                "prosperity",
                                                                "no_effect"};
// The pair scope has a single effect. from is a condition there but not an effect, and no_effect,
// which the other two effect lists share, is not accepted here.
inline const std::vector<const char*> PairEffectKeywords = {"to"};

// The body stands in the header because a template must be visible wherever it is instantiated. It
// returns void because ASSERT_NE can only be used in a function that does. A failed ASSERT_NE
// leaves this function but not the test that called it, so the caller's next statements still run.
template <class Made>
void ExpectMadeExactlyWhereListed(const std::vector<const std::vector<const char*>*>& lists, uint32_t lastScope,
                                  Made made) {
  // The set holds each word once however many lists share it, so religion is tried once per scope
  // and not once per list. It also makes the order alphabetical, so failures come out the same way
  // whatever order the lists are written in.
  std::set<std::string> all;
  // A null entry adds no words, but it still takes up its position, so the lists after it keep
  // their scope numbers. Entries inside a list must not be null, since each one is made into a
  // std::string.
  for (const auto* list : lists)
    if (list) all.insert(list->begin(), list->end());
  // Only words from the lists passed in are tried. A keyword that a factory accepts but that
  // stands in none of them is not noticed here, so a new keyword needs its entry before this check
  // covers it.
  for (const std::string& word : all) {
    const uint32_t keyword = TokenOf(word.c_str());
    // Without a token there is nothing to ask the factory about, and a token of 0 would be refused
    // everywhere for the wrong reason. A mistyped list entry ends the check here with the word in
    // the message, and the words after it in the alphabet are not tried.
    ASSERT_NE(keyword, 0u) << word;
    // lastScope is included, so a value of 3 tries the four scopes 0 to 3. It must be smaller than
    // the largest uint32_t, because the counter would otherwise wrap to 0 and the loop would not
    // end.
    for (uint32_t scope = 0; scope <= lastScope; ++scope) {
      // A scope past the end of the lists is handled like a null entry: nothing is listed, so the
      // factory must refuse every word there. With three lists and a lastScope of 5, scopes 3 to 5
      // test nothing but refusals.
      const auto* list = scope < lists.size() ? lists[scope] : nullptr;
      // Comparing through std::string matches the characters. Comparing the pointers would not do,
      // since the same word in two lists may be two separate literals. Whole words are compared,
      // so steward does not stand for steward_csc.
      const bool listed = list && std::any_of(list->begin(), list->end(), [&](const char* w) { return word == w; });
      // The callable should answer a real bool, because the answer is compared with ==: an int of
      // 2 would not equal true. Being an EXPECT, a mismatch is reported with its word and scope
      // and the loop goes on, so one run shows all differences. With the three condition lists in
      // order, religion must give true, true and false for scopes 0, 1 and 2.
      EXPECT_EQ(made(scope, keyword), listed) << word << " in scope " << scope;
    }
  }
}

}  // namespace keyword_tables
