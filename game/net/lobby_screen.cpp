/*
 * Runs the lobby screen, with its chat, players and games, while worker threads do the slow
 * network calls. The workers share a CLobbyShared with the screen and post actions to it. Each
 * Update runs those first, then drains the connection's events and chat lines, and then offers the
 * input to the buttons, lists, text entry and channel dropdown in turn. Choosing a channel starts
 * a worker that replaces the connection; hosting or joining a game hands over to a setup screen.
 * The destructor stops the transports and gives the workers a limited time to end.
 */
#include "net/lobby_screen.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <strings.h>

#include "app/shell.h"
#include "app/version.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/event_catalogue.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/drop_down_list.h"
#include "gfx/font.h"
#include "gfx/rect.h"
#include "gfx/scroll_list.h"
#include "gfx/text_entry.h"
#include "gfx/text_windows.h"
#include "net/connection_screens.h"
#include "net/lobby/ClientLobby.h"
#include "net/lobby/PThread.h"
#include "net/lobby/rpc_transport.h"
#include "net/net_session.h"
#include "net/network.h"

namespace {

constexpr uint32_t BoxLifetime = 4;
constexpr uint32_t ChooseChannelLifetime = 2;
constexpr uint32_t Enter = 13;
constexpr int32_t EscapeKey = 14;
constexpr size_t NoChannelPrefix = 5;

uint16_t Headline() { return FormColour(0x732B, 0x398B); }
uint16_t ReceivedChat() { return FormColour(0xF6F6, 0x7B76); }
uint16_t OwnName() { return FormColour(0xFFF9, 0x7FF9); }

// Holds a CLobbyLock for a scope.
class Hold {
public:
  explicit Hold(CLobbyLock& lock) : lock_(lock) { lock_.Enter(); }
  ~Hold() { lock_.Leave(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

private:
  CLobbyLock& lock_;
};

// The connection lock when it is free at once; the main thread never waits for it.
class TryHold {
public:
  // Test the object before touching what the lock guards: the attempt may have failed, and then
  // the destructor leaves nothing.
  explicit TryHold(CLobbyLock& lock) : lock_(lock), held_(lock.TryEnter()) {}
  ~TryHold() {
    if (held_) lock_.Leave();
  }
  TryHold(const TryHold&) = delete;
  TryHold& operator=(const TryHold&) = delete;
  explicit operator bool() const { return held_; }

private:
  CLobbyLock& lock_;
  bool held_;
};

}  // namespace

// What the screen shares with its worker threads. The workers touch no widget: what they want shown is
// posted, and the main thread runs the posts in order at the start of each Update.
struct CLobbyShared {
  using Action = std::function<void(CLobbyScreen&)>;

  // Where locks are nested, this one is taken first, then listLock, then the provider's own lock;
  // mutex is also taken inside this one. Keep that order, or two threads can block each other. The
  // main thread enters it again while holding it, as when Update calls HandleLobbyEvents, so the
  // owner must be able to re-enter.
  CLobbyLock connectionLock;
  CLobbyLock listLock;
  // Goes from false to true once, in the destructor; the workers look at it between their slow
  // steps.
  std::atomic<bool> stop{false};
  // 1 while Connect asks for the channel list; StatusLoop runs only as long as it is 1.
  std::atomic<uint8_t> busy{0};
  std::shared_ptr<ClientLobby> connection;  // under connectionLock

  // Copied at construction: the workers read no global that a test or the shell may change meanwhile.
  std::string host;
  int32_t port = 0;
  std::string gameName;
  std::string playerName;
  std::function<void(int32_t)> sleep;
  CLobbyScreen::Waits waits;

  std::mutex mutex;  // everything below
  std::condition_variable connectEnded;
  // Set before the connect thread starts and cleared as that thread's last step, or by the
  // constructor when no thread could be made.
  bool connectRunning = false;
  std::deque<Action> posted;
  std::string currentChannel;
  std::string requestedChannel;
  std::shared_ptr<ClientLobby> live;  // the connection a worker waits on, stopped at teardown
  // The destructor and ChooseChannel move a handle out under the mutex and wait on it afterwards,
  // because a worker may need the mutex to finish.
  std::unique_ptr<PThread> connectThread, statusThread, channelThread;

