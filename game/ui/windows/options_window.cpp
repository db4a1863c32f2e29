/*
 * Builds the options menu: rows for game speed, autosave and two volumes in a scroll list, with
 * buttons for OK, CANCEL and the message settings. The constructor copies the settings into
 * members cut to range, and the rows then change only those copies or their own sliders. Volumes
 * are applied while the player tries them, but the record is written and saved by OK alone, so
 * CANCEL has just the volumes to put back. While the message settings screen is open, it takes
 * over both events and drawing.
 */
#include "ui/windows/options_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/game.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/DirectSound.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/hslider.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "ui/message_settings.h"

namespace {

constexpr const char* SpeedKeys[] = {"FEOPT_GAMESPEED0", "FEOPT_GAMESPEED1", "FEOPT_GAMESPEED2", "FEOPT_GAMESPEED3",
                                     "FEOPT_GAMESPEED4", "FEOPT_GAMESPEED5", "FEOPT_GAMESPEED6", "FEOPT_GAMESPEED7"};
constexpr const char* AutosaveKeys[] = {"FEOPT_AUTOSAVE1", "FEOPT_AUTOSAVE2", "FEOPT_AUTOSAVE3", "FEOPT_AUTOSAVE4",
                                        "FEOPT_AUTOSAVE5"};
// These must match the lengths of the two key arrays. The rows receive a bare pointer and a count,
// so a count too large would read past the array.
constexpr int32_t SpeedChoices = 8, AutosaveChoices = 5;
constexpr int32_t VolumeEnd = 100;
constexpr const char* MinusPicture = "gfx\\interface\\button area\\btn_minus.bmp";
constexpr const char* PlusPicture = "gfx\\interface\\button area\\btn_plus.bmp";
constexpr const char* ThumbPicture = "gfx\\interface\\button area\\btn_slider.bmp";
constexpr const char* TrackPicture = "gfx\\interface\\sprite_slider.bmp";
constexpr const char* BigFont = "gfx\\fonts\\Lafayette30.bmp";
constexpr int32_t ValueColumn = 228;

uint16_t PureWhite() { return 0xFFFF; }
uint16_t Grey() { return FormColour(0x8410, 0x4210); }
uint16_t Bright() { return FormColour(0xF6F6, 0x7B76); }

// Entries marked deleted can still be in the list and are passed over, as is anything that is no
// radio button. The next node is read after f returns, so f may change a button but must not
// remove its node.
template <class F>
void ForEachChoice(CRadioGroup& group, F f) {
  for (auto* node = group.buttons.GetHeadNode(); node; node = node->next)
    if (!node->deleted)
      if (auto* button = dynamic_cast<CRadioButton*>(node->element)) f(*button);
}

}  // namespace

// --- CFrontEndOption ---

CFrontEndOption::CFrontEndOption(CFont* font, const char* label, uint32_t kind)
    : font(font), label(label ? label : ""), kind(kind) {}

// A row without a font has no height of its own, which leaves HitTest only ExtraHeight to work
// with.
int32_t CFrontEndOption::GetHeight() { return font ? font->GetHeight() : 0; }

// The borders count as inside on all four sides, and ExtraHeight extends the row below its text.
bool CFrontEndOption::HitTest(int32_t px, int32_t py) {
  return px >= x && px <= x + GetWidth() && py >= y && py <= y + GetHeight() + ExtraHeight;
}

int32_t CFrontEndOption::Draw(int32_t) {
  if (font) font->DrawTextShadowed(label.c_str(), x, y, target, expanded ? PureWhite() : Bright());
  return 0;
}

bool CFrontEndOption::ReleasedOnRow(CQZEvent& event) {
  int32_t px = 0, py = 0;
  // The order matters: px and py are used only once InputEventPoint has reported a point.
  return event.GetType() == _CQZEVT_MOUSELBUP_ && InputEventPoint(event, px, py) && HitTest(px, py);
}

// --- CFrontEndChoiceOption ---

