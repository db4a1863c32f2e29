#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/date.h"

class CCharacter;
class CIdentifiedObject;
class CNetMessage;
class COwningList;
class CQZEvent;

// The main interface's pause flag (u8). It lives here rather than in the interface because the clock's
// timer thread reads it: static storage that is never freed, read and written as an atomic. While no
// main interface exists it is absent, and the clock counts no game ticks.
class CPauseFlag {
public:
  CPauseFlag() = default;
  CPauseFlag(const CPauseFlag& other) : state_(other.state_.load()) {}
  CPauseFlag& operator=(const CPauseFlag& other) {
    state_.store(other.state_.load());
    return *this;
  }

  // The main interface sets it when it comes into being and marks it absent when it goes.
  void Set(uint8_t paused) { state_.store(paused ? Paused : Clear); }
  void SetAbsent() { state_.store(Absent); }
  // A main interface exists and is not paused.
  bool AllowsGameTicks() const { return state_.load() == Clear; }
  bool IsAbsent() const { return state_.load() == Absent; }

private:
  static constexpr int8_t Absent = -1;
  static constexpr int8_t Clear = 0;
  static constexpr int8_t Paused = 1;
  std::atomic<int8_t> state_{Absent};
};

// Everything event processing and posting need of the other subsystems, in one place. Each owner fills
// its slots when it comes into being and empties them when it goes; an empty slot is an absent receiver
// (its answer counts as 0) or a false flag, except where noted. Handlers answer as CNamedObject's
// HandleEvent does.
struct CEventHooks {
  using Handler = std::function<int(CQZEvent&)>;
  using Flag = std::function<bool()>;

  // --- Application shell ---
  Flag isGameRunning;  // IsGameRunning: the front end is gone and the game is initialised

  // --- Settings record: the game speed, 0..7; empty means 0 ---
  std::function<uint32_t()> gameSpeed;
  // --- Global game state (CGlobals): the game's start date, the origin of game ticks; empty means the zero date ---
  std::function<CDate()> startDate;

  // --- In-game menu (CInGameMenu): first in every broadcast while open ---
  Flag inGameMenuOpen;
  Handler inGameMenu;

  // --- Main interface: its game-winner operation takes _CQZEVT_GAME_WINNER_ ---
  Handler gameWinner;
  CPauseFlag mainInterfacePause;  // read by the clock's timer thread, see CPauseFlag
  Flag pauseBoxShowing;           // CGameClock::Resume waits for the pause box to close
  // The local country's id; empty while no main interface exists.
  std::function<uint32_t()> localCountry;
  // ShowEndOfGameBox (local country id, winner country id): fills the end-of-game box and shows it.
  std::function<void(uint32_t, uint32_t)> showEndOfGameBox;

  // --- Front end: CFrontEnd::Update takes every broadcast while no game runs ---
  Handler frontEndUpdate;

  // --- Game object (CGame) ---
  Handler gameHandler;                          // CGame::HandleEvent; its answer is not used
  Flag gameStarted;                             // set by its handler on _CQZEVT_GAME_STARTED_
  std::function<void()> clearGameStartPending;  // when _CQZEVT_START_GAME_TIMER_ is processed
  Flag gameStartPending;                        // set by game initialisation

  // --- Game clock (CGameClock) ---
  Handler clockHandler;
  Flag clockTimerExists;
  std::function<void()> resumeClock;  // CGameClock::Resume
  std::function<CDate()> today;       // GetCurrentDate; empty means the zero date

  // --- Event router: its own broadcast handler (targeted events reach it through the registries) ---
  Handler routerHandler;
  // The router's family receivers, made by game initialisation right after the router ({2, id}).
  Handler unitRequestReceiver;  // id 1, HandleUnitRequest
  Handler combatReceiver;       // id 2
  Handler movementReceiver;     // id 3, unit movement and attrition
  Handler realmReceiver;        // id 6
  Handler titleReceiver;        // id 9
  Handler characterReceiver;    // id 10

  // --- Network session (CNetSession) ---
  Flag sessionExists;
  Flag sessionActive;
  Flag sessionIsHost;      // this machine hosts the session
  Handler sessionHandler;  // CNetSession::HandleEvent; 3 ends a broadcast
  // The session player id of the host, as received events carry it in senderPlayer; empty: unknown, so
  // no received event counts as the host's.
  std::function<uint32_t()> sessionHostPlayer;
  // CNetwork::SendEventMessage: the message to all players (SendEventMessage takes the Netlog Mutex).
  std::function<void(CNetMessage&)> sendToAll;
  // The session receiver: handles {8, x} and {2, 7}.
  CIdentifiedObject* sessionReceiver = nullptr;
  // CNetwork::HandlePing (player index): lowers that player's lag counter.
  std::function<void(uint32_t)> handlePing;
  // Clears the active flag of the player with that index in the session's player table.
  std::function<void(uint32_t)> dropPlayer;
  // The country id the session player of that index plays, or -1 for none (the multiplayer issue).
  // The sender gate lets a peer's orders through only for that country. Empty: the peer plays no
  // country, so every order tied to a country is refused.
  std::function<int32_t(uint32_t player)> playerCountry;

  // --- Broadcast receivers once the game has started ---
  Handler mapView;                            // CMapView::HandleEvent, answer not used
  Handler globalState;                        // CGlobals::HandleEvent, answer not used
  Handler screenRoot;                         // CScreenRoot's handler; non-zero keeps the countries from the broadcast
  COwningList* countries = nullptr;           // the live countries
  std::function<void(CQZEvent&)> characters;  // every character of the table, _CQZEVT_TIMER_DAY_ only
  Handler eventDatabase;                      // CEventDatabase::HandleEvent, answer not used
  Handler eventManager;                       // CEventManager::HandleEvent; also takes {2, 11}
  Handler crusade;                            // GetCrusade's handler, answer not used
  Handler papacy;                             // GetPapacy's handler, answer not used

  // --- Global state: its table of living characters (LivingCharacterTable), rebuilt once a day. Empty: none ---
  std::function<const std::vector<CCharacter*>&()> livingCharacters;

  // --- Scripted events of the database (kind 7) ---
  // Hands the event to the database event whose registered part this is, through the event's own
  // (primary) handler, and answers its answer.
  std::function<int(CIdentifiedObject&, CQZEvent&)> databaseEvent;

  // --- Screen root's input operation: the mouse and key events' own Process ---
  Handler screenRootInput;
  // --- CHandlerChain::OfferInput: the animation tick's own Process ---
  Handler offerInput;
  // --- Console (CConsole): its input operation, handed F12's toggle straight from the keyboard ---
  Handler consoleInput;

  bool IsGameRunning() const { return isGameRunning && isGameRunning(); }
  bool IsSessionActive() const { return sessionExists && sessionExists() && sessionActive && sessionActive(); }
  // IsHostOrSinglePlayer: no session, an inactive one, or this machine hosts it; false only on a client.
  bool IsHostOrSinglePlayer() const { return !IsSessionActive() || (sessionIsHost && sessionIsHost()); }
  CDate Today() const { return today ? today() : CDate(); }
};

extern CEventHooks g_eventHooks;
inline CEventHooks& EventHooks() { return g_eventHooks; }

// The answer of a handler slot; 0 when it is empty.
inline int OfferEvent(const CEventHooks::Handler& handler, CQZEvent& event) { return handler ? handler(event) : 0; }
inline bool AskFlag(const CEventHooks::Flag& flag) { return flag && flag(); }