  // Must not be called with mutex held, as a std::mutex cannot be locked twice by one thread.
  // StatusLoop and Connect push onto posted directly where they already hold it.
  void Post(Action action) {
    std::lock_guard<std::mutex> hold(mutex);
    posted.push_back(std::move(action));
  }
  // What adds a line to the chat.
  static Action Line(std::string text) {
    return [text = std::move(text)](CLobbyScreen& screen) { screen.AddChatText(text.c_str(), White()); };
  }
  void PostLine(std::string text) { Post(Line(std::move(text))); }
  // The key travels, not the text: the lookup happens on the main thread when the action runs.
  void PostBox(std::string key, uint32_t lifetime = BoxLifetime) {
    Post([key = std::move(key), lifetime](CLobbyScreen& screen) { screen.OpenBox(Text(key.c_str()), lifetime); });
  }
  void Sleep(int32_t ms) {
    if (sleep) sleep(ms);
  }
  // True when the connect thread is done within ms. The predicate also covers an end that came
  // before the wait began.
  bool WaitConnectEnd(int32_t ms) {
    std::unique_lock<std::mutex> hold(mutex);
    return connectEnded.wait_for(hold, std::chrono::milliseconds(ms), [this] { return !connectRunning; });
  }
};

namespace {

// A worker's routine with the shared state it keeps alive; it frees itself as it starts to run, so a
// thread that outlives the screen holds only the shared state.
std::atomic<int> runningWorkers{0};

struct WorkerTask {
  std::shared_ptr<CLobbyShared> shared;
  std::function<void(CLobbyShared&)> body;
  void Run() {
    {
      // Both members move into locals before the task deletes itself, since the work would
      // otherwise run from freed memory. The inner scope closes before the counter goes down, so
      // the count falls only after this worker has let go of the shared state.
      const std::shared_ptr<CLobbyShared> keep = std::move(shared);
      const std::function<void(CLobbyShared&)> work = std::move(body);
      delete this;
      work(*keep);
    }
    --runningWorkers;
  }
};

// Starts a worker; null when no thread could be made.
std::unique_ptr<PThread> StartWorker(const std::shared_ptr<CLobbyShared>& shared, const char* label,
                                     std::function<void(CLobbyShared&)> body) {
  auto* task = new WorkerTask{shared, std::move(body)};
  auto thread = std::make_unique<PThread>(task, &WorkerTask::Run, label);
  // Counted before the start, because the thread may run to its end and lower the count before
  // start returns.
  ++runningWorkers;
  if (thread->start()) return thread;
  --runningWorkers;
  // Run was not reached, so the task did not free itself.
  delete task;
  return nullptr;
}

// A line is posted only while the flag is still set, under the lock with which Connect clears it: no
// progress line can follow the answer and leave the screen reading as if it still asked.
void StatusLoop(CLobbyShared& shared) {
  for (int32_t n = 1;; ++n) {
    char line[256];
    std::snprintf(line, sizeof line, "%s try:%d", Text("MN_GETTING_CHANNEL_LIST"), n);
    {
      std::lock_guard<std::mutex> hold(shared.mutex);
      if (shared.busy.load() != 1 || shared.stop.load()) return;
      shared.posted.push_back(CLobbyShared::Line(line));
    }
    // Looked at again without the lock, so that the thread skips a last pause when the answer has
    // come in the meantime.
    if (shared.busy.load() == 1) shared.Sleep(CLobbyScreen::StatusPauseMs);
  }
}

// The channel names put into the dropdown, the no-channel entry not counted; letter case is ignored as
// the dropdown ignores it.
uint32_t FillChannelList(CLobbyShared& shared) {
  // Takes a reference of its own and lets the lock go, so the main thread can still get at the
  // connection while ListChannels waits for the name server.
  std::shared_ptr<ClientLobby> connection;
  {
    Hold hold(shared.connectionLock);
    connection = shared.connection;
  }
  if (!connection) return 0;
  connection->ListChannels(shared.host, shared.port, shared.gameName);
  std::vector<std::string> names;
  // The first spelling wins: Alpha, ALPHA and Beta give two entries and the answer 2.
  for (const std::string& name : connection->ChannelNames()) {
    bool seen = false;
    for (const std::string& other : names) seen = seen || strcasecmp(other.c_str(), name.c_str()) == 0;
    if (!seen) names.push_back(name);
  }
  // Posted for an empty list too, so that the dropdown still gets its no-channel entry.
  shared.Post([names](CLobbyScreen& screen) { screen.FillChannels(names); });
  return uint32_t(names.size());
}

// The connect thread's work: starts the progress thread, makes the first connection object, sets
// up the registry and the handlers, then asks for the channels. Answers 0 when at least one was
// found and 1 otherwise.
int32_t Connect(const std::shared_ptr<CLobbyShared>& self) {
  CLobbyShared& shared = *self;
  // Set before the status thread exists, as that thread leaves at its first check when the flag is
  // not 1.
  shared.busy = 1;
  {
    // Under the lock: a screen being destroyed either sees the thread or it is never started.
    std::lock_guard<std::mutex> hold(shared.mutex);
    if (shared.stop) return 1;
    shared.statusThread = StartWorker(self, "LobbyStatusThread", StatusLoop);
    if (!shared.statusThread)
      shared.posted.push_back([](CLobbyScreen& screen) {
        screen.AddChatText(Text("MN_NOT_CREATE_STATUS_THREAD"), White());
      });
  }
  {
    Hold hold(shared.connectionLock);
    if (!shared.connection) shared.connection = std::make_shared<ClientLobby>(10000);
  }
  // Registry and handlers have to be there before a transport starts to deliver messages.
  // ChangeChannel therefore first waits for this thread, for up to threadMs.
  CreateIdentityRegistry(0, 0);
  RegisterRpcHandlers();
  const uint32_t found = FillChannelList(shared);
  {
    std::lock_guard<std::mutex> hold(shared.mutex);
    shared.busy = 0;
  }
  if (found == 0) {
    // The box closes itself after its lifetime; the line keeps the answer on the screen, as the line
    // after the channels are found does.
    shared.PostBox("MN_NO_NAME_SERVER");
    shared.PostLine(Text("MN_NO_NAME_SERVER"));
    return 1;
  }
  shared.PostBox("MN_CHOOSE_CHANNEL", ChooseChannelLifetime);
  shared.PostLine(Text("MN_CHOOSE_CHANNEL"));
  return 0;
}

const char* ChannelResultKey(uint32_t result) {
  // The keys stand in the order of LobbyAddress::Status: 5 gives MN_CHANNEL_NOT_FOUND, and
  // anything from 6 on gives MN_NO_CONNECTION.
  static constexpr const char* Keys[] = {"MN_GAME_CHANNEL_FOUND",  "MN_NO_NAME_SERVER",  "MN_SERVER_TIMED_OUT",
                                         "MN_CONNECTION_BROKE",    "MN_GAME_NOT_FOUND", "MN_CHANNEL_NOT_FOUND"};
  return result < std::size(Keys) ? Keys[result] : "MN_NO_CONNECTION";
}

// Lets the destructor reach the connection through mutex alone, without depending on its attempt
// at the connection lock.
void SetLive(CLobbyShared& shared, std::shared_ptr<ClientLobby> connection) {
  std::lock_guard<std::mutex> hold(shared.mutex);
  shared.live = std::move(connection);
}

// The channel thread's work. It holds the connection lock while it replaces the connection, finds
// the channel and starts the transport, lets it go for the identity wait and takes it again to
// enter the channel. Main-thread code that only tries the lock meanwhile skips its work or posts
// it again.
void ChangeChannel(CLobbyShared& shared, const std::string& channel) {
  shared.WaitConnectEnd(shared.waits.threadMs);
  shared.Post([](CLobbyScreen& screen) { screen.BeginChannelChange(); });
  shared.PostLine(Text("MN_CHANGING_CHANNEL"));
  std::shared_ptr<ClientLobby> connection;
  {
    Hold hold(shared.connectionLock);
    // The destructor sets stop before it tries this lock, so a worker that gets here later makes
    // no new connection.
    if (shared.stop) return;
    // Released before make_shared runs; the assignment alone would build the new connection while
    // this reference still held the old one.
    shared.connection.reset();
    connection = shared.connection = std::make_shared<ClientLobby>(10000);
    const uint32_t result = connection->ConnectToChannel(shared.host, shared.port, shared.gameName, channel);
    if (result == 0)
      shared.PostLine(Text(ChannelResultKey(result)));
    else
      shared.PostBox(ChannelResultKey(result));
    {
      std::lock_guard<std::mutex> hold(shared.mutex);
      shared.currentChannel = channel;
    }
    if (result != 0 || shared.stop) {
      // The lists are rebuilt from the new connection, so the rows of the channel that was left go
      // away.
      shared.Post([](CLobbyScreen& screen) { screen.RebuildLists(); });
      return;
    }
    if (!connection->StartTransport()) {
      // The screen stays, without a connection, rather than the program ending.
      shared.connection.reset();
      shared.PostBox("MN_ERROR_RPC_THREAD");
      shared.Post([](CLobbyScreen& screen) { screen.DropConnection(); });
      return;
    }
    SetLive(shared, connection);
  }
  // The wait holds no lock; the screen's teardown stops the transport, which ends it at once.
  const bool identified = !shared.stop && connection->WaitForIdentity(shared.waits.identityMs);
  SetLive(shared, nullptr);
  {
    Hold hold(shared.connectionLock);
    // The lock was free during the wait, so everything is checked again: the user may have gone
    // back or chosen no channel, and shared.connection is then no longer this object.
    if (!identified || shared.stop || shared.connection != connection) return;
    connection->EnterChannel(shared.playerName);
    shared.Post([](CLobbyScreen& screen) { screen.EnableHost(true); });
    connection->SendChat(Text("MN_PLAYER_LOGGED_IN_TO_CHANNEL"));
  }
  // Posted after the lock is released. RebuildLists only tries that lock, and would have to post
  // itself again if it found it taken.
  shared.Post([](CLobbyScreen& screen) { screen.RebuildLists(); });
}

// Only the first five characters count: "No channel" and "No chat" match, as both begin with "No
// ch". A null a matches nothing.
bool SameStart(const char* a, const std::string& b) { return a && std::strncmp(a, b.c_str(), NoChannelPrefix) == 0; }

}  // namespace

// Copies what the lists show, so that widgets can be built after the provider's lock is released;
// the caller holds that lock during the call. The own name only matters for the player rows, so a
// caller that wants the games may pass an empty one.
CLobbyListRows LobbyListRows(const Gameprovider& provider, const std::string& ownName) {
  CLobbyListRows rows;
  for (const auto& [id, game] : provider.games()) rows.games.emplace_back(id, game.name);
  for (const auto& [id, user] : provider.users()) rows.players.emplace_back(user->name, user->name == ownName);
  return rows;
}

// --- The game entry ---

CLobbyGameEntry::CLobbyGameEntry(uint32_t gameId, const std::string& name, CFont* font)
    : gameId_(gameId), font_(font), name_(name) {
  SetDisplayText(name);
}

// Shortens a name that is too wide. Were MaxTextWidth 30 and each glyph 10 wide, "abcd" would sum
// to 10, 20 and 30 and be shown as "ab...": the character that reaches the limit is dropped, and
// the dots are not counted in the sum.
void CLobbyGameEntry::SetDisplayText(const std::string& name) {
  display_.clear();
  int32_t sum = 0;
  for (const char c : name) {
    // The cast keeps characters above 127 from becoming negative glyph numbers.
    const CFontGlyph* glyph = font_ ? font_->GetGlyph(uint8_t(c)) : nullptr;
    // A character without a glyph counts with the font's picture width. Without a font every width
    // is 0 and the name stays whole.
    sum += glyph ? glyph->width : (font_ ? font_->GetPictureWidth() : 0);
    if (sum >= MaxTextWidth) {
      display_ += "...";
      return;
    }
    display_ += c;
  }
}

// Marks the row that was hit but answers 0 in any case. Update settles the marks after a click
// that the list took: it clears those of all rows and sets that of the selected one.
int CLobbyGameEntry::HandleEvent(CQZEvent& event) {
  const auto* input = dynamic_cast<const CInputEvent*>(&event);
  if (input && event.GetType() == _CQZEVT_MOUSELBUP_ && HitTest(input->GetData().x, input->GetData().y))
    selected = 1;
  return 0;
}

int32_t CLobbyGameEntry::Draw(int32_t) {
  CDrawImage* frame = GetFrameImage();
  if (!frame || !font_) return 0;
  if (selected) frame->ShadeRect(CRect{x, y, x + ShadeWidth, y + font_->GetHeight()}, 20);
  font_->DrawText(display_.c_str(), x, y, frame, 0xFFFF);
  return 0;
}

int32_t CLobbyGameEntry::GetWidth() { return font_ ? font_->GetTextWidth(display_.c_str()) : 0; }
int32_t CLobbyGameEntry::GetHeight() { return font_ ? font_->GetHeight() : 0; }

bool CLobbyGameEntry::HitTest(int32_t px, int32_t py) {
  // Both edges count as inside. The width is that of the shortened text, widened by HitMargin on
  // the right.
  return px >= x && py >= y && px <= x + GetWidth() + HitMargin && py <= y + GetHeight();
}

// --- The screen ---

int CLobbyScreen::RunningWorkers() { return runningWorkers.load(); }

CLobbyScreen::Waits& CLobbyScreen::Timeouts() {
  // One object for the whole process. The constructor copies it into the shared state, so a change
  // reaches only screens made afterwards.
  static Waits waits;
  return waits;
}

CLobbyScreen::CLobbyScreen(const char* background)
    : CFrontEndScreen(background), shared_(std::make_shared<CLobbyShared>()) {
  CLobbyShared& shared = *shared_;
  shared.host = Shell().lobbyHost;
  shared.port = Shell().lobbyPort;
  shared.gameName = Text("MN_GAME_NAME");
  shared.playerName = ConnectionScreens::PlayerName();
  shared.sleep = CAddressScreen::Sleep();
  shared.waits = Timeouts();
  title_ = Text("MN_NAME");
  noChannel_ = Text("MN_NO_CHANNEL");
  if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
  ResetSession("");
  CreateButtons();
  CreateWidgets();
  // Set before the thread starts. Set afterwards, it could undo the thread's own clearing, and
  // WaitConnectEnd would then run to its time-out.
  shared.connectRunning = true;
  // The body is given a plain reference, but Connect needs a shared_ptr to hand to the status
  // thread. The weak pointer supplies one without the lambda becoming another owner; the reference
  // WorkerTask keeps makes the lock succeed.
  std::weak_ptr<CLobbyShared> weak = shared_;
  std::unique_ptr<PThread> thread = StartWorker(shared_, "LobbyConnectThread", [weak](CLobbyShared& s) {
    if (const auto self = weak.lock()) Connect(self);
    std::lock_guard<std::mutex> hold(s.mutex);
    s.connectRunning = false;
    s.connectEnded.notify_all();
  });
  if (!thread) {
    // No thread will clear the flag, so it is cleared here. The message needs the chat list, which
    // is why the widgets are made before the thread.
    shared.connectRunning = false;
    AddChatText(Text("MN_NOT_CREATE_CONNECT_THREAD"), White());
  }
  shared.connectThread = std::move(thread);
  QueuePointerMove();
}

// Stops the workers, waits a limited time for each and then frees the widgets. A worker that takes
// longer keeps the shared state through its own reference and goes on without the screen.
CLobbyScreen::~CLobbyScreen() {
  CLobbyShared& shared = *shared_;
  shared.stop = true;
  std::shared_ptr<ClientLobby> dropped;
  // When a worker holds the lock the connection is left where it is, and live below covers the one
  // whose identity is being awaited.
  if (TryHold hold{shared.connectionLock}) dropped = std::move(shared.connection);
  std::unique_ptr<PThread> threads[3];
  std::shared_ptr<ClientLobby> live;
  {
    std::lock_guard<std::mutex> hold(shared.mutex);
    live = shared.live;
    threads[0] = std::move(shared.connectThread);
    threads[1] = std::move(shared.statusThread);
    threads[2] = std::move(shared.channelThread);
  }
  // Both transports are stopped before the waits, so a worker waiting for its identity ends at
  // once instead of using up the time.
  if (live) live->transport().stop();
  if (dropped) dropped->transport().stop();
  dropped.reset();
  bool ended = true;
  // WaitForEnd stands to the left of &&, so each thread is waited for even after an earlier one
  // has failed to end.
  for (auto& thread : threads)
    if (thread) ended = thread->WaitForEnd(shared.waits.threadMs) && ended;
  // The status thread is started by the connect thread, possibly while the wait above ran.
  std::unique_ptr<PThread> late;
  {
    std::lock_guard<std::mutex> hold(shared.mutex);
    late = std::move(shared.statusThread);
  }
  if (late) ended = late->WaitForEnd(shared.waits.threadMs) && ended;
  Hold hold(shared.listLock);
  // It points to a row of the games list, so it is cleared before that list goes.
  selectedEntry_ = nullptr;
  host_.reset();
  join_.reset();
  back_.reset();
  players_.reset();
  chat_.reset();
  games_.reset();
  info_.reset();
  entry_.reset();
  channels_.reset();
  // A worker that is still running may yet have a use for the handlers, so they then stay in the
  // table.
  if (ended) ClearRpcHandlers();
}

void CLobbyScreen::ResetSession(const char* address) {
  CNetwork* network = GetNetwork();
  if (!network) return;
  // The old session is replaced before the provider is opened, so that a failed attempt to host is
  // not carried into the next one.
  network->ReplaceSession();
  network->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, address);
}

void CLobbyScreen::CreateButtons() {
  CFont* label = CFontRegistry::GetFont(ConnectionScreens::LabelFont);
  auto make = [label](const char* key, int32_t x, int32_t y) {
    auto button = std::make_unique<CControl>(ConnectionScreens::ButtonPicture, 0, CControl::NoHotkey);
    // All three buttons are made from one picture, so this has to come before a label is printed
    // on it.
    button->MakeImagePrivate();
    PrintButtonLabel(key, *button, *label);
    button->SetPosition(x, y);
    return button;
  };
  host_ = make("FETCPIPXBTN_HOST", 764, 596);
  join_ = make("FETCPIPXBTN_JOIN", 764, 636);
  back_ = make("FEBTN_BACK", 764, 676);
  back_->hotkey = EscapeKey;
  // Host is enabled once ChangeChannel has entered a channel, Join once a game is clicked.
  host_->Disable();
  join_->Disable();
}

namespace {

std::unique_ptr<CScrollList> MakeList(int32_t width, int32_t rows, int32_t extra, uint16_t colour, int32_t x,
                                      int32_t y, int32_t topRows = 0) {
  CFont* font = CFontRegistry::GetFont(CLobbyScreen::ListFont);
  // The height is the font's height times rows plus extra: with a font 12 high, 30 rows and an
  // extra of 1 make 361.
  auto list = std::make_unique<CScrollList>(width, font->GetHeight() * rows + extra, true, topRows);
  list->colour = colour;
  list->centre = 0;
  list->SetPosition(x, y);
  return list;
}

}  // namespace

// Lists are emptied by putting a new one in place. The old rows go with the old list, so a pointer
// to one of them, such as selectedEntry_, must not be followed afterwards.
void CLobbyScreen::ReplaceGamesList() { games_ = MakeList(40, 6, 0, 0xFFFF, 788, 152); }
void CLobbyScreen::ReplaceInfoList() { info_ = MakeList(210, 10, 1, 0xFFFF, 788, 356); }

void CLobbyScreen::CreateWidgets() {
  chat_ = MakeList(400, 30, 1, 0, 80, 176, 30);
  players_ = MakeList(170, 27, 1, 0xFFFF, 548, 210);
  ReplaceGamesList();
  ReplaceInfoList();
  entry_ = std::make_unique<CTextEntry>(64, 668, 440, MaxChat, CFontRegistry::GetFont(ListFont),
                                        CDisplayManager::GetFrameImage(), "");
  entry_->SetColourCode(ConnectionScreens::EntryColour);
  channels_ = std::make_unique<CDropDownList>(210, 108, CDropDownList::Dark);
  channels_->SetPosition(530, 132);
  headlineFont_ = CFontRegistry::GetFont(ConnectionScreens::EntryFont);
}

std::string CLobbyScreen::GetCurrentChannel() const {
  std::lock_guard<std::mutex> hold(shared_->mutex);
  return shared_->currentChannel;
}

std::shared_ptr<ClientLobby> CLobbyScreen::GetConnection() const { return shared_->connection; }

bool CLobbyScreen::WorkersRunning() const {
  std::lock_guard<std::mutex> hold(shared_->mutex);
  // A wait of 0 ms only asks whether the thread has ended.
  for (const auto* thread : {&shared_->connectThread, &shared_->statusThread, &shared_->channelThread})
    if (*thread && !(*thread)->WaitForEnd(0)) return true;
  return false;
}

// --- What the workers post ---

void CLobbyScreen::AddChatText(const char* text, uint16_t colour) {
  if (!text) return;
  Hold hold(shared_->listLock);
  chat_->AddTextScrolled(text, colour);
}

void CLobbyScreen::OpenBox(const char* text, uint32_t lifetime) {
  // The box joins the screen root's windows, which own it from now on.
  lastBoxText = text ? text : "";
  new CMessageBox(title_.c_str(), text, lifetime);
}

void CLobbyScreen::FillChannels(const std::vector<std::string>& names) {
  Hold hold(shared_->listLock);
  channels_->AddItem(noChannel_.c_str(), -1, true);
  for (const std::string& name : names) channels_->AddItem(name.c_str(), -1, true);
}

void CLobbyScreen::EnableHost(bool on) {
  Hold hold(shared_->listLock);
  if (on)
    host_->Enable();
  else
    host_->Disable();
}

void CLobbyScreen::BeginChannelChange() {
  Hold hold(shared_->listLock);
  // The id belongs to the channel being left. At -1 the next RebuildGamesList also drops
  // selectedEntry_.
  selectedGameId_ = -1;
  join_->Disable();
}

void CLobbyScreen::DropConnection() {
  {
    Hold hold(shared_->connectionLock);
    shared_->connection.reset();
  }
  EnableHost(false);
}

void CLobbyScreen::RebuildLists() {
  RebuildGamesList();
  RebuildPlayerList();
}

void CLobbyScreen::RunPosted() {
  std::deque<CLobbyShared::Action> actions;
  {
    std::lock_guard<std::mutex> hold(shared_->mutex);
    // The queue is swapped out and the actions run without the mutex, because an action may post
    // again, as RebuildGamesList does when the connection is busy. Such a post waits for the next
    // Update, so this pass always comes to an end.
    actions.swap(shared_->posted);
  }
  for (auto& action : actions) action(*this);
}

// --- The lists ---

void CLobbyScreen::RebuildGamesList() {
  TryHold connectionHold(shared_->connectionLock);
  // A worker has the connection, so the rebuild is put off to the next Update rather than holding
  // up the main thread.
  if (!connectionHold) {
    shared_->Post([](CLobbyScreen& screen) { screen.RebuildGamesList(); });
    return;
  }
  const std::shared_ptr<ClientLobby> connection = shared_->connection;
  if (!connection) return;
  Hold listHold(shared_->listLock);
  // This frees the old rows while selectedEntry_ still holds the address of one. Until it is set
  // again below it is only tested for null; the selected game is recognised by selectedGameId_.
  ReplaceGamesList();
  ReplaceInfoList();
  // Only a click on a row, handled in Update, enables it again.
  join_->Disable();
  CFont* font = CFontRegistry::GetFont(ListFont);
  CLobbyGameEntry* survivor = nullptr;
  CLobbyListRows rows;
  {
    MutexLock providerHold(connection->provider().lock);
    rows = LobbyListRows(connection->provider(), "");
  }
  for (const auto& [id, name] : rows.games) {
    auto* entry = new CLobbyGameEntry(id, name, font);
    entry->SetMark(1);
    games_->AddTail(entry);
    if (selectedEntry_ && selectedGameId_ != -1 && id == uint32_t(selectedGameId_)) survivor = entry;
  }
  // With game 7 selected and still listed, its new row takes over the selection. With game 7 gone,
  // the id becomes -1 and the entry null.
  if (selectedEntry_ && selectedGameId_ != -1) {
    if (survivor) {
      survivor->selected = 1;
      games_->SetSelected(survivor);
    } else {
      selectedGameId_ = -1;
    }
    selectedEntry_ = survivor;
  } else {
    selectedEntry_ = nullptr;
  }
}

void CLobbyScreen::RebuildPlayerList() {
  TryHold connectionHold(shared_->connectionLock);
  if (!connectionHold) {
    shared_->Post([](CLobbyScreen& screen) { screen.RebuildPlayerList(); });
    return;
  }
  const std::shared_ptr<ClientLobby> connection = shared_->connection;
  if (!connection) return;
  Hold listHold(shared_->listLock);
  players_ = MakeList(170, 27, 1, 0xFFFF, 548, 210);
  CFont* font = CFontRegistry::GetFont(ListFont);
  const std::string own = connection->UserName();
  CLobbyListRows rows;
  {
    MutexLock providerHold(connection->provider().lock);
    rows = LobbyListRows(connection->provider(), own);
  }
  for (const auto& [name, isOwn] : rows.players) {
    auto* line = new CTextLine(font, name.c_str(), 170, 0, true, false);
    line->colour = isOwn ? OwnName() : White();
    players_->AddTail(line);
  }
}

void CLobbyScreen::ShowGameInfo() {
  {
    Hold listHold(shared_->listLock);
    // Emptied before the lock is tried, so a busy connection leaves a blank panel rather than the
    // details of another game.
    ReplaceInfoList();
  }
  TryHold connectionHold(shared_->connectionLock);
  if (!connectionHold) return;
  const std::shared_ptr<ClientLobby> connection = shared_->connection;
  if (!connection || !selectedEntry_) return;
  const std::string name = selectedEntry_->GetGameName();
  Hold listHold(shared_->listLock);
  MutexLock providerHold(connection->provider().lock);
  for (const auto& [id, game] : connection->provider().games()) {
    if (game.name != name) continue;
    // Keeps a copy of the game's details, because PressJoin takes the host's address from here and
    // not from the provider.
    selectedGame_ = {game.name, game.version, game.extra, game.host.address, game.host.name, game.maximumPlayers,
                     game.gameId};
    info_->colour = White();
    info_->AddTextWithColour((Text("MN_GAME_INFO_IP_ADDRESS") + game.host.address).c_str(), White());
    info_->AddTextWithColour((Text("MN_VERSION") + game.version).c_str(), White());
    info_->AddTextWithColour((Text("MN_GAME_INFO_HOSTED_BY") + game.host.name).c_str(), White());
    info_->AddTextWithColour(Text("MN_GAME_INFO_PLAYERS"), White());
    for (const auto& [userId, member] : game.members) info_->AddTextWithColour(member->name.c_str(), White());
  }
}

// --- Events from the lobby ---

int32_t CLobbyScreen::HandleLobbyEvents(int32_t kind, int32_t value) {
  // Starts with the event it is given and goes on popping until the kind is -1. Kinds are the
  // numbers of RpcId (1 answers a hosting request, 13 an entry into the channel) and value is the
  // result that came with them. List changes are only noted during the loop.
  bool games = false, players = false;
  int32_t answer = 0;
  while (kind != -1) {
    switch (kind) {
      case 1:
        if (value == 0) games = true;
        if (value == 1) OpenBox(Text("MN_GAME_EXISTS"), BoxLifetime);
        if (value == 2) {
          OpenBox(Text("MN_GAME_LIMIT_REACHED"), BoxLifetime);
          AddChatText("the game limit at the server has been reached", White());
        }
        break;
      case 3:
        if (value == 0) AddChatText(Text("MN_GAME_OK"), White());
        if (value == 2) OpenBox(Text("MN_GAME_FULL"), BoxLifetime);
        if (value == 3) OpenBox(Text("MN_GAME_JOINED_FAILED_NOT_EXIST"), BoxLifetime);
        break;
      case 5:
        if (value == 0) AddChatText(Text("MN_GAME_OK"), White());
        if (value == 3 || value == 4) AddChatText(Text("MN_GAME_JOINED_FAILED_NOT_EXIST"), White());
        if (value == 5) AddChatText(Text("MN_GAME_LEAVE_HOST"), White());
        break;
      case 7:
        if (value == 0) games = true;
        break;
      case 11:
        if (value == 3) OpenBox("launch failed the game does not exist.", BoxLifetime);
        break;
      case 13:
        if (value == 0) games = players = true;
        if (value == 12) {
          OpenBox(Text("MN_USER_EXISTS_CHANNEL"), BoxLifetime);
          DropConnection();
          // Leaves the loop and tells Update not to take chat lines from the dropped connection.
          answer = -1;
        }
        break;
      case 19:
      case 20:
      case 21:
        if (kind != 21) players = true;
        if (value == 10) {
          Hold hold(shared_->connectionLock);
          if (shared_->connection)
            AddChatText((Text("MN_RPC_UPDATE_MESSAGE_GAME_LAUNCH") + shared_->connection->JoinAddress()).c_str(),
                        White());
        }
        if (value == 11) AddChatText(Text("MN_RPC_UPDATE_MESSAGE_GAME_FORCE_LEAVE"), White());
        break;
      case 23:
        AddChatText("Chatt message was returned", White());
        break;
      default:
        break;
    }
    if (answer == -1) break;
    // Update already holds this lock when it calls here, so this is a second entry by the same
    // thread.
    Hold hold(shared_->connectionLock);
    if (!shared_->connection) break;
    const LobbyEvent next = shared_->connection->PopEvent();
    kind = next.kind;
    value = next.value;
  }
  // Each list is rebuilt at most once per drain, after it: nothing draws in between.
  if (games) RebuildGamesList();
  if (players) RebuildPlayerList();
  return answer;
}

// --- Input ---

void CLobbyScreen::ChooseChannel() {
  {
    std::unique_ptr<PThread> previous;
    {
      std::lock_guard<std::mutex> hold(shared_->mutex);
      previous = std::move(shared_->channelThread);
    }
    // The previous change gets up to threadMs to end before another is started.
    if (previous) previous->WaitForEnd(shared_->waits.threadMs);
  }
  const char* chosen = channels_->GetSelectedText();
  // Having nothing selected counts as leaving the channel. The player list is then removed
  // altogether, which is why Update and Draw test players_ for null.
  if (!chosen || SameStart(chosen, noChannel_)) {
    {
      std::lock_guard<std::mutex> hold(shared_->mutex);
      shared_->currentChannel = noChannel_;
    }
    DropConnection();
    Hold hold(shared_->listLock);
    players_.reset();
    return;
  }
  const std::string channel = chosen;
  {
    std::lock_guard<std::mutex> hold(shared_->mutex);
    shared_->requestedChannel = channel;
    // Choosing the channel that is already recorded changes nothing and starts no thread.
    if (channel == shared_->currentChannel) return;
  }
  std::unique_ptr<PThread> thread =
      StartWorker(shared_, "LobbyChannelThread", [channel](CLobbyShared& s) { ChangeChannel(s, channel); });
  std::lock_guard<std::mutex> hold(shared_->mutex);
  shared_->channelThread = std::move(thread);
}

void CLobbyScreen::SendChatLine() {
  TryHold hold(shared_->connectionLock);
  // A worker has the connection: the typed line stays in the entry, and Enter can be pressed
  // again.
  if (!hold) return;
  const std::shared_ptr<ClientLobby>& connection = shared_->connection;
  if (!connection || !connection->connected() || GetCurrentChannel() == noChannel_) {
    entry_->Clear();
    OpenBox(Text("MN_CHOOSE_CHANNEL"), BoxLifetime);
    return;
  }
  if (entry_->GetLength() == 0) return;
  connection->SendChat(entry_->GetText());
  entry_->Clear();
}

int CLobbyScreen::PressHost() {
  // Held to the end of the method, with AnnounceHostedGame entering the same lock again. The
  // session is hosted first and announced last, so a failure to host is never announced to the
  // lobby.
  TryHold hold(shared_->connectionLock);
  if (!hold || !shared_->connection) return 3;
  const std::string user = shared_->connection->UserName();
  CNetwork* network = GetNetwork();
  if (!network || !network->HostSession(user.c_str())) {
    ResetSession("");
    return 3;
  }
  network->ResetPlayers();
  if (CSettings* settings = GetSettings()) {
    settings->SetLastAddress("localhost");
    settings->SetPlayerName(user.c_str());
  }
  nextId_ = ConnectionScreens::HostScreen;
  // This screen is handed on and still used on the next line, so the switch must not destroy it.
  CFrontEnd::Instance().SwitchToSetup(uint32_t(nextId_), this);
  AnnounceHostedGame();
  return 3;
}

void CLobbyScreen::AnnounceHostedGame() {
  Hold hold(shared_->connectionLock);
  const std::shared_ptr<ClientLobby> connection = shared_->connection;
  if (!connection) return;
  const std::string name = connection->UserName() + Text("MN_HOST_GAME_NAME");
  // The text other clients compare with their own in CheckSelectedGameVersion, so both sides have
  // to take it from the version record.
  const std::string version = VersionRecord().versionText;
  connection->HostGame(name, version, 32, version);
  connection->SendChat(Text("MN_GAME_STARTED_WITH_NAME") + name);
}

bool CLobbyScreen::CheckSelectedGameVersion() {
  TryHold hold(shared_->connectionLock);
  // A busy connection gives false too: that press of Join does nothing and can be repeated.
  if (!hold || !shared_->connection || !selectedEntry_) return false;
  const std::string name = selectedEntry_->GetGameName();
  MutexLock providerHold(shared_->connection->provider().lock);
  for (const auto& [id, game] : shared_->connection->provider().games()) {
    if (game.name != name) continue;
    if (game.version == VersionRecord().versionText) return true;
    OpenBox(Text("MN_WRONG_VERSION"), BoxLifetime);
    return false;
  }
  return false;
}

void CLobbyScreen::JoinSelectedGame() {
  TryHold hold(shared_->connectionLock);
  if (!hold || !shared_->connection || !selectedEntry_) return;
  const std::string name = selectedEntry_->GetGameName();
  uint32_t gameId = 0;
  {
    // The provider's lock covers only the lookup. found points into the provider, so the id alone
    // is carried out of this block.
    MutexLock providerHold(shared_->connection->provider().lock);
    const LobbyGame* found = nullptr;
    for (const auto& [id, game] : shared_->connection->provider().games())
      if (game.name == name) {
        found = &game;
        break;
      }
    if (!found) return;
    // Checked a second time, as the list of games may have changed while PressJoin was looking for
    // the session.
    if (found->version != VersionRecord().versionText) {
      OpenBox(Text("MN_WRONG_VERSION"), BoxLifetime);
      return;
    }
    gameId = found->gameId;
  }
  shared_->connection->JoinLobbyGame(gameId);
}

// Joins in a fixed order: version and address are checked, the host's session is searched for and
// joined, and only then is the lobby told. A failure on the way therefore leaves the lobby's game
// unjoined.
int CLobbyScreen::PressJoin() {
  if (!CheckSelectedGameVersion()) return 3;
  const std::string address = selectedGame_.hostAddress;
  // The 1 stands for the NUL: an AddressSize of 16 would take 15 characters.
  if (address.size() + 1 > size_t(AddressSize)) {
    OpenFailureBox(address);
    return 3;
  }
  CSettings* settings = GetSettings();
  if (settings) {
    // Saved before the search, so the address is remembered even when no session answers.
    settings->SetLastAddress(address.c_str());
    settings->Save();
  }
  CNetwork* network = GetNetwork();
  if (!network) return 3;
  network->ReplaceSession();
  if (!network->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, address.c_str()))
    return 3;
  // Each try clears the count, asks again and pauses; the first answer ends the search. With no
  // answer the pauses add up to SearchTries times SearchPauseMs, spent inside this call.
  for (int32_t tries = 0; tries < SearchTries; ++tries) {
    network->SetSessionCount(0);
    network->EnumSessions();
    shared_->Sleep(SearchPauseMs);
    if (network->GetSessionCount() != 0) break;
  }
  CNetSession* session = GetNetSession();
  if (!session || network->GetSessionCount() == 0) {
    if (session) session->Close();
    OpenFailureBox(address);
    return 3;
  }
  // Anything but 0 is a failure, and the session just opened is closed again.
  if (network->JoinSession(ConnectionScreens::PlayerName(), 0) != 0) {
    session->Close();
    return 3;
  }
  nextId_ = ConnectionScreens::ClientScreen;
  JoinSelectedGame();
  CFrontEnd::Instance().SwitchToSetup(uint32_t(nextId_), this);
  return 3;
}

