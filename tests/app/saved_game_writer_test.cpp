/*
 * Checks what WriteSavedGame puts into a file and where it stops, against a small stub world. The
 * fixture fills the game hooks with numbered blocks, a separate range for each repeated section,
 * so the text shows which section a block came from and in what order. The block sources count
 * what they make, which tells a test how far the writer got before a failure. The last test goes
 * through CGame::SaveGame instead and looks at what becomes of an existing file.
 */
#include "app/saved_game_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "app_world.h"
#include "core/keyword_ids.h"

namespace {
namespace saved_game_writer_test {

namespace {

// A block { n = <value> } for the fake sections.
CSaveNode* Numbered(int32_t value) {
  // The key is KW_ID, so Numbered(100) prints as { id = 100 } in the expected texts.
  auto* block = new CSaveBlockNode();
  block->AddChild(new CSavePairNode(KW_ID, new CSaveIntNode(value)));
  return block;
}

// A source of count numbered blocks that notes how many it made before the writer stopped it.
CGameHooks::BlockSource Source(int32_t first, int32_t count, int32_t& made) {
  // The counter is captured by reference and must live as long as the hook may be called; first
  // and count are copied.
  return [first, count, &made](const CGameHooks::BlockSink& sink) {
    for (int32_t i = 0; i < count; ++i) {
      // Counted before the sink is asked, so a refused block is included.
      ++made;
      if (!sink(Numbered(first + i))) return;
    }
  };
}

class SavedGameWriter : public AppTest {
protected:
  SavedGameWriter() {
    CGameHooks& hooks = GameHooks();
    hooks.gameName = [] { return "Test world"; };
    hooks.globalDataBlock = [] { return Numbered(1); };
    hooks.provinceBlocks = Source(100, 2, provinces);
    hooks.writeRelations = [] { return Numbered(2); };
    hooks.characterBlocks = Source(200, 2, characters);
    hooks.titleBlocks = Source(300, 1, titles);
    hooks.countryBlocks = Source(400, 2, countries);
    hooks.combatBlocks = Source(500, 1, combats);
    hooks.mapScroll = [] { return CPoint{4000, 2500}; };
    hooks.mapZoom = [] { return 1; };
    // Only group 0 has a unit, so the interface block shows one filled group and nine empty ones.
    hooks.unitGroup = [](uint32_t group) {
      return group == 0 ? std::vector<CObjectId>{CObjectId(4712, 9)} : std::vector<CObjectId>{};
    };
  }

