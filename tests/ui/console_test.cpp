// The console over the 1066 sample as FRAN: typing, recall and history, drawing, and the command
// interpreter's answers alone and in a session of two machines on the in-process hub.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/saved_game_writer.h"
#include "app/shell_hooks.h"
#include "core/text_database.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/net_message.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "main_interface_game.h"
#include "net/net_session.h"
#include "platform/session_transport.h"
#include "ui/console.h"
#include "ui/console/console_game_commands.h"

namespace {
namespace console_test {

namespace {

// The file is read in binary so that line ends are compared as they are stored. A file that cannot
// be opened gives an empty string.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ConsoleTest : public SampleGameTest {
protected:
  // The console and the game's own commands, as the program registers them.
  ConsoleTest()
      : SampleGameTest(true, [] {
          FillConsoleSlots();
          FillConsoleGameCommands();
        }) {
    EventHooks().mainInterfacePause.Set(0);
    game->clockHeld = 0;
    // The save command and SaveGame write through this hook, which the tests of saving and loading
    // depend on.
    GameHooks().writeSavedGame = WriteSavedGame;
  }
  ~ConsoleTest() override {
    ClearConsoleCommands();
    // The deletion goes through a hook that is cleared a few lines further down, so the order
    // matters.
    CallHook(ShellHooks().deleteConsole);
    GameHooks().createConsole = nullptr;
    EventHooks().consoleInput = nullptr;
    ShellHooks().drawConsole = ShellHooks().deleteConsole = nullptr;
  }

