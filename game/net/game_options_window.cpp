/*
 * Shows the game options as rows and writes the chosen values back to the settings. Layout builds
 * the rows from the settings record and the named flags, after applying what the scenario imposes,
 * and has to run before Update and Draw have rows to work on. Clicks change just the rows until
 * Accept copies them into the record and SendGameOptions passes them to the other machines. Named
 * rows and flags are matched by their order alone, so the flag list must not change between Layout
 * and Accept.
 */
#include "net/game_options_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/scenario_info.h"
#include "app/shell.h"
#include "core/named_flag_list.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/set_options_event.h"
#include "events/setup_events.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/scroll_list.h"
#include "net/front_end.h"

namespace {

constexpr const char* AutosaveKeys[] = {"FEOPT_AUTOSAVE1", "FEOPT_AUTOSAVE2", "FEOPT_AUTOSAVE3", "FEOPT_AUTOSAVE4",
                                        "FEOPT_AUTOSAVE5"};
constexpr const char* OnOffKeys[] = {"FEOPT_OFF", "FEOPT_ON"};
// Each key table given to a fixed row needs at least this many entries.
constexpr uint32_t FixedValues = 5;

// The clock's speeds run 0..7; the row shows the five from GameSpeedKeyShift on.
constexpr uint32_t MaxSpeed = 7;
constexpr uint32_t MaxLevel = 4;

// The record's nine words from the AI aggressiveness on, as APPSET_OPTIONS carries them.
constexpr size_t OptionWordsOffset = 424;

// Rows, Update and Draw all ask this, so that the buttons shown, the buttons that react and the
// rows that change agree.
bool MayChangeOptions() { return EventHooks().IsHostOrSinglePlayer(); }

// An imposed level of 7 becomes 4, and one of -3 becomes 0.
uint32_t ClampedLevel(int32_t value) { return uint32_t(std::clamp<int32_t>(value, 0, MaxLevel)); }

}  // namespace

// --- COptionRow ---

COptionRow::COptionRow(CFont* font, const char* title, uint32_t value, uint32_t count, const char* const* valueKeys,
                       int32_t id)
    : CGameFileItem(font, title, " ", uint32_t(id)), count(count), valueKeys(valueKeys) {
  // The base's value field carries the option's id, not its setting. The setting is the selected
  // button of this group, which Draw does not show; the buttons must exist before Select can pick
  // one.
  for (uint32_t i = 0; i < count; ++i) valueHolder.AddButton(RadioPicture, i, false);
  valueHolder.Select(value);
}

int COptionRow::HandleEvent(CQZEvent& event) {
  // The base marks the row as chosen even when its value may not be changed.
  CGameFileItem::HandleEvent(event);
  int32_t px = 0, py = 0;
  // A click steps to the next value and wraps: with five values 3 goes to 4 and 4 to 0, and an
  // on/off row toggles. The test of count keeps the remainder from dividing by zero.
  if (event.GetType() == _CQZEVT_MOUSELBUP_ && count > 0 && InputEventPoint(event, px, py) && HitTest(px, py) &&
      MayChangeOptions() && changeable)
    valueHolder.Select((GetValue() + 1) % count);
  return 0;
}

int32_t COptionRow::Draw(int32_t layer) {
  CGameFileItem::Draw(layer);
  // A value from a record of elsewhere that no key names shows nothing.
  const uint32_t value = GetValue();
  if (value < count && valueKeys)
    CFontRegistry::GetFont(ValueFont)->DrawText(TextDatabase().GetText(valueKeys[value]), x + ValueColumn, y, target,
                                                FormColour(0xFFFF, 0x7FFF));
  return 0;
}

// --- Imposed options ---

void ApplyImposedOptions(const ScenarioInfo& info) {
  CSettings* settings = GetSettings();
  if (!settings) return;
  CSettingsRecord& record = settings->record;
  // Here and below, -1 means that the scenario leaves the player's own setting alone.
  if (info.aiAggressiveness != -1) record.aiAggressiveness = ClampedLevel(info.aiAggressiveness);
  if (info.difficulty != -1) record.difficulty = ClampedLevel(info.difficulty);
  // Scenario speeds count from the first speed the row shows, so the shift turns them into clock
  // speeds. The sum is made in 64 bits so that an extreme value cannot overflow before it is
  // clamped to 0..7.
  if (info.gameSpeed != -1)
    record.gameSpeed = uint32_t(std::clamp<int64_t>(int64_t(info.gameSpeed) + GameSpeedKeyShift, 0, MaxSpeed));
}

