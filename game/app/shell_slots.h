#pragma once

#include <memory>

class CSettings;
class CSoundDevice;
class CVoiceCapture;
class IWindow;

// The owning slots behind GetSettings, GetSoundDevice and MainWindow, for the shell's own files.
std::unique_ptr<CSettings>& SettingsSlot();
std::unique_ptr<CSoundDevice>& SoundDeviceSlot();
// Made in the sound's loading step before the sound device, deleted early in shut-down.
std::unique_ptr<CVoiceCapture>& VoiceCaptureSlot();
std::unique_ptr<IWindow>& MainWindowSlot();