CFrontEndChoiceOption::CFrontEndChoiceOption(CFont* font, const char* label, uint32_t current, uint32_t count,
                                             const char* const* keys, uint32_t kind)
    : CFrontEndOption(font, label, kind), keys(keys), count(count) {
  // A button's id is its index, 0 to count - 1, so the selected id can be used directly to look up
  // its text in keys.
  for (uint32_t i = 0; i < count; ++i) choices.AddButton(RadioPicture, i, false);
  choices.Select(current < count ? current : 0);
}

// --- CInGameChoiceOption ---

int CInGameChoiceOption::HandleEvent(CQZEvent& event) {
  // A row only opens itself. Closing it is the window's work, when another row is selected.
  if (ReleasedOnRow(event)) expanded = 1;
  if (!expanded) return 0;
  // Speed and autosave belong to the whole session: nobody changes them alone.
  if (!IsFrontEndShown() && IsMultiplayerGame() && kind != 1)
    ForEachChoice(choices, [](CRadioButton& button) {
      // Covers both rows of this window, as speed has kind 0 and autosave kind 3. It is done
      // before the group sees the event, so the click that opens the row already meets disabled
      // buttons.
      button.SetUp();
      button.ShowDisabled();
      button.disabled = 1;
    });
  choices.HandleEvent(event);
  // Written at each event while the row is open, changed or not. The bound integer must therefore
  // live as long as the row can get events.
  if (bound) *bound = int32_t(choices.selected);
  return 0;
}

int32_t CInGameChoiceOption::Draw(int32_t layer) {
  CFrontEndOption::Draw(layer);
  if (!font) return 0;
  // The selection is checked before it is used as an index; one outside the choices shows no
  // value.
  if (choices.selected < count)
    font->DrawTextRightShadowed(Text(keys[choices.selected]), x + ValueColumn, y, target, PureWhite());
  // A closed row shows just its label and current value.
  if (!expanded) return 0;
  choices.Draw(layer);
  ForEachChoice(choices, [&](CRadioButton& button) {
    if (button.id >= count) return;
    font->DrawTextShadowed(Text(keys[button.id]), button.localX + 22, button.localY + 2, target,
                           button.id == choices.selected ? PureWhite() : Grey());
  });
  return 0;
}

// --- CSliderOption ---

CSliderOption::CSliderOption(CFont* font, const char* label, int32_t start, int32_t rangeEnd,
                             const CGraphicElement& background)
    : CFrontEndOption(font, label, 0),
      slider_(std::make_unique<CHSlider>(0.0f, float(rangeEnd), float(start), 1.0f, MinusPicture, PlusPicture,
                                         ThumbPicture, TrackPicture)) {
  auto& back = const_cast<CGraphicElement&>(background);
  // Centred on the background: with a background 352 wide at x 100 and a slider 152 wide, x is 100
  // + 200 / 2 = 200.
  slider_->SetPosition(back.GetX() + (back.GetWidth() - slider_->GetWidth()) / 2, back.GetY() + 256);
}

// Defined here because CHSlider is a complete type at this point, as deleting it through a
// unique_ptr requires.
CSliderOption::~CSliderOption() = default;

// The fraction is cut, not rounded: 57.9 gives 57.
int32_t CSliderOption::GetValue() const { return int32_t(slider_->value); }

int CSliderOption::HandleEvent(CQZEvent& event) {
  if (ReleasedOnRow(event)) expanded = 1;
  // The release that opens the row goes on to the slider as well.
  if (expanded) slider_->HandleEvent(event);
  return 0;
}

int32_t CSliderOption::Draw(int32_t layer) {
  CFrontEndOption::Draw(layer);
  const std::string value = std::to_string(GetValue());
  if (font) font->DrawTextRightShadowed(value.c_str(), x + ValueColumn, y, target, PureWhite());
  if (!expanded) return 0;
  slider_->Draw(layer);
  if (CFont* big = CFontRegistry::GetFont(BigFont)) {
    const int32_t centre = slider_->GetX() + slider_->GetWidth() / 2;
    big->DrawTextCentredShadowed(label.c_str(), centre, slider_->GetY() - 23, target, PureWhite());
    big->DrawTextCentredShadowed(value.c_str(), centre, slider_->GetY() + 19, target, PureWhite());
  }
  return 0;
}