  // The console is fetched anew each time, because loading a game replaces it with another object.
  static CConsole& Console() { return *GetConsole(); }
  // The answer tells what became of the event: 0 lets it pass on to others and 3 takes it.
  static int Offer(CQZEvent& event) { return EventHooks().consoleInput(event); }
  static int Key(uint32_t key) { return Offer(*Input(_CQZEVT_KEYUP_, 0, 0, key)); }
  static void Toggle() {
    CSimpleEvent toggle(_CQZEVT_TOGGLE_CONSOLE_, BroadcastObjectId);
    Offer(toggle);
  }
  static void Type(const std::string& text) {
    // The cast keeps a character above 127 from becoming a huge key number through its sign.
    for (const char c : text) Key(uint8_t(c));
  }
  // Typed and run; answers the lines it added, oldest first, without the typed line.
  static std::vector<std::string> Run(const std::string& command) {
    if (!Console().IsOpen()) Toggle();
    // The line is set directly, which skips the filter on typed characters.
    Console().SetInputLine(command.c_str());
    // The reference is used again after Return, so a command that replaces the console, such as a
    // load that succeeds, must not go through Run. The test of loading sends its keys itself for
    // that reason.
    CConsole& console = Console();
    const int32_t before = console.GetLineCount();
    Key(13);
    std::vector<std::string> lines;
    for (int32_t k = console.GetLineCount() - before - 2; k >= 0; --k) lines.emplace_back(console.GetLine(k));
    return lines;
  }
};

TEST_F(ConsoleTest, F12SwitchesItAndWhileOpenEveryKeyIsTakenButClicksPass) {
  ASSERT_NE(GetConsole(), nullptr);
  EXPECT_EQ(Key('a'), 0) << "closed: nothing taken";
  Toggle();
  EXPECT_TRUE(Console().IsOpen());
  EXPECT_EQ(Console().height, 300);
  EXPECT_EQ(Key('a'), 3);
  EXPECT_EQ(Key('_'), 3) << "an ignored key is still taken";
  // The mouse still belongs to the game while the console is open; keys do not.
  EXPECT_EQ(Offer(*Input(_CQZEVT_MOUSELBDOWN_, 10, 10)), 0);
  EXPECT_STREQ(Console().GetInputLine(), "a");

  Toggle();
  // Closing does not reset the height at once. The next event to be offered does so, here a mouse
  // move, which passes on all the same.
  EXPECT_EQ(Console().height, 300) << "drawn until the next event reaches it";
  EXPECT_EQ(Offer(*Input(_CQZEVT_MOUSEMOVE_, 5, 5)), 0);
  EXPECT_EQ(Console().height, 0);
}

TEST_F(ConsoleTest, OnlyTheAcceptedCharactersAreTypedAndTheLineHoldsAHundred) {
  Toggle();
  // Key 8 is backspace; on an empty line the length must stay at 0 and not fall below it.
  Key(8);
  EXPECT_EQ(Console().inputLength, 0) << "backspace on an empty line";
  // None of these may enter the line: 0xE9 lies outside ASCII and 39 is the apostrophe. The
  // percent sign matters most, as the console's texts use it for their colour codes.
  for (const uint32_t key : {uint32_t('"'), uint32_t('_'), uint32_t('%'), 0xE9u, uint32_t('\\'), uint32_t(':'), 39u})
    Key(key);
  EXPECT_STREQ(Console().GetInputLine(), "");
  Type("Ab9 ()*+,-./");
  EXPECT_STREQ(Console().GetInputLine(), "Ab9 ()*+,-./");
  Key(8);
  EXPECT_STREQ(Console().GetInputLine(), "Ab9 ()*+,-.");

  // The line is emptied first so that exactly a hundred characters are typed into it; the 101st is
  // dropped and the others stay.
  Console().SetInputLine("");
  Type(std::string(100, 'x'));
  Key('y');
  EXPECT_EQ(Console().inputLength, 100);
  EXPECT_EQ(std::string(Console().GetInputLine()), std::string(100, 'x'));
}

TEST_F(ConsoleTest, UpRecallsTypedCommandsNewestFirstAndDownNeverPassesTheNewestRecalled) {
  Toggle();
  for (const char* command : {"goto 1", "goto 2", "goto 3"}) Run(command);
  std::vector<std::string> recalled;
  // Key 1 is up and key 2 is down. Three commands are on record, so the fourth press finds nothing
  // older and stays at the oldest.
  for (int i = 0; i < 4; ++i) {
    Key(1);
    recalled.emplace_back(Console().GetInputLine());
  }
  EXPECT_EQ(recalled, (std::vector<std::string>{"goto 3", "goto 2", "goto 1", "goto 1"}));
  // From the oldest, the first press down gives goto 2 and the next goto 3; the last one has
  // nowhere further to go.
  Key(2);
  EXPECT_STREQ(Console().GetInputLine(), "goto 2");
  Key(2);
  Key(2);
  EXPECT_STREQ(Console().GetInputLine(), "goto 3") << "down stops at the newest recalled command";
  // Running a recalled line records it again as a new command, so the next press up finds it
  // first.
  Key(13);
  EXPECT_STREQ(Console().GetInputLine(), "");
  Key(1);
  EXPECT_STREQ(Console().GetInputLine(), "goto 3") << "the rerun line is the newest command now";
}

TEST_F(ConsoleTest, TheTwoHundredAndFirstLineDropsTheOldestAndItsTypedCount) {
  CConsole& console = Console();
  Toggle();
  Run("first");  // a typed line and the unknown command's two answers
  ASSERT_EQ(console.GetTypedCount(), 1);
  while (console.GetLineCount() < CConsole::MaxLines) console.Print("line %d\n", console.GetLineCount());
  // The three lines of the first command are the oldest, so the typed one has moved to the far
  // end, at 199.
  EXPECT_EQ(console.GetLine(199), std::string("first"));
  console.Print("one more\n");
  EXPECT_EQ(console.GetLineCount(), 200);
  // The typed count has to fall together with the dropped line, or recall would look for a command
  // that is no longer there.
  EXPECT_EQ(console.GetTypedCount(), 0);
  EXPECT_STREQ(console.GetLine(0), "one more\n");
  Key(1);
  EXPECT_STREQ(console.GetInputLine(), "") << "the dropped command cannot be recalled";
}

TEST_F(ConsoleTest, DebugPrintWritesOnlyWhileItsFlagIsSetAndLongTextsAreCut) {
  CConsole& console = Console();
  // The flag is still 0, so the text is dropped and no line is added.
  console.DebugPrint("silent %d", 1);
  EXPECT_EQ(console.GetLineCount(), 0);
  console.debugFlag = 1;
  console.DebugPrint("heard %d", 2);
  EXPECT_STREQ(console.GetLine(0), "heard 2");
  console.Print("%s", std::string(5000, 'w').c_str());
  // The text is cut to 1023 characters, which with the closing zero fill 1024 bytes.
  EXPECT_EQ(std::string(console.GetLine(0)).size(), 1023u);
}

TEST_F(ConsoleTest, DrawingShadesTheLeftHalfAndClipsTheCursorBlock) {
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  // The address is valid only while the image is locked, so the two bytes are copied out before
  // the lock is released.
  const auto pixel = [&frame](int32_t x, int32_t y) {
    uint16_t value = 0;
    frame.Lock();
    std::memcpy(&value, frame.GetPixelAddress(x, y), 2);
    frame.Unlock();
    return value;
  };
  // The frame is painted white, so a pixel that is no longer 0xFFFF was touched by the drawing
  // that followed.
  const auto fill = [&frame] {
    frame.Lock();
    for (int32_t y = 0; y < frame.GetHeight(); ++y)
      for (int32_t x = 0; x < frame.GetWidth(); ++x) std::memset(frame.GetPixelAddress(x, y), 0xFF, 2);
    frame.Unlock();
  };
  fill();
  Console().Draw(0);
  EXPECT_EQ(pixel(600, 10), 0xFFFF) << "closed: nothing drawn";
  Toggle();
  // A line that ends a few pixels before the right edge: the cursor block would run past it.
  std::string line;
  const CFont& font = *Console().font;
  // The widest letter is added while it fits, then narrower ones, with the full stop closing the
  // last gap. That brings the width near 1020 whatever the font, within the hundred characters the
  // line can hold.
  for (const char c : {'W', 'm', 'i', '.'})
    while (line.size() < 100 && font.GetTextWidth((line + c).c_str()) < 1020) line += c;
  const int32_t end = font.GetTextWidth(line.c_str());
  // The line must end within the last few pixels of the 1024-pixel row; otherwise the cursor block
  // would not reach the edge and the checks below would prove nothing.
  ASSERT_TRUE(end > 1016 && end < 1024) << end;
  Console().SetInputLine(line.c_str());
  bool cursorSeen = false;
  // The cursor need not show in each frame, so several are drawn and one sighting in the last
  // column is enough. The other checks must hold for all of them.
  for (int frameNumber = 0; frameNumber < 8; ++frameNumber) {
    fill();
    CallHook(ShellHooks().drawConsole);
    EXPECT_NE(pixel(300, 10), 0xFFFF) << "the left half is shaded";
    EXPECT_EQ(pixel(700, 10), 0xFFFF) << "the right half is not";
    EXPECT_EQ(pixel(700, 400), 0xFFFF) << "below the console";
    cursorSeen = cursorSeen || pixel(1023, 295) == 0xF81F;
    // A pixel drawn past the end of row 295 would land at the start of row 296, which is why that
    // place is watched.
    EXPECT_NE(pixel(0, 296), 0xF81F) << "no block wraps into later rows";
  }
  EXPECT_TRUE(cursorSeen);
}

TEST_F(ConsoleTest, TheInterpretersAnswersAlone) {
  const std::vector<std::string> unknown = {"%007?unknown %006command %005error\n", "\n"};
  // The game registers every command of its own; one left without a handler answers as an unknown word.
  ASSERT_TRUE(SetConsoleCommand("nofog", nullptr));
  // The network commands check their arguments first: creategroup without a number gets its usage
  // line, and only a complete command is told that there is no network game.
  const std::vector<std::string> notNetwork = {"%007Not A Network Game\n"};
  const struct {
    const char* command;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {"\n"}},
      {"   ", {"\n"}},
      {"goto 17", {"\n"}},
      {"AT", {"\n"}},
      {"frobnicate", unknown},
      {"nofog", unknown},
      {"language 10", {"%007usage :  %077language num should be between 0 - 9\n"}},
      {"language x", {"%007usage :  %077language num should be between 0 - 9\n"}},
      {"language", {"%007usage :  %077language num should be between 0 - 9\n"}},
      {"creategroup alpha 3", notNetwork},
      {"creategroup alpha", {"%007Usage: %077creategroup name 0-9\n"}},
      {"closegroup 2", notNetwork},
      {"closegroup", {"%007Usage: %077closegroup 0-9\n"}},
      {"messall hello", notNetwork},
      {"messall", {"%007Usage: %077messall message\n"}},
      {"messgroup 1 hi", notNetwork},
      {"messgroup x hi", {"%007Usage: %077messgroup num mess\n"}},
      {"addplayer 1 GERM", notNetwork},
      {"removeplayer 1", {"%007Usage: %077removeplayer group COUNTRYTAG\n"}},
      {"listplayers", notNetwork},
      {"save", {"\n%007Usage :  %077save filename", "\n"}},
      {"save ../x", {"\n%007Usage :  %077save filename", "\n"}},
      {"save a/b", {"\n%007Usage :  %077save filename", "\n"}},
      {"load missing", {"\n%007Usage :  %077load filename", "\n"}},
      {"load ..", {"\n%007Usage :  %077load filename", "\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Run(c.command), c.lines);
  }
  // A name with a path in it must be refused before a file or folder is made. From the scenarios
  // folder, ../x would have landed here.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.qzg"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "scenarios" / "a"));

  const std::vector<std::string> help = Run("HELP");
  ASSERT_EQ(help.size(), 13u);
  EXPECT_EQ(help.front(), "%070     Help\n");
  EXPECT_EQ(help.back(), "%070READY.\n");
  // The same thirteen lines must come again, whatever the case of the word.
  EXPECT_EQ(Run("Help"), help);
}

TEST_F(ConsoleTest, LanguageReloadsTheTextsAndPrintsItsNameThroughTheBoundedFormatter) {
  EXPECT_EQ(Run("language 3"), std::vector<std::string>{TextDatabase().GetText("LANGUAGE")});
  EXPECT_STREQ(TextDatabase().GetText("LANGUAGE"), "English");
  // The texts are put back to language 0, since later tests read the same database.
  Run("language 0");
}

TEST_F(ConsoleTest, AGameCommandRunsItsRegisteredHandlerWithTheWholeLine) {
  std::vector<std::string> calls;
  EXPECT_FALSE(SetConsoleCommand("help", nullptr)) << "only the game's commands take handlers";
  // The handler gets the line as typed, with its capitals and its argument, and has to take it
  // apart itself. The closing empty line is missing here because the handler prints just one line.
  ASSERT_TRUE(SetConsoleCommand("revolt", [&calls](CConsole& console, const char* line) {
    calls.emplace_back(line);
    console.Print("done\n");
  }));
  EXPECT_EQ(Run("REVOLT 12"), std::vector<std::string>{"done\n"});
  EXPECT_EQ(calls, std::vector<std::string>{"REVOLT 12"});
}

TEST_F(ConsoleTest, SaveTenDaysAndLoadGoesBackToTheSavedDayInAFreshClosedConsole) {
  // The date is copied, because the clock moves on below.
  const CDate saved = *GetGameClock()->GetDate();
  EXPECT_EQ(Run("save t1"), std::vector<std::string>{"\n"});
  const std::filesystem::path t1 = dir.Path() / "scenarios" / "t1.qzg";
  ASSERT_TRUE(std::filesystem::exists(t1));
  CDate later = saved;
  later.AddDays(10);
  // The clock is simply set ahead; no days are played, so the date alone shows whether the load
  // went back.
  GetGameClock()->SetDate(later);

  // The old pointer is kept for comparison only; the load deletes the console it points to.
  CConsole* before = GetConsole();
  ASSERT_TRUE(Console().IsOpen());
  Console().SetInputLine("load t1");
  Key(13);
  ASSERT_NE(GetConsole(), nullptr);
  EXPECT_NE(GetConsole(), before);
  EXPECT_FALSE(Console().IsOpen());
  EXPECT_EQ(Console().GetLineCount(), 0);
  EXPECT_EQ(*GetGameClock()->GetDate(), saved);
  EXPECT_STREQ(game->fileName, "scenarios\\t1.qzg");
  const std::filesystem::path again = dir.Path() / "scenarios" / "again.qzg";
  // The game reached through the console is saved again, so that its whole state can be compared
  // with that of a game loaded directly.
  ASSERT_TRUE(game->SaveGame("scenarios\\again.qzg"));
  const std::string loaded = Bytes(again);

  // The old game is destroyed before the new one is built, so the two never exist side by side.
  game.reset();
  game = std::make_unique<CGame>("scenarios\\t1.qzg");
  ASSERT_TRUE(game->SaveGame("scenarios\\again.qzg"));
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole saved games.
  EXPECT_TRUE(Bytes(again) == loaded) << "the console's load differs from a fresh one";
}

// Two machines of one session on the hub; this process is the host, whose session the console uses.
class ConsoleSessionTest : public ConsoleTest {
protected:
  // The order matters: the host must offer its session before the client looks for one, and the
  // client joins the first it finds. The host then polls and lists its players again, or it would
  // not know of the guest.
  ConsoleSessionTest() {
    auto host = std::make_unique<CNetSession>(MakeHubTransport(hub));
    host->EnumConnections();
    host->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, nullptr);
    EXPECT_TRUE(host->Host("host"));
    host->ResetPlayers();
    host->EnumPlayers();
    client = std::make_unique<CNetSession>(MakeHubTransport(hub));
    client->EnumConnections();
    client->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, nullptr);
    client->EnumSessions();
    EXPECT_EQ(client->Join("guest", 0), 0);
    host->Poll();
    host->EnumPlayers();
    // Ownership passes to the global session here; the local pointer is empty afterwards, and the
    // tests reach the host through GetNetSession.
    SetNetSession(std::move(host));
    FillSessionSlots();
    ShellHooks().networkExists = [] { return true; };
    ShellHooks().sessionPlayerCount = [] { return GetNetSession()->PlayerCount(); };
    GetScheduler().Clear();
  }
  ~ConsoleSessionTest() override {
    // The table of player types is global, and a test here changes Germany's entry, so it is set
    // back.
    PlayerType[GERM] = 0;
    GetScheduler().Clear();
    SetNetSession(nullptr);
    client.reset();
    ShellHooks().networkExists = nullptr;
    ShellHooks().sessionPlayerCount = nullptr;
  }
  // The hub is made before the constructor's body runs, which needs it for both transports.
  // Declared ahead of the client, it is also destroyed after it.
  std::shared_ptr<CSessionHub> hub = MakeSessionHub();
  std::unique_ptr<CNetSession> client;
};

TEST_F(ConsoleSessionTest, NetworkCommandsGoThroughTheSessionAndGameCommandsAreUnknown) {
  ASSERT_EQ(GetNetSession()->PlayerCount(), 2u);
  ASSERT_TRUE(IsMultiplayerGame());
  EXPECT_EQ(Run("messall hello world"), std::vector<std::string>{"%070 Message sent to all players\n"});
  // The message is not delivered at once but waits in the scheduler as a single event.
  ASSERT_EQ(GetScheduler().QueueCount(), 1u);
  {
    const auto queued = GetScheduler().PopDue();
    const auto* chat = dynamic_cast<const CChatEvent*>(queued.get());
    ASSERT_NE(chat, nullptr);
    // The command takes one word as its message, so the second is not sent.
    EXPECT_STREQ(chat->GetText(), "hello");
    EXPECT_EQ(chat->GetHeader().target, CObjectId(1, -1));
    EXPECT_EQ(chat->sendFlag, 1);
    EXPECT_EQ(chat->executeFlag, 1);
  }

  // The group number is above 9, and the answer is the one for a missing network, although there
  // is one.
  EXPECT_EQ(Run("creategroup alpha 12"), std::vector<std::string>{"%007Not A Network Game\n"});
  EXPECT_EQ(Run("creategroup alpha 3"), std::vector<std::string>{"%770Group Created\n"});
  ASSERT_NE(GetNetSession()->GetGroup(3), nullptr);

  EXPECT_EQ(Run("addplayer 3 ZZZZ"), std::vector<std::string>{"%007 Wrong CountryTAG\n"});
  // France is played on this machine, and a group takes only players from other machines.
  EXPECT_EQ(Run("addplayer 3 FRAN"), std::vector<std::string>{"%007 Can't add ai or local player in group\n"});
  // Being marked as a player's country is not enough: Germany is still refused until somebody in
  // the session holds it, which the next step arranges for the guest.
  PlayerType[GERM] = 2;
  EXPECT_EQ(Run("addplayer 3 GERM"), std::vector<std::string>{"%007 Can't add ai or local player in group\n"})
      << "nobody in the session plays it";
  GetNetSession()->Player(1).country = int32_t(GERM);
  EXPECT_EQ(Run("addplayer 3 GERM"), std::vector<std::string>{"%070player added to group %550#3\n"});
  EXPECT_EQ(Run("messgroup 3 psst"), std::vector<std::string>{"%070Message sent to all players in group %550#3\n"});
  EXPECT_EQ(Run("removeplayer 3 GERM"), std::vector<std::string>{"%070player has been removed from group %550#3\n"});
  EXPECT_EQ(Run("closegroup 3"), std::vector<std::string>{"%770Group %007Closed\n"});
  EXPECT_EQ(GetNetSession()->GetGroup(3), nullptr);

  const std::vector<std::string> unknown = {"%007?unknown %006command %005error\n", "\n"};
  EXPECT_EQ(Run("nofog"), unknown) << "registered, but not for a network game";
  EXPECT_EQ(Run("save t1"), std::vector<std::string>{"\n"});
  // Saving stays allowed in a session but loading does not, and it is answered like an unknown
  // word.
  EXPECT_EQ(Run("load t1"), unknown) << "one machine may not leave the others' game";

  const std::vector<std::string> players = Run("listplayers");
  // One heading and two players. The guest joined last and so stands last, with the tag set above.
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[0], "%070Name        %770Tag       %707Country");
  EXPECT_EQ(players[2].rfind("%070guest        %770GERM       %707", 0), 0u) << players[2];
}

}  // namespace

}  // namespace console_test
}  // namespace
