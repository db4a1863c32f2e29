#include "app/headless_net_run.h"

#include <string>

#include "app/game.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "country/country_tag.h"
#include "gfx/control.h"
#include "gfx/drop_down_list.h"
#include "gfx/handler_group.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_entry.h"
#include "gfx/text_windows.h"
#include "net/connection_screens.h"
#include "net/front_end.h"
#include "net/game_file_list.h"
#include "net/lobby_screen.h"
#include "net/main_menu_screen.h"
#include "net/net_session.h"
#include "net/ruler_selection.h"
#include "net/setup_screens.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "ui/scenario_info_box.h"

namespace {

// A new screen swallows its first input events: the pointer moves a little for this many frames first.
constexpr int32_t SettleFrames = 8;
// An action that changed nothing is tried again after this many frames.
constexpr int32_t RetryFrames = 25;
constexpr uint32_t VkBackspace = 8, NetVkReturn = 13, VkDelete = 46;
constexpr int32_t NameClearKeys = 40;

struct CDriver {
  CNetRunOptions options;
  CFrontEndScreen* screen = nullptr;  // compared only, never called
  int32_t frames = 0;                 // on this screen
  int32_t step = 0;                   // of the screen's script
  int32_t introFrames = 0;
  CNetRunInput input;
};

CDriver& Driver() {
  static CDriver driver;
  return driver;
}

NullWindow* Window() { return dynamic_cast<NullWindow*>(MainWindow()); }

void Inject(const WindowInput& in) {
  if (NullWindow* window = Window()) window->Inject(in);
}

void MoveTo(int32_t x, int32_t y) {
  if (Driver().input.moveTo) Driver().input.moveTo(x, y);
}

void Click(int32_t x, int32_t y) {
  if (Driver().input.click) Driver().input.click(x, y);
}

void ClickControl(const CControl* control) {
  if (control) Click(control->GetX() + 10, control->GetY() + 10);
}

void Key(uint32_t virtualKey, uint8_t character) {
  if (Driver().input.key) Driver().input.key(virtualKey, character);
}

void Type(const std::string& text) {
  if (Driver().input.type) Driver().input.type(text);
}

// Into an entry: a click into it, what it held erased, the text typed.
void Fill(const CTextEntry* entry, const std::string& text) {
  if (!entry) return;
  Click(entry->left + 10, entry->top + 10);
  for (int32_t i = 0; i < NameClearKeys; ++i) {
    Key(VkDelete, 0);
    Key(VkBackspace, VkBackspace);
  }
  Type(text);
}

// The row clicked where the list shows it, or the list scrolled towards it.
void ClickRow(CScrollList& list, const CTextWidget* row, int32_t dx) {
  bool afterFirst = false;
  for (auto* node = list.GetFirstVisible(); node; node = node->next)
    if (node->element == row) afterFirst = true;
  const int32_t height = const_cast<CTextWidget*>(row)->GetHeight();
  if (afterFirst && row->y >= list.y && row->y + height <= list.y + list.visibleHeight) {
    Click(row->x + dx, row->y + height / 2);
  } else {
    ClickControl(afterFirst ? list.GetDownArrow() : list.GetUpArrow());
  }
}

void ChooseRealm(CGameSetupScreen& setup) {
  CRulerSelection* rulers = setup.GetRulerSelection();
  const uint32_t wanted = Driver().options.country;
  if (!rulers || setup.GetChosenCountry() == int32_t(wanted)) return;
  std::string offered;
  for (const auto tier : {CRulerSelection::Kingdom, CRulerSelection::Duchy, CRulerSelection::County})
    for (auto* node = rulers->GetList(tier)->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CRulerRow*>(node->element)) {
        if (row->GetCountryId() != wanted) {
          offered += std::string(offered.empty() ? "" : " ") + IdToTag(row->GetCountryId());
          continue;
        }
        if (rulers->GetTier() != tier)
          ClickControl(rulers->GetTierButton(tier));
        else
          ClickRow(*rulers->GetList(tier), row, 40);
        return;
      }
  // The lists are whole once the selection stands: waiting would never bring the realm.
  if (Driver().options.realmNotOffered) Driver().options.realmNotOffered(offered);
}

void ChooseFile(CHostSetupScreen& host) {
  if (host.GetRulerSelection()) return;
  const std::string wanted = WithoutGameFileExtension(Driver().options.run);
  CScrollList& files = *host.GetFileList();
  for (auto* node = files.GetHeadNode(); node; node = node->next)
    if (auto* row = dynamic_cast<CGameFileItem*>(node->element);
        row && row->folder + "\\" + WithoutGameFileExtension(row->fileName) == wanted) {
      ClickRow(files, row, 5);
      return;
    }
}

void StepHost(CHostSetupScreen& host) {
  ChooseFile(host);
  ChooseRealm(host);
  const CNetSession* session = GetNetSession();
  const CControl* start = host.GetButton(CGameSetupScreen::Start);
  if (session && int32_t(session->PlayerCount()) >= Driver().options.players && start && !start->disabled)
    ClickControl(start);
}

// The first open window of the screen root of that kind; null for none.
template <class Box>
Box* OpenWindow() {
  CScreenRoot* root = GetScreenRoot();
  if (!root) return nullptr;
  for (auto* node = root->GetWindows().GetHeadNode(); node; node = node->next)
    if (auto* box = dynamic_cast<Box*>(node->element)) return box;
  return nullptr;
}

// Into the channel; then the host hosts, the client clicks the first game and joins it. A box the lobby
// opened is closed with its button first.
void StepLobby(CLobbyScreen& lobby) {
  if (lobby.WorkersRunning()) return;
  if (auto* box = OpenWindow<CMessageBox>(); box && box->GetButton()) {
    ClickControl(box->GetButton());
    return;
  }
  const CNetRunOptions& options = Driver().options;
  CDropDownList& channels = *lobby.GetChannelDropdown();
  if (lobby.GetCurrentChannel() != options.channel) {
    if (channels.IsClosed()) {
      ClickControl(channels.GetOpenButton());
      return;
    }
    for (auto* node = channels.GetList()->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CTextLine*>(node->element); row && options.channel == row->GetFullText())
        Click(row->x + 5, row->y + row->GetHeight() / 2);  // the open list shows every channel
    return;
  }
  if (options.host) {
    ClickControl(lobby.GetHostButton());
  } else if (!lobby.GetJoinButton()->disabled) {
    ClickControl(lobby.GetJoinButton());
  } else if (CScrollList* games = lobby.GetGamesList(); games && games->GetHeadNode()) {
    ClickRow(*games, games->GetHeadNode()->element, 2);
  }
}

// One step of the current screen's script.
void StepScreen(CFrontEndScreen* screen) {
  CDriver& driver = Driver();
  if (auto* setup = dynamic_cast<CHostSetupScreen*>(screen)) {
    StepHost(*setup);
  } else if (auto* client = dynamic_cast<CClientSetupScreen*>(screen)) {
    ChooseRealm(*client);
  } else if (auto* names = dynamic_cast<CConnectionTypeScreen*>(screen)) {
    // The name, then the lobby or TCP/IP.
    if (driver.step++ % 2 == 0)
      Fill(names->GetEntry(), driver.options.name);
    else
      ClickControl(names->GetButton(driver.options.lobby ? 1 : 2));
  } else if (auto* lobby = dynamic_cast<CLobbyScreen*>(screen)) {
    StepLobby(*lobby);
  } else if (auto* address = dynamic_cast<CAddressScreen*>(screen)) {
    if (driver.options.host) {
      ClickControl(address->GetButton(CAddressScreen::Host));
    } else if (driver.step++ % 2 == 0) {
      Fill(address->GetEntry(), driver.options.address);
    } else {
      ClickControl(address->GetButton(CAddressScreen::Join));
    }
  } else if (dynamic_cast<CMainMenuScreen*>(screen)) {
    Type("m");  // MULTIPLAYER
  }
}

void StepFrontEnd() {
  CDriver& driver = Driver();
  CFrontEndScreen* screen = CFrontEnd::Instance().IsShown() ? CFrontEnd::Instance().GetScreen() : nullptr;
  if (screen != driver.screen) {
    driver.screen = screen;
    driver.frames = 0;
    driver.step = 0;
  }
  if (!screen) return;
  ++driver.frames;
  if (driver.frames <= SettleFrames) {
    MoveTo(600 + driver.frames % 2, 300);
    return;
  }
  // The setup screens wait for the others: they look every few frames; the others act and wait.
  const bool setup = dynamic_cast<CGameSetupScreen*>(screen) != nullptr;
  const int32_t since = driver.frames - SettleFrames - 1;
  if (setup ? since % 4 == 0 : since % RetryFrames == 0 || since == 4) StepScreen(screen);
}

CScenarioInfoBox* OpenIntroBox() { return OpenWindow<CScenarioInfoBox>(); }

}  // namespace

