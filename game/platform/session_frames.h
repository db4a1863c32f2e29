#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/session_transport.h"

// The bytes the UDP session puts on the wire, and their readers. Everything read comes from another
// machine: a reader answers false for anything that is not exactly a frame of its kind (short, long,
// a name over 63 bytes, more than 32 players, a message over 65,540 bytes).
namespace SessionFrames {

enum Kind : uint8_t {
  Join = 1,       // client to host: the player's name
  Welcome = 2,    // host to client: its id, the host's id, the players there
  Refuse = 3,     // host to client: no room, or joining closed
  Created = 4,    // host to client: a player came
  Destroyed = 5,  // host to client: a player left
  ToPlayer = 6,   // client to host: a message for one player, or 0 for all
  FromPlayer = 7,  // host to client: a message and the id of the player it came from
  // A group made or ended: client to host for its own groups, host to client for anyone's.
  GroupCreated = 8,
  GroupDestroyed = 9
};

struct CPlayerName {
  uint32_t id = 0;
  std::string name;
};

struct CWelcome {
  uint32_t yourId = 0;
  uint32_t hostId = 0;
  std::vector<CPlayerName> players;
};

// Discovery on the UDP socket.
std::vector<uint8_t> Query();
bool IsQuery(const uint8_t* bytes, size_t count);
std::vector<uint8_t> Answer(const CSessionInfo& session, uint16_t enetPort);
bool ReadAnswer(const uint8_t* bytes, size_t count, CSessionInfo& session);

// The ENet link.
std::vector<uint8_t> JoinFrame(const std::string& name);
bool ReadJoin(const uint8_t* bytes, size_t count, std::string& name);
std::vector<uint8_t> WelcomeFrame(const CWelcome& welcome);
bool ReadWelcome(const uint8_t* bytes, size_t count, CWelcome& welcome);
std::vector<uint8_t> RefuseFrame();
// Created and Destroyed, GroupCreated and GroupDestroyed.
std::vector<uint8_t> PlayerFrame(Kind kind, uint32_t id, const std::string& name);
bool ReadPlayer(const uint8_t* bytes, size_t count, Kind kind, CPlayerName& player);
// ToPlayer and FromPlayer: the id and the message.
std::vector<uint8_t> MessageFrame(Kind kind, uint32_t id, const uint8_t* message, size_t size);
bool ReadMessage(const uint8_t* bytes, size_t count, Kind kind, uint32_t& id, std::vector<uint8_t>& message);

// A name as the session keeps it: cut to 63 bytes.
std::string CutName(const std::string& name);

}  // namespace SessionFrames
