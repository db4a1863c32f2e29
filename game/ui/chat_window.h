#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "gfx/drawable.h"
#include "gfx/rect.h"
#include "gfx/text_entry.h"

class CControl;
class CInfoText;
class CTextButton;
class INetTransport;

// Where the session windows find the game's session; null while there is none.
using SessionSource = std::function<INetTransport*()>;

// The chat line of a session game: the entry field, one toggle per player record above it (down: the
// line goes to that player) and six buttons that choose a group of recipients. The screen root sends the
// finished line; the main interface's Tab opens it and Escape closes it unsent.
class CChatWindow : public CTextEntry {
public:
  static constexpr int32_t MaxLength = 256;
  static constexpr int32_t MainX = 252, MainY = 560;
  static constexpr const char* ButtonFont = "gfx\\fonts\\proformaB12.bmp";
  static constexpr const char* EntryFont = "gfx\\fonts\\Lafayette30.bmp";
  enum Group { All, None, Realm, Allies, Enemy, Neighbor, GroupCount };

  CChatWindow(int32_t x, int32_t y, SessionSource session);
  ~CChatWindow() override;

  // 1 for Escape (close unsent), 3 when a button took the event, else the entry's answer.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  CControl* GetPlayerButton(uint32_t index) const { return index < 32 ? players_[index].get() : nullptr; }
  CTextButton* GetGroupButton(Group group) const { return groups_[group].get(); }
  const CRect& GetBackdrop() const { return backdrop_; }

private:
  // The group's rule over every other live player's flag and button.
  void ApplyGroup(Group group);

  SessionSource session_;
  std::unique_ptr<CControl> players_[32];
  std::unique_ptr<CTextButton> groups_[GroupCount];
  CRect backdrop_;
};

// The chat lines received, drawn over the map for 18 seconds each and copied into the message log.
class CChatDisplay : public CDrawable {
public:
  static constexpr uint32_t LineSeconds = 18;
  static constexpr size_t MaxText = 256;
  static constexpr const char* Font = "gfx\\fonts\\Lafayette30.bmp";
  static constexpr int32_t ChatSound = 25;

  explicit CChatDisplay(SessionSource session);
  ~CChatDisplay() override;

  // Always 0: the event goes on.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  struct Line {
    std::string text;
    std::unique_ptr<CInfoText> timer;
  };
  const std::list<Line>& GetLines() const { return lines_; }

private:
  void AddLine(const CQZEvent& event);

  SessionSource session_;
  std::list<Line> lines_;
};
