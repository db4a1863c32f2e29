/*
 * Builds the interface buttons from a text file and runs them afterwards. The parser's blocks each
 * become a button, which registers with the screen root when constructed, fills itself from its
 * fields and is then stored in the slot of its id or discarded. Buttons start out of sight and
 * appear when given a home position and shown. A click goes to the listener first and then settles
 * which buttons stay down, with partners found through the owning CInterfaceButtons. The slots own
 * the buttons, and a button that dies clears its own slot.
 */
#include "ui/interface_buttons.h"

#include <iterator>
#include <memory>
#include <string>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/font.h"
#include "gfx/handler_chain.h"
#include "gfx/input_listener.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/text_widgets.h"
#include "ui/ui_hooks.h"

namespace {

struct CButtonName {
  int32_t id;
  const char* name;
};

// Looked up from the top; ids 2 and 3 have no name.
constexpr CButtonName kButtonNames[] = {
    {0, "BUTTON_ZOOM_IN"},
    {1, "BUTTON_ZOOM_OUT"},
    {4, "BUTTON_SPLIT_ARMY"},
    {5, "BUTTON_CREATE_UNIT"},
    {6, "BUTTON_REORGANISE_ARMY"},
    {7, "BUTTON_DISBAND_ARMY"},
    {8, "BUTTON_MERGE"},
    {9, "BUTTON_UNLOAD_ARMY"},
    {10, "BUTTON_BUILD_ARMY"},
    {11, "BUTTON_BUILD_NAVY"},
    {12, "BUTTON_SAVE_GAME"},
    {13, "BUTTON_LOAD_GAME"},
    {14, "BUTTON_GAME_SETTING"},
    {15, "BUTTON_EXIT_ORBANIS"},
    {16, "BUTTON_VIEW_STATISTICS"},
    {17, "BUTTON_MAPMODE_TYPE_A"},
    {18, "BUTTON_MAPMODE_TYPE_B"},
    {19, "BUTTON_MAPMODE_TYPE_C"},
    {20, "BUTTON_MAPMODE_TYPE_D"},
    {21, "BUTTON_MAPMODE_TYPE_E"},
    {22, "BUTTON_MAPMODE_TOGGLE_A"},
    {23, "BUTTON_MAPMODE_TOGGLE_B"},
    {24, "BUTTON_MAPMODE_TOGGLE_C"},
    {25, "BUTTON_QUICK_SAVE"},
    {26, "BUTTON_QUICK_LOAD"},
    {27, "BUTTON_EDITOR_CITY"},
    {28, "BUTTON_EDITOR_PORT"},
    {29, "BUTTON_EDITOR_UNIT"},
    {30, "BUTTON_EDITOR_MANUFACTORY"},
    {31, "BUTTON_EDITOR_TERRAIN"},
    {32, "BUTTON_EDITOR_DELETE"},
};
// Ids 0 to 32 are 33 values, less the two without a name.
static_assert(std::size(kButtonNames) == 31);

// The shortcut words; any other value is its first character.
constexpr struct {
  // Matched without regard to case. The function keys count down, so key n has the code 256 - n:
  // f1 is 255 and f10 is 246.
  const char* word;
  int32_t code;
} kShortcutWords[] = {
    {"enter", 13}, {"esc", 14}, {"del", 7},  {"f1", 255}, {"f2", 254}, {"f3", 253},  {"f4", 252},
    {"f5", 251},   {"f6", 250}, {"f7", 249}, {"f8", 248}, {"f9", 247}, {"f10", 246},
};

// On false, kind is left unset and must not be read.
bool KindOf(uint32_t keyword, InterfaceButton::Kind& kind) {
  switch (keyword) {
    case KW_LIGHTED:
      kind = InterfaceButton::Kind::Lighted;
      return true;
    case KW_PRESS:
      kind = InterfaceButton::Kind::Press;
      return true;
    case KW_HOLD:
      kind = InterfaceButton::Kind::Hold;
      return true;
    case KW_GENERIC:
      kind = InterfaceButton::Kind::Generic;
      return true;
    default:
      return false;
  }
}

// An unfilled hook counts as no tutorial.
bool IsTutorialGame() {
  const CUiHooks& hooks = UiHooks();
  return hooks.isTutorialGame && hooks.isTutorialGame();
}

// Off the screen root, then deleted.
void Discard(InterfaceButton* button) {
  // The root must let go first, as it would otherwise hold a deleted button. The destructor then
  // clears the owner's slot and the handler chain.
  if (CScreenRoot* root = GetScreenRoot()) root->RemoveButton(button);
  delete button;
}

}  // namespace

