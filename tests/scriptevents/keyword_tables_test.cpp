/*
 * Checks the keyword tables from two sides. One test asks the effect factory for the listed
 * keywords and compares what it makes with the lists. The other feeds the sample event files to
 * the event manager, then searches their text for each word of the six tables. The fixture
 * registers the conditions and effects on top of the probe world first, since the factory answers
 * from what has been registered.
 */
#include "scriptevents/keyword_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "scriptevents/character_value_effects.h"
#include "scriptevents/effect_list.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/keyword_conditions.h"
#include "scriptevents/keyword_effects.h"
#include "scriptevents/probe.h"
#include "scriptevents/random_effects.h"

namespace {
namespace keyword_tables_test {

namespace {

using namespace keyword_tables;

class KeywordTablesTest : public ProbeWorld {
protected:
  KeywordTablesTest() {
    RegisterKeywordConditions();
    RegisterCharacterValueEffects();
    RegisterRandomEffects();
    RegisterCourtEffects();
    RegisterProvinceEffects();
    RegisterRealmEffects();
  }
};

TEST_F(KeywordTablesTest, TheEffectFactoryMakesEachKeywordInTheScopesThatListIt) {
  EXPECT_EQ(CharacterEffectKeywords.size(), 52u);
  EXPECT_EQ(ProvinceEffectKeywords.size(), 27u);
  ExpectMadeExactlyWhereListed(
      {&CharacterEffectKeywords, &ProvinceEffectKeywords, nullptr, &PairEffectKeywords}, 5,
      [](uint32_t scope, uint32_t keyword) { return CreateEffect(scope, keyword) != nullptr; });
}

// The sample world's event files read without a script error and, together, use every keyword of both
// factories in its scope.
TEST_F(KeywordTablesTest, TheSampleEventFilesUseEveryKeyword) {
  CreateEventManager();
  // Clears the record first, so that the count checked after the loop covers these three reads
  // alone.
  NullPlatformMessageBox().ResetRecord();
  std::string all;
  const std::filesystem::path sample(VORDANE_SAMPLE_WORLD);
  for (const char* name :
       {"db/events/realm_events.txt", "db/events/fixed_events.txt", "db/events/court_and_land_events.txt"}) {
    std::ifstream in(sample / name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without this stop a file that could not be opened would read as an event file with no
    // errors.
    ASSERT_FALSE(text.empty()) << name;
    dir.Write(name, text);
    GetEventManager()->ReadEventFile(name);
    all += text;
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  DestroyEventManager();

  std::set<std::string> used;
  // The capture ends at the first character that is neither a lower-case letter nor an underscore:
  // "type = add_advance value = longbow" yields add_advance.
  const std::regex type("type\\s*=\\s*([a-z_]+)");
  for (std::sregex_iterator it(all.begin(), all.end(), type), end; it != end; ++it) used.insert((*it)[1]);
  for (const auto* list : {&CharacterKeywords, &ProvinceKeywords, &PairKeywords, &CharacterEffectKeywords,
                           &ProvinceEffectKeywords, &PairEffectKeywords})
    for (const char* word : *list) EXPECT_TRUE(used.count(word)) << word << " is used by no sample event";
}

}  // namespace

}  // namespace keyword_tables_test
}  // namespace
