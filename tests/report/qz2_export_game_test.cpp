// The export of the 1066 sample played as FRAN: read back with the game's script lexer, repeated, and
// asked for through the in-game menu's file dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/saved_game_writer.h"
#include "core/lexer.h"
#include "core/parser.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "gfx/control.h"
#include "gfx/file_dialog.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "report/qz2_records.h"
#include "report/scenario_export.h"
#include "ui/in_game_menu.h"
#include "ui/main_interface_game.h"
#include "ui/sample_game.h"
#include "ui/ui_support.h"

namespace {
namespace qz2_export_game_test {

namespace {

namespace fs = std::filesystem;

// Written with backslashes as the game passes its paths. The tests read the same file back below
// the temporary folder with forward slashes.
constexpr const char* ExportPath = "scenarios\\qz2\\sample.qzg";

// Binary mode keeps CR LF as it stands, which the comparisons byte by byte need. A file that does
// not exist gives an empty string and no error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A statement of the file: key = value, or key = { ... } with its statements and bare items.
struct Qz2Node {
  std::string key, value;
  std::vector<std::string> items;
  std::vector<Qz2Node> children;

  // Looks at direct children only and keeps the file's order. The pointers lead into the children
  // vector, so they hold only as long as nothing is added to it.
  std::vector<const Qz2Node*> All(const std::string& name) const {
    std::vector<const Qz2Node*> found;
    for (const Qz2Node& child : children)
      if (child.key == name) found.push_back(&child);
    return found;
  }
  // Null when there is no such child. Tests that use the result at once rely on the key being
  // there.
  const Qz2Node* First(const std::string& name) const {
    const auto found = All(name);
    return found.empty() ? nullptr : found.front();
  }
};

// Reads a block's body up to its "}" (or the file up to its end); false when a statement does not parse
// or the braces do not balance.
bool ReadBody(CLexer& lexer, Qz2Node& node, int depth) {
  for (;;) {
    // Kept by value because the lexer moves on past the "=" and the value before this text is
    // stored as a key.
    const CToken token = lexer.PeekToken();
    if (token.id == TOKEN_END) return depth == 0;
    lexer.NextToken();
    if (token.id == TOKEN_CLOSE_BRACE) return depth > 0;
    if (token.id == TOKEN_OPEN_BRACE || token.id == TOKEN_EQUALS) return false;
    // One token of lookahead tells the two forms apart: in "{ FRA GER }" no "=" follows, so both
    // are bare items, while "id = 10" becomes a child.
    if (lexer.PeekToken().id != TOKEN_EQUALS) {
      node.items.emplace_back(token.text);
      continue;
    }
    lexer.NextToken();
    const CToken value = lexer.PeekToken();
    lexer.NextToken();
    // The reference stays good through the recursion, since the inner call adds to the child's own
    // vectors and not to this one.
    Qz2Node& child = node.children.emplace_back();
    child.key = token.text;
    if (value.id == TOKEN_OPEN_BRACE) {
      if (!ReadBody(lexer, child, depth + 1)) return false;
    } else if (value.id == TOKEN_CLOSE_BRACE || value.id == TOKEN_END || value.id == TOKEN_EQUALS) {
      return false;
    } else {
      child.value = value.text;
    }
  }
}

// An item that is no number makes std::stoi throw, which fails the test.
std::vector<int32_t> Numbers(const std::vector<std::string>& items) {
  std::vector<int32_t> numbers;
  for (const std::string& item : items) numbers.push_back(std::stoi(item));
  return numbers;
}

// Passes the event to the menu's slot. An empty slot counts as the answer 0.
int Offer(CQZEvent& event) { return EventHooks().inGameMenu ? EventHooks().inGameMenu(event) : 0; }

// Presses and releases at the middle of the button, so both events fall on the same control.
void Click(CControl& button) {
  const int32_t x = button.GetX() + button.GetWidth() / 2, y = button.GetY() + button.GetHeight() / 2;
  Offer(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  Offer(*Input(_CQZEVT_MOUSELBUP_, x, y));
}

void Key(uint32_t key) { Offer(*Input(_CQZEVT_KEYUP_, 0, 0, key)); }

// Runs the sample game with the menu and the export slots filled, the pause and the clock hold
// cleared, and the real writer of saved games. The message box record is emptied before and after,
// because the tests count the boxes shown.
class Qz2ExportGame : public SampleGameTest {
protected:
  Qz2ExportGame()
      : SampleGameTest(true, [] {
          MakeScreenRoot();
          FillInGameMenuSlots();
          FillScenarioExportSlot();
        }) {
    EventHooks().mainInterfacePause.Set(0);
    game->clockHeld = 0;
    GameHooks().writeSavedGame = WriteSavedGame;
    NullPlatformMessageBox().ResetRecord();
  }
  ~Qz2ExportGame() override {
    // The menu goes before the hooks and the screen root are taken down. A test that opened none
    // deletes a null pointer, which does nothing.
    delete GetInGameMenu();
    InGameMenuHooks() = CInGameMenuHooks();
    FreeScreenRoot();
    NullPlatformMessageBox().ResetRecord();
  }

  std::string Exported(const std::string& name = "sample.qzg") { return ReadBytes(dir.Path() / "scenarios/qz2" / name); }
  // The saved game serves as a fingerprint of the game's state: two calls with equal bytes mean
  // that nothing the save holds has changed in between. Each call overwrites the same file.
  std::string Saved() {
    EXPECT_TRUE(game->SaveGame("scenarios\\save games\\check.qzg"));
    return ReadBytes(dir.Path() / "scenarios/save games/check.qzg");
  }
};

}  // namespace

TEST_F(Qz2ExportGame, TheSampleReadsBackAsTheRecordsThatMadeIt) {
  const std::string savedBefore = Saved();
  ASSERT_TRUE(ExportScenario(ExportPath));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  const std::string first = Exported();
  const Qz2Records& records = Qz2ExportRecords();

  CParser parser((dir.Path() / "scenarios/qz2/sample.qzg").c_str(), "r");
  Qz2Node file;
  // Starts at depth 0, where the end of the file is the right ending and a stray "}" is not.
  ASSERT_TRUE(ReadBody(parser.Lexer(), file, 0)) << "every statement parses and the braces balance";

  const Qz2Node* header = file.First("header");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->First("startyear")->value, "1419");
  std::vector<std::string> owners;
  // Gathers the owners by ascending number, so the comparison with "selectable" checks the order
  // as well as the tags.
  for (int32_t k = 0; k < Qz2TagCount; ++k)
    if (!records.countries[k].provinces.empty()) owners.push_back(Qz2TagOfNumber(k));
  EXPECT_EQ(header->First("selectable")->items, owners);
  for (const char* tag : {"FRA", "GER", "BYZ", "SEL", "NRM", "ANJ"})
    EXPECT_NE(std::find(owners.begin(), owners.end(), tag), owners.end()) << tag;

