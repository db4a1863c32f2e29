#pragma once

#include <memory>

class CSettings;
class IWindow;

// The owning slots behind GetSettings and MainWindow, for the shell's own files.
std::unique_ptr<CSettings>& SettingsSlot();
std::unique_ptr<IWindow>& MainWindowSlot();