// --- COptionsWindow ---

COptionsWindow::COptionsWindow(CGraphicElement& background)
    : background_(background), left_(background.GetX()), top_(background.GetY()) {
  // As wide as ValueColumn, the distance from a row's x at which its value ends.
  list_ = std::make_unique<CScrollList>(228, 188, false, 0);
  list_->SetPosition(left_ + 62, top_ + 72);
  CFont* font = CFontRegistry::GetFont(ButtonFont);
  ok_ = std::make_unique<CTextButton>(Text("OK"), font, 80);
  ok_->SetPosition(left_ + 182, top_ + 373);
  cancel_ = std::make_unique<CTextButton>(Text("CANCEL"), font, 80);
  cancel_->SetPosition(left_ + 88, top_ + 373);
  messages_ = std::make_unique<CTextButton>(Text("INGAME_MESSAGES"), font, 176);
  messages_->SetPosition(left_ + 88, top_ + 350);

  // A record from elsewhere may hold any number: the rows only know their choices.
  const CSettings* settings = GetSettings();
  // A copy, with the record's defaults when there are no settings, so nothing done in the rows
  // reaches the real record before OK.
  const CSettingsRecord record = settings ? settings->record : CSettingsRecord();
  // The comparison is unsigned, so a number stored as negative counts as very large and gives the
  // last choice. A speed of 12 becomes 7, and a volume of 250 becomes 100.
  gameSpeed_ = int32_t(std::min<uint32_t>(record.gameSpeed, SpeedChoices - 1));
  autosaveChoice_ = int32_t(std::min<uint32_t>(record.autosave, AutosaveChoices - 1));
  soundVolume_ = int32_t(std::min<uint32_t>(record.soundVolume, VolumeEnd));
  musicVolume_ = int32_t(std::min<uint32_t>(record.musicVolume, VolumeEnd));

  auto placeChoices = [&](CInGameChoiceOption& row) {
    int32_t i = 0;
    ForEachChoice(row.choices, [&](CRadioButton& button) {
      button.localX = left_ + 128;
      // Choices stand 17 pixels apart: the fourth is at 202 + 3 * 17 = 253 below the top. Both
      // rows use the same area, which works because one row at a time is open.
      button.localY = top_ + 202 + 17 * i++;
      button.SetPosition(button.localX, button.localY);
    });
  };
  speed_ = new CInGameChoiceOption(font, Text("FEOPT_GAMESPEED"), uint32_t(gameSpeed_), SpeedChoices, SpeedKeys, 0);
  // The row keeps the address of a member, so this window must stay in place while the row is in
  // use.
  speed_->Bind(&gameSpeed_);
  placeChoices(*speed_);
  autosave_ = new CInGameChoiceOption(font, Text("FEOPT_AUTOSAVE"), uint32_t(autosaveChoice_), AutosaveChoices,
                                      AutosaveKeys, 3);
  autosave_->Bind(&autosaveChoice_);
  placeChoices(*autosave_);
  sound_ = new CSliderOption(font, Text("OPTION_SFXVOLUME"), soundVolume_, VolumeEnd, background);
  music_ = new CSliderOption(font, Text("OPTION_MUSICVOLUME"), musicVolume_, VolumeEnd, background);
  for (CFrontEndOption* row : {static_cast<CFrontEndOption*>(speed_), static_cast<CFrontEndOption*>(autosave_),
                               static_cast<CFrontEndOption*>(sound_), static_cast<CFrontEndOption*>(music_)}) {
    // Rows draw to their own target, so each needs the list's before the first Draw.
    row->target = list_->GetTarget();
    list_->AddTail(row);
  }
  list_->ScrollToTop();
}

COptionsWindow::~COptionsWindow() {
  // The message settings screen is one shared object that outlives this window, so it must not
  // stay open when the window goes.
  if (settingsScreen_) CMessageSettingsScreen::Get().Close();
}

