#include "app/shell.h"

#include <memory>

#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "core/settings.h"
#include "events/session_receiver.h"
#include "gfx/DirectSound.h"
#include "platform/window.h"

std::unique_ptr<CSettings>& SettingsSlot() {
  static std::unique_ptr<CSettings> settings;
  return settings;
}

std::unique_ptr<CSoundDevice>& SoundDeviceSlot() {
  static std::unique_ptr<CSoundDevice> sound;
  return sound;
}

std::unique_ptr<CVoiceCapture>& VoiceCaptureSlot() {
  static std::unique_ptr<CVoiceCapture> capture;
  return capture;
}

std::unique_ptr<IWindow>& MainWindowSlot() {
  // Never destroyed at exit: a window still open then (the window system may end the process from
  // inside the run) is left to the system rather than closed through a connection that is gone.
  static auto* window = new std::unique_ptr<IWindow>;
  return *window;
}

CShellState& Shell() {
  static CShellState state;
  return state;
}

CSettings* GetSettings() { return SettingsSlot().get(); }

CSoundInterface* GetSoundDevice() { return SoundDeviceSlot().get(); }

IWindow* MainWindow() { return MainWindowSlot().get(); }

void MakeSessionReceiver() {
  FreeSessionReceiver();
  // Owned through the event hooks' slot, which the receiver fills and empties itself.
  new CSessionReceiver();
}

void FreeSessionReceiver() { delete GetSessionReceiver(); }

void DeleteWaitingPicture() {
  CallHook(ShellHooks().deleteWaitingPicture);
  Shell().waitingPicture = false;
}
