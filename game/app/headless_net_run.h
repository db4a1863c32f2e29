#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The headless run's network part (VORDANE_RUN_NET = host, join:<address>, or lobby-host and lobby-join,
// which meet in the lobby's channel Alpha at VORDANE_LOBBY_HOST and PORT): a driver that plays the
// front end the way a player would, only through input handed to the null window (hotkeys, typed
// characters and clicks at the places the screens report), from the main menu through the connection
// screens into the setup screen, where it picks the game file (the host) and its realm and, on the host,
// presses START once it is enabled; in the game it presses the introduction box's button with Enter.
struct CNetRunOptions {
  bool host = false;
  std::string address;      // the host's address, for a client
  std::string run;          // the game path of the host's file
  uint32_t country = 0;     // the realm played here
  int32_t players = 2;      // how many the host waits for before it starts
  std::string name;         // the player's name
  bool lobby = false;       // met through the online lobby's channel rather than at an address
  std::string channel = "Alpha";
  // The game file offers no such realm: told the tags it offers, in list order, kingdoms first.
  std::function<void(const std::string& offered)> realmNotOffered;
};

// How the driver's input reaches the program: the null window's input queue, or what a test puts in.
struct CNetRunInput {
  std::function<void(int32_t x, int32_t y)> moveTo;
  std::function<void(int32_t x, int32_t y)> click;  // the left button pressed and released there
  // A key pressed and released: its Windows virtual-key code, with the character a real window gives.
  std::function<void(uint32_t virtualKey, uint8_t character)> key;
  std::function<void(const std::string& text)> type;
};
// The null window's.
CNetRunInput NullWindowInput();

// Takes over the front end's draw slot for the driver's step. The front end itself stays the real one.
void InstallNetRunDriver(const CNetRunOptions& options, CNetRunInput input = NullWindowInput());
// Once a frame of the game: the introduction box's button, while the box is open.
void StepNetRunInGame();
// The other players of the session have all left it (or there is no session any more).
bool NetRunAlone();
