/*
 * Lets a single player pick a scenario or saved game, choose a realm, change options and start the
 * game. Choosing a file builds the ruler selection for it, and choosing a realm there builds the
 * map frame and allows the start. Update offers each event to the parts in a fixed order and stops
 * at the first that answers: change list, file lists, options window, ruler selection, map, then
 * buttons. The chosen realm and the flag for the open options window are the shared state that
 * decides what can be clicked and what is drawn.
 */
#include "net/single_player_screen.h"

#include <algorithm>
#include <string>

#include "app/scenario_info.h"
#include "app/shell.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/scroll_list.h"
#include "net/game_file_list.h"
#include "net/game_options_window.h"
#include "net/net_session.h"
#include "net/ruler_selection.h"
#include "platform/paths.h"

namespace {

// Indexed by the screen's Button values, so the order must follow that enumeration.
constexpr const char* ButtonKeys[CSinglePlayerScreen::ButtonCount] = {
    "FEBTN_OPTIONS", "FEBTN_START", "FEBTN_ACCEPT", "FEBTN_BACK", "FEBTN_BACK", "FEBTN_BACK", "FEBTN_CANCEL"};

// The value's key, the last one for a value past the table.
template <size_t N>
const char* KeyOf(const char* const (&keys)[N], int64_t index) {
  // The index is signed because the game speed has GameSpeedKeyShift subtracted first; a speed
  // below the shift gives a negative index, and so the first key.
  return keys[std::clamp<int64_t>(index, 0, int64_t(N) - 1)];
}

}  // namespace

std::unique_ptr<CControl> MakeFrontEndButton(const char* textKey) {
  auto button = std::make_unique<CControl>(CSinglePlayerScreen::ButtonPicture, 0, CControl::NoHotkey);
  button->MakeImagePrivate();
  PrintButtonLabel(textKey, *button, *CFontRegistry::GetFont(CSinglePlayerScreen::LabelFont));
  // Parked off the screen until a caller places it.
  button->SetPosition(-100, -100);
  return button;
}

// The types are reset before the seat is written, as the reset would otherwise undo it. The
// country indexes PlayerType directly, so the caller must have checked its range.
void SeatLocalHuman(uint32_t country) {
  CGlobals::ResetPlayerTypes();
  PlayerType[country] = Player::LocalHuman;
  if (CNetSession* session = GetNetSession()) {
    CNetPlayer& local = session->Player(uint32_t(session->GetLocalIndex()));
    // An unchanged country sends nothing, so seating the same realm twice makes one message at
    // most.
    if (local.country != int32_t(country)) {
      local.country = int32_t(country);
      session->SendCountryChoice();
    }
  }
}

void MakeGameScreenButtons(std::unique_ptr<CControl> (&buttons)[CSinglePlayerScreen::ButtonCount]) {
  using Screen = CSinglePlayerScreen;
  for (int32_t i = 0; i < Screen::ButtonCount; ++i) buttons[i] = MakeFrontEndButton(ButtonKeys[i]);
  // OPTIONS stays down while the window is open.
  buttons[Screen::Options]->momentary = 0;
  // Only these three get a place in the bottom row; the others stay at -100, -100.
  buttons[Screen::Options]->SetPosition(282, 718);
  buttons[Screen::Back]->SetPosition(518, 718);
  buttons[Screen::Start]->SetPosition(752, 718);
}

CSinglePlayerScreen::CSinglePlayerScreen(const char* background) : CFrontEndScreen(background) {
  MakeGameScreenButtons(buttons_);
  buttons_[Start]->Disable();

  lists_[Scenarios] = std::make_unique<CScrollList>(194, 220, false, 0);
  lists_[Scenarios]->SetPosition(44, 78);
  FillGameFileList(*lists_[Scenarios], ScenarioFolder, "qzg", true);
  lists_[SavedGames] = std::make_unique<CScrollList>(194, 237, false, 0);
  lists_[SavedGames]->SetPosition(44, 420);
  FillGameFileList(*lists_[SavedGames], SavedGameFolder, "qzg", false);

  QueuePointerMove();

  // The window gets plain pointers to two buttons that buttons_ still owns, so the buttons have to
  // be made first.
  options_ = std::make_unique<CGameOptionsWindow>(buttons_[CancelBack].get(), buttons_[Accept].get());
  changes_ = std::make_unique<CScrollList>(664, 140, false, 0);
  changes_->SetPosition(290, 580);
}

CSinglePlayerScreen::~CSinglePlayerScreen() = default;

void CSinglePlayerScreen::ResetOptionsState() {
  optionsApplied_ = 0;
  optionsOpen_ = 0;
  buttons_[Options]->SetUp();
  buttons_[Options]->ShowUp();
}

