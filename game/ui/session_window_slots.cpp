#include <memory>

#include "app/shell_hooks.h"
#include "events/event_hooks.h"
#include "gfx/screen_root_hooks.h"
#include "net/net_session.h"
#include "net/network.h"
#include "ui/chat_window.h"
#include "ui/main_interface.h"
#include "ui/message_log.h"
#include "ui/pause_request_window.h"
#include "ui/player_drop_dialog.h"
#include "ui/session_windows.h"

namespace {

std::unique_ptr<CPauseRequestWindow>& PauseRequestWindow() {
  static std::unique_ptr<CPauseRequestWindow> window;
  return window;
}
std::unique_ptr<CChatWindow>& ChatWindow() {
  static std::unique_ptr<CChatWindow> window;
  return window;
}
std::unique_ptr<CChatDisplay>& ChatDisplay() {
  static std::unique_ptr<CChatDisplay> display;
  return display;
}

// The open drop dialog, which the screen root owns and deletes when it closes itself; the handle goes
// stale with it.
struct CDropDialogHandle {
  CPlayerDropDialog* dialog = nullptr;
  std::weak_ptr<void> alive;
};
CDropDialogHandle& DropDialog() {
  static CDropDialogHandle handle;
  return handle;
}

INetTransport* GameSession() {
  CNetSession* session = GetNetSession();
  return session && session->IsActive() ? session : nullptr;
}

bool SessionOpen() { return GameSession() != nullptr; }

// The drop dialog that owns its liveness token: the handle sees it gone once the root deletes it.
class CTrackedDropDialog : public CPlayerDropDialog {
public:
  CTrackedDropDialog()
      : CPlayerDropDialog(GameSession, [](uint32_t id) { return GetNetwork() && GetNetwork()->DestroyPlayer(id); }) {}
  std::shared_ptr<void> token = std::make_shared<char>(0);
};

void CloseChatWindow() {
  if (!ChatWindow()) return;
  ChatWindow().reset();
  if (CMessageLog* log = GetMessageLog()) log->RestoreVisibility();
}

}  // namespace

CPauseRequestWindow* GetPauseRequestWindow() { return PauseRequestWindow().get(); }
CChatWindow* GetChatWindow() { return ChatWindow().get(); }
CChatDisplay* GetChatDisplay() { return ChatDisplay().get(); }
CPlayerDropDialog* GetPlayerDropDialog() { return DropDialog().alive.expired() ? nullptr : DropDialog().dialog; }

void FillSessionWindowSlots() {
  CMainInterfaceHooks& hooks = MainInterfaceHooks();
  hooks.createSessionWindows = [](CMainInterface& owner) {
    PauseRequestWindow() = std::make_unique<CPauseRequestWindow>(&owner);
    if (SessionOpen()) ChatDisplay() = std::make_unique<CChatDisplay>(GameSession);
  };
  hooks.destroySessionWindows = [] {
    CloseChatWindow();
    ChatDisplay().reset();
    PauseRequestWindow().reset();
  };
  hooks.pauseRequestWindowInput = [](CQZEvent& event) { return PauseRequestWindow() ? PauseRequestWindow()->HandleEvent(event) : 0; };
  hooks.pauseRequestWindowDraw = [](int32_t layer) {
    if (PauseRequestWindow()) PauseRequestWindow()->Draw(layer);
  };
  EventHooks().pauseBoxShowing = [] { return PauseRequestWindow() && PauseRequestWindow()->IsPaused(); };

  // The chat: Tab opens the line (or takes the open one up again) and hides the log until it closes.
  hooks.chatEnabled = [] { return SessionOpen() && ChatDisplay() != nullptr; };
  hooks.openChat = [](CMainInterface&) {
    if (ChatWindow()) {
      ChatWindow()->active = 1;
      return;
    }
    ChatWindow() = std::make_unique<CChatWindow>(CChatWindow::MainX, CChatWindow::MainY, GameSession);
    if (CMessageLog* log = GetMessageLog()) log->HideForChat();
  };
  hooks.chatInput = [](CQZEvent& event) {
    if (ChatDisplay()) ChatDisplay()->HandleEvent(event);
  };
  hooks.chatDraw = [](int32_t layer) {
    if (ChatDisplay()) ChatDisplay()->Draw(layer);
    if (ChatWindow()) ChatWindow()->Draw(layer);
  };
  CScreenRootHooks& root = ScreenRootHooks();
  root.chatEntryOpen = [] { return ChatWindow() != nullptr; };
  root.chatEntryInput = [](CQZEvent& event) { return ChatWindow() ? ChatWindow()->HandleEvent(event) : 0; };
  root.chatLineFinished = [] { return ChatWindow() && ChatWindow()->entered != 0; };
  root.chatText = [] { return ChatWindow() ? std::string(ChatWindow()->GetText()) : std::string(); };
  root.deleteChatEntry = CloseChatWindow;

  // The drop dialog: opened at a stall, marked while it lasts, released (it closes itself) after.
  CShellHooks& shell = ShellHooks();
  shell.openPlayerDropWindow = [] {
    CDropDialogHandle& handle = DropDialog();
    if (handle.alive.expired()) {
      // The stall test has counted this frame's ticks already.
      auto dialog = std::make_unique<CTrackedDropDialog>();
      if (!dialog->Open(0)) return;
      handle.alive = dialog->token;
      handle.dialog = dialog.release();
    }
    handle.dialog->stalled = 1;
  };
  shell.releasePlayerDropWindow = [] {
    CDropDialogHandle& handle = DropDialog();
    if (!handle.alive.expired()) handle.dialog->stalled = 0;
    handle = CDropDialogHandle();
  };
}
