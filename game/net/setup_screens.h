#pragma once

#include <cstdint>
#include <memory>

#include "net/front_end.h"
#include "net/scenario_transfer.h"

class CControl;
class CGameOptionsWindow;
class CQZEvent;
class CRulerSelection;
class CScenarioMapFrame;
class CScrollList;
class CTextEntry;

// What the host and the client game setup screens share: the player list, the chat, the seven buttons
// (OPTIONS, START and the first BACK shown), the options window, the realm chosen with its map frame, and
// the lobby that may have opened the screen.
class CGameSetupScreen : public CFrontEndScreen {
public:
  static constexpr const char* Background = "GFX\\interface\\frontend\\bg_frontend.bmp";
  static constexpr const char* CaptionFont = "gfx\\fonts\\Lafayette30.bmp";
  static constexpr const char* TextFont = "gfx\\fonts\\proforma12.bmp";
  static constexpr size_t PathSize = 256;
  static constexpr int32_t ReportWidth = 346;

  enum Button { Options, Start, Accept, Back, SecondBack, CancelBack, Cancel, ButtonCount };

  CGameSetupScreen(const char* background, CFrontEndScreen* lobbyLink);
  ~CGameSetupScreen() override;

  int32_t GetNextId() override { return 14; }

  // The lobby hears that the game starts (or the screen is left), once, and is then freed.
  void NotifyLobby();
  // Both option flags cleared, OPTIONS up.
  void CloseOptions();

  CControl* GetButton(Button button) const { return buttons_[button].get(); }
  CScrollList* GetPlayerList() const { return players_.get(); }
  CScrollList* GetChatList() const { return chat_.get(); }
  CTextEntry* GetChatEntry() const { return entry_.get(); }
  CRulerSelection* GetRulerSelection() const { return rulers_.get(); }
  CScenarioMapFrame* GetMapFrame() const { return mapFrame_.get(); }
  int32_t GetChosenCountry() const { return chosenCountry_; }
  bool AreOptionsOpen() const { return optionsOpen_ != 0; }

protected:
  // One line per named player record, in record order, the list at its top.
  void RebuildPlayers();
  // A received or local chat line in its sender's colour: this machine's records white, the others'
  // yellow, the session's own notices green. The colour follows the machine the line came from, not the
  // index it claims.
  void ShowChat(CQZEvent& event);
  // Enter in the chat entry sends "<name> : text" to everybody, shown here too. 3 when the entry took the
  // event, else 0.
  int UpdateChatEntry(CQZEvent& event);
  // A green line for an option whose value moved from old to now.
  void AddOptionReport(uint32_t now, uint32_t old, const char* const* keys, uint32_t keyCount, const char* optionKey);
  // The three reports of the main options against the values given.
  void AddOptionReports(const uint32_t (&old)[3]);
  // The country the ruler selection holds taken as the local player's. Answers the selection's answer.
  int ChooseCountry(int answer);
  // The local record's country set and sent when it differs.
  void SetLocalCountry(int32_t country);
  // OPTIONS, START and the first BACK; START through OnStart. 0 when none took the event.
  int UpdateButtons(CQZEvent& event);
  virtual int OnStart() { return 3; }
  void OpenOptions();
  void SaveOptionValues();
  // The file's option file, from a path under the installation folder only.
  void LoadOptionFile();
  int Leave();
  void DrawCommon(int32_t layer, const char* noFileKey);
  void DisableStart();
  bool EveryPlayerHasCountry() const;

  std::unique_ptr<CTextEntry> entry_;
  std::unique_ptr<CScrollList> players_;
  std::unique_ptr<CScrollList> chat_;
  std::unique_ptr<CControl> buttons_[ButtonCount];
  char path_[PathSize] = {};
  std::unique_ptr<CRulerSelection> rulers_;
  int32_t chosenCountry_ = -1;
  uint8_t optionsAccepted_ = 0;
  uint8_t optionsOpen_ = 0;
  std::unique_ptr<CScenarioMapFrame> mapFrame_;
  std::unique_ptr<CGameOptionsWindow> options_;
  uint32_t optionValues_[9] = {};
  CFrontEndScreen* lobbyLink_ = nullptr;  // owned: the lobby screen handed over to this one
};

// Front-end screen 7: the host of a session chooses the game file, the options and its realm, sends the
// file to clients that lack it, bans players, and starts the game on every machine.
class CHostSetupScreen : public CGameSetupScreen {
public:
  static constexpr const char* ScenarioFolder = "scenarios";
  static constexpr const char* SavedGameFolder = "scenarios\\save games";
  static constexpr uint32_t SenderSlots = 32;

  explicit CHostSetupScreen(const char* background = Background, CFrontEndScreen* lobbyLink = nullptr);
  ~CHostSetupScreen() override;

  int Update(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 7; }
  const char* GetStartPath() override { return path_; }

  CScrollList* GetFileList() const { return files_.get(); }
  CControl* GetBanButton() const { return ban_.get(); }
  CScenarioSender* GetSender(uint32_t index) const { return index < SenderSlots ? senders_[index].get() : nullptr; }
  int32_t GetSelectedPlayer() const { return selectedPlayer_; }

private:
  int HandleMessage(CQZEvent& event);
  void ChooseFile(const char* folder, const char* fileName);
  // The file, then the options, to the clients.
  void Announce();
  int OnStart() override;
  void UpdateStartButton();

  std::unique_ptr<CScenarioSender> senders_[SenderSlots];
  std::unique_ptr<CScrollList> files_;
  std::unique_ptr<CControl> ban_;
  int32_t selectedPlayer_ = -1;
};

// Front-end screen 6: a client waits for the host's game file (receiving it when it lacks it), chooses
// its realm, sees the host's options and chats until the host starts the game.
class CClientSetupScreen : public CGameSetupScreen {
public:
  explicit CClientSetupScreen(const char* background = Background, CFrontEndScreen* lobbyLink = nullptr);
  ~CClientSetupScreen() override;

  int Update(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 6; }
  const char* GetStartPath() override { return path_; }

  const CScenarioReceiver& GetReceiver() const { return *receiver_; }

private:
  int HandleMessage(CQZEvent& event);
  void CheckFile(CQZEvent& event);

  int32_t playerCount_ = -1;
  std::unique_ptr<CScenarioReceiver> receiver_;
};

// The setup screens in rows 6 and 7 of the front end. The program calls it once.
void FillSetupScreenSlots();