// The realm test comes last so that it overrides the enabling above it: START ends up enabled only
// with the options closed and a realm chosen.
void CSinglePlayerScreen::SetButtonStates() {
  if (!optionsOpen_) {
    buttons_[Options]->Enable();
    buttons_[Start]->Enable();
  } else {
    buttons_[Start]->Disable();
  }
  if (chosenRealm_ == NoRealm) buttons_[Start]->Disable();
}

// Everything that hangs on the previous file is dropped here: ruler selection, realm, map frame
// and option flags. A folder "scenarios" and a file "a.qzg" give the path "scenarios\a.qzg"; a row
// without a folder gives its file name alone.
void CSinglePlayerScreen::ChooseGameFile(CGameFileItem& row) {
  row.selected = 1;
  chosenRow_ = &row;
  const std::string path = row.folder.empty() ? row.fileName : row.folder + "\\" + row.fileName;
  rulers_.reset();
  rulers_ = std::make_unique<CRulerSelection>(path.c_str());
  chosenRealm_ = NoRealm;
  CopyString(path.c_str(), startPath_);
  optionsApplied_ = 0;
  optionsOpen_ = 0;
  mapFrame_.reset();

  const ScenarioInfo* info = rulers_->GetScenarioInfo();
  // A saved game that contains the saved country starts with that realm already chosen, so the
  // player need not pick one.
  if (info && info->savedGame && info->HasNation(savedCountryId)) {
    rulers_->Select(savedCountryId);
    chosenRealm_ = savedCountryId;
    mapFrame_ = std::make_unique<CScenarioMapFrame>(info, chosenRealm_);
  }
  // The option file a header names is read only from under the installation folder.
  if (info && info->optionFile[0] && IsSafeRelativePath(info->optionFile))
    if (CSettings* settings = GetSettings()) settings->LoadFrom(info->optionFile);

  buttons_[Options]->SetUp();
  buttons_[Options]->ShowUp();
  // START goes down even when a saved game has just supplied the realm; SetButtonStates enables it
  // again at the next Update.
  buttons_[Start]->Disable();
}

void CSinglePlayerScreen::OpenOptions() {
  if (CSettings* settings = GetSettings()) {
    const CSettingsRecord& record = settings->record;
    // AddChangeLines compares entries 0, 1 and 2 with the settings by position, so these three
    // must stay first and in this order.
    const uint32_t words[9] = {record.aiAggressiveness, record.difficulty,  record.gameSpeed,
                               record.musicVolume,      record.soundVolume, record.autosave,
                               record.hintsShown,       record.hintPage,    record.reserved1};
    std::copy(std::begin(words), std::end(words), optionValues_);
  }
  options_->Layout();
  optionsOpen_ = 1;
  optionsApplied_ = 0;
}

void CSinglePlayerScreen::AddChangeLine(const char* nameKey, const char* valueKey) {
  CTextDatabase& texts = TextDatabase();
  // The two halves are joined before formatting, so the name and the value fill one pattern, in
  // that order.
  const std::string pattern = std::string(texts.GetText("FECLI_HOSTSET1")) + texts.GetText("FECLI_HOSTSET2");
  const std::string line = FormatPattern(pattern.c_str(), {texts.GetText(nameKey), texts.GetText(valueKey)});
  auto* row = new CTextLine(CFontRegistry::GetFont(ChangeFont), line.c_str(), ChangeLineWidth,
                            FormColour(0x07E0, 0x03E0), true, false);
  row->target = changes_->GetTarget();
  changes_->AddTail(row);
  // The first line needs a visible row to start from; after that, scrolling by one line for each
  // addition follows the newest text.
  if (!changes_->GetFirstVisible()) changes_->ScrollToTop();
  changes_->ScrollDownOneLine();
}

// Compares the settings with the values kept when the window opened. An aggressiveness of 1 then
// and 2 now adds one line; a value changed and put back adds none.
void CSinglePlayerScreen::AddChangeLines() {
  const CSettings* settings = GetSettings();
  if (!settings) return;
  const CSettingsRecord& record = settings->record;
  if (record.aiAggressiveness != optionValues_[0])
    AddChangeLine("FEOPT_AIAGGRE", KeyOf(AggressionKeys, record.aiAggressiveness));
  if (record.difficulty != optionValues_[1])
    AddChangeLine("FEOPT_DIFFICULTY", KeyOf(DifficultyKeys, record.difficulty));
  if (record.gameSpeed != optionValues_[2])
    AddChangeLine("FEOPT_GAMESPEED", KeyOf(GameSpeedKeys, int64_t(record.gameSpeed) - GameSpeedKeyShift));
}

