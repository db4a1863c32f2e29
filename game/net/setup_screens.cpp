/*
 * Runs the multiplayer setup screens, where the host picks a game file and the players pick realms
 * before loading. The base class holds the chat, options, buttons and realm choice; the host adds
 * the file list, banning and file senders, the client a file receiver. The host announces a file,
 * and a client opens its own copy if length and checksum match, else asks for one. Realm choices
 * go through the session to the host, which arbitrates them. Update offers an event to one handler
 * after another until one answers non-zero: 3 keeps the screen, 1 leaves it in the direction of
 * forward.
 */
#include "net/setup_screens.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/scenario_info.h"
#include "app/shell.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scenario_event.h"
#include "events/scheduler.h"
#include "events/set_options_event.h"
#include "events/setup_events.h"
#include "events/simple_event.h"
#include "events/value_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_entry.h"
#include "gfx/text_widgets.h"
#include "net/ban_box.h"
#include "net/game_file_list.h"
#include "net/game_options_window.h"
#include "net/net_session.h"
#include "net/player_line.h"
#include "net/ruler_selection.h"
#include "net/single_player_screen.h"
#include "platform/paths.h"

namespace {

// Appends a row and keeps the newest text in view: the first row sets the top of the list, and
// later ones move the view down a line when there is more below.
void AddLine(CScrollList& list, const char* text, uint16_t colour, bool centre) {
  auto* row = new CTextLine(CFontRegistry::GetFont(CGameSetupScreen::TextFont), text,
                            centre ? CGameSetupScreen::ReportWidth : list.GetWidth(), colour, centre, false);
  row->target = list.GetTarget();
  list.AddTail(row);
  if (!list.GetFirstVisible()) list.ScrollToTop();
  if (list.CanScrollDown()) list.ScrollDownOneLine();
}

// A pressed button is released first, so that it does not stay down while it takes no clicks.
// Calling this again on a disabled button is expected: the client does so in its Update.
void DisableButton(CControl& button) {
  if (button.IsDown()) button.SetUp();
  button.ShowDisabled();
  button.Disable();
}

}  // namespace

// --- The shared part ---

CGameSetupScreen::CGameSetupScreen(const char* background, CFrontEndScreen* lobbyLink)
    : CFrontEndScreen(background), lobbyLink_(lobbyLink) {
  CFont* text = CFontRegistry::GetFont(TextFont);
  entry_ = std::make_unique<CTextEntry>(290, 700, 740, 256, text, CDisplayManager::GetFrameImage(), "");
  entry_->colour = 0xFFFF;
  // MakeGameScreenButtons is shared with the single player screen, so both button arrays must have
  // the same length.
  static_assert(int(ButtonCount) == int(CSinglePlayerScreen::ButtonCount));
  MakeGameScreenButtons(buttons_);
  DisableButton(*buttons_[Start]);
  chat_ = std::make_unique<CScrollList>(664, 104, false, 0);
  chat_->SetPosition(290, 580);
  // Sixteen text lines and one pixel: a font 14 high gives 225.
  players_ = std::make_unique<CScrollList>(216, text->GetHeight() * 16 + 1, false, 0);
  players_->SetPosition(44, 420);
  // The window gets plain pointers to two of the buttons, so the buttons must have been made
  // before it.
  options_ = std::make_unique<CGameOptionsWindow>(buttons_[CancelBack].get(), buttons_[Accept].get());
  RebuildPlayers();
  QueuePointerMove();
}

CGameSetupScreen::~CGameSetupScreen() { NotifyLobby(); }

// Tells the lobby screen that the setup is over, then deletes it. Leave, the load message and the
// destructor can all come here, so the link is cleared first and a later call finds nothing to do.
void CGameSetupScreen::NotifyLobby() {
  if (!lobbyLink_) return;
  CSimpleEvent started(_CQZEVT_GAME_STARTED_, BroadcastObjectId);
  CFrontEndScreen* link = lobbyLink_;
  lobbyLink_ = nullptr;
  link->HandleEvent(started);
  // The lobby screen is this screen's once the front end handed it over; it has had its last event.
  delete link;
}

