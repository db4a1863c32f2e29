#pragma once

#include <cstdint>

// The console's cheats that no other part of the game reads; each command flips its own.
extern uint8_t NoRevoltsCheatSwitch;
extern uint8_t NoWarCheatSwitch;
extern uint8_t ParanoiaCheatSwitch;

// The file names of the console's reports, in the game folder.
inline constexpr const char* StatesFile = "states.txt";
inline constexpr const char* StatisticsFile = "statistics.csv";
inline constexpr const char* AiInfoFile = "ai_info.txt";

// Registers the running game's console commands (teleport .. dump) with the console.
void FillConsoleGameCommands();
