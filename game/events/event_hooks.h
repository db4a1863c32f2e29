#pragma once

#include <functional>

#include "core/date.h"

class CIdentifiedObject;
class CNetMessage;
class COwningList;
class CQZEvent;

// Everything event processing and posting need of the other subsystems, in one place. Each owner fills
// its slots when it comes into being and empties them when it goes; an empty slot is an absent receiver
// (its answer counts as 0) or a false flag, except where noted. Handlers answer as CNamedObject's
// HandleEvent does.
struct CEventHooks {
  using Handler = std::function<int(CQZEvent&)>;
  using Flag = std::function<bool()>;

  // --- Application shell ---
  Flag isGameRunning;  // IsGameRunning: the front end is gone and the game is initialised
  // IsHostOrSinglePlayer: false only on a client of an active session. Empty means true.
  Flag isHostOrSinglePlayer;

  // --- In-game menu (CInGameMenu): first in every broadcast while open ---
  Flag inGameMenuOpen;
  Handler inGameMenu;

  // --- Main interface: its game-winner operation takes _CQZEVT_GAME_WINNER_ ---
  Handler gameWinner;

  // --- Front end: CFrontEnd::Update takes every broadcast while no game runs ---
  Handler frontEndUpdate;

  // --- Game object (CGame) ---
  Handler gameHandler;                          // CGame::HandleEvent; its answer is not used
  Flag gameStarted;                             // set by its handler on _CQZEVT_GAME_STARTED_
  std::function<void()> clearGameStartPending;  // when _CQZEVT_START_GAME_TIMER_ is processed

  // --- Game clock (CGameClock) ---
  Handler clockHandler;
  Flag clockTimerExists;
  std::function<void()> resumeClock;  // CGameClock::Resume
  std::function<CDate()> today;       // GetCurrentDate; empty means the zero date

  // --- Event router: its own broadcast handler (targeted events reach it through the registries) ---
  Handler routerHandler;

  // --- Network session (CNetSession) ---
  Flag sessionExists;
  Flag sessionActive;
  Handler sessionHandler;  // CNetSession::HandleEvent; 3 ends a broadcast
  // CNetwork::SendEventMessage: the message to all players, under the session's send lock.
  std::function<void(CNetMessage&)> sendToAll;
  // The session receiver: handles {8, x} and {2, 7}.
  CIdentifiedObject* sessionReceiver = nullptr;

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

  // --- Scripted events of the database (kind 7) ---
  // Hands the event to the database event whose registered part this is, through the event's own
  // (primary) handler, and answers its answer.
  std::function<int(CIdentifiedObject&, CQZEvent&)> databaseEvent;

  // --- Screen root's input operation: the mouse and key events' own Process ---
  Handler screenRootInput;
  // --- CHandlerChain::OfferInput: the animation tick's own Process ---
  Handler offerInput;

  bool IsGameRunning() const { return isGameRunning && isGameRunning(); }
  bool IsHostOrSinglePlayer() const { return !isHostOrSinglePlayer || isHostOrSinglePlayer(); }
  bool IsSessionActive() const { return sessionExists && sessionExists() && sessionActive && sessionActive(); }
  CDate Today() const { return today ? today() : CDate(); }
};

CEventHooks& EventHooks();

// The answer of a handler slot; 0 when it is empty.
inline int OfferEvent(const CEventHooks::Handler& handler, CQZEvent& event) { return handler ? handler(event) : 0; }
inline bool AskFlag(const CEventHooks::Flag& flag) { return flag && flag(); }
