#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDrawable;
class CQZEvent;

// One player record of the multiplayer game, as the chat line goes out to them.
struct CChatPeer {
  uint32_t playerNumber = 0;  // in the session's player table
  uint32_t countryId = 0;
  bool local = false;    // this machine's own record
  bool chatRecipient = false;  // a line typed here goes to this player
};

// Everything the screen root hands on to subsystems built after it, in one place. Each owner fills its
// slots where the program starts and empties them when its object goes; an empty slot is an absent
// object: a handler answers 0, a flag false, an action does nothing. The console's input, the in-game
// menu and the front end are reached through EventHooks(); the game's flags through the game object's
// queries.
struct CScreenRootHooks {
  using Handler = std::function<int(CQZEvent&)>;
  using Flag = std::function<bool()>;
  using Action = std::function<void()>;

  // --- Search panel (goto box): made with the frame pictures, owned by the root ---
  std::function<std::unique_ptr<CDrawable>()> makeSearchPanel;
  std::function<int(CDrawable& panel, CQZEvent&)> searchPanelInput;
  std::function<void(CDrawable& panel)> drawSearchPanel;

  // --- Main interface (and its chat entry, the main interface's modal pop-up) ---
  Flag mainInterfaceExists;
  Flag dialogOpen;         // the main interface has a dialog open
  Handler dialogInput;     // that dialog's input, while the interface exists
  Handler keysAndMouse;    // the main interface's key-and-mouse operation
  Flag chatEntryOpen;      // a chat entry is open
  Handler chatEntryInput;  // its HandleEvent
  Flag chatLineFinished;   // its line has been finished with Enter
  std::function<std::string()> chatText;
  Action deleteChatEntry;  // deleted and forgotten by the main interface

  // --- Message log (messages issue) ---
  Handler messageLogInput;                            // the message log window's answer
  std::function<void(int32_t layer)> drawMessageLog;  // the message log window draws
  // AddEntry (text, first target id, second target id); the root's own lines pass -1 twice.
  std::function<void(const char* text, int32_t, int32_t)> addMessageLogEntry;
  Action restoreMessageLogVisibility;  // the saved visibility back, after a chat line

  // --- Minimap (minimap issue) ---
  Handler minimapInput;
  // --- Map view (map view issue): its input part, last of all ---
  Handler mapViewInput;
  // --- End-of-year report (report issue) ---
  Flag reportOpen;
  // --- Hints (hints issue): the hint window's full-screen help picture ---
  Flag hintPictureUp;
  Action drawHintPicture;  // placed at (0, 0) and drawn
  // --- Multiplayer (multiplayer issue): the player records of the game, in order ---
  std::function<std::vector<CChatPeer>()> sessionPlayers;
};

CScreenRootHooks& ScreenRootHooks();
