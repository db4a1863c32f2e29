#include "core/logs.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {
namespace logs_test {

namespace {

class Logs : public testing::Test {
protected:
  void TearDown() override {
    CloseLogs();
    SetStartedGameDateHook(nullptr);
    NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
    NullPlatformMessageBox().ResetRecord();
  }
  TempDir dir;
};

}  // namespace

TEST_F(Logs, HistoryLinesAreStampedOnlyWhileAGameRuns) {
  EmptyHistoryLog();
  LogHistory("%s", "Loading");
  bool started = false;
  SetStartedGameDateHook([&]() -> std::optional<CDate> {
    if (!started) return std::nullopt;
    return CDate(0, 0, 1066);
  });
  LogHistory("%s", "Front end");
  started = true;
  LogHistory("%s rules %d provinces", "Harald", 3);
  EXPECT_EQ(dir.Read("history.txt"),
            "Loading\r\r\n"
            "Front end\r\r\n"
            "1066-00-00 : Harald rules 3 provinces\r\r\n");
}

TEST_F(Logs, HistoryHoldsOneRunAndTheDebugLogAllOfThem) {
  for (int run = 1; run <= 2; ++run) {
    EmptyHistoryLog();
    LogHistory("run %d", run);
    LogDebug("run %d\n", run);
    CloseLogs();  // the process ends
  }
  EXPECT_EQ(dir.Read("history.txt"), "run 2\r\r\n");
  EXPECT_EQ(dir.Read("savedebug.txt"), "run 1\r\nrun 2\r\n");
}

// A "\n" becomes CR LF in the debug log; one that has its CR already keeps it single, also when the CR
// ended the line written before.
TEST_F(Logs, DebugLinesEndInOneCarriageReturn) {
  LogDebug("%s", "plain\n");
  LogDebug("%s", "ready\r\n");
  LogDebug("%s", "two\r\nlines\n");
  LogDebug("%s", "lone\r");
  LogDebug("%s", "\n");
  LogDebug("%s", "blank\n\n");
  EXPECT_EQ(dir.Read("savedebug.txt"), "plain\r\nready\r\ntwo\r\nlines\r\nlone\r\nblank\r\n\r\n");
}

TEST_F(Logs, ReadyMadeTextsPassUnchanged) {
  const char* name = "100% %s %n sure";
  LogDebug("%s", name);
  LogHistory("%s", name);
  CriticalError("%s", name);
  EXPECT_EQ(dir.Read("savedebug.txt"), name);
  EXPECT_EQ(dir.Read("history.txt"), std::string(name) + "\r\r\n");
  EXPECT_EQ(NullPlatformMessageBox().LastText(), "\n---  100% %s %n sure  ---\nDo you still want to continue?");
}

TEST_F(Logs, CriticalErrorBoxIgnoreAndRetryReturn) {
  for (MessageBoxAnswer answer : {MessageBoxAnswer::Ignore, MessageBoxAnswer::Retry}) {
    NullPlatformMessageBox().SetAnswer(answer);
    CriticalError("Database Mismatch");
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  EXPECT_EQ(NullPlatformMessageBox().LastCaption(), "Critical error!");
  EXPECT_EQ(NullPlatformMessageBox().LastText(), "\n---  Database Mismatch  ---\nDo you still want to continue?");
}

TEST_F(Logs, LongMessagesAreCutToTheBox) {
  const std::string longText(5000, 'x');
  CriticalError("%s", longText.c_str());
  EXPECT_EQ(NullPlatformMessageBox().LastText().size(), 1023u);
}

// A test's temporary folder is the game folder while it lives: a log opened there ends with it, and the
// next folder's lines land in the next folder's log, whatever test wrote first.
TEST(LogsInTemporaryFolders, EachFolderGetsItsOwnLines) {
  {
    TempDir first;
    LogDebug("%s", "first\n");
    LogHistory("%s", "first");
  }
  TempDir second;
  LogDebug("%s", "second\n");
  LogHistory("%s", "second");
  CloseLogs();
  EXPECT_EQ(second.Read("savedebug.txt"), "second\r\n");
  EXPECT_EQ(second.Read("history.txt"), "second\r\r\n");
}

TEST(LogsDeathTest, AbortEndsTheProcessWithCodeThree) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Abort);
        CriticalError("File not found!");
      },
      testing::ExitedWithCode(3), "Critical error!");
}

}  // namespace logs_test
}  // namespace