// --- CGameOptionsWindow ---

CGameOptionsWindow::CGameOptionsWindow(CControl* cancel, CControl* accept)
    : plate_(std::make_unique<CGraphicElement>(PlatePicture)), cancel_(cancel), accept_(accept) {
  ok_ = std::make_unique<CControl>(OkPicture, 0, CControl::NoHotkey);
  // The label is painted into the picture itself, so without a private copy it would appear on
  // other users of the same cached picture.
  ok_->MakeImagePrivate();
  PrintButtonLabel("FEOPT_OK", *ok_, *CFontRegistry::GetFont(TitleFont));
}

CGameOptionsWindow::~CGameOptionsWindow() = default;

void CGameOptionsWindow::Layout() {
  plate_->SetPosition(310, 120);
  if (accept_) accept_->SetPosition(392, 240);
  if (cancel_) cancel_->SetPosition(392, 285);
  // OK stands where Cancel does; the two do not collide because Update and Draw use one or the
  // other, depending on who may change options.
  ok_->SetPosition(392, 285);
  // A further call builds a new list, and row values not yet accepted are lost.
  rows_ = std::make_unique<CScrollList>(158, 222, false, 0);
  rows_->SetPosition(410, 164);
  // It could still point at a row of the list just replaced.
  underSelection_ = nullptr;

  CSettings* settings = GetSettings();
  if (!settings) return;
  const ScenarioInfo* info = GetScenarioInfo();
  const bool imposes = info && info->optionMode == 1;
  // This writes to the settings record itself, before the rows read it, so imposed values remain
  // after a cancel too.
  if (imposes) ApplyImposedOptions(*info);

  CFont* font = CFontRegistry::GetFont(TitleFont);
  const CSettingsRecord& record = settings->record;
  struct Fixed {
    int32_t id;
    const char* title;
    uint32_t value;
    const char* const* keys;
    bool imposed;
  };
  // A row is locked when the scenario imposes that very option; the mode alone does not lock it.
  // The speed is turned back into a row value of 0..4, in signed 64 bits because a speed below the
  // shift would wrap as unsigned.
  const Fixed fixed[] = {
      {OptionId::Difficulty, "FEOPT_DIFFICULTY", record.difficulty, DifficultyKeys, imposes && info->difficulty != -1},
      {OptionId::AiAggressiveness, "FEOPT_AIAGGRE", record.aiAggressiveness, AggressionKeys,
       imposes && info->aiAggressiveness != -1},
      {OptionId::GameSpeed, "FEOPT_GAMESPEED",
       uint32_t(std::clamp<int64_t>(int64_t(record.gameSpeed) - GameSpeedKeyShift, 0, FixedValues - 1)), GameSpeedKeys,
       imposes && info->gameSpeed != -1},
      {OptionId::Autosave, "FEOPT_AUTOSAVE", record.autosave, AutosaveKeys, false},
  };
  for (const Fixed& row : fixed) {
    auto* option = new COptionRow(font, TextDatabase().GetText(row.title), row.value, FixedValues, row.keys, row.id);
    option->changeable = row.imposed ? 0 : 1;
    option->target = rows_->GetTarget();
    rows_->AddTail(option);
  }
  if (settings->optionFlags)
    for (auto it = settings->optionFlags->Entries().Begin(); !it.IsEnd();) {
      const CNamedFlag* flag = it.PostIncrement().GetElement();
      // The title is the flag's own text, not a key to look up. All these rows share one id, so
      // only their place in the list tells which flag they stand for.
      auto* option = new COptionRow(font, flag->text, flag->flag ? 1 : 0, 2, OnOffKeys, OptionId::NamedFlag);
      option->target = rows_->GetTarget();
      rows_->AddTail(option);
    }
  rows_->ScrollToTop();
}

// For the id shared by the named flags this finds the first of their rows.
COptionRow* CGameOptionsWindow::FindRow(int32_t id) const {
  if (!rows_) return nullptr;
  for (auto* node = rows_->GetHeadNode(); node; node = node->next)
    if (auto* row = dynamic_cast<COptionRow*>(node->element); row && int32_t(row->value) == id) return row;
  return nullptr;
}