// Ignores case. A null or unknown name gives -1, which GetButton answers with null and Store
// refuses.
int32_t ButtonIdFromName(const char* name) {
  if (!name) return -1;
  for (const CButtonName& row : kButtonNames)
    if (CompareNoCase(row.name, name) == 0) return row.id;
  return -1;
}

// --- InterfaceButton

InterfaceButton::InterfaceButton(Kind kind, CInterfaceButtons* owner) : kind_(kind), owner_(owner) {
  id = uint32_t(-1);  // until its block names it
  // No release of its own when the mouse button is let go: a radio button stays down after its click.
  momentary = 0;
  if (kind == Kind::Lighted) SetFrameCount(1);
  SetPosition(Hidden, Hidden);
  if (CScreenRoot* root = GetScreenRoot()) root->AddButton(this);
}

InterfaceButton::~InterfaceButton() {
  // Without this, GetButton could hand out a deleted button.
  if (owner_) owner_->ForgetButton(this);
  if (g_handlerChain) g_handlerChain->Remove(this);
}

// The base goes first, because the click and the down state read afterwards come from its
// handling.
int InterfaceButton::HandleEvent(CQZEvent& event) {
  const int answer = CTextButton::HandleEvent(event);
  if (clicked) OnClick();
  if (kind_ == Kind::Hold && event.GetType() == _CQZEVT_TIMER_TICK_LOOP_) HoldTick();
  return answer;
}

void InterfaceButton::HoldTick() {
  if (!IsDown()) {
    holdCounter_ = 0;
    return;
  }
  // The counter is left as it is here; the next tick finds the button up and clears it.
  if (disabled) {
    SetUp();
    return;
  }
  // Let go away from the button: no release reached it, so it comes up here rather than repeat for ever.
  if (!CInputTranslator::IsLeftButtonDown()) {
    SetUp();
    holdCounter_ = 0;
    return;
  }
  ++holdCounter_;
  // Presses speed up the longer the button is held: none before HoldStep ticks, one on each tick
  // from there, two on each tick from twice HoldStep, and so on.
  for (int32_t n = holdCounter_ / HoldStep; n > 0 && listener_; --n) listener_->OnButton(id);
}

