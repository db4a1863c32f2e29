#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gfx/drawable.h"
#include "gfx/input_listener.h"

class CControl;
class CFileDialog;
class CGraphicElement;
class CQZEvent;

// A window the menu opens over its background and owns (the options window): offered every event while
// open, closed once it reports done.
class IMenuSubWindow {
public:
  virtual ~IMenuSubWindow() = default;
  virtual int HandleEvent(CQZEvent& event) = 0;
  virtual int32_t Draw(int32_t layer) = 0;
  virtual bool IsDone() const = 0;
};

// The services of the menu that other parts of the game provide; an empty slot disables its button.
struct CInGameMenuHooks {
  // Writes the running game as a scenario under that game path.
  std::function<void(const char* path)> exportScenario;
  // The options window on the menu's background.
  std::function<std::unique_ptr<IMenuSubWindow>(CGraphicElement& background)> makeOptionsWindow;
};
CInGameMenuHooks& InGameMenuHooks();

// The menu the player opens in a game with the main interface's menu button: save, export, options,
// hints, quit and back. While it is open a single-player game's clock stands still, it takes the input
// first (through the event hooks' in-game menu slot), and the map ignores clicks on it. At most one.
class CInGameMenu : public CDrawable, public CInputListener {
public:
  enum Button { Save, Export, Options, Hints, Quit, Back, ButtonCount };
  static constexpr int32_t ChainPriority = 8999;
  static constexpr const char* SaveFolder = "scenarios\\save games";
  static constexpr const char* ExportFolder = "scenarios\\qz2";

  CInGameMenu();
  ~CInGameMenu() override;
  CInGameMenu(const CInGameMenu&) = delete;
  CInGameMenu& operator=(const CInGameMenu&) = delete;

  // 0 not handled, 1 done (take me out and delete me), else the answer of the widget that took it.
  int HandleEvent(CQZEvent& event) override;
  int OnEvent(CQZEvent& event) override { return HandleEvent(event); }
  int32_t Draw(int32_t layer) override;
  // Strictly inside the background.
  bool Contains(int32_t x, int32_t y) const;

  CControl* GetButton(Button button) const { return buttons_[button].get(); }
  CFileDialog* GetFileDialog() const { return dialog_.get(); }
  IMenuSubWindow* GetOptionsWindow() const { return options_.get(); }
  CGraphicElement* GetBackground() const { return background_.get(); }
  bool IsClosing() const { return closing_; }

private:
  int OfferDialog(CQZEvent& event);
  int OnButton(Button button, int answer);

  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CControl> buttons_[ButtonCount];
  bool saveDialog_ = false;
  bool exportDialog_ = false;
  bool closing_ = false;
  std::unique_ptr<CFileDialog> dialog_;
  std::unique_ptr<IMenuSubWindow> options_;
};

// The open menu, or null.
CInGameMenu* GetInGameMenu();
// Closes the open menu with the game it stands over; the clock stays as it is.
void DeleteInGameMenu();
// The default save name: country name, year, month text and day of the month from 1.
std::string DefaultSaveName(const char* countryName, int32_t year, int32_t month, int32_t day);
// Fills the main interface's menu slots and the event hooks' in-game menu slots.
void FillInGameMenuSlots();
