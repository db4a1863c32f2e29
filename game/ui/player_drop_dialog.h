#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "events/net_transport.h"
#include "gfx/control.h"
#include "gfx/text_widgets.h"
#include "gfx/window.h"
#include "ui/chat_window.h"

class CGraphicElement;
class CScrollList;
class CTextButton;

// One lagging player in the drop dialog's list: the name, and a red mark.
class CPlayerDropRow : public CTextWidget {
public:
  static constexpr int32_t RowHeight = 32;
  static constexpr const char* Font = "gfx\\fonts\\proforma12.bmp";
  static constexpr const char* Mark = "!!!!!!";

  CPlayerDropRow(int32_t country, const std::string& name);
  int32_t Draw(int32_t layer) override;
  int32_t GetHeight() override { return RowHeight; }

  int32_t country;
  std::string name;
};

// Shown on every machine while another player's machine stops answering: the players that lag, and
// drop them and go on (the host's, after a delay), save and quit, or wait. The frames open it at a stall
// and clear its stalled mark when the stall ends; it then closes itself (the screen root deletes it),
// and its end lets the clock run again.
class CPlayerDropDialog : public CWindow {
public:
  static constexpr int32_t Width = 300;
  static constexpr int32_t StallTicks = 1000;
  static constexpr int32_t DropDelayTicks = 990;
  static constexpr const char* HeaderFont = "gfx\\fonts\\Lafayette30.bmp";
  static constexpr const char* ButtonFont = "gfx\\fonts\\proformaB12.bmp";
  // Destroys a player of the session by its id.
  using DestroyPlayer = std::function<bool(uint32_t id)>;

  CPlayerDropDialog(SessionSource session, DestroyPlayer destroy);
  ~CPlayerDropDialog() override;

  // Lays the dialog out for the players lagging now (elapsed: the ticks of this frame not yet counted),
  // joins the screen root's windows, which own it from then on, and stops the clock. Once, after the
  // constructor; false (and nothing joined) without a screen root.
  bool Open(uint32_t elapsed);
  // 1 (close me) when the stall is over, after a choice, or one event after save-and-quit; 3 for the
  // buttons' events.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  uint8_t stalled = 0;
  uint32_t GetListedCount() const { return listedCount_; }
  const CNetPlayer& GetListed(uint32_t i) const { return listed_[i % INetTransport::MaxPlayers]; }
  int32_t GetOpenTime() const { return openTime_; }
  CTextButton* GetDropButton() const { return drop_.get(); }
  CTextButton* GetSaveButton() const { return save_.get(); }
  CTextButton* GetWaitButton() const { return wait_.get(); }
  CScrollList* GetList() const { return list_.get(); }

private:
  // Still the stall it opened for: marked, a session open, as many players.
  bool StillStalled() const;
  void PlaceButtons();
  void ResetListedLag();

  SessionSource session_;
  DestroyPlayer destroy_;
  std::string header_;
  std::unique_ptr<CScrollList> list_;
  std::unique_ptr<CTextButton> drop_, save_, wait_;
  uint32_t playerCount_ = 0;
  uint8_t saveChosen_ = 0;
  int32_t openTime_ = 0;
  CNetPlayer listed_[INetTransport::MaxPlayers];
  uint32_t listedCount_ = 0;
};

// A country's name with the lag of its player as dots; no screen makes one yet.
class CLagMeter : public CControl {
public:
  static constexpr const char* DotPicture = "gfx\\interface\\prickar.bmp";
  static constexpr int32_t LaggingAbove = 100;

  CLagMeter(const char* fileName, int32_t country, SessionSource session);
  ~CLagMeter() override;
  int32_t Draw(int32_t layer) override;

  // How a lag shows: 5 dots of frame 4 up to 20, ... 1 dot of frame 0 up to 100; none above.
  struct Dots {
    int32_t count;
    int32_t frame;
  };
  static Dots DotsFor(int32_t lag);

  int32_t country;
  uint8_t meterDisabled = 0;
  // What the last Draw showed: dots (count 0 for none) and whether "Lagging".
  Dots shownDots{0, 0};
  bool shownLagging = false;

private:
  SessionSource session_;
  std::unique_ptr<CGraphicElement> dots_;
};