// The listener hears of the click before the button or its partners change state.
void InterfaceButton::OnClick() {
  if (listener_) listener_->OnButton(id);
  if (IsTutorialGame() && UiHooks().setLastPressedButton) UiHooks().setLastPressedButton(GetButtonId());
  // Without partners it is a plain push button. As momentary is 0, it has to be brought up here.
  if (upList_.IsEmpty()) {
    SetUp();
    return;
  }
  // With partners it acts as a radio button. It goes down last, so it stays down even if its own
  // name is in the list; names that gave -1 find no partner and are passed over.
  for (auto it = upList_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (InterfaceButton* partner = owner_ ? owner_->GetButton(it.GetElement()) : nullptr) partner->SetUp();
  SetDown();
}

bool InterfaceButton::InTutorialDisabled() const {
  const CUiHooks& hooks = UiHooks();
  return IsTutorialGame() && hooks.tutorialDisablesButton && hooks.tutorialDisablesButton(GetButtonId());
}

// While the tutorial bars this button, a request to enable it disables it instead, so callers need
// not check first.
void InterfaceButton::Enable() {
  if (InTutorialDisabled()) {
    Disable();
    return;
  }
  CTextButton::Enable();
}

// A lighted button picks its frames itself: 0 when up, 1 when disabled, 2 both when down and under
// the mouse. The other kinds leave this to CTextButton.
void InterfaceButton::ShowUp() {
  if (kind_ == Kind::Lighted)
    SetFrame(0);
  else
    CTextButton::ShowUp();
}

void InterfaceButton::ShowDown() {
  if (kind_ == Kind::Lighted)
    SetFrame(2);
  else
    CTextButton::ShowDown();
}

void InterfaceButton::ShowHover() {
  if (kind_ == Kind::Lighted)
    SetFrame(2);
  else
    CTextButton::ShowHover();
}

void InterfaceButton::ShowDisabled() {
  if (kind_ == Kind::Lighted)
    SetFrame(1);
  else
    CTextButton::ShowDisabled();
}

// Disabled wins over down. Called after the picture is replaced, so that the new one shows the
// current state.
void InterfaceButton::ShowState() {
  if (disabled)
    ShowDisabled();
  else if (IsDown())
    ShowDown();
  else
    ShowUp();
}

int32_t InterfaceButton::Draw(int32_t layer) {
  CTextButton::Draw(layer);
  // The icon is a separate element drawn over the face, so it needs its own check of hidden.
  if (iconLoaded_ && !hidden) icon_.Draw(layer);
  return 0;
}

void InterfaceButton::SetPosition(int32_t x, int32_t y) {
  CTextButton::SetPosition(x, y);
  // The icon is placed separately and has to follow each move of the button.
  icon_.SetPosition(x, y);
}

bool InterfaceButton::SetTarget(CImageBase* target) {
  // Face and icon must be drawn to the same image.
  icon_.SetTarget(target);
  return CTextButton::SetTarget(target);
}

void InterfaceButton::SetHomePosition(int32_t x, int32_t y) {
  homeX_ = x;
  homeY_ = y;
}

// SetHomePosition has to come first. The button may still end up disabled, because Enable asks the
// tutorial.
void InterfaceButton::Show() {
  SetPosition(homeX_, homeY_);
  Enable();
}

const char* InterfaceButton::GetUpperText() const { return upperKey_[0] ? TextDatabase().GetText(upperKey_) : ""; }

const char* InterfaceButton::GetLowerText() const { return lowerKey_[0] ? TextDatabase().GetText(lowerKey_) : ""; }

void InterfaceButton::LoadFace(const char* name) {
  const std::string path = std::string(kind_ == Kind::Lighted ? BuildingFaceFolder : FaceFolder) + name;
  LoadImage(path.c_str());
  SetFrameCount(4);
  ShowState();
}

void InterfaceButton::LoadIcon(const char* path) {
  icon_.LoadImage(path);
  icon_.SetPosition(GetX(), GetY());
  iconLoaded_ = true;
}

// The caption is painted into the picture itself, so the button needs a private copy; otherwise
// other buttons with the same face would carry the text too.
void InterfaceButton::PaintCaption() {
  CFont* font = CFontRegistry::GetFont(CaptionFont);
  if (caption_.empty() || !font || !MakeImagePrivate()) return;
  SetFrameCount(4);
  DrawCaption(caption_.c_str(), font, FormColour(0xFFFF, 0x7FFF), FormColour(0xF6F6, 0x7B76),
              FormColour(0xFFE0, 0x7FE0), FormColour(0xA514, 0x5294));
  ShowState();
}

void InterfaceButton::SetShortcut(const char* word) {
  // Words are tried before single characters, so "del" gives 7 and not the code of "d". An empty
  // word clears the hotkey. A character above 127 turns negative, 200 becoming -56, and so cannot
  // be mistaken for a function key.
  for (const auto& entry : kShortcutWords) {
    if (CompareNoCase(word, entry.word) == 0) {
      hotkey = entry.code;
      return;
    }
  }
  // As the controls take a hotkey: a signed character.
  hotkey = word[0] ? int32_t(static_cast<int8_t>(word[0])) : NoHotkey;
}

// Starts after the opening brace and reads names up to the closing one, with commas, equals signs
// and parentheses skipped. An unknown name is added as -1: it raises no partner, but the list is
// no longer empty, so the button stays down after a click.
void InterfaceButton::ReadUpList(CParser& parser) {
  CLexer& lexer = parser.Lexer();
  while (lexer.NextToken()) {
    switch (lexer.Current().id) {
      case TOKEN_CLOSE_BRACE:
        return;
      case TOKEN_COMMA:
      case TOKEN_EQUALS:
      case TOKEN_OPEN_PAREN:
      case TOKEN_CLOSE_PAREN:
        break;
      case TOKEN_OPEN_BRACE:
        // A block inside the list is passed over whole, so that its "}" does not end the list.
        if (!lexer.SkipBlocks(1)) return;
        break;
      default:
        upList_.AddTail(ButtonIdFromName(lexer.Current().text));
    }
  }
}

// Reads one block field by field after its opening brace. Problems are reported to the parser and
// the result is 0 in each case; whether the button is usable is decided later by its id.
int InterfaceButton::ReadField(CParser& parser) {
  for (bool reading = true; reading;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_BLOCK_END) {
      // The closing brace has been seen but not consumed; left there, it would meet the top level
      // as a stray one.
      parser.Lexer().NextToken();
      break;
    }
    if (statement == STATEMENT_INPUT_END) break;
    if (statement == STATEMENT_NO_EQUALS) {
      parser.ReportError("InterfaceButton : Unexpected Field");
      break;
    }
    const CToken& value = parser.rhs;
    // A value that closes the block ends it; a block where a word belongs is passed over.
    if (value.id == TOKEN_CLOSE_BRACE || (value.id == TOKEN_OPEN_BRACE && parser.lhs.id != KW_UP)) {
      parser.ReportError("InterfaceButton : Unexpected Field");
      if (value.id == TOKEN_CLOSE_BRACE || !parser.SkipValueBlock()) break;
      continue;
    }
    switch (parser.lhs.id) {
      case KW_ID:
        // Set even for an unknown name, so that Store does not report a missing id as well.
        idRead_ = true;
        id = uint32_t(ButtonIdFromName(value.text));
        if (GetButtonId() < 0) parser.ReportError("InterfaceButton : Unknown button");
        break;
      case KW_BACKGROUND:
        LoadFace(value.text);
        break;
      case KW_BITMAP:
        if (kind_ == Kind::Generic) {
          // For this kind the value is a text key and not a file name. The text is cut to
          // MaxCaption characters and painted once the block is read.
          caption_.assign(TextDatabase().GetText(value.text), 0, MaxCaption);
          LoadIcon(EmptyIcon);
        } else {
          LoadIcon((std::string(FaceFolder) + value.text).c_str());
        }
        break;
      case KW_UPPER:
        CopyString(value.text, upperKey_);
        break;
      case KW_LOWER:
        CopyString(value.text, lowerKey_);
        break;
      case KW_SHORTCUT:
        SetShortcut(value.text);
        break;
      case KW_UP:
        // Both a braced list and a single bare name are accepted.
        if (value.id == TOKEN_OPEN_BRACE)
          ReadUpList(parser);
        else
          upList_.AddTail(ButtonIdFromName(value.text));
        break;
      default:
        // What is left of the block is read at the top level.
        parser.ReportError("InterfaceButton : Unexpected Field");
        reading = false;
    }
  }
  // Done after the loop because the background may come after the caption in the block, and
  // loading a face replaces the picture.
  if (kind_ == Kind::Generic) PaintCaption();
  return 0;
}