void CGameSetupScreen::CloseOptions() {
  optionsAccepted_ = 0;
  optionsOpen_ = 0;
  buttons_[Options]->SetUp();
}

void CGameSetupScreen::DisableStart() { DisableButton(*buttons_[Start]); }

// Deletes the row widgets, empties the list and builds it anew from the session. Pointers to old
// rows are dead afterwards. Without a session the list stays empty.
void CGameSetupScreen::RebuildPlayers() {
  DeleteAll<CTextWidget>(*players_);
  players_->RemoveAll();
  CNetSession* session = GetNetSession();
  if (!session) return;
  CFont* font = CFontRegistry::GetFont(TextFont);
  for (uint32_t i = 0; i < session->PlayerCount() && i < CNetSession::MaxPlayers; ++i) {
    const CNetPlayer& record = session->Player(i);
    // A player whose name is not known yet gets no row, but the others keep their session index as
    // slot: with names at 0 and 2 the second row has slot 2. Code that acts on a player must use
    // the slot, not the row's position.
    if (!record.name) continue;
    auto* line = new CPlayerLine(font, record.name->c_str(), i);
    line->target = players_->GetTarget();
    players_->AddTail(line);
  }
  players_->ScrollToTop();
}

// A country of -1 means none chosen. An empty session passes the loop and gives true, so the
// caller checks the player count itself.
bool CGameSetupScreen::EveryPlayerHasCountry() const {
  CNetSession* session = GetNetSession();
  if (!session) return false;
  for (uint32_t i = 0; i < session->PlayerCount() && i < CNetSession::MaxPlayers; ++i)
    if (session->Player(i).country == -1) return false;
  return true;
}

void CGameSetupScreen::ShowChat(CQZEvent& event) {
  auto* chat = dynamic_cast<CChatEvent*>(&event);
  if (!chat) return;
  CNetSession* session = GetNetSession();
  const int32_t local = session ? session->GetLocalIndex() : 0;
  uint16_t colour = FormColour(0xFFE0, 0x7FE0);
  if (event.senderPlayer == CQZEvent::NoSender) {
    // Made on this machine: the session's notices carry -1, the player's own lines its index.
    colour = chat->GetData().value == uint32_t(-1) ? FormColour(0x07E0, 0x03E0) : White();
  } else if (session && session->FindPlayer(event.senderPlayer) == local) {
    colour = White();
  }
  AddLine(*chat_, chat->GetText(), colour, false);
}

// Answers 0 when the entry field did not take the event and 3 otherwise. A finished line is not
// added to the chat here: it is broadcast as a chat event, and ShowChat adds the row when such an
// event comes in.
int CGameSetupScreen::UpdateChatEntry(CQZEvent& event) {
  if (entry_->HandleEvent(event) == 0) return 0;
  if (!entry_->entered) return 3;
  // The flag is lowered by hand; left set, the next event the field takes would send another line.
  entry_->entered = 0;
  const CSettings* settings = GetSettings();
  // A player called Host who types "hello" sends "<Host> : hello".
  const std::string line = FormatPattern("<%s> : %s", {settings ? settings->record.playerName : "", entry_->GetText()});
  CNetSession* session = GetNetSession();
  const uint32_t local = session ? uint32_t(session->GetLocalIndex()) : 0;
  BroadcastEvent(std::make_unique<CChatEvent>(line.c_str(), local, BroadcastObjectId));
  entry_->Clear();
  return 3;
}

// Adds a centred chat line naming an option and its new value, or nothing when the value is
// unchanged.
void CGameSetupScreen::AddOptionReport(uint32_t now, uint32_t old, const char* const* keys, uint32_t keyCount,
                                       const char* optionKey) {
  if (now == old) return;
  CTextDatabase& texts = TextDatabase();
  const std::string pattern = std::string(texts.GetText("FECLI_HOSTSET1")) + texts.GetText("FECLI_HOSTSET2");
  // A value beyond the key table shows the last text: with three keys, 7 reads entry 2. The table
  // must not be empty, or keyCount - 1 would wrap.
  const char* value = texts.GetText(keys[std::min(now, keyCount - 1)]);
  const std::string line = FormatPattern(pattern.c_str(), {texts.GetText(optionKey), value});
  AddLine(*chat_, line.c_str(), FormColour(0x07E0, 0x03E0), true);
}

