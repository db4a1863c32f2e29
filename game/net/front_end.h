#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "gfx/drawable.h"

class CControl;
class CDrawImage;
class CFont;
class CQZEvent;

// The base of every front-end screen: a 1024 x 768 background, the forward flag that a BACK button
// clears, an input lock that swallows the first five input events after the screen opens, and the three
// queries the manager asks when the screen is done.
class CFrontEndScreen : public CDrawable {
public:
  static constexpr uint32_t InputLock = 5;
  static constexpr const char* DefaultStartPath = "scenarios\\A New Realm";

  // Null: no background.
  explicit CFrontEndScreen(const char* background);
  ~CFrontEndScreen() override;

  int HandleEvent(CQZEvent& event) override { return Update(event); }
  // 0 not handled, 1 done, 3 handled. The base counts the input lock down: 3 while it lasts, then 0.
  // Every screen asks the base first and returns at once on a non-zero answer.
  virtual int Update(CQZEvent& event);
  // The background at (0, 0), 1024 x 768; nothing without one.
  int32_t Draw(int32_t layer) override;
  virtual int32_t GetId() { return -1; }
  virtual int32_t GetNextId() { return -1; }
  // Without extension.
  virtual const char* GetStartPath() { return DefaultStartPath; }
  // The connection type screen's name and transport, which the manager keeps when it is done.
  virtual const char* GetPlayerName() { return nullptr; }
  virtual uint32_t GetTransport() { return 0; }

  CDrawImage* GetBackground() const { return background_.get(); }

  uint8_t forward = 1;
  uint32_t inputLock = InputLock;

protected:
  std::unique_ptr<CDrawImage> background_;
};

// The UTC fields of the system clock, as the seed is made of them.
struct CUtcTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, millisecond;  // day of week 0: Sunday
};
CUtcTime CurrentUtcTime();
// The product of the eight fields in 32-bit unsigned arithmetic.
uint32_t SeedFromTime(const CUtcTime& time);

// The front-end manager: owns the current screen, builds a new one at every switch, keeps the ids of the
// screens left forward for BACK, and tells the shell when the front end is left to start a game.
class CFrontEnd : public CDrawable {
public:
  static constexpr uint32_t HistorySize = 10;
  static constexpr uint32_t ScreenIds = 14;  // the rows 0 .. 13
  static constexpr uint32_t StartGame = 14;
  static constexpr uint32_t NoScreen = 10;
  static constexpr uint32_t ConnectionType = 3;
  static constexpr uint32_t DefaultSeed = 4711;
  static constexpr uint32_t StartPathSize = 320;

  // Builds the screen of a row; the lobby passes itself as the set-up screens' link, others null.
  using ScreenMaker = std::function<std::unique_ptr<CFrontEndScreen>(CFrontEndScreen* lobbyLink)>;

  static CFrontEnd& Instance();
  // The row of each screen id; the screen issues fill their rows where the program starts.
  static std::array<ScreenMaker, ScreenIds>& Makers();

  int HandleEvent(CQZEvent& event) override { return static_cast<int>(Update(event)); }
  // Hands one event to the current screen and switches when it is done.
  uint32_t Update(CQZEvent& event);
  int32_t Draw(int32_t layer) override;
  // Opens the screen of that id; ids without a row, 10 and 14 or above change nothing.
  void SwitchScreen(uint32_t id);
  // The lobby's variant for the set-up screens 6 and 7.
  void SwitchToSetup(uint32_t id, CFrontEndScreen* lobbyLink);
  void Close();
  // Forgets everything: no screen, empty history, the default seed (tests, and a new run).
  void Reset();

  bool IsShown() const { return showing_ != 0; }
  CFrontEndScreen* GetScreen() const { return screen_.get(); }
  int32_t GetScreenId() const;
  const char* GetStartPath() const { return startPath_; }
  uint32_t GetSeed() const { return seed_; }
  // A client takes the host's seed with the announced game file.
  void SetSeed(uint32_t seed) { seed_ = seed; }
  uint32_t GetTransport() const { return transport_; }
  uint32_t GetHistoryCount() const { return historyCount_; }
  uint32_t GetHistory(uint32_t i) const { return history_[i % HistorySize]; }

  // The clock the seed is read from; empty: the system's.
  std::function<CUtcTime()> clock;

private:
  bool CanOpen(uint32_t id) const;
  void TakeSeed();
  void SaveSettings();

  std::unique_ptr<CFrontEndScreen> screen_;
  uint8_t showing_ = 0;
  uint32_t history_[HistorySize] = {};
  uint32_t historyCount_ = 0;
  char startPath_[StartPathSize] = {};
  uint32_t transport_ = 0;
  uint32_t seed_ = DefaultSeed;
};

// A pointer move where the pointer is, queued so that a new screen's buttons hover right from the first
// frame.
void QueuePointerMove();

// Draws the text of the key onto the four state frames of the button's picture, centred in each, in
// white, light beige, light beige and mid grey, with a shadow. The picture should be private first.
void PrintButtonLabel(const char* textKey, CControl& control, CFont& font);

// The shell's front-end slots, the event hooks' front-end handler, the screens of rows 0 (main menu),
// 1 (tutorial chapters), 2 (single player), 8 and 9 (victory and defeat), 11 (intro), 12 (credits) unless a test put its own there, and the main
// interface's end-screen slot. The program calls it once.
void FillFrontEndSlots();