void CLobbyScreen::OpenFailureBox(const std::string& address) {
  lastBoxText = FormatPattern(Text("FETCP_FAILTEXT"), {address.c_str()});
  new CMessageBox(Text("FETCP_FAIL"), lastBoxText.c_str(), CMessageBox::BareLifetime);
}

int CLobbyScreen::PressBack() {
  std::shared_ptr<ClientLobby> leaving;
  // When a worker holds the lock no leaving line is sent, and the connection is left to the
  // destructor.
  if (TryHold hold{shared_->connectionLock}; hold && shared_->connection) {
    shared_->connection->SendChat(Text("MN_USER_LEFT_CHANNEL"));
    leaving = std::move(shared_->connection);
  }
  // The connection's end lets its writer send what is queued, the leaving line among it (at most a
  // second), rather than the screen sleeping blind.
  leaving.reset();
  shared_->WaitConnectEnd(shared_->waits.threadMs);
  // Ends StatusLoop even when the connect thread outlasted the wait above.
  shared_->busy = 0;
  forward = 0;
  return 1;
}

int CLobbyScreen::Update(CQZEvent& event) {
  RunPosted();
  if (TryHold hold{shared_->connectionLock}; hold && shared_->connection) {
    // The copy keeps the connection alive through this block, even when HandleLobbyEvents drops
    // the shared one.
    const std::shared_ptr<ClientLobby> connection = shared_->connection;
    const LobbyEvent first = connection->PopEvent();
    const int32_t handled = first.kind == -1 ? 0 : HandleLobbyEvents(first.kind, first.value);
    if (handled != -1)
      for (const std::string& line : connection->TakeChatLines()) AddChatText(line.c_str(), ReceivedChat());
  }
  if (event.GetType() == _CQZEVT_GAME_STARTED_) {
    // Declared outside the lock's scope, so the connection ends after the lock is released: its
    // end can wait for the writer to send what is queued, the launch request among it.
    std::shared_ptr<ClientLobby> launched;
    if (TryHold hold{shared_->connectionLock}; hold && shared_->connection) {
      shared_->connection->LaunchGame();
      launched = std::move(shared_->connection);
    }
    return 1;
  }
  if (const int locked = CFrontEndScreen::Update(event)) return locked;
  const auto* input = dynamic_cast<const CInputEvent*>(&event);
  if (input && event.GetType() == _CQZEVT_KEYUP_ && input->GetData().key == Enter) {
    SendChatLine();
    return 3;
  }
  int pressed = -1;
  {
    Hold hold(shared_->listLock);
    CControl* buttons[] = {host_.get(), join_.get(), back_.get()};
    // The first button that took the event and was clicked wins. Its action runs below, after the
    // list lock is released, because it may wait for a worker or for the network.
    for (int k = 0; k < 3 && pressed < 0; ++k)
      if (buttons[k]->HandleEvent(event) != 0 && buttons[k]->clicked) pressed = k;
  }
  if (pressed == 0) return PressHost();
  if (pressed == 1) return PressJoin();
  if (pressed == 2) return PressBack();
  {
    Hold hold(shared_->listLock);
    if (players_) players_->HandleEvent(event);
    chat_->HandleEvent(event);
    if (selectedEntry_ && selectedGameId_ != -1) info_->HandleEvent(event);
  }
  int answer = 0;
  {
    Hold hold(shared_->listLock);
    answer = games_->HandleEvent(event);
    if (answer != 0 && event.GetType() == _CQZEVT_MOUSELBUP_) {
      // Marks are cleared on all rows first, as an earlier click may have left one on another row.
      games_->ForEach([](CTextWidget* row) { static_cast<CLobbyGameEntry*>(row)->selected = 0; });
      auto* current = static_cast<CLobbyGameEntry*>(games_->selected);
      selectedEntry_ = current;
      selectedGameId_ = current ? int32_t(current->GetGameId()) : -1;
      if (!current) return 3;
      current->selected = 1;
    } else {
      // Whatever the list answered, an event other than a mouse button release is passed on to the
      // text entry and the dropdown below.
      answer = -1;
    }
  }
  if (answer != -1) {
    ShowGameInfo();
    Hold hold(shared_->listLock);
    join_->Enable();
    return answer;
  }
  entry_->HandleEvent(event);
  const int chosen = channels_->HandleEvent(event);
  if (chosen == 0) return 0;
  // Only a mouse release starts a channel change; other events the dropdown takes go no further.
  if (event.GetType() == _CQZEVT_MOUSELBUP_) ChooseChannel();
  return 3;
}

