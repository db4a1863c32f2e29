#pragma once

#include <memory>

class CSettings;
class CSoundDevice;
class IWindow;

// The owning slots behind GetSettings, GetSoundDevice and MainWindow, for the shell's own files.
std::unique_ptr<CSettings>& SettingsSlot();
std::unique_ptr<CSoundDevice>& SoundDeviceSlot();
std::unique_ptr<IWindow>& MainWindowSlot();