CNetRunInput NullWindowInput() {
  CNetRunInput input;
  input.moveTo = [](int32_t x, int32_t y) {
    if (NullWindow* window = Window()) window->SetPointer(x, y);
  };
  input.click = [](int32_t x, int32_t y) {
    if (NullWindow* window = Window()) window->SetPointer(x, y);
    for (const WindowInputKind kind : {WindowInputKind::ButtonDown, WindowInputKind::ButtonUp}) {
      WindowInput in;
      in.kind = kind;
      in.x = x;
      in.y = y;
      in.buttonMask = kind == WindowInputKind::ButtonDown ? kMaskLeftButton : 0;
      Inject(in);
    }
  };
  input.key = [](uint32_t virtualKey, uint8_t character) {
    WindowInput in;
    in.kind = WindowInputKind::KeyDown;
    in.virtualKey = virtualKey;
    Inject(in);
    if (character) {
      in.kind = WindowInputKind::Character;
      in.character = character;
      Inject(in);
    }
    in.kind = WindowInputKind::KeyUp;
    Inject(in);
  };
  input.type = [](const std::string& text) {
    for (const char c : text) {
      WindowInput in;
      in.kind = WindowInputKind::Character;
      in.character = uint8_t(c);
      Inject(in);
    }
  };
  return input;
}

void InstallNetRunDriver(const CNetRunOptions& options, CNetRunInput input) {
  Driver() = CDriver();
  Driver().options = options;
  Driver().input = std::move(input);
  CShellHooks& shell = ShellHooks();
  const auto draw = shell.drawFrontEnd;
  shell.drawFrontEnd = [draw] {
    if (draw) draw();
    StepFrontEnd();
  };
}

void StepNetRunInGame() {
  CDriver& driver = Driver();
  if (!OpenIntroBox()) {
    driver.introFrames = 0;
    return;
  }
  // Enter presses the box's button; again now and then, should the first go to a window still opening.
  if (driver.introFrames++ % RetryFrames == SettleFrames) Key(NetVkReturn, NetVkReturn);
}

bool NetRunAlone() {
  CNetSession* session = GetNetSession();
  if (!session || !session->IsActive()) return true;
  // In a game a player who leaves keeps his record, no longer active.
  for (uint32_t i = 0; i < session->PlayerCount() && i < CNetSession::MaxPlayers; ++i)
    if (int32_t(i) != session->GetLocalIndex() && session->Player(i).active) return false;
  return true;
}