// Accepted is set even when there are no settings or rows to copy. The record changes in memory;
// Save is not called here.
void CGameOptionsWindow::Accept() {
  accepted = 1;
  CSettings* settings = GetSettings();
  if (!settings || !rows_) return;
  CSettingsRecord& record = settings->record;
  std::vector<CNamedFlag*> named;
  if (settings->optionFlags)
    for (auto it = settings->optionFlags->Entries().Begin(); !it.IsEnd();)
      named.push_back(it.PostIncrement().GetElement());
  size_t nextFlag = 0;
  for (auto* node = rows_->GetHeadNode(); node; node = node->next) {
    const auto* row = dynamic_cast<const COptionRow*>(node->element);
    if (!row) continue;
    const uint32_t value = row->GetValue();
    switch (int32_t(row->value)) {
      case OptionId::Difficulty:
        record.difficulty = std::min(value, MaxLevel);
        break;
      case OptionId::AiAggressiveness:
        record.aiAggressiveness = std::min(value, MaxLevel);
        break;
      case OptionId::GameSpeed:
        // Reverses the shift made in Layout: row value 0 becomes the speed GameSpeedKeyShift.
        record.gameSpeed = std::min(value + GameSpeedKeyShift, MaxSpeed);
        break;
      case OptionId::Autosave:
        record.autosave = value;
        break;
      default:
        // The first named row writes the first flag, the second the second, and so on; the test
        // keeps surplus rows from writing past the end.
        if (nextFlag < named.size()) named[nextFlag++]->flag = value != 0 ? 1 : 0;
        break;
    }
  }
  SendGameOptions();
}

void SendGameOptions() {
  CSettings* settings = GetSettings();
  if (!settings || !EventHooks().IsSessionActive()) return;
  const CSettingsRecord& record = settings->record;
  std::vector<const CNamedFlag*> named;
  if (settings->optionFlags)
    for (auto it = settings->optionFlags->Entries().Begin(); !it.IsEnd();)
      named.push_back(it.PostIncrement().GetElement());
  // Both only to the others: this machine has its values already.
  uint8_t bytes[CSettingsRecord::RecordSize];
  record.Encode(bytes);
  uint32_t words[9];
  // Nine words are 36 bytes, so the record's encoding must reach at least byte 460. Copying avoids
  // reading words from a byte array that may not be aligned for them.
  std::memcpy(words, bytes + OptionWordsOffset, sizeof words);
  SendEventOnly(std::make_unique<COptionsEvent>(words));
  std::vector<uint8_t> flags;
  // The values go out in list order and without names, so their order is all that identifies them.
  for (const CNamedFlag* flag : named) flags.push_back(flag->flag);
  SendEventOnly(std::make_unique<CSetOptionsEvent>(BroadcastObjectId, flags));
}

int CGameOptionsWindow::Update(CQZEvent& event) {
  if (!MayChangeOptions()) {
    if (ok_->HandleEvent(event) != 0 && ok_->clicked) {
      // OK closes the window without calling Accept, so neither the record nor the other machines
      // are touched.
      accepted = 1;
      return 1;
    }
  } else {
    // The buttons come before the rows, so a click that closes the window does not reach a row as
    // well.
    if (accept_ && accept_->HandleEvent(event) != 0 && accept_->clicked) {
      Accept();
      return 1;
    }
    if (cancel_ && cancel_->HandleEvent(event) != 0 && cancel_->clicked) {
      accepted = 0;
      return 1;
    }
  }
  if (!rows_) return 0;
  const int answer = rows_->HandleEvent(event);
  if (answer == 0) return 0;
  auto* hit = dynamic_cast<COptionRow*>(rows_->selected);
  // A row sets its own mark when clicked, and this clears the one before it: after a click on A
  // and then on B, A loses its white. If the list's selection is no option row, the old mark is
  // cleared and none takes its place.
  if (hit != underSelection_) {
    if (underSelection_) underSelection_->selected = 0;
    underSelection_ = hit;
  } else if (hit) {
    hit->selected = 1;
  }
  return answer;
}

int32_t CGameOptionsWindow::Draw(int32_t layer) {
  // The plate goes first because the header, buttons and rows are drawn over it.
  plate_->Draw(layer);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CFontRegistry::GetFont(TitleFont)->DrawText(TextDatabase().GetText("FEOPT_HEADER"), 480, 138, frame,
                                              FormColour(0xFFFF, 0x7FFF));
  if (MayChangeOptions()) {
    if (cancel_) cancel_->Draw(layer);
    if (accept_) accept_->Draw(layer);
  } else {
    ok_->Draw(layer);
  }
  if (rows_) rows_->Draw(layer);
  return 0;
}