// The old values must come in the order aggressiveness, difficulty, game speed, as the first three
// entries of optionValues_ hold them.
void CGameSetupScreen::AddOptionReports(const uint32_t (&old)[3]) {
  const CSettings* settings = GetSettings();
  if (!settings) return;
  const CSettingsRecord& record = settings->record;
  AddOptionReport(record.aiAggressiveness, old[0], AggressionKeys, std::size(AggressionKeys), "FEOPT_AIAGGRE");
  AddOptionReport(record.difficulty, old[1], DifficultyKeys, std::size(DifficultyKeys), "FEOPT_DIFFICULTY");
  // Moves speeds down to key indices, with those below the shift held at 0 instead of wrapping.
  // With a shift of 2, speed 5 reads key 3, while a change from 1 to 2 gives 0 both times and no
  // line.
  const auto speed = [](uint32_t value) { return value < GameSpeedKeyShift ? 0 : value - GameSpeedKeyShift; };
  AddOptionReport(speed(record.gameSpeed), speed(old[2]), GameSpeedKeys, std::size(GameSpeedKeys), "FEOPT_GAMESPEED");
}

// Records the local player's country and sends it only when it differs from the one held, so
// repeated calls cause no traffic.
void CGameSetupScreen::SetLocalCountry(int32_t country) {
  CNetSession* session = GetNetSession();
  if (!session) return;
  CNetPlayer& local = session->Player(uint32_t(session->GetLocalIndex()));
  if (local.country == country) return;
  local.country = country;
  session->SendCountryChoice();
}

// Brings the map frame and the session in line with the ruler lists after they handled an event,
// and hands their answer back unchanged. A tier button also leads here; with the same realm still
// chosen nothing is rebuilt or sent.
int CGameSetupScreen::ChooseCountry(int answer) {
  const uint32_t selected = rulers_->GetSelected();
  const int32_t country = selected == CRulerSelection::NoRealm ? -1 : int32_t(selected);
  if (country == -1) {
    chosenCountry_ = -1;
    mapFrame_.reset();
    optionsAccepted_ = 0;
    SetLocalCountry(-1);
  } else if (country != chosenCountry_) {
    // The old frame is released before its successor is built, so the two do not exist side by
    // side.
    mapFrame_.reset();
    chosenCountry_ = country;
    mapFrame_ = std::make_unique<CScenarioMapFrame>(rulers_->GetScenarioInfo(), selected);
    SetLocalCountry(country);
  }
  return answer;
}

// Takes a snapshot to compare against later, so it must run before the settings change.
// AddOptionReports is given entries 0 to 2, so the first three words must keep their places.
void CGameSetupScreen::SaveOptionValues() {
  const CSettings* settings = GetSettings();
  if (!settings) return;
  const CSettingsRecord& record = settings->record;
  const uint32_t words[9] = {record.aiAggressiveness, record.difficulty,  record.gameSpeed,
                             record.musicVolume,      record.soundVolume, record.autosave,
                             record.hintsShown,       record.hintPage,    record.reserved1};
  std::copy(std::begin(words), std::end(words), optionValues_);
}

void CGameSetupScreen::OpenOptions() {
  SaveOptionValues();
  options_->Layout();
  optionsOpen_ = 1;
  optionsAccepted_ = 0;
}

// Takes the file name from the header held by rulers_, so the new selection must be in place
// first. Without a header the settings stay as they are.
void CGameSetupScreen::LoadOptionFile() {
  const ScenarioInfo* info = rulers_ ? rulers_->GetScenarioInfo() : nullptr;
  // The option file a header names is read only from under the installation folder.
  if (info && info->optionFile[0] && IsSafeRelativePath(info->optionFile))
    if (CSettings* settings = GetSettings()) settings->LoadFrom(info->optionFile);
}

