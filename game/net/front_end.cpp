/*
 * Runs the menu screens shown before a game, one at a time: the current screen gets the event, and
 * its answer makes the manager stay, go forward or go back. A forward step stores the id of the
 * screen it leaves, a backward step takes the last stored id, and both build the next screen anew
 * from the table of makers. Leaving for a game copies the start path out of the screen before the
 * screen is deleted. The random seed is taken just before the maker of screen 2 or 7 runs.
 */
#include "net/front_end.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "app/shell.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/posting.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/input_translator.h"
#include "gfx/text_widgets.h"

namespace {

constexpr int32_t ScreenWidth = 1024;
constexpr int32_t ScreenHeight = 768;

}  // namespace

// --- The screen base ---

CFrontEndScreen::CFrontEndScreen(const char* background) : CDrawable("frontend") {
  if (background) background_ = std::make_unique<CDrawImage>(background, CImageBase::SystemKind);
}

// The header merely declares CDrawImage, so the code that deletes the background has to stand
// where the type is complete.
CFrontEndScreen::~CFrontEndScreen() = default;

int CFrontEndScreen::Update(CQZEvent&) {
  if (inputLock == 0) return 0;
  --inputLock;
  return 3;
}

int32_t CFrontEndScreen::Draw(int32_t) {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (background_ && frame) background_->BlitRect(0, 0, 0, 0, ScreenWidth, ScreenHeight, nullptr, frame, nullptr);
  return 0;
}

// --- The seed ---

CUtcTime CurrentUtcTime() {
  const auto now = std::chrono::system_clock::now();
  // The remainder keeps the part within the current second: 1234567 ms gives 567.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // The tm structure counts years from 1900 and months from 0, hence the two offsets.
  return {uint16_t(utc.tm_year + 1900), uint16_t(utc.tm_mon + 1), uint16_t(utc.tm_wday), uint16_t(utc.tm_mday),
          uint16_t(utc.tm_hour),        uint16_t(utc.tm_min),     uint16_t(utc.tm_sec),  uint16_t(ms)};
}

uint32_t SeedFromTime(const CUtcTime& time) {
  const uint16_t fields[] = {time.year, time.month,  time.dayOfWeek, time.day,
                             time.hour, time.minute, time.second,    time.millisecond};
  uint32_t product = 1;
  // The product wraps at 32 bits: the fields 2024, 3, 5, 15, 10, 20, 30 and 400 give
  // 1092960000000, which is kept as 2038306816.
  for (uint16_t field : fields) product *= field;
  return product;
}

// --- The manager ---

CFrontEnd& CFrontEnd::Instance() {
  static CFrontEnd frontEnd;
  return frontEnd;
}

std::array<CFrontEnd::ScreenMaker, CFrontEnd::ScreenIds>& CFrontEnd::Makers() {
  // Made at the first call, so rows can be filled before the manager exists. Reset leaves them in
  // place.
  static std::array<ScreenMaker, ScreenIds> makers;
  return makers;
}

// The range test comes first because it guards the index. Row 10 is refused even when filled, and
// a row without a maker counts as false.
bool CFrontEnd::CanOpen(uint32_t id) const { return id < ScreenIds && id != NoScreen && Makers()[id]; }

int32_t CFrontEnd::GetScreenId() const { return screen_ ? screen_->GetId() : -1; }

void CFrontEnd::TakeSeed() {
  // VORDANE_SEED stands for the clock, so that runs can be repeated.
  if (const char* fixed = std::getenv("VORDANE_SEED"); fixed && *fixed) {
    // Text that does not begin with a number gives seed 0; an empty variable falls through to the
    // clock.
    seed_ = uint32_t(std::strtoul(fixed, nullptr, 10));
    return;
  }
  seed_ = SeedFromTime(clock ? clock() : CurrentUtcTime());
}

void CFrontEnd::SaveSettings() {
  if (CSettings* settings = GetSettings()) settings->Save();
}

// Reaching screen 0 empties the history, so the id that Update has just stored on the way there is
// dropped too. For other ids the history is left to Update.
void CFrontEnd::SwitchScreen(uint32_t id) {
  if (!CanOpen(id)) return;
  if (id == 2 || id == 7) TakeSeed();
  if (id == 0) historyCount_ = 0;
  screen_ = Makers()[id](nullptr);
  showing_ = 1;
}