int32_t CLobbyScreen::Draw(int32_t layer) {
  CFrontEndScreen::Draw(layer);
  Hold hold(shared_->listLock);
  if (players_) players_->Draw(layer);
  chat_->Draw(layer);
  if (games_) games_->Draw(layer);
  if (info_) info_->Draw(layer);
  entry_->Draw(layer);
  // Drawn after the lists, so that the open dropdown lies over them.
  channels_->Draw(layer);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (headlineFont_ && frame) {
    const uint16_t colour = Headline();
    headlineFont_->DrawTextCentred(Text("LOBBY_CHAT_HEADLINE"), 260, 132, frame, colour);
    // The headline at (632, 192) falls inside the dropdown's area of 210 by 108 that begins at
    // (530, 132), so it is left out while the dropdown is open.
    if (channels_->IsClosed())
      headlineFont_->DrawTextCentred(Text("LOBBY_PLAYER_LIST_HEADLINE"), 632, 192, frame, colour);
    headlineFont_->DrawTextCentred(Text("LOBBY_CURRENT_GAMES_HEADLINE"), 876, 132, frame, colour);
    headlineFont_->DrawTextCentred(Text("LOBBY_GAME_INFO"), 876, 336, frame, colour);
  }
  host_->Draw(layer);
  join_->Draw(layer);
  back_->Draw(layer);
  return 0;
}

// --- Row 13 ---

void FillLobbyScreenSlot() {
  auto& row = CFrontEnd::Makers()[13];
  // A row that is already filled is left alone, so calling this again does no harm.
  if (row) return;
  row = [](CFrontEndScreen*) -> std::unique_ptr<CFrontEndScreen> {
    try {
      return std::make_unique<CLobbyScreen>();
    } catch (const std::exception&) {
      new CMessageBox(Text("MN_NO_NAME_SERVER"), Text("MN_NAME"), CMessageBox::BareLifetime);
      // When the screen cannot be built, the maker in row 0 supplies one instead, or null if that
      // row is empty.
      return CFrontEnd::Makers()[0] ? CFrontEnd::Makers()[0](nullptr) : nullptr;
    }
  };
}