// Goes back to the previous screen. The session is closed here, so callers should not use it
// afterwards.
int CGameSetupScreen::Leave() {
  NotifyLobby();
  forward = 0;
  if (CNetSession* session = GetNetSession()) session->Close();
  return 1;
}

// Handles the three buttons of the screen itself; Accept and CancelBack are given to the options
// window. A button that took the event without being clicked ends the pass with 3.
int CGameSetupScreen::UpdateButtons(CQZEvent& event) {
  for (const Button which : {Options, Start, Back}) {
    CControl& button = *buttons_[which];
    if (button.HandleEvent(event) == 0) continue;
    if (!button.clicked) return 3;
    switch (which) {
      case Options:
        // The Options button works as a switch: down after the click opens the window, up closes
        // it.
        if (!optionsOpen_ && button.IsDown()) {
          OpenOptions();
        } else {
          CloseOptions();
        }
        return 3;
      case Start:
        if (button.disabled) return 3;
        return OnStart();
      default:
        return Leave();
    }
  }
  if (optionsOpen_) buttons_[Options]->SetDown();
  return 0;
}

// Draws what host and client share. The options window, the map frame and the hint text take turns
// in the middle of the screen, so an open window hides the other two. Without a game file the
// Start button is disabled here as well, and noFileKey gives the text shown instead.
void CGameSetupScreen::DrawCommon(int32_t layer, const char* noFileKey) {
  CFrontEndScreen::Draw(layer);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CFont* caption = CFontRegistry::GetFont(CaptionFont);
  CTextDatabase& texts = TextDatabase();
  CNetSession* session = GetNetSession();
  caption->DrawTextCentredShadowed(texts.GetText("FESTR_SCENARIOS"), 132, 46, frame, White());
  const std::string players = std::to_string(session ? session->PlayerCount() : 0) + " " + texts.GetText("FESTR_PLAYERS");
  caption->DrawTextCentredShadowed(players.c_str(), 132, 379, frame, White());
  if (optionsOpen_) options_->Draw(layer);
  if (rulers_) {
    if (mapFrame_ && !optionsOpen_)
      mapFrame_->Draw(layer);
    else if (!optionsOpen_)
      caption->DrawTextCentredShadowed(texts.GetText("FESTR_NOCOUNTRY"), 510, 230, frame, White());
    rulers_->Draw(layer);
  } else {
    DisableStart();
    if (!optionsOpen_) caption->DrawTextCentredShadowed(texts.GetText(noFileKey), 510, 230, frame, White());
  }
  entry_->Draw(layer);
  chat_->Draw(layer);
  for (const Button which : {Options, Start, Back}) buttons_[which]->Draw(layer);
  players_->Draw(layer);
}

// --- The host ---

CHostSetupScreen::CHostSetupScreen(const char* background, CFrontEndScreen* lobbyLink)
    : CGameSetupScreen(background, lobbyLink) {
  files_ = std::make_unique<CScrollList>(206, 280, false, 0);
  files_->SetPosition(44, 78);
  // Scenarios and saved games share one list, each item keeping its own folder for ChooseFile.
  FillGameFileList(*files_, ScenarioFolder, "qzg", true);
  FillGameFileList(*files_, SavedGameFolder, "qzg", false);
  ban_ = MakeFrontEndButton("FEBTN_BAN");
  ban_->SetPosition(18, 712);
  DisableButton(*ban_);
}

CHostSetupScreen::~CHostSetupScreen() = default;

// Sends the chosen file, the seed and the options. It is repeated whenever player data or a player
// update arrives, so that players who joined late learn them too; clients pass over a path they
// already have open. With no file chosen only the options go out.
void CHostSetupScreen::Announce() {
  CNetSession* session = GetNetSession();
  if (!session) return;
  if (path_[0]) session->AnnounceScenario(path_, CFrontEnd::Instance().GetSeed());
  SendGameOptions();
}