// --- CInterfaceButtons

CInterfaceButtons::CInterfaceButtons(const char* fileName) {
  CParser parser(fileName, "r");
  Read(parser);
}

CInterfaceButtons::~CInterfaceButtons() {
  for (InterfaceButton*& slot : slots_) {
    InterfaceButton* button = slot;
    // Emptied before the delete, because the button's destructor walks these same slots through
    // ForgetButton.
    slot = nullptr;
    if (button) Discard(button);
  }
}

// Gives 0 at the end of the input and -2 at an unknown kind of button, where reading stops and the
// buttons stored so far remain.
int CInterfaceButtons::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_INPUT_END) return 0;
    if (statement == STATEMENT_BLOCK_END) {
      parser.Lexer().NextToken();  // a stray "}" is passed over
      continue;
    }
    if (statement == STATEMENT_NO_EQUALS) continue;
    InterfaceButton::Kind kind;
    if (!KindOf(parser.lhs.id, kind)) {
      parser.ReportError("Unexpected field");
      return -2;
    }
    if (parser.rhs.id != TOKEN_OPEN_BRACE) {
      parser.ReportError("No Left Curly");
      continue;
    }
    // The constructor already adds it to the screen root, so from here on it must be either stored
    // or discarded.
    auto* button = new InterfaceButton(kind, this);
    button->ReadField(parser);
    Store(button, parser);
  }
}

// Takes over the button. An id outside 0 to SlotCount - 1 gets it deleted, so the caller must not
// use the pointer afterwards.
void CInterfaceButtons::Store(InterfaceButton* button, CParser& parser) {
  const int32_t id = button->GetButtonId();
  if (id < 0 || id >= SlotCount) {
    // An unknown name was reported where it stood.
    if (!button->HasIdStatement()) parser.ReportError("InterfaceButton : No id");
    Discard(button);
    return;
  }
  // The later block wins. Discarding the old button clears the slot through ForgetButton, so the
  // new one is stored after that.
  if (InterfaceButton* old = slots_[id]) {
    parser.ReportError("InterfaceButton : Second block of one id");
    Discard(old);
  }
  slots_[id] = button;
}

InterfaceButton* CInterfaceButtons::GetButton(int32_t id) const {
  return id >= 0 && id < SlotCount ? slots_[id] : nullptr;
}

void CInterfaceButtons::EnableButton(int32_t id) {
  if (InterfaceButton* button = GetButton(id)) button->Enable();
}

void CInterfaceButtons::DisableButton(int32_t id) {
  if (InterfaceButton* button = GetButton(id)) button->Disable();
}

// Moves the buttons out of sight without touching their home positions, so Show can bring each one
// back.
void CInterfaceButtons::HideAll() {
  for (InterfaceButton* button : slots_)
    if (button) button->SetPosition(InterfaceButton::Hidden, InterfaceButton::Hidden);
}

// Called from the button's destructor, so it compares the pointer and does not look inside. For a
// button that was not stored nothing matches.
void CInterfaceButtons::ForgetButton(const InterfaceButton* button) {
  for (InterfaceButton*& slot : slots_)
    if (slot == button) slot = nullptr;
}
