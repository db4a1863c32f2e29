/*
 * Lets the player choose who receives a chat line, and shows the lines that arrive. The choice is
 * kept in the session's player records as chatRecipient flags; the toggles mirror it, and a new
 * window starts from it. The constructor lays everything out from the record count at that moment,
 * while later calls ask the session source again and pair record i with toggle i. Received lines
 * go the other way: a chat event becomes a text with a timer, animation ticks remove it, and Draw
 * lists what is left.
 */
#include "ui/chat_window.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/text_database.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/net_transport.h"
#include "events/qz_event.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "gfx/text_windows.h"

namespace {

// Indexed by Group, so the order must follow the enum.
constexpr const char* GroupKeys[CChatWindow::GroupCount] = {"CHAT_ALL",    "CHAT_NONE",  "CHAT_REALM",
                                                            "CHAT_ALLIES", "CHAT_ENEMY", "CHAT_NEIGHBOR"};
// The order in which the group buttons are offered an event.
constexpr CChatWindow::Group OfferOrder[] = {CChatWindow::Allies, CChatWindow::Realm, CChatWindow::All,
                                             CChatWindow::None,   CChatWindow::Enemy, CChatWindow::Neighbor};

// A null session counts as zero records, so loops bounded by this can use the session without a
// null check of their own.
uint32_t RecordCount(const INetTransport* session) {
  return session ? std::min(session->PlayerCount(), INetTransport::MaxPlayers) : 0;
}

// The live country a record plays; null for none.
CCountry* RecordCountry(INetTransport& session, uint32_t index) {
  // Zero and negative numbers both mean that no country is played; the test also keeps a negative
  // from being cast into a huge index.
  const int32_t country = session.Player(index).country;
  return country > 0 ? Countries[uint32_t(country)] : nullptr;
}

// A toggle showing the name in the four states' colours over the colour key.
std::unique_ptr<CControl> MakePlayerButton(const char* name, CFont& font) {
  // The next multiple of four above the text width: 61 gives 64, and 64 gives 68.
  const int32_t frameWidth = (font.GetTextWidth(name) + 4) & ~3;
  const int32_t height = font.GetHeight() + 1;
  auto button = std::make_unique<CControl>(frameWidth * 4, height, 16);
  if (CCachedImage* picture = button->GetImage()) {
    picture->ClearToColourKey();
    picture->SetHasColourKeyPixels(true);
    const uint16_t colours[4] = {FormColour(0x8410, 0x4210), FormColour(0xFFFF, 0x7FFF), FormColour(0xFFE0, 0x7FE0),
                                 FormColour(0x4208, 0x2108)};
    // The four frames lie side by side in one picture; at a frame width of 64 the name is drawn at
    // x = 2, 66, 130 and 194.
    for (int k = 0; k < 4; ++k) font.DrawTextShadowed(name, k * frameWidth + 2, 0, picture, colours[k]);
  }
  // The button stays down after a click, which lets HandleEvent read IsDown as the recipient flag.
  button->momentary = 0;
  return button;
}

}  // namespace

// --- The chat window ---

