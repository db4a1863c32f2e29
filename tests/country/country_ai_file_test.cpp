/*
 * Checks when a country reads AI preferences from the ai directory and which names it accepts.
 * Each test makes country 1278, calls LoadAiFile or ReloadAiFile, then looks at the war value and
 * at how many message boxes were shown. A refused name shows a box, while a client, a missing file
 * or an empty name passes in silence and leaves the values alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "ai/ai_preferences.h"
#include "country/country.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/country_world.h"
#include "support/keywords.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"

namespace {
namespace country_ai_file_test {

namespace {

class CountryAiFile : public CountryWorld {
protected:
  CountryAiFile() { EnsureKeywordDictionary(); }

  // Host or single play, or a client of an active session.
  static void ActAs(bool host) {
    CEventHooks& hooks = EventHooks();
    // Both roles have an active session, so only sessionIsHost decides between them.
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [] { return true; };
    hooks.sessionIsHost = [host] { return host; };
  }

  TempDir dir;
};

TEST_F(CountryAiFile, TheStoredNameIsReadOnTheHost) {
  CopySampleWorld(dir);
  CCountry* country = Make(1278);
  country->ReloadAiFile();
  EXPECT_EQ(country->GetAiPreferences().war, 30) << "minor_default.ai";
  country->LoadAiFile("default.ai");
  // The sample default.ai holds 50, which is also the constructor's value; the 30 loaded just
  // before is what makes this read visible.
  EXPECT_EQ(country->GetAiPreferences().war, 50);
  EXPECT_STREQ(country->GetAiFileName(), "minor_default.ai") << "loading leaves the stored name";
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  dir.Write("ai/Bold-Realm_2.ai", "war = 90\n");
  ActAs(true);
  country->LoadAiFile("Bold-Realm_2.ai");
  EXPECT_EQ(country->GetAiPreferences().war, 90);
}

TEST_F(CountryAiFile, NothingIsReadOnAClientOrWithoutTheFile) {
  CopySampleWorld(dir);
  CCountry* country = Make(1278);
  ActAs(false);
  country->ReloadAiFile();
  country->LoadAiFile("default.ai");
  EXPECT_EQ(country->GetAiPreferences().war, 50) << "the constructor's value";

  ActAs(true);
  country->LoadAiFile("missing.ai");
  country->SetAiFileName("");
  country->ReloadAiFile();
  EXPECT_EQ(country->GetAiPreferences().war, 50);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(CountryAiFile, OnlyPlainNamesAreOpened) {
  // Both files exist, so a name that slipped through would show up as 99 or 98 in war.
  dir.Write("secret.ai", "war = 99\n");
  dir.Write("ai/sub/inner.ai", "war = 98\n");
  CCountry* country = Make(1278);
  const std::string longName = std::string(256, 'a');
  for (const char* name : {"../secret.ai", "..\\secret.ai", "sub/inner.ai", "sub\\inner.ai", "/etc/passwd", "a..b.ai",
                           "bad name.ai", longName.c_str()}) {
    SCOPED_TRACE(name);
    NullPlatformMessageBox().ResetRecord();
    country->LoadAiFile(name);
    EXPECT_EQ(country->GetAiPreferences().war, 50);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  }
  // The longest plain name is still a name.
  const std::string longest = std::string(252, 'b') + ".ai";
  // 252 letters and the 3 of .ai make 255, one less than the 256 refused above.
  dir.Write("ai/" + longest, "war = 61\n");
  NullPlatformMessageBox().ResetRecord();
  country->LoadAiFile(longest.c_str());
  EXPECT_EQ(country->GetAiPreferences().war, 61);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

}  // namespace

}  // namespace country_ai_file_test
}  // namespace