  // Provinces and their owners.
  int32_t defined = 0;
  for (const Qz2Node* province : file.All("province")) {
    const int32_t q = std::stoi(province->First("id")->value);
    // A province the file defines must have at least one source province behind it. With the equal
    // counts below, none may be missing either.
    EXPECT_GT(records.provinces[q].sourceCount, 0) << q;
    ++defined;
  }
  int32_t merged = 0;
  for (const Qz2ProvinceRecord& record : records.provinces) merged += record.sourceCount > 0;
  EXPECT_EQ(defined, merged);
  EXPECT_GE(defined, 60);
  size_t countries = 0;
  for (const Qz2Node* country : file.All("country")) {
    const std::string tag = country->First("tag")->value;
    if (tag == "TUR") continue;  // the rest of the world's, copied
    ++countries;
    const int32_t k = Qz2NumberOfTag(tag.c_str());
    SCOPED_TRACE(tag);
    EXPECT_EQ(Numbers(country->First("ownedprovinces")->items), records.countries[k].provinces);
    // Controlled and owned provinces are compared with the same list: the exported countries hold
    // just what they own.
    EXPECT_EQ(Numbers(country->First("controlledprovinces")->items), records.countries[k].provinces);
  }
  EXPECT_EQ(countries, owners.size());
  // NORM and C107 meet under NRM; C113's county shares its qz2 province with FRAN's 112.
  EXPECT_EQ(records.provinces[112].sourceCount, 2);
  EXPECT_EQ(records.countries[Qz2NumberOfTag("NRM")].provinces, (std::vector<int32_t>{105, 106, 107}));