CChatWindow::CChatWindow(int32_t x, int32_t y, SessionSource session)
    : CTextEntry(x, y, GetScreenWidth() - x, MaxLength, CFontRegistry::GetFont(EntryFont), GetFrameImage(), ""),
      session_(std::move(session)) {
  colour = FormColour(0xF6F6, 0x7B76);
  active = 1;
  cursorVisible = 1;
  CFont* font = CFontRegistry::GetFont(ButtonFont);
  const int32_t h = font ? font->GetHeight() : 0;
  INetTransport* net = session_ ? session_() : nullptr;
  const uint32_t count = RecordCount(net);
  if (net) {
    // Covers all record slots, not just the counted ones, and turns a negative country into 0,
    // which RecordCountry also takes as none.
    for (uint32_t i = 0; i < INetTransport::MaxPlayers; ++i)
      if (net->Player(i).country < 0) net->Player(i).country = 0;
    const int32_t local = net->FindPlayer(net->OwnPlayerId());
    for (uint32_t i = 0; i < count && font; ++i) {
      CNetPlayer& player = net->Player(i);
      // Without a live country the record gets no toggle and loses its flag. Its players_ entry
      // stays null, which is why the other methods test the entry before using it.
      if (!RecordCountry(*net, i)) {
        player.chatRecipient = 0;
        continue;
      }
      players_[i] = MakePlayerButton(GetCountryShortName(uint32_t(player.country)), *font);
      // Toggles stack upwards from the entry field. With y = 560 and h = 15, record 0 stands at
      // 546 and record 1 at 530.
      players_[i]->SetPosition(x, y - (h + 1) * int32_t(i) - h + 1);
      if (player.chatRecipient) players_[i]->SetDown();
      // The player's own toggle is shown but disabled.
      if (int32_t(i) == local) players_[i]->Disable();
    }
  }
  backdrop_.left = x - 8;
  // The terms in y and count cancel out in the bottom edge, which is always the screen height less
  // 32; the right edge is likewise the screen width less 1. Only the top moves, by h + 1 for each
  // record.
  backdrop_.top = y - (h + 1) * int32_t(count) - 32;
  backdrop_.right = backdrop_.left + GetScreenWidth() - x + 7;
  backdrop_.bottom = backdrop_.top + GetScreenHeight() - y + (h + 1) * int32_t(count);
  int32_t groupX = backdrop_.left;
  for (int g = 0; g < GroupCount; ++g) {
    groups_[g] = std::make_unique<CTextButton>(TextDatabase().GetText(GroupKeys[g]), font, 0);
    groups_[g]->SetPosition(groupX, backdrop_.top + 4);
    groupX += groups_[g]->GetWidth();
  }
}

// Defined here, where the button types are complete; the header only declares them, and unique_ptr
// needs the full type to delete.
CChatWindow::~CChatWindow() = default;

int CChatWindow::HandleEvent(CQZEvent& event) {
  if (event.GetType() == _CQZEVT_KEYUP_)
    if (const auto* input = dynamic_cast<const CInputEvent*>(&event); input && input->GetData().key == KEY_ESCAPE)
      return 1;
  INetTransport* net = session_ ? session_() : nullptr;
  const uint32_t count = RecordCount(net);
  for (uint32_t i = 0; i < count; ++i) {
    if (!players_[i]) continue;
    players_[i]->HandleEvent(event);
    if (players_[i]->clicked) {
      // A count above zero implies a session, so net is not null here.
      net->Player(i).chatRecipient = players_[i]->IsDown() ? 1 : 0;
      return 3;
    }
  }
  // Only the button that took the event may show a click: the others keep their last one.
  for (Group group : OfferOrder)
    if (groups_[group]->HandleEvent(event) != 0) {
      if (groups_[group]->clicked) ApplyGroup(group);
      return 3;
    }
  // The entry field sees only what no button took.
  return CTextEntry::HandleEvent(event);
}

void CChatWindow::ApplyGroup(Group group) {
  INetTransport* net = session_ ? session_() : nullptr;
  if (!net) return;
  const int32_t local = net->FindPlayer(net->OwnPlayerId());
  // When the own record is not found or has no live country, mine is null: All still selects
  // everyone, and the groups that depend on a relation clear every flag they reach.
  CCountry* mine = local >= 0 && uint32_t(local) < RecordCount(net) ? RecordCountry(*net, uint32_t(local)) : nullptr;
  for (uint32_t i = 0; i < RecordCount(net); ++i) {
    CCountry* other = RecordCountry(*net, i);
    // Skips the player's own record and those of others playing the same country, leaving their
    // flags as they were.
    if (!other || other == mine) continue;
    const uint32_t id = other->GetCountryId();
    bool on = false;
    switch (group) {
      case All:
        on = true;
        break;
      // Leaves on false, so the flags are cleared.
      case None:
        break;
      case Realm:
        on = mine && mine->GetTopLiege() == other->GetTopLiege();
        break;
      case Allies:
        on = mine && mine->alliedWith[id] != 0;
        break;
      case Enemy:
        on = mine && mine->atWarWith[id] != 0;
        break;
      case Neighbor:
        on = mine && mine->neighbourFlags[id] != 0;
        break;
      default:
        break;
    }
    net->Player(i).chatRecipient = on ? 1 : 0;
    // HandleEvent copies a toggle to its record only on a click, so a change made here must set
    // both.
    if (players_[i]) on ? players_[i]->SetDown() : players_[i]->SetUp();
  }
}