// Opens a game file and starts the realm choice over for everyone. The options are loaded before
// Announce so that the values from the file are the ones sent.
void CHostSetupScreen::ChooseFile(const char* folder, const char* fileName) {
  // The old selection keeps its game file open and a new one clears global state in its
  // constructor, so the old one goes first.
  rulers_.reset();
  const std::string path = std::string(folder) + "\\" + fileName;
  rulers_ = std::make_unique<CRulerSelection>(path.c_str());
  chosenCountry_ = -1;
  CopyString(path.c_str(), path_);
  LoadOptionFile();
  optionsAccepted_ = optionsOpen_ = 0;
  Announce();
  // Must precede the loop: once the loop has set the local country to -1, this call would see no
  // change and send nothing.
  SetLocalCountry(-1);
  if (CNetSession* session = GetNetSession()) {
    for (uint32_t i = 0; i < session->PlayerCount() && i < CNetSession::MaxPlayers; ++i) {
      session->Player(i).country = -1;
      session->ResendPlayerCountry(session->Player(i).id);
    }
  }
  mapFrame_.reset();
}

// Sends the country of each player once more before StartLoading, so that the choices go out ahead
// of the start of the game.
int CHostSetupScreen::OnStart() {
  CNetSession* session = GetNetSession();
  if (!session) return 3;
  for (uint32_t i = 0; i < session->PlayerCount() && i < CNetSession::MaxPlayers; ++i)
    session->ResendPlayerCountry(session->Player(i).id);
  session->SetPlayerTypes();
  session->StartLoading();
  forward = 1;
  return 1;
}

// Start needs at least two players, a country for each, an open game file and a closed options
// window. With an empty player list the button is left as it is.
void CHostSetupScreen::UpdateStartButton() {
  CNetSession* session = GetNetSession();
  if (!session || session->PlayerCount() == 0) return;
  if (session->PlayerCount() > 1 && EveryPlayerHasCountry() && rulers_ && !optionsOpen_)
    buttons_[Start]->Enable();
  else
    DisableStart();
}

int CHostSetupScreen::HandleMessage(CQZEvent& event) {
  CNetSession* session = GetNetSession();
  if (!session) return 0;
  switch (event.GetType()) {
    case APPMSG_CHATSTRING:
      ShowChat(event);
      return 3;
    case APPMSG_COUNTRY:
      if (auto* choice = dynamic_cast<CCountryChoiceEvent*>(&event)) session->ArbitrateCountry(*choice);
      return 3;
    // A sender queues this after its last acknowledgement. Announcing again lets the client check
    // the file it has just received and open it.
    case _CQZEVT_UPDATE_PLAYERS_:
      Announce();
      return 3;
    case _CQZEVT_PLAYER_DATA_:
      if (auto* data = dynamic_cast<CPlayerDataEvent*>(&event)) session->ApplyPlayerData(data->GetData());
      Announce();
      return 3;
    case _CQZEVT_SESSION_REMOVED_:
      forward = 0;
      return 1;
    case _CQZEVT_I_WANT_SCENARIO_: {
      auto* request = dynamic_cast<CValueEvent*>(&event);
      if (!request || !path_[0]) return 3;
      const uint32_t index = request->GetData().value;
      // One sender per player: a repeated request during a transfer is ignored, and an index
      // beyond the slots is dropped. Making the sender compresses the file and announces its size
      // at once.
      if (index < SenderSlots && !senders_[index])
        senders_[index] = std::make_unique<CScenarioSender>(*session, path_, index, true);
      return 3;
    }
    default:
      return 0;
  }
}