  // The centres of trade: each at a province the file defines, of its owner, one per owner.
  std::vector<std::string> merchants;
  for (const Qz2Node* cot : file.All("cot")) {
    const int32_t q = std::stoi(cot->First("location")->value);
    if (q == 1500) continue;  // the rest of the world's, copied
    const std::string tag = cot->First("merchant")->First("TAG")->value;
    const auto& owned = records.countries[Qz2NumberOfTag(tag.c_str())].provinces;
    // The merchant named at a centre must own its province, and the next check allows him no
    // second centre.
    EXPECT_NE(std::find(owned.begin(), owned.end(), q), owned.end()) << q;
    EXPECT_EQ(std::count(merchants.begin(), merchants.end(), tag), 0) << tag;
    merchants.push_back(tag);
  }
  // The centres stop at fifteen; with fewer owners each has one.
  EXPECT_EQ(merchants.size(), std::min<size_t>(15, owners.size()));
  EXPECT_EQ(file.All("include").size(), 1u);

  // Again: the same bytes, and nothing of the game changed.
  ASSERT_TRUE(ExportScenario(ExportPath));
  // EXPECT_TRUE on the comparison keeps a failure from printing two whole files, as EXPECT_EQ
  // would.
  EXPECT_TRUE(Exported() == first);
  EXPECT_TRUE(Saved() == savedBefore);
  EXPECT_FALSE(fs::exists(dir.Path() / "scenarios/qz2/sample.qzg.part"));
}

TEST_F(Qz2ExportGame, TheMenuExportsATypedNameAndRefusesAnyOther) {
  // The comma runs the opening hook first and only then fetches the menu it made.
  CInGameMenu* menu = (MainInterfaceHooks().openInGameMenu(), GetInGameMenu());
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(menu->GetButton(CInGameMenu::Export)->disabled);
  Click(*menu->GetButton(CInGameMenu::Export));
  ASSERT_NE(menu->GetFileDialog(), nullptr);
  // Types the name without an extension. The file read below is mine.qzg, so the export path gets
  // the extension added.
  for (const char c : std::string("mine")) Key(uint8_t(c));
  Key(13);
  // The Enter key ends the dialog, and the menu closes with it.
  EXPECT_EQ(GetInGameMenu(), nullptr);
  EXPECT_TRUE(Exported("mine.qzg").ends_with("include = \"db\\events.txt\"\r\n"));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  // Names that would leave the folder: nothing written, the box names the path.
  const auto& exportScenario = InGameMenuHooks().exportScenario;
  // Each path breaks the rule in its own way: a parent folder, a slash, a colon, a subfolder,
  // another folder, an absolute path, a control character and an empty name.
  for (const char* path : {"scenarios\\qz2\\..\\x.qzg", "scenarios\\qz2\\a/b.qzg", "scenarios\\qz2\\c:d.qzg",
                           "scenarios\\qz2\\sub\\e.qzg", "scenarios\\save games\\f.qzg", "/tmp/g.qzg",
                           "scenarios\\qz2\\\x01.qzg", "scenarios\\qz2\\"}) {
    SCOPED_TRACE(path);
    // Emptied for each path, so that the count of 1 belongs to this path alone.
    NullPlatformMessageBox().ResetRecord();
    exportScenario(path);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
    EXPECT_NE(NullPlatformMessageBox().LastText().find(path), std::string::npos) << NullPlatformMessageBox().LastText();
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "scenarios/x.qzg"));
  EXPECT_FALSE(fs::exists(dir.Path() / "x.qzg"));
  EXPECT_FALSE(fs::exists("/tmp/g.qzg"));
}

TEST_F(Qz2ExportGame, AFolderThatCannotBeWrittenShowsTheBoxAndKeepsTheOlderFile) {
  ASSERT_TRUE(ExportScenario(ExportPath));
  const std::string older = Exported();
  const fs::path folder = dir.Path() / "scenarios/qz2";
  // A read-only folder (which binds all but the superuser), and a name the temporary file cannot take.
  const bool superuser = geteuid() == 0;
  // Without write permission no file can be created in the folder. The superuser is not held by
  // that, so for him a directory takes the name of the temporary file instead.
  if (!superuser) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  else fs::create_directory(folder / "sample.qzg.part");
  const bool exported = ExportScenario(ExportPath);
  // Given back before the checks, so that the folder can be read and removed whatever they find.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_FALSE(exported);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find(ExportPath), std::string::npos);
  // The new text goes to the ".part" file first, so a failed export leaves the finished file of
  // the earlier one untouched.
  EXPECT_TRUE(Exported() == older);
}

}  // namespace qz2_export_game_test
}  // namespace