// Unlike a forward step in Update, this stores no history. A current screen other than lobbyLink
// is deleted by the assignment, after the new one has been built.
void CFrontEnd::SwitchToSetup(uint32_t id, CFrontEndScreen* lobbyLink) {
  if ((id != 6 && id != 7) || !Makers()[id]) return;
  if (id == 7) TakeSeed();
  // The lobby screen that asks stays alive as the link: it is released, not deleted, here.
  if (screen_.get() == lobbyLink) static_cast<void>(screen_.release());
  screen_ = Makers()[id](lobbyLink);
  showing_ = 1;
}

// An answer other than 1 is passed on unchanged. Once a screen answers 1 the result is 3, whether
// or not a switch took place.
uint32_t CFrontEnd::Update(CQZEvent& event) {
  if (!screen_) return 0;
  const int answer = screen_->Update(event);
  if (answer != 1) return uint32_t(answer);
  // Done before the direction is looked at, so name and transport are kept on BACK as well.
  if (screen_->GetId() == int32_t(ConnectionType)) {
    const char* name = screen_->GetPlayerName();
    if (CSettings* settings = GetSettings(); settings && name) {
      settings->SetPlayerName(name);
      settings->Save();
    }
    transport_ = screen_->GetTransport();
  }
  if (screen_->forward) {
    const int32_t next = screen_->GetNextId();
    if (next == int32_t(StartGame)) {
      // The path comes from the screen, so it is copied before reset deletes its owner.
      CopyString(screen_->GetStartPath(), startPath_);
      historyCount_ = 0;
      showing_ = 0;
      screen_.reset();
      SaveSettings();
      return 3;
    }
    // A screen that cannot be built is refused while the current one still stands.
    if (next < 0 || !CanOpen(uint32_t(next))) return 3;
    // With ten ids stored a further one is not recorded, and BACK then returns to the tenth.
    if (historyCount_ < HistorySize) history_[historyCount_++] = uint32_t(screen_->GetId());
    showing_ = 0;
    screen_.reset();
    SwitchScreen(uint32_t(next));
    return 3;
  }
  // With nothing to go back to, the current screen stays open.
  if (historyCount_ == 0 || !CanOpen(history_[historyCount_ - 1])) return 3;
  showing_ = 0;
  screen_.reset();
  // The count drops first so that it indexes the id taken: with three stored, history_[2] opens
  // and two remain.
  --historyCount_;
  SwitchScreen(history_[historyCount_]);
  SaveSettings();
  return 3;
}

int32_t CFrontEnd::Draw(int32_t layer) {
  if (screen_) screen_->Draw(layer);
  return 0;
}

void CFrontEnd::Close() {
  showing_ = 0;
  screen_.reset();
}

void CFrontEnd::Reset() {
  Close();
  historyCount_ = 0;
  startPath_[0] = 0;
  transport_ = 0;
  seed_ = DefaultSeed;
  clock = nullptr;
}

// --- Button labels ---

void QueuePointerMove() {
  auto move = std::make_unique<CScreenInputEvent>(_CQZEVT_MOUSEMOVE_, BroadcastObjectId);
  const CInputPoint pointer = CInputTranslator::GetMousePosition();
  move->GetData().x = pointer.x;
  move->GetData().y = pointer.y;
  QueueEvent(std::move(move));
}

void PrintButtonLabel(const char* textKey, CControl& control, CFont& font) {
  CCachedImage* picture = control.GetImage();
  if (!picture) return;
  const char* text = TextDatabase().GetText(textKey);
  // The picture holds its four states side by side: at a width of 400, q is 100 and the labels
  // stand at 50, 150, 250 and 350.
  const int32_t q = picture->GetWidth() / 4;
  const int32_t y = (picture->GetHeight() - font.GetHeight()) / 2;
  const uint16_t beige = FormColour(0xF6F6, 0x7B76);
  const uint16_t colours[4] = {FormColour(0xFFFF, 0x7FFF), beige, beige, FormColour(0x8410, 0x4210)};
  for (int32_t k = 0; k < 4; ++k) font.DrawTextCentredShadowed(text, q / 2 + k * q, y, picture, colours[k]);
}