int CHostSetupScreen::Update(CQZEvent& event) {
  // Senders see the event first. Each answers 0 to an acknowledgement meant for another, so the
  // loop finds the right one; a finished sender is deleted and the event ends there.
  for (auto& sender : senders_) {
    if (!sender) continue;
    const int answer = sender->HandleEvent(event);
    if (answer == 1) {
      sender.reset();
      return 3;
    }
    if (answer != 0) return answer;
  }
  if (optionsOpen_)
    DisableStart();
  else
    buttons_[Options]->Enable();
  CNetSession* session = GetNetSession();
  if (session && session->PlayersChanged()) {
    session->ClearPlayersChanged();
    // The rows are about to be deleted and the indices may have shifted, so the old selection
    // could point at another player.
    selectedPlayer_ = -1;
    RebuildPlayers();
  }
  if (const int locked = CFrontEndScreen::Update(event)) return locked;
  if (session) session->EnumPlayers();
  if (const int answer = HandleMessage(event)) return answer;

  if (const int answer = players_->HandleEvent(event)) {
    if (auto* hit = dynamic_cast<CPlayerLine*>(players_->selected)) {
      // The marks of all rows are lowered before the chosen one is raised, which leaves one row
      // marked at a time.
      for (auto* node = players_->GetHeadNode(); node; node = node->next)
        if (auto* line = dynamic_cast<CPlayerLine*>(node->element)) line->selected = 0;
      hit->selected = 1;
      selectedPlayer_ = int32_t(hit->GetSlot());
    }
    return answer;
  }
  // The ban button works only for a chosen player other than the host himself.
  if (selectedPlayer_ < 0 || !session || selectedPlayer_ == session->GetLocalIndex())
    DisableButton(*ban_);
  else
    ban_->Enable();
  if (const int answer = ban_->HandleEvent(event)) {
    if (ban_->clicked && !ban_->disabled && selectedPlayer_ >= 0) {
      // The event carries a session index. Each client compares it with its own, and the one that
      // matches leaves.
      auto kick = std::make_unique<CValueEvent>(_CQZEVT_KICKOUT_PLAYER_, BroadcastObjectId);
      kick->GetData().value = uint32_t(selectedPlayer_);
      SendEventOnly(std::move(kick));
    }
    return answer;
  }
  if (const int answer = chat_->HandleEvent(event)) return answer;
  if (!optionsOpen_)
    if (const int answer = UpdateButtons(event)) return answer;

  if (const int answer = files_->HandleEvent(event)) {
    auto* hit = dynamic_cast<CGameFileItem*>(files_->selected);
    if (!hit) return 3;
    for (auto* node = files_->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CGameFileItem*>(node->element)) row->selected = 0;
    // A row is marked and its file opened when the mouse button is released; other events the list
    // takes only clear the marks.
    if (event.GetType() == _CQZEVT_MOUSELBUP_) {
      hit->selected = 1;
      ChooseFile(hit->folder.c_str(), hit->fileName.c_str());
    }
    return 3;
  }

  if (optionsOpen_) {
    const int answer = options_->Update(event);
    if (answer == 1) {
      optionsAccepted_ = 1;
      optionsOpen_ = 0;
      buttons_[Options]->SetUp();
      // The window has already changed the settings, so the lines compare them with the snapshot
      // OpenOptions took.
      AddOptionReports({optionValues_[0], optionValues_[1], optionValues_[2]});
      return 3;
    }
    if (answer != 0) return answer;
  }
  if (rulers_) {
    if (const int answer = rulers_->HandleEvent(event)) {
      const int result = ChooseCountry(answer);
      // Needed here because the return skips the call at the end of Update.
      UpdateStartButton();
      return result;
    }
    if (!optionsOpen_ && mapFrame_)
      if (const int answer = mapFrame_->HandleEvent(event)) return answer;
  }
  if (const int answer = UpdateChatEntry(event)) return answer;
  UpdateStartButton();
  return 0;
}

int32_t CHostSetupScreen::Draw(int32_t layer) {
  // The share of the game file sent to each player.
  for (auto* node = players_->GetHeadNode(); node; node = node->next)
    if (auto* line = dynamic_cast<CPlayerLine*>(node->element)) {
      CScenarioSender* sender = GetSender(line->GetSlot());
      if (sender)
        line->transferPercent = [percent = int32_t(sender->GetPercent())] { return percent; };
      else
        line->transferPercent = nullptr;
    }
  DrawCommon(layer, "FESTR_NOSCENARIO");
  files_->Draw(layer);
  ban_->Draw(layer);
  return 0;
}