// Answers 0 when nothing took the event, 3 when it was used up here, and 1 to leave the screen by
// START or BACK.
int CSinglePlayerScreen::Update(CQZEvent& event) {
  if (const int locked = CFrontEndScreen::Update(event)) return locked;
  SetButtonStates();

  if (const int answer = changes_->HandleEvent(event)) return answer;

  const bool release = event.GetType() == _CQZEVT_MOUSELBUP_;
  for (auto& list : lists_) {
    if (!list) continue;
    const int answer = list->HandleEvent(event);
    if (answer == 0) continue;
    // Scrolling a list keeps the row chosen before.
    if (!release) return answer;
    auto* hit = dynamic_cast<CGameFileItem*>(list->selected);
    if (!hit) return 3;
    // The mark sits on the rows themselves, so both lists are cleared; otherwise a scenario and a
    // saved game could both look chosen.
    for (auto& other : lists_)
      if (other)
        for (auto* node = other->GetHeadNode(); node; node = node->next)
          if (auto* row = dynamic_cast<CGameFileItem*>(node->element)) row->selected = 0;
    // Clicking the row already chosen also goes through here and builds the ruler selection
    // afresh.
    ChooseGameFile(*hit);
    return 3;
  }

  if (optionsOpen_ && options_) {
    buttons_[Start]->Disable();
    const int answer = options_->Update(event);
    if (answer == 1) {
      optionsApplied_ = 1;
      optionsOpen_ = 0;
      AddChangeLines();
      buttons_[Options]->SetUp();
      buttons_[Options]->ShowUp();
      buttons_[Start]->Enable();
      if (chosenRealm_ == NoRealm) buttons_[Start]->Disable();
      return 3;
    }
    // An event the window leaves alone goes on to the ruler selection, so a realm can be changed
    // while the options are open.
    if (answer != 0) return answer;
  }

  if (chosenRealm_ == NoRealm) buttons_[Start]->Disable();

  if (rulers_) {
    if (const int answer = rulers_->HandleEvent(event)) {
      const uint32_t realm = rulers_->GetSelected();
      if (realm == CRulerSelection::NoRealm) {
        chosenRealm_ = NoRealm;
        rulers_->ClearRows();
        mapFrame_.reset();
        optionsApplied_ = 0;
      } else if (realm != chosenRealm_) {
        // The frame is built for one realm, so a new realm needs a new frame; choosing the same
        // realm again keeps the old one.
        mapFrame_.reset();
        mapFrame_ = std::make_unique<CScenarioMapFrame>(rulers_->GetScenarioInfo(), realm);
        chosenRealm_ = realm;
      }
      // Run again because the realm may have changed since the call at the top, so START is right
      // before the next event.
      SetButtonStates();
      return answer;
    }
  }

  if (!optionsOpen_ && mapFrame_)
    if (const int answer = mapFrame_->HandleEvent(event)) return answer;

  if (optionsOpen_) return 0;
  for (const Button which : {Options, Start, Back}) {
    CControl& button = *buttons_[which];
    const int answer = button.HandleEvent(event);
    // An answer without a click does not end the loop, and the next button still sees the event.
    if (answer == 0 || !button.clicked) continue;
    switch (which) {
      case Options:
        if (button.IsDown())
          OpenOptions();
        else
          optionsApplied_ = optionsOpen_ = 0;
        return 3;
      case Start: {
        // A realm is needed, and the button may have taken its hotkey while disabled.
        if (chosenRealm_ == NoRealm || chosenRealm_ >= CountryTagCount) return 3;
        SeatLocalHuman(chosenRealm_);
        return 1;
      }
      default:
        // BACK gives the same answer as START; the cleared forward flag tells them apart.
        forward = 0;
        return 1;
    }
  }
  return 0;
}

// The open options window takes the place of the map and of both notices, while the ruler
// selection is drawn either way. A file without a realm shows FESTR_NOCOUNTRY, and no file at all
// shows FESTR_NOSCENARIO.
int32_t CSinglePlayerScreen::Draw(int32_t layer) {
  CFrontEndScreen::Draw(layer);
  changes_->Draw(layer);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CFont* caption = CFontRegistry::GetFont(CaptionFont);
  const uint16_t white = FormColour(0xFFFF, 0x7FFF);
  caption->DrawTextCentredShadowed(TextDatabase().GetText("FESTR_SCENARIOS"), 132, 46, frame, white);
  caption->DrawTextCentredShadowed(TextDatabase().GetText("FESTR_SAVEDGAMES"), 132, 379, frame, white);
  if (optionsOpen_) options_->Draw(layer);
  if (rulers_) {
    if (mapFrame_ && !optionsOpen_)
      mapFrame_->Draw(layer);
    else if (!mapFrame_ && !optionsOpen_)
      caption->DrawTextCentredShadowed(TextDatabase().GetText("FESTR_NOCOUNTRY"), 510, 220, frame, white);
    rulers_->Draw(layer);
  } else if (!optionsOpen_) {
    caption->DrawTextCentredShadowed(TextDatabase().GetText("FESTR_NOSCENARIO"), 510, 230, frame, white);
  }
  for (auto& list : lists_)
    if (list) list->Draw(layer);
  for (const Button which : {Options, Start, Back}) buttons_[which]->Draw(layer);
  return 0;
}
