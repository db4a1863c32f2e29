#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "net/front_end.h"

class CControl;
class CDropDownList;
class CGraphicElement;
class CTextEntry;

// What the three screens that lead into a multiplayer game share: the start picture behind them, the big
// front-end buttons in one row at y 640, a framed box with its heading written into its picture, and an
// entry in Lafayette30 inside the box.
namespace ConnectionScreens {
constexpr const char* Background = "GFX\\interface\\frontend\\bg_start.bmp";
constexpr const char* ButtonPicture = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
constexpr const char* LabelFont = "gfx\\fonts\\proformaB12.bmp";
constexpr const char* EntryFont = "gfx\\fonts\\Lafayette30.bmp";
constexpr const char* DoubleBox = "GFX\\interface\\frontend\\box_doublesize.bmp";
constexpr const char* TripleBox = "GFX\\interface\\frontend\\box_triplesize.bmp";
constexpr const char* EntryColour = "%777";
constexpr int32_t ButtonY = 640;
constexpr int32_t EntryDx = 30, EntryDy = 38, EntryWidth = 115;
constexpr int32_t HostScreen = 7, ClientScreen = 6;

// A big button labelled with the key's text, placed at (x, ButtonY).
std::unique_ptr<CControl> MakeButton(const char* textKey, int32_t hotkey, int32_t x);
// count buttons side by side in one row centred on x 512.
void MakeButtonRow(const char* const* textKeys, const int32_t* hotkeys, int32_t count,
                   std::unique_ptr<CControl>* buttons);
// Offers the event to each button in turn; the first one clicked, -1 for none.
int32_t ClickedButton(std::unique_ptr<CControl>* buttons, int32_t count, CQZEvent& event);
// The settings' player name, "" without settings.
const char* PlayerName();
// The box centred on x 512 at y, with the key's text written centred textY below the top of its picture.
std::unique_ptr<CGraphicElement> MakeHeadedBox(const char* picture, const char* textKey, int32_t y, int32_t textY);
// The entry at the box's (30, 38), 115 wide, in the frame image.
std::unique_ptr<CTextEntry> MakeEntry(const CGraphicElement& box, int32_t maxLength, const char* text);
}  // namespace ConnectionScreens

// Front-end screen 3: the player's name and the way to meet the others: the sessions of the local
// network (screen 4), the online lobby (13) or a typed address (5).
class CConnectionTypeScreen : public CFrontEndScreen {
public:
  static constexpr int32_t Buttons = 4;
  static constexpr int32_t MaxName = 16;
  static constexpr int32_t Back = 3;

  CConnectionTypeScreen();
  ~CConnectionTypeScreen() override;

  int Update(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 3; }
  int32_t GetNextId() override { return nextId_; }
  const char* GetPlayerName() override { return playerName_; }
  uint32_t GetTransport() override { return transport_; }

  CControl* GetButton(int32_t i) const { return i >= 0 && i < Buttons ? buttons_[i].get() : nullptr; }
  CTextEntry* GetEntry() const { return entry_.get(); }
  CGraphicElement* GetBox() const { return box_.get(); }

private:
  std::unique_ptr<CControl> buttons_[Buttons];
  std::unique_ptr<CGraphicElement> box_;
  std::unique_ptr<CTextEntry> entry_;
  int32_t nextId_ = -1;
  char playerName_[64] = {};
  uint32_t transport_ = 0;
};

// Front-end screen 4: the sessions that other copies of the game host on the network or on this machine,
// in a dropdown; HOST opens a session here, JOIN the chosen one.
class CSessionListScreen : public CFrontEndScreen {
public:
  static constexpr int32_t Host = 0, Join = 1, Back = 2, Buttons = 3;
  static constexpr int32_t ListHeight = 200;

  CSessionListScreen();
  ~CSessionListScreen() override;

  int Update(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 4; }
  int32_t GetNextId() override { return nextId_; }

  // A session of this version by its name and its index in the session's found table; a name already
  // listed stays as it is.
  void AddSession(const char* name, int32_t index);
  void RemoveSession(const char* name);

  CControl* GetButton(int32_t i) const { return i >= 0 && i < Buttons ? buttons_[i].get() : nullptr; }
  CDropDownList* GetList() const { return list_.get(); }
  CGraphicElement* GetBox() const { return box_.get(); }

private:
  int PressHost();
  int PressJoin();

  std::unique_ptr<CControl> buttons_[Buttons];
  std::unique_ptr<CGraphicElement> box_;
  int32_t nextId_ = -1;
  std::unique_ptr<CDropDownList> list_;
};

// Front-end screen 5: the address of a host, joined after a search there, or a session hosted here.
class CAddressScreen : public CFrontEndScreen {
public:
  static constexpr int32_t Host = 0, Join = 1, Back = 2, Buttons = 3;
  // The settings record keeps the last address in 32 bytes with its NUL.
  static constexpr int32_t MaxAddress = 31;
  static constexpr int32_t SearchTries = 101;
  static constexpr int32_t SearchPauseMs = 100;

  CAddressScreen();
  ~CAddressScreen() override;

  int Update(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 5; }
  int32_t GetNextId() override { return nextId_; }

  CControl* GetButton(int32_t i) const { return i >= 0 && i < Buttons ? buttons_[i].get() : nullptr; }
  CTextEntry* GetEntry() const { return entry_.get(); }

  // The pause between two searches of the address; tests put one that returns at once.
  static std::function<void(int32_t milliseconds)>& Sleep();

private:
  int PressHost();
  int PressJoin();
  void StoreAddress();

  std::unique_ptr<CControl> buttons_[Buttons];
  std::unique_ptr<CGraphicElement> box_;
  std::unique_ptr<CTextEntry> entry_;
  int32_t nextId_ = -1;
};

// The rows 3, 4 and 5 of the front end, unless a test put screens of its own there. The program calls it
// once.
void FillConnectionScreenSlots();
