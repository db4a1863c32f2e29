// The hint window over the 1066 sample as FRAN with five pages of hints: paging both ways around the
// ends, the full-screen help, one window at a time, and the show-hints box kept in config.qz.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "gfx/control.h"
#include "gfx/handler_group.h"
#include "gfx/screen_root.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "ui/main_interface.h"
#include "ui/windows/hint_window.h"
#include "ui_support.h"

namespace {
namespace hint_window_test {

namespace {

class HintWindowTest : public SampleGameTest {
protected:
  HintWindowTest()
      : SampleGameTest(true, [] {
          MakeScreenRoot();
          FillHintWindowSlots();
        }) {
    // Five pages only: the sample's pages 6 and later are taken out of the language file.
    std::string kept;
    const std::string text = dir.Read("config/text.csv");
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
      at = end == std::string::npos ? text.size() : end + 1;
      const bool laterPage = line.rfind("HINT_", 0) == 0 && std::isdigit(static_cast<unsigned char>(line[5])) &&
                             std::atoi(line.c_str() + 5) > 5;
      if (!laterPage) kept += line;
    }
    dir.Write("config/text.csv", kept);
    TextDatabase().Load(0);
    Settings().record.hintPage = 1;
    Settings().record.hintsShown = 1;
  }
  ~HintWindowTest() override {
    while (Open()) Click(*Open()->GetClose());
    FreeScreenRoot();
  }

  static CHintWindow* Open() {
    for (auto* node = GetScreenRoot()->GetWindows().GetHeadNode(); node; node = node->next)
      if (auto* window = dynamic_cast<CHintWindow*>(node->element); window && !node->deleted) return window;
    return nullptr;
  }
  static int Offer(uint32_t type, int32_t x, int32_t y) {
    return GetScreenRoot()->GetWindows().HandleEvent(*Input(type, x, y));
  }
  static int Click(CControl& control) {
    const int32_t x = control.GetX() + control.GetWidth() / 2, y = control.GetY() + control.GetHeight() / 2;
    Offer(_CQZEVT_MOUSELBDOWN_, x, y);
    return Offer(_CQZEVT_MOUSELBUP_, x, y);
  }
  // The pages shown by the buttons pressed in turn ('n' NEXT, 'p' PREVIOUS).
  static std::vector<int32_t> Pages(const std::string& presses) {
    std::vector<int32_t> pages;
    for (const char press : presses) {
      Click(press == 'n' ? static_cast<CControl&>(*Open()->GetNext()) : *Open()->GetPrevious());
      pages.push_back(Open()->GetPage());
    }
    return pages;
  }
};

TEST_F(HintWindowTest, PagesTurnBothWaysAndWrapAroundTheDefinedOnes) {
  const struct {
    const char* presses;
    std::vector<int32_t> pages;
  } cases[] = {
      {"nnnnn", {2, 3, 4, 5, 1}},  // past the last defined page back to the first
      {"p", {5}},                   // before the first: the highest page up to 100 with a text
      {"nnp", {2, 3, 2}},           // PREVIOUS after NEXT shows the page before the one shown
      {"ppn", {5, 4, 5}},           // and NEXT after PREVIOUS the one after
  };
  for (const auto& c : cases) {
    Settings().record.hintPage = 1;
    GameHooks().openHintWindow();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Open()->GetPage(), 1) << c.presses;
    EXPECT_EQ(Pages(c.presses), c.pages) << c.presses;
    Click(*Open()->GetClose());
    EXPECT_EQ(Open(), nullptr) << "CLOSE takes the window out";
  }
  // The reading goes on where it stopped.
  Settings().record.hintPage = 1;
  GameHooks().openHintWindow();
  Pages("nn");
  Click(*Open()->GetClose());
  GameHooks().openHintWindow();
  EXPECT_EQ(Open()->GetPage(), 4);
}

TEST_F(HintWindowTest, ASecondOpeningIsRefusedAndAnUncheckedBoxTurnsHintsOffInConfigQz) {
  GameHooks().openHintWindow();
  CHintWindow* first = Open();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(MainInterfaceHooks().hintWindowOpen());
  GameHooks().openHintWindow();
  int windows = 0;
  for (auto* node = GetScreenRoot()->GetWindows().GetHeadNode(); node; node = node->next)
    windows += dynamic_cast<CHintWindow*>(node->element) != nullptr;
  EXPECT_EQ(windows, 1);
  EXPECT_TRUE(first->GetCheckBox()->IsDown()) << "hints on: the box starts ticked";
  Click(*first->GetCheckBox());
  EXPECT_FALSE(first->GetCheckBox()->IsDown());
  Click(*first->GetClose());
  EXPECT_FALSE(MainInterfaceHooks().hintWindowOpen());
  EXPECT_EQ(Settings().record.hintsShown, 0u);
  const std::string bytes = dir.Read("config.qz");
  ASSERT_EQ(bytes.size(), CSettingsRecord::RecordSize);
  uint32_t shown = 1;
  std::memcpy(&shown, bytes.data() + 448, 4);
  EXPECT_EQ(shown, 0u);
}

TEST_F(HintWindowTest, TheFullScreenHelpCoversEverythingUntilAnyClickOnlyHidesIt) {
  GameHooks().openHintWindow();
  CHintWindow* window = Open();
  ASSERT_NE(window, nullptr);
  Click(*window->GetMore());
  EXPECT_TRUE(ScreenRootHooks().hintPictureUp());
  EXPECT_TRUE(MainInterfaceHooks().hintFullScreen()) << "the main interface draws nothing meanwhile";
  GetScreenRoot()->Draw(0);
  // A press is taken and changes nothing; the release on NEXT's place only hides the help.
  const int32_t x = window->GetNext()->GetX() + 4, y = window->GetNext()->GetY() + 4;
  EXPECT_EQ(Offer(_CQZEVT_MOUSELBDOWN_, x, y), 3);
  EXPECT_TRUE(CHintWindow::IsFullScreenHelpShown());
  EXPECT_EQ(Offer(_CQZEVT_MOUSELBUP_, x, y), 3);
  EXPECT_FALSE(CHintWindow::IsFullScreenHelpShown());
  EXPECT_EQ(window->GetPage(), 1);
}

TEST_F(HintWindowTest, WithoutAnyPageTheWindowShowsTheFirstPlaceEmpty) {
  std::string kept;
  const std::string text = dir.Read("config/text.csv");
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at + 1);
    at = end + 1;
    if (line.rfind("HINT_", 0) != 0 || !std::isdigit(static_cast<unsigned char>(line[5]))) kept += line;
  }
  dir.Write("config/text.csv", kept);
  TextDatabase().Load(0);
  GameHooks().openHintWindow();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Pages("pn"), (std::vector<int32_t>{1, 1}));
}

}  // namespace

}  // namespace hint_window_test
}  // namespace
