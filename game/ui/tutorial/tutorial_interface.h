#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/list.h"
#include "gfx/text_windows.h"
#include "ui/main_interface.h"
#include "ui/tutorial/tutorial_script.h"

class CInfoArrow;
class CTutorialInterface;

// A message of the tutorial that stays open beside the map: a title and a body on a 384-pixel-wide frame.
// It lives in the screen root's window group; whoever deletes it (the tutorial, or the group when the
// windows are closed), it leaves the tutorial's list as it goes.
class CTutorialWindow : public CGroupTextWindow {
public:
  static constexpr int32_t WindowWidth = CWindow::TutorialColumnWidth;
  static constexpr int32_t ColumnSize = 320;
  static constexpr int32_t TitleTop = 32;

  CTutorialWindow(CTutorialInterface* owner, uint32_t subject, const char* title, const char* body);
  ~CTutorialWindow() override;

  void Layout() override;

  const std::string& GetTitle() const { return title_; }
  const std::string& GetBody() const { return body_; }
  // The top of the body's first line, set by Layout.
  int32_t GetBodyTop() const { return bodyTop_; }

private:
  CTutorialInterface* owner_;  // not owned; null once the tutorial has gone
  std::string title_;
  std::string body_;
  int32_t bodyTop_ = 0;
};

// The main interface of a tutorial game: on each frame's tick it works off its script one step at a time,
// showing messages, pointing arrows, holding buttons disabled and waiting for the player's actions. With
// its queue empty it is the plain main interface, but for the buttons it still holds disabled.
class CTutorialInterface : public CMainInterface {
public:
  static constexpr uint32_t MessageType = 0;         // "TUTORIAL"
  static constexpr int32_t ScriptScreenWidth = 800;  // AddArrowsPos gives points of an 800-wide screen

  CTutorialInterface();
  ~CTutorialInterface() override;

  // The script's steps appended to the queue; an empty name reads db\tutorial.csv. False when no step was
  // read.
  bool LoadScript(const char* fileName);
  // The steps already begun in a saved game: the counter takes n and the first n - 1 steps go unrun.
  void SetStartStep(int32_t n);
  bool IsButtonDisabled(int32_t id) const;
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  // One tick of the script: at most one step begun, the current one carried out.
  void RunStep();
  // The map view counts its scrolls here.
  void CountScroll() { ++scrollCount; }
  // A tutorial window going away.
  void ForgetMessage(CTutorialWindow* window);

  // The screen x of an x of the script's 800-wide screen.
  static int32_t ScreenX(int32_t x, int32_t screenWidth);

  TutorialQueue steps;
  CList<int32_t> disabledButtons;
  int32_t lastPressedButton = 0;
  int32_t scrollCount = 0;
  int32_t stepCounter = 0;
  int32_t testProvince = 0;
  CWindow* openMessage = nullptr;  // the box of a running ShowMessage; the screen root's group owns it
  std::unique_ptr<CTutorialStep> currentStep;
  std::vector<CTutorialWindow*> messages;  // each deleted by RemoveMessage or with the tutorial
  std::vector<std::unique_ptr<CInfoArrow>> arrows;

private:
  // True when the step has ended.
  bool Carry(CTutorialStep& step);
  bool ShowMessage(CTutorialStep& step);
  // A command the tutorial cannot carry out: logged and ended.
  bool Skip(const CTutorialStep& step, const char* why);
  void MakeArrows(const CTutorialStep& step);
  void EndStep() { currentStep.reset(); }
};

// Fills the country factory's tutorial maker and the game's, the buttons' and the map's tutorial slots;
// the program calls it before start-up.
void FillTutorialSlots();