  // What was written, without the blank every token but texts and words leaves behind it at the end
  // of a line.
  std::string Written(int* answer) {
    {
      // The inner scope destroys the parser before dir.Read looks at the file.
      CParser parser("out.qzg", "w");
      *answer = WriteSavedGame(parser);
    }
    std::string text = dir.Read("out.qzg");
    // One blank goes per line end. After the erase the search resumes at the line break, so a
    // second blank before it would stay and fail the comparison.
    for (size_t at = text.find(" \r\n"); at != std::string::npos; at = text.find(" \r\n", at)) text.erase(at, 1);
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  int32_t provinces = 0, characters = 0, titles = 0, countries = 0, combats = 0;
};

}  // namespace

TEST_F(SavedGameWriter, SectionsComeInTheReadersOrderWithTheirSeparators) {
  // Starts at 1 so that the expected 0 has to come from the writer.
  int answer = 1;
  const std::string text = Written(&answer);
  EXPECT_EQ(answer, 0);
  const size_t header = text.find("header = {");
  ASSERT_NE(header, std::string::npos);
  EXPECT_EQ(text.substr(0, header), "name = \"Test world\"\r\n");
  // The header's own content is skipped here; the exact comparison starts at the separator before
  // globaldata.
  const std::string rest = text.substr(text.find("\r\n\r\nglobaldata"));
  EXPECT_EQ(rest,
            "\r\n\r\nglobaldata = { id = 1 }"
            "\r\n\r\nprovince = { id = 100 }\r\n\r\nprovince = { id = 101 }"
            "\r\n\r\nrelations = { id = 2 }"
            "\r\n\r\ncharacter = { id = 200 }\r\n\r\ncharacter = { id = 201 }"
            "\r\n\r\ntitle = { id = 300 }"
            "\r\n\r\n\r\ninclude = \"db\\dynasties.txt\"\r\n\r\n\r\n"
            "\r\n\r\ncountry = { id = 400 }\r\n\r\ncountry = { id = 401 }"
            "\r\n\r\ninclude = \"db\\events.txt\"\r\n\r\n\r\n"
            "\r\n\r\ninterface = {\r\n    mouse = { x = 0 y = 0 }\r\n    map = { x = 4000 y = 2500 }\r\n"
            "    zoom = 1\r\n    group1 = { }\r\n    group2 = { }\r\n    group3 = { }\r\n    group4 = { }\r\n"
            "    group5 = { }\r\n    group6 = { }\r\n    group7 = { }\r\n    group8 = { }\r\n    group9 = { }\r\n"
            "    group0 = { id = { type = 4712 id = 9 } }\r\n    }"
            "\r\n\r\ncombat = { id = 500 }");
}

TEST_F(SavedGameWriter, AMultiplayerGameHasNoInterfaceAndATutorialItsStep) {
  ShellHooks().networkExists = [] { return true; };
  ShellHooks().sessionPlayerCount = [] { return 2u; };
  int answer = 1;
  std::string text = Written(&answer);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(text.find("interface"), std::string::npos);
  EXPECT_NE(text.find("combat = { id = 500 }"), std::string::npos);

  // Without a network the interface block is written again, even though the player count hook
  // still answers 2.
  ShellHooks().networkExists = nullptr;
  GameHooks().tutorialStep = [] { return 7; };
  text = Written(&answer);
  EXPECT_EQ(text.find("tutorial = 7"), std::string::npos) << "not a tutorial scenario";
  // The step hook alone writes nothing. Once the scenario info has its tutorial flag set, the step
  // appears between zoom and group1.
  auto info = std::make_unique<ScenarioInfo>();
  info->tutorial = 1;
  SetScenarioInfo(std::move(info));
  text = Written(&answer);
  EXPECT_NE(text.find("zoom = 1\r\n    tutorial = 7\r\n    group1"), std::string::npos);
}

TEST_F(SavedGameWriter, TheFirstFailedWriteStopsEverySectionAfterIt) {
  // The file goes away after the second province: the third is refused and nothing follows.
  CParser* open = nullptr;
  // The lambda holds a reference to the pointer, so it sees the parser that is assigned to open
  // further down, before the write begins.
  GameHooks().provinceBlocks = [this, &open](const CGameHooks::BlockSink& sink) {
    for (int32_t i = 0; i < 5; ++i) {
      ++provinces;
      if (i == 2) open->Lexer().Close();
      if (!sink(Numbered(i))) return;
    }
  };
  {
    CParser parser("out.qzg", "w");
    open = &parser;
    EXPECT_EQ(WriteSavedGame(parser), -2);
  }
  // Two accepted blocks and the refused one make 3. The zero sum below shows that the later
  // sources were not even called.
  EXPECT_EQ(provinces, 3);
  EXPECT_EQ(characters + titles + countries + combats, 0);
  const std::string text = dir.Read("out.qzg");
  EXPECT_NE(text.find("province = { id = 1 }"), std::string::npos);
  EXPECT_EQ(text.find("include"), std::string::npos) << "no file to write them into";

  // No open file: nothing is written at all.
  provinces = 0;
  // The folder does not exist, so the file cannot be opened, and the province source must not be
  // called.
  CParser closed("missing/folder/out.qzg", "w");
  EXPECT_EQ(WriteSavedGame(closed), -2);
  EXPECT_EQ(provinces, 0);
}

TEST_F(SavedGameWriter, TheGameKeepsItsOldFileWhenTheSaveCannotBeWritten) {
  FillGameSlots();
  dir.Write("scenarios/test.qzg", "");
  dir.Write("scenarios/kept.qzg", "old");
  CGame game("scenarios\\test.qzg");
  // Its temporary file cannot be made: the target stays as it was.
  std::filesystem::create_directories(dir.Path() / "scenarios/kept.qzg.tmp");
  EXPECT_FALSE(game.SaveGame("scenarios\\kept.qzg"));
  EXPECT_EQ(dir.Read("scenarios/kept.qzg"), "old");
  // With the directory gone the same game object must be able to save, which shows that the failed
  // attempt did not spoil it.
  std::filesystem::remove(dir.Path() / "scenarios/kept.qzg.tmp");
  EXPECT_TRUE(game.SaveGame("scenarios\\kept.qzg"));
  // The first 19 characters are exactly the name line without its line break.
  EXPECT_EQ(dir.Read("scenarios/kept.qzg").substr(0, 19), "name = \"Test world\"");
}

}  // namespace saved_game_writer_test
}  // namespace
