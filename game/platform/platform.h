#pragma once

#include <memory>

class IMessageBox;
class ISoundOutput;
class NullMessageBox;
class ITimer;
class IWindow;

// Which implementation of the platform services the program uses. Chosen once at start-up; until
// then, and always in tests, the null one is in place.
enum class PlatformKind { Null, Real };

// VORDANE_PLATFORM=null, or no display, picks the null platform.
PlatformKind ChoosePlatformKind();
void InitPlatform(PlatformKind kind);
PlatformKind CurrentPlatformKind();

IMessageBox& PlatformMessageBox();
// The null box, whatever the platform: tests choose its answer here.
NullMessageBox& NullPlatformMessageBox();

// Tests make the null devices refuse to start, to see how the game answers. All false at first.
struct NullDeviceRefusals {
  bool window = false;  // NullWindow::Open fails
  bool timer = false;   // NullTimer::Start fails
};
NullDeviceRefusals& NullRefusals();

// The null platform's timer ticks in real time, as the real one does, while this is set: a headless
// program that plays one game with others counts the same time they count. Off at first.
void SetNullTimerInRealTime(bool on);
// The timer ticks only when its caller advances it (a NullTimer), on either platform, while this is set:
// a test that compares the real platform's frames with the null one's drives both clocks alike, and no
// frame waits for real time, so neither outcome depends on how fast or busy the machine is. Off at first.
void SetTimerDrivenByCaller(bool on);
bool TimerDrivenByCaller();
// A NullTimer while the caller drives the timer; else the real timer on the real platform, and on the
// null one while it runs in real time; else a NullTimer.
std::unique_ptr<ITimer> CreatePlatformTimer();
std::unique_ptr<IWindow> CreatePlatformWindow();
// Not yet open: the sound device opens it.
std::unique_ptr<ISoundOutput> CreatePlatformSoundOutput();
