#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/date.h"
#include "core/named_object.h"
#include "core/saveable.h"

class COwningList;
class CParser;
class CQZEvent;
class CSaveNode;

// The object of one running game. The main loop makes it when the front end closes on a scenario or
// saved game and deletes it when the game ends; at most one exists (GetGame). Making it sets the whole
// game up (InitGame): the previous game's tables emptied, the per-game managers and receivers made,
// the provinces and the file loaded, the loaded state repaired, the map view registered and the
// start-up events posted. Deleting it tears the game down (Shutdown). Between frames it writes a
// requested save (ServiceRequests).
//
// While it lives it fills the event hooks' game slots (its handler, the started flag, the held
// clock as the pending start, IsGameRunning) and the history log's game date.
class CGame : public CNamedObject, public CSaveable {
public:
  static constexpr size_t FileNameSize = 256;  // 255 characters

  // Takes the name as it is (cut to 255 characters), clears the requests and the game-over code and
  // runs InitGame.
  explicit CGame(const char* name);
  // Shutdown, then the hooks are emptied.
  ~CGame() override;
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  // The game contributes nothing of its own to a saved game: a new, empty block.
  CSaveNode* Write() const override;
  void Read(CParser&) {}

  // Sets the game up from fileName. Always true: errors of the file are reported as they are met and
  // the game starts with whatever was read. Also run by the console's "load" after Shutdown.
  bool InitGame();
  // Tears the game down. Always true.
  bool Shutdown();
  // _CQZEVT_GAME_STARTED_ sets gameStarted; always answers 0 (pass on).
  int HandleEvent(CQZEvent& event) override;

  // Takes the name without its '+', '?' and '*' (cut to 255 characters); callers set the name so
  // before they request a save.
  void SetFileName(const char* name);
  // Takes the name as it is (cut to 255 characters) and writes the saved game under it: into
  // "<name>.tmp", which replaces the file only when the writer answered 0 and the file closed well.
  // Otherwise the old file stays and one line goes to the debug log. True when the file was replaced.
  bool SaveGame(const char* name);
  bool SaveGame();
  // Once a frame, last: a requested save is written under fileName with the clock stopped, and the
  // settings record goes to fileName + ".cfg".
  void ServiceRequests();

  uint32_t gameOverCode = 0;  // non-zero: the next in-game frame ends the game
  char fileName[FileNameSize] = {};
  uint8_t gameStarted = 0;    // set when _CQZEVT_GAME_STARTED_ reaches the game
  uint8_t clockHeld = 0;      // the clock stays stopped until _CQZEVT_START_GAME_TIMER_ runs
  uint8_t saveRequested = 0;  // set by whoever asks for a save
  uint8_t quitting = 0;       // the player confirmed leaving the game

private:
  bool WriteSavedGameFile();
};

// The game that exists, or null.
CGame* GetGame();
// Fills the shell's slots of the game object and the version record: the main loop makes the game
// through it (and owns it so), the frames ask it and serve its requests, shut-down deletes it.
void FillGameSlots();

// Set at the end of InitGame, cleared by Shutdown.
extern bool gameInitialised;

// The list of countries that receive broadcast events, made for each game as it is loaded; null
// between games.
COwningList* CountryReceiverList();

// The loading screen while InitGame runs: its steps, and the scenario reader's step for each country
// statement (+1, never past 95). Both do nothing while no game is being set up.
void SetLoadingStep(int32_t percent, const char* textKey);
void AdvanceLoadingScreen();

// Messages, country receivers, the file, the consistency pass, the pruning of characters. Always true.
bool LoadScenarioAndCheck(const char* fileName);
// Empties the live country array and the character sheet's history; the front end calls it before it
// reads a file's heading.
void ResetCountriesAndCharacterSheet();

// Questions about the running game.
// The front end's showing flag is the shell's IsFrontEndShown.
bool IsGameRunning();          // the front end does not show and the game is initialised
bool IsMultiplayerGame();      // a network whose session holds more than one player
bool IsHostOrSinglePlayer();   // this machine executes commands itself
bool IsTutorialScenario();     // the loaded scenario information says so
uint32_t LocalPlayerNumber();  // this machine's number in the session, 0 without one
// The clock's today is GetCurrentDate of the game clock.
CDate GetScenarioStartDate();
CDate GetScenarioEndDate();

// Names of game files: whether it ends in ".qzg" (either case), and the name without it, as the front end
// hands names over.
bool HasGameFileExtension(const std::string& name);
std::string WithoutGameFileExtension(const std::string& name);