// --- The client ---

CClientSetupScreen::CClientSetupScreen(const char* background, CFrontEndScreen* lobbyLink)
    : CGameSetupScreen(background, lobbyLink) {
  // The receiver keeps a reference to the session, so without a session there is none, and its
  // users test for null.
  if (CNetSession* session = GetNetSession()) {
    receiver_ = std::make_unique<CScenarioReceiver>(*session);
    playerCount_ = int32_t(session->PlayerCount());
  }
}

CClientSetupScreen::~CClientSetupScreen() = default;

// Handles the host's announcement of a game file: a matching local copy is opened, and otherwise
// the file is requested.
void CClientSetupScreen::CheckFile(CQZEvent& event) {
  auto* announcement = dynamic_cast<CScenarioEvent*>(&event);
  if (!announcement) return;
  const CScenarioPayload& data = announcement->GetData();
  // Only a file the host may name here: anything else is not read, asked for or written.
  if (!IsTransferPath(data.name, sizeof data.name)) return;
  CFrontEnd::Instance().SetSeed(data.value);
  // The host repeats its announcement for several reasons. Stopping here keeps the open lists and
  // the chosen realm, while the seed above is taken each time.
  if (std::strcmp(data.name, path_) == 0) return;
  uint32_t size = 0, sum = 0;
  // path_ is left unchanged on this branch, so the announcement that follows the transfer is not
  // stopped above and the new copy gets measured.
  if (!MeasureGameFile(data.name, size, sum) || size != data.fileLength || sum != data.checksum) {
    CNetSession* session = GetNetSession();
    // The receiver is prepared before the request leaves, since it refuses an announcement it does
    // not expect.
    if (session && receiver_ && receiver_->Expect(data.name)) {
      auto request = std::make_unique<CValueEvent>(_CQZEVT_I_WANT_SCENARIO_, BroadcastObjectId);
      request->GetData().value = uint32_t(session->GetLocalIndex());
      SendEventOnly(std::move(request));
    }
    rulers_.reset();
    SetLocalCountry(-1);
    return;
  }
  rulers_.reset();
  rulers_ = std::make_unique<CRulerSelection>(data.name);
  chosenCountry_ = -1;
  CopyString(data.name, path_);
  LoadOptionFile();
  optionsAccepted_ = optionsOpen_ = 0;
  DisableStart();
  SetLocalCountry(-1);
  mapFrame_.reset();
}

int CClientSetupScreen::HandleMessage(CQZEvent& event) {
  CNetSession* session = GetNetSession();
  switch (event.GetType()) {
    case APPMSG_CHATSTRING:
      ShowChat(event);
      return 3;
    case APPMSG_LOADGAME:
      NotifyLobby();
      if (session) session->SetPlayerTypes();
      forward = 1;
      return 1;
    case APPMSG_SCENARIO:
      CheckFile(event);
      return 3;
    case APPMSG_COUNTRY:
      // No player count is negative, so the next Update sees a difference and rebuilds the list.
      playerCount_ = -1;
      if (auto* choice = dynamic_cast<CCountryChoiceEvent*>(&event); choice && session)
        if (session->ApplyCountryChoice(*choice, rulers_ != nullptr) && rulers_) {
          const int32_t country = choice->GetData().country;
          rulers_->Select(country < 0 ? 0 : uint32_t(country));
          if (country < 0) {
            chosenCountry_ = -1;
            mapFrame_.reset();
          }
        }
      return 3;
    case APPSET_OPTIONS:
      if (auto* options = dynamic_cast<COptionsEvent*>(&event); options && session) {
        // Saved before the new options are applied; afterwards both sides of the comparison would
        // be equal and no line would appear.
        SaveOptionValues();
        session->ApplyOptions(*options);
        // The slowest speed the clock has is 2.
        if (CSettings* settings = GetSettings())
          settings->record.gameSpeed = std::max(settings->record.gameSpeed, GameSpeedKeyShift);
        AddOptionReports({optionValues_[0], optionValues_[1], optionValues_[2]});
        options_->Layout();
      }
      return 0;
    case _CQZEVT_PLAYER_DATA_:
      if (auto* data = dynamic_cast<CPlayerDataEvent*>(&event); data && session)
        session->ApplyPlayerData(data->GetData());
      return 3;
    case _CQZEVT_SESSION_REMOVED_:
      NotifyLobby();
      forward = 0;
      return 1;
    case _CQZEVT_KICKOUT_PLAYER_: {
      auto* kick = dynamic_cast<CValueEvent*>(&event);
      // The message names one player by index; the other clients answer 0 and carry on.
      if (!kick || !session || int32_t(kick->GetData().value) != session->GetLocalIndex()) return 0;
      Leave();
      // The box belongs to the screen root and outlives this screen; without a root nobody would own it.
      if (GetScreenRoot()) (void)new CBanBox();
      return 1;
    }
    case _CQZEVT_SET_OPTIONS_:
      if (auto* flags = dynamic_cast<CSetOptionsEvent*>(&event); flags && session) session->ApplyNamedOptions(*flags);
      return 3;
    default:
      return 0;
  }
}