int32_t CChatWindow::Draw(int32_t layer) {
  CDrawImage* frame = GetFrameImage();
  // Darkened first, so that the buttons and names drawn afterwards keep their full colours.
  if (frame) frame->HalveRect(backdrop_);
  CFont* font = CFontRegistry::GetFont(ButtonFont);
  INetTransport* net = session_ ? session_() : nullptr;
  for (uint32_t i = 0; i < RecordCount(net); ++i) {
    if (!players_[i]) continue;
    players_[i]->Draw(layer);
    const std::optional<std::string>& name = net->Player(i).name;
    if (font && name && !name->empty())
      font->DrawTextShadowed((" - " + *name).c_str(), players_[i]->GetX() + 200, players_[i]->GetY(), frame, 0xFFFF);
  }
  for (const auto& group : groups_) group->Draw(layer);
  return CTextEntry::Draw(layer);
}

// --- The chat display ---

CChatDisplay::CChatDisplay(SessionSource session) : CDrawable("chat"), session_(std::move(session)) {}

CChatDisplay::~CChatDisplay() = default;

int CChatDisplay::HandleEvent(CQZEvent& event) {
  if (event.GetType() == APPMSG_CHATSTRING) {
    AddLine(event);
  } else if (event.GetType() == _CQZEVT_TICK_ANIMATIONS_) {
    // A line lives until its timer answers the tick with something other than 0.
    lines_.remove_if([&event](Line& line) { return line.timer->HandleEvent(event) != 0; });
  }
  return 0;
}

void CChatDisplay::AddLine(const CQZEvent& event) {
  const auto* chat = dynamic_cast<const CChatEvent*>(&event);
  std::string text;
  // An event of another class or an unreadable text leaves no line, no log entry and no sound.
  if (!chat || !chat->ReadText(text, MaxText)) return;
  // A line from a peer is named after the record it came from, whatever index it claims; only a line
  // made here may come without a name (-1).
  INetTransport* net = session_ ? session_() : nullptr;
  // Read as signed, so that -1 stays negative and fails the range test below.
  int64_t index = int32_t(chat->GetData().value);
  // A known sender overrides the claimed index; if there is no session to look him up in, the line
  // goes without a name.
  if (event.senderPlayer != CQZEvent::NoSender) index = net ? net->FindPlayer(event.senderPlayer) : -1;
  std::string line;
  if (net && index >= 0 && index < int64_t(RecordCount(net))) {
    const CNetPlayer& player = net->Player(uint32_t(index));
    if (player.name && !player.name->empty())
      line = *player.name + " (" + GetCountryShortName(uint32_t(std::max(player.country, 0))) + ") :";
  }
  line += text;
  // The timer gets an empty text because Draw takes the words from the line itself.
  lines_.push_back(Line{line, std::make_unique<CInfoText>(LineSeconds, "")});
  if (const auto& log = ScreenRootHooks().addMessageLogEntry) log(line.c_str(), -1, -1);
  PlayInterfaceSound(ChatSound);
}

int32_t CChatDisplay::Draw(int32_t) {
  CFont* font = CFontRegistry::GetFont(Font);
  if (!font) return 0;
  CDrawImage* frame = GetFrameImage();
  // With a font 30 high the first line stands at 76, the next at 106.
  int32_t y = 2 * font->GetHeight() + 16;
  for (const Line& line : lines_) {
    // The dark copy goes first, one pixel right and down; in the other order it would cover the
    // white text.
    font->DrawTextShadowed(line.text.c_str(), 253, y + 1, frame, 0);
    font->DrawTextShadowed(line.text.c_str(), 252, y, frame, 0xFFFF);
    y += font->GetHeight();
  }
  return 0;
}
