/*
 * Checks the platform services the game runs on: random numbers, the choice of platform, message
 * box, timers and window. The null versions stand in for real devices and record what they were
 * given, so tests can drive them by hand and read back the result. Only the thread timer runs in
 * real time here.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/sound_output.h"
#include "platform/thread_timer.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {
namespace services_test {

// Results lie between 0 and 32767, and the same seed restarts the same sequence.
TEST(Random, FollowsTheFifteenBitRule) {
  CRandom random;
  random.Seed(1);
  for (int want : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(random.Next(), want);
  random.Seed(1);
  EXPECT_EQ(random.Next(), 41);
  EXPECT_EQ(&GameRandom(), &GameRandom());
}

// The drawn generator is never reseeded within a seed: done carries on, so going from 3 to 64
// draws only 61 more. The counts must therefore stay in rising order. The skipped one starts from
// the seed each time.
TEST(Random, SkippingDrawsLeavesTheStateTheDrawsWould) {
  for (uint32_t seed : {0u, 1u, 7u, 0xFFFFFFFFu}) {
    CRandom drawn, skipped;
    drawn.Seed(seed);
    uint32_t done = 0;
    for (uint32_t n : {0u, 1u, 2u, 3u, 64u, 1000u, 1399u, 65537u}) {
      for (; done < n; ++done) drawn.Next();
      skipped.Seed(seed);
      skipped.Skip(n);
      EXPECT_EQ(skipped.State(), drawn.State()) << "seed " << seed << ", " << n << " draws";
      EXPECT_EQ(CRandom::StateAfter(seed, n), drawn.State());
    }
  }
}

TEST(Platform, TestsRunOnTheNullPlatform) {
  EXPECT_EQ(CurrentPlatformKind(), PlatformKind::Null);
  EXPECT_EQ(&PlatformMessageBox(), static_cast<IMessageBox*>(&NullPlatformMessageBox()));
  EXPECT_NE(dynamic_cast<NullTimer*>(CreatePlatformTimer().get()), nullptr);
  EXPECT_NE(dynamic_cast<NullWindow*>(CreatePlatformWindow().get()), nullptr);
  EXPECT_NE(dynamic_cast<NullSoundOutput*>(CreatePlatformSoundOutput().get()), nullptr);
}

TEST(Platform, TheNullPlatformsTimerTicksInRealTimeWhileAsked) {
  SetNullTimerInRealTime(true);
  std::unique_ptr<ITimer> timer = CreatePlatformTimer();
  // The setting counts when a timer is created, so it can be switched back at once: the timer
  // already made stays a ThreadTimer, and the next one is a NullTimer again. Windows are not
  // affected.
  SetNullTimerInRealTime(false);
  EXPECT_NE(dynamic_cast<ThreadTimer*>(timer.get()), nullptr);
  EXPECT_NE(dynamic_cast<NullTimer*>(CreatePlatformTimer().get()), nullptr);
  EXPECT_NE(dynamic_cast<NullWindow*>(CreatePlatformWindow().get()), nullptr);
}

// The variable wins even when a display is named. Without it a display means the real platform,
// and with neither display variable set the choice falls back to null.
TEST(Platform, NullChosenByEnvironmentOrMissingDisplay) {
  setenv("VORDANE_PLATFORM", "null", 1);
  setenv("DISPLAY", ":99", 1);
  EXPECT_EQ(ChoosePlatformKind(), PlatformKind::Null);
  unsetenv("VORDANE_PLATFORM");
  EXPECT_EQ(ChoosePlatformKind(), PlatformKind::Real);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_EQ(ChoosePlatformKind(), PlatformKind::Null);
}

TEST(MessageBox, NullBoxAnswersTheChosenButtonAndRecords) {
  NullMessageBox box;
  EXPECT_EQ(box.ShowAbortRetryIgnore("Critical error!", "text"), MessageBoxAnswer::Ignore);
  box.SetAnswer(MessageBoxAnswer::Abort);
  // The percent sign checks that the text is kept as it is and not treated as a format.
  EXPECT_EQ(box.ShowAbortRetryIgnore("c", "100% sure"), MessageBoxAnswer::Abort);
  EXPECT_EQ(box.ShownCount(), 2);
  EXPECT_EQ(box.LastCaption(), "c");
  EXPECT_EQ(box.LastText(), "100% sure");
}

TEST(Timer, NullTimerTicksOnlyWhenAdvancedWhileRunning) {
  NullTimer timer;
  int ticks = 0;
  // Time advanced before the start is lost and not saved up: the count below is 4, not 7.
  timer.Advance(3);
  EXPECT_TRUE(timer.Start(15, [&] { ++ticks; }));
  // A second start is refused while the timer runs. Had its callback been added, four ticks would
  // have counted 8.
  EXPECT_FALSE(timer.Start(15, [&] { ++ticks; }));
  timer.Advance(4);
  EXPECT_EQ(ticks, 4);
  timer.Stop();
  timer.Advance(4);
  EXPECT_EQ(ticks, 4);
  EXPECT_FALSE(timer.IsRunning());
}

TEST(Timer, ThreadTimerCallsBackUntilStopped) {
  ThreadTimer timer;
  // Atomic because the callback runs on the timer's own thread while this one reads the count.
  std::atomic<int> ticks{0};
  ASSERT_TRUE(timer.Start(1, [&] { ++ticks; }));
  while (ticks < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  timer.Stop();
  // Read only after Stop has returned, since from then on no callback may run. At a period of 1
  // ms, the 10 ms wait leaves room for several stray ticks to show.
  const int stopped = ticks;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ticks, stopped);
  EXPECT_FALSE(timer.IsRunning());
}

TEST(Window, NullWindowKeepsTheLastFrameAndClosesOnRequest) {
  NullWindow window;
  Frame565 frame;
  // There is no frame to read until one has been presented.
  EXPECT_FALSE(window.ReadFrame(frame));
  ASSERT_TRUE(window.Open({"Vordane", 4, 2, false}));
  const uint16_t pixels[] = {1, 2, 3, 4, 99, 5, 6, 7, 8, 99};  // pitch 5, the fifth column unused
  window.Present(pixels, 4, 2, 5);
  ASSERT_TRUE(window.ReadFrame(frame));
  EXPECT_EQ(frame.width, 4);
  // The frame is stored without the pitch: the second row starts at index 5 of the source but at
  // index 4 here, and both 99s are gone.
  EXPECT_EQ(frame.pixels, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_FALSE(window.IsCloseRequested());
  window.RequestClose();
  EXPECT_TRUE(window.IsCloseRequested());
}

}  // namespace services_test
}  // namespace