void COptionsWindow::SetVolumes(int32_t sound, int32_t music) {
  if (CSoundInterface* device = GetSoundDevice()) device->SetMasterVolume(sound);
  // Clamped before the cast, as a negative number would turn into a huge unsigned one. With no
  // sound device or an empty slot, that half is left out.
  if (const auto& setMusic = ShellHooks().setMusicVolume) setMusic(uint32_t(std::clamp(music, 0, VolumeEnd)));
}

int COptionsWindow::HandleEvent(CQZEvent& event) {
  if (settingsScreen_) {
    const int answer = CMessageSettingsScreen::Get().HandleEvent(event);
    // An answer of 1 ends only the message settings; done_ stays as it is, so the options show
    // again.
    if (answer == 1) {
      CMessageSettingsScreen::Get().Close();
      settingsScreen_ = false;
    }
    return answer;
  }
  // Lets the player hear a slider while moving it. It runs before the list handles the event, so a
  // change is heard from the next event on.
  SetVolumes(sound_->GetValue(), music_->GetValue());

  if (const int answer = list_->HandleEvent(event)) {
    auto* selected = dynamic_cast<CFrontEndOption*>(list_->selected);
    // A further click on the open row changes nothing. For another row, all four are closed first
    // and then that one is opened, which keeps one open at a time.
    if (selected && selected != openRow_) {
      for (CFrontEndOption* row : {static_cast<CFrontEndOption*>(speed_), static_cast<CFrontEndOption*>(autosave_),
                                   static_cast<CFrontEndOption*>(sound_), static_cast<CFrontEndOption*>(music_)})
        row->expanded = 0;
      openRow_ = selected;
      openRow_->expanded = 1;
    }
    return answer;
  }
  CSettings* settings = GetSettings();
  if (const int answer = ok_->HandleEvent(event)) {
    // Without a settings object OK still closes the window, but nothing is kept.
    if (settings) {
      CSettingsRecord& record = settings->record;
      record.gameSpeed = speed_->GetValue();
      record.autosave = autosave_->GetValue();
      record.soundVolume = uint32_t(sound_->GetValue());
      record.musicVolume = uint32_t(music_->GetValue());
      settings->Save();
    }
    done_ = true;
    // The volumes were last applied before this event, so they are set once more to match what was
    // saved.
    SetVolumes(sound_->GetValue(), music_->GetValue());
    return answer;
  }
  if (const int answer = cancel_->HandleEvent(event)) {
    // Undoes the volumes tried out; the record still holds the old ones because only OK writes to
    // it. Speed and autosave need no undoing, having changed in this window's members alone.
    if (settings) SetVolumes(int32_t(settings->record.soundVolume), int32_t(settings->record.musicVolume));
    done_ = true;
    return answer;
  }
  if (const int answer = messages_->HandleEvent(event)) {
    settingsScreen_ = true;
    // Given the background's rectangle, so that it takes the place of the options.
    CMessageSettingsScreen::Get().Open(left_, top_, background_.GetWidth(), background_.GetHeight());
    return answer;
  }
  return 0;
}

int32_t COptionsWindow::Draw(int32_t layer) {
  if (settingsScreen_) {
    CMessageSettingsScreen::Get().Draw(layer);
    return 0;
  }
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (CFont* header = CFontRegistry::GetFont(BigFont))
    header->DrawTextCentred(Text("OPTIONHEADER"), left_ + background_.GetWidth() / 2, top_ + 31, frame, Bright());
  if (frame) {
    frame->penColour = Bright();
    // Both lines run from 62 to 290, the list's left edge and its width of 228.
    frame->DrawLine(left_ + 62, top_ + 62, left_ + 290, top_ + 62);
    frame->DrawLine(left_ + 62, top_ + 189, left_ + 290, top_ + 189);
  }
  list_->Draw(layer);
  ok_->Draw(layer);
  cancel_->Draw(layer);
  messages_->Draw(layer);
  return 0;
}

void FillOptionsWindowSlot() {
  // Each opening builds a new window, whose constructor reads the settings afresh, so choices
  // dropped by CANCEL do not come back.
  InGameMenuHooks().makeOptionsWindow = [](CGraphicElement& background) -> std::unique_ptr<IMenuSubWindow> {
    return std::make_unique<COptionsWindow>(background);
  };
}
