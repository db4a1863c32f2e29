#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "net/lobby/Mutex.h"

// One lobby channel as both ends see it: its users and the games they host. Every change answers one
// of these codes, which also travel in the lobby's replies.
enum LobbyResult : uint32_t {
  LobbyDone = 0,
  LobbyGameNameTaken = 1,
  LobbyFull = 2,
  LobbyNoSuchGame = 3,
  LobbyNoMembers = 4,
  LobbyUserIsHost = 5,
  LobbyAlreadyInGame = 7,
  LobbyNotMember = 8,
  LobbyNotHost = 9,
  LobbyUserNameTaken = 12,
  LobbyNoUser = 14,
};

class LobbyUser {
public:
  LobbyUser() = default;
  LobbyUser(std::string address, std::string name, uint32_t userId)
      : address(std::move(address)), name(std::move(name)), userId(userId) {}
  virtual ~LobbyUser() = default;

  std::string address = "Invalid ip";
  std::string name = "Invalid user";
  uint32_t gameId = 0;  // 0: in no game
  uint32_t userId = 0;
};

// Users by ascending id, names unique byte for byte. The list does not own its users.
class LobbyUserList {
public:
  virtual ~LobbyUserList() = default;

  // None when the name or the id is already there.
  LobbyUser* Insert(LobbyUser* user);
  bool Remove(const LobbyUser* user);
  bool ContainsName(const std::string& name) const;
  LobbyUser* Find(uint32_t userId) const;
  uint32_t count() const { return uint32_t(users_.size()); }
  auto begin() const { return users_.begin(); }
  auto end() const { return users_.end(); }

private:
  std::map<uint32_t, LobbyUser*> users_;
};

class LobbyGame {
public:
  virtual ~LobbyGame() = default;

  // The host joins when there is room; the host copy is taken after, so it carries the game id.
  void Set(uint32_t id, LobbyUser* hostUser, const std::string& gameName, const std::string& gameVersion,
           uint32_t maximum, const std::string& gameExtra);
  uint32_t AddMember(LobbyUser* user);
  uint32_t RemoveMember(LobbyUser* user);
  void ClearMembers();
  uint32_t memberCount() const { return members.count(); }

  std::string name;
  std::string version;
  std::string extra;
  LobbyUser host;
  LobbyUserList members;  // users owned by the provider, the host among them
  uint32_t maximumPlayers = 0;  // 0: no limit
  uint32_t gameId = 0;
};

// Callers hold lock around every use of the provider and of any user or game in it; the operations
// themselves take no lock.
class Gameprovider {
public:
  // 0: no limit.
  explicit Gameprovider(uint32_t maximumGames = 0, uint32_t maximumUsers = 0)
      : maximumGames_(maximumGames), maximumUsers_(maximumUsers) {}
  virtual ~Gameprovider();
  Gameprovider(const Gameprovider&) = delete;
  Gameprovider& operator=(const Gameprovider&) = delete;

  std::pair<uint32_t, LobbyUser*> AddUser(const std::string& address, const std::string& name);
  std::pair<uint32_t, LobbyUser*> AddUserWithId(const std::string& address, const std::string& name, uint32_t userId);
  // The user leaves (or, as host, closes) its game first.
  bool RemoveUser(LobbyUser* user);
  LobbyUser* FindUser(uint32_t userId) const { return users_.Find(userId); }

  uint32_t AddGame(LobbyUser* host, const std::string& name, const std::string& version, uint32_t maximumPlayers,
                   const std::string& extra);
  uint32_t AddGameWithId(LobbyUser* host, const std::string& name, const std::string& version,
                         uint32_t maximumPlayers, uint32_t gameId, const std::string& extra);
  LobbyGame* FindGame(uint32_t gameId);
  uint32_t JoinGame(uint32_t gameId, LobbyUser* user);
  uint32_t LeaveGame(LobbyUser* user);
  uint32_t CloseGame(LobbyUser* host);
  uint32_t CheckHost(LobbyUser* user);

  const LobbyUserList& users() const { return users_; }
  const std::map<uint32_t, LobbyGame>& games() const { return games_; }
  // Every member a user of the channel in that game, every user's game 0 or one that exists.
  bool Consistent() const;

  Mutex lock{"Gameprovider mutex"};

private:
  std::map<uint32_t, LobbyGame> games_;
  uint32_t maximumGames_;
  uint32_t maximumUsers_;
  uint32_t nextGameId_ = 1000;
  uint32_t nextUserId_ = 1000;
  LobbyUserList users_;  // owns its users
};