int CClientSetupScreen::Update(CQZEvent& event) {
  CNetSession* session = GetNetSession();
  const int32_t count = session ? int32_t(session->PlayerCount()) : 0;
  // The second test catches rows missing for players without a name: it keeps rebuilding until
  // each record has its row.
  if (count != playerCount_ || uint32_t(count) != players_->Count()) {
    RebuildPlayers();
    playerCount_ = count;
  }
  if (const int locked = CFrontEndScreen::Update(event)) return locked;
  if (receiver_)
    if (const int answer = receiver_->HandleEvent(event)) return answer;
  // The client cannot start the game itself; it leaves for loading when APPMSG_LOADGAME arrives.
  DisableStart();
  if (const int answer = HandleMessage(event)) return answer;
  if (const int answer = chat_->HandleEvent(event)) return answer;
  if (optionsOpen_) {
    const int answer = options_->Update(event);
    if (answer == 1) {
      optionsOpen_ = 0;
      buttons_[Options]->SetUp();
      return 3;
    }
    if (answer != 0) return answer;
  }
  if (rulers_) {
    // The player's own choice takes the same path as on the host, ending in SetLocalCountry, which
    // sends it to the session.
    if (const int answer = rulers_->HandleEvent(event)) return ChooseCountry(answer);
    if (!optionsOpen_ && mapFrame_)
      if (const int answer = mapFrame_->HandleEvent(event)) return answer;
  }
  if (!optionsOpen_)
    if (const int answer = UpdateButtons(event)) return answer;
  if (const int answer = UpdateChatEntry(event)) return answer;
  return players_->HandleEvent(event);
}

int32_t CClientSetupScreen::Draw(int32_t layer) {
  DrawCommon(layer, "FESTR_WAITSCENARIO");
  CNetSession* session = GetNetSession();
  if (receiver_ && receiver_->IsReceiving() && session) {
    const CNetPlayer& local = session->Player(uint32_t(session->GetLocalIndex()));
    // Shown while the local player has no country, which is how CheckFile leaves him when it asks
    // for a file. 1,024 of 4,096 bytes read "25/100".
    if (local.name && local.country == -1) {
      const std::string line = std::to_string(receiver_->GetPercent()) + "/100";
      CFontRegistry::GetFont(TextFont)->DrawTextCentred(line.c_str(), 132, 436, CDisplayManager::GetFrameImage(),
                                                        White());
    }
  }
  return 0;
}

// Registers the client screen at 6 and the host screen at 7. A slot that is already filled is
// kept, so calling this twice changes nothing.
void FillSetupScreenSlots() {
  auto& makers = CFrontEnd::Makers();
  if (!makers[6]) makers[6] = [](CFrontEndScreen* link) { return std::make_unique<CClientSetupScreen>(CGameSetupScreen::Background, link); };
  if (!makers[7]) makers[7] = [](CFrontEndScreen* link) { return std::make_unique<CHostSetupScreen>(CGameSetupScreen::Background, link); };
}
