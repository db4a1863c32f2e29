/*
 * Chooses between the real devices and the null ones that need no display. InitPlatform stores the
 * kind and the Create functions read it when called, so it must be set first; objects already made
 * do not change. The timer has two further switches of its own.
 */
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>

#include "platform/message_box.h"
#include "platform/music_output.h"
#include "platform/sdl_message_box.h"
#include "platform/sdl_sound_output.h"
#include "platform/sdl_window.h"
#include "platform/sound_output.h"
#include "platform/thread_timer.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {

PlatformKind g_kind = PlatformKind::Null;
bool g_nullTimerInRealTime = false;
bool g_timerDrivenByCaller = false;

bool HasDisplay() {
  // A variable that is set but empty counts as no display.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

PlatformKind ChoosePlatformKind() {
  const char* chosen = std::getenv("VORDANE_PLATFORM");
  // Only the exact word "null" has an effect; with another value the display decides.
  if (chosen && std::strcmp(chosen, "null") == 0) return PlatformKind::Null;
  return HasDisplay() ? PlatformKind::Real : PlatformKind::Null;
}

void InitPlatform(PlatformKind kind) { g_kind = kind; }

PlatformKind CurrentPlatformKind() { return g_kind; }

NullMessageBox& NullPlatformMessageBox() {
  // Every caller gets the same box, so a test can set its answer and read its record while the
  // game uses it.
  static NullMessageBox box;
  return box;
}

NullDeviceRefusals& NullRefusals() {
  static NullDeviceRefusals refusals;
  return refusals;
}

IMessageBox& PlatformMessageBox() {
  if (g_kind == PlatformKind::Real) {
    // Built on the first real use, so the null platform never creates it.
    static SdlMessageBox box;
    return box;
  }
  return NullPlatformMessageBox();
}

void SetNullTimerInRealTime(bool on) { g_nullTimerInRealTime = on; }

void SetTimerDrivenByCaller(bool on) { g_timerDrivenByCaller = on; }

bool TimerDrivenByCaller() { return g_timerDrivenByCaller; }

std::unique_ptr<ITimer> CreatePlatformTimer() {
  // Tested first, so it wins over the real platform and the real-time switch.
  if (g_timerDrivenByCaller) return std::make_unique<NullTimer>();
  // The switch gives a running timer to the null platform as well, with its other devices still
  // null.
  if (g_kind == PlatformKind::Real || g_nullTimerInRealTime) return std::make_unique<ThreadTimer>();
  return std::make_unique<NullTimer>();
}

std::unique_ptr<IWindow> CreatePlatformWindow() {
  if (g_kind == PlatformKind::Real) return std::make_unique<SdlWindow>();
  return std::make_unique<NullWindow>();
}

std::unique_ptr<ISoundOutput> CreatePlatformSoundOutput() {
  if (g_kind == PlatformKind::Real) return std::make_unique<SdlSoundOutput>();
  return std::make_unique<NullSoundOutput>();
}

std::unique_ptr<IMusicOutput> CreatePlatformMusicOutput() {
  if (g_kind == PlatformKind::Real) return CreateSdlMusicOutput();
  return std::make_unique<NullMusicOutput>();
}
