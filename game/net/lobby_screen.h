#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "gfx/text_widgets.h"
#include "net/front_end.h"

class CControl;
class CDropDownList;
class CFont;
class CScrollList;
class CTextEntry;
class ClientLobby;
class Gameprovider;
struct CLobbyShared;

// What the lobby's lists show of a channel: its games by ascending id, its users by ascending id, each
// with whether it is the player's own name (byte for byte). The screen's rebuilds make their rows from
// it; the caller holds the provider's lock.
struct CLobbyListRows {
  std::vector<std::pair<uint32_t, std::string>> games;
  std::vector<std::pair<std::string, bool>> players;
};
CLobbyListRows LobbyListRows(const Gameprovider& provider, const std::string& ownName);

// A re-entrant lock of the lobby screen, shared by the screen and its worker threads.
class CLobbyLock {
public:
  virtual ~CLobbyLock() = default;
  virtual void Enter() { mutex_.lock(); }
  virtual void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }

private:
  std::recursive_mutex mutex_;
};

// One game of the lobby channel in the games list: its name cut to about 150 pixels, shaded while
// selected.
class CLobbyGameEntry : public CTextWidget {
public:
  static constexpr int32_t MaxTextWidth = 150;
  static constexpr int32_t HitMargin = 20;
  static constexpr int32_t ShadeWidth = 130;

  CLobbyGameEntry(uint32_t gameId, const std::string& name, CFont* font);

  void SetDisplayText(const std::string& name);
  std::string GetGameName() const { return name_; }
  const std::string& GetDisplayText() const { return display_; }
  uint32_t GetGameId() const { return gameId_; }

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  bool HitTest(int32_t px, int32_t py) override;

  uint8_t selected = 0;

private:
  uint32_t gameId_;
  CFont* font_;
  std::string name_;
  std::string display_;
};

// Front-end screen 13, the online lobby: the channels of this game at the lobby's name server in a
// dropdown; once in a channel its players, chat and games, the details of one game, and HOST or JOIN
// through the lobby into the setup screens. The name-server step and the channel changes run on worker
// threads which share only CLobbyShared with the screen and post what they want shown to the main thread.
class CLobbyScreen : public CFrontEndScreen {
public:
  static constexpr const char* Background = "GFX/interface/frontend/bg_lobby.bmp";
  static constexpr const char* ListFont = "gfx\\fonts\\proforma12.bmp";
  static constexpr int32_t MaxChat = 120;
  static constexpr int32_t StatusPauseMs = 800;
  static constexpr int32_t SearchTries = 101;
  static constexpr int32_t SearchPauseMs = 100;
  static constexpr int32_t AddressSize = 32;  // the settings' last address, its NUL included

  // The waits for a worker thread and for the channel server's connection number; tests shorten them.
  struct Waits {
    int32_t threadMs = 3000;
    int32_t identityMs = 10000;
  };
  static Waits& Timeouts();
  // Worker threads of every lobby screen that have not ended yet, those left running past a
  // destructor's waits included (they touch only the state they share with their screen).
  static int RunningWorkers();

  explicit CLobbyScreen(const char* background = Background);
  ~CLobbyScreen() override;

  int Update(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 5; }
  int32_t GetNextId() override { return nextId_; }

  // Answers 0, or -1 once the server refused the player's name in the channel.
  int32_t HandleLobbyEvents(int32_t kind, int32_t value);
  void RebuildGamesList();
  void RebuildPlayerList();
  void ShowGameInfo();

  // Appends the text to the chat list in the colour; nothing for null.
  void AddChatText(const char* text, uint16_t colour);

  // What the worker threads ask of the main thread.
  void OpenBox(const char* text, uint32_t lifetime);
  void FillChannels(const std::vector<std::string>& names);
  void EnableHost(bool on);
  void BeginChannelChange();
  void DropConnection();
  void RebuildLists();

  // The body of the last box the screen opened, for the log and the tests.
  std::string lastBoxText;

  CControl* GetHostButton() const { return host_.get(); }
  CControl* GetJoinButton() const { return join_.get(); }
  CControl* GetBackButton() const { return back_.get(); }
  CScrollList* GetChatList() const { return chat_.get(); }
  CScrollList* GetPlayerList() const { return players_.get(); }
  CScrollList* GetGamesList() const { return games_.get(); }
  CScrollList* GetGameInfoList() const { return info_.get(); }
  CTextEntry* GetChatEntry() const { return entry_.get(); }
  CDropDownList* GetChannelDropdown() const { return channels_.get(); }
  CLobbyGameEntry* GetSelectedEntry() const { return selectedEntry_; }
  int32_t GetSelectedGameId() const { return selectedGameId_; }
  std::string GetCurrentChannel() const;
  // The screen's connection (null without one); the connection lock is not taken.
  std::shared_ptr<ClientLobby> GetConnection() const;
  // Whether a worker thread still runs.
  bool WorkersRunning() const;

private:
  void CreateButtons();
  void CreateWidgets();
  void ResetSession(const char* address);
  void RunPosted();
  void ChooseChannel();
  void SendChatLine();
  int PressHost();
  int PressJoin();
  int PressBack();
  void AnnounceHostedGame();
  bool CheckSelectedGameVersion();
  void JoinSelectedGame();
  void AddLine(const char* text, uint16_t colour);
  void ReplaceGamesList();
  void ReplaceInfoList();
  void OpenFailureBox(const std::string& address);

  // The game last shown in the game information list.
  struct SelectedGame {
    std::string name, version, extra, hostAddress, hostName;
    uint32_t maximumPlayers = 0;
    uint32_t gameId = 0;
  };

  std::shared_ptr<CLobbyShared> shared_;
  std::string title_;
  std::string noChannel_;
  int32_t nextId_ = -1;
  std::unique_ptr<CControl> host_, join_, back_;
  std::unique_ptr<CScrollList> players_, chat_, games_, info_;
  std::unique_ptr<CTextEntry> entry_;
  std::unique_ptr<CDropDownList> channels_;
  CLobbyGameEntry* selectedEntry_ = nullptr;
  int32_t selectedGameId_ = -1;
  CFont* headlineFont_ = nullptr;
  SelectedGame selectedGame_;
};

// Row 13 of the front end, unless a test put its own screen there; a lobby screen that cannot be made
// opens the MN_NO_NAME_SERVER box and the main menu. The program calls it once.
void FillLobbyScreenSlot();
