/*
 * Keeps the users and games of a channel as maps by id and answers each change with a result code.
 * A membership is stored twice, as a pointer in the game's member list and as the game id in the
 * user, and the operations change both together. Games are entered through the provider, which
 * checks the channel's rules, and then through LobbyGame, which checks its own room. The user list
 * frees nothing itself: the provider deletes a user on removal or at its own end.
 */
#include "net/lobby/gameprovider.h"

#include <memory>

LobbyUser* LobbyUserList::Insert(LobbyUser* user) {
  // The map is ordered by id, so a name is checked by walking all users. An id already present
  // makes emplace fail without replacing the earlier user.
  if (!user || ContainsName(user->name)) return nullptr;
  return users_.emplace(user->userId, user).second ? user : nullptr;
}

bool LobbyUserList::Remove(const LobbyUser* user) { return user && users_.erase(user->userId) > 0; }

bool LobbyUserList::ContainsName(const std::string& name) const {
  for (const auto& entry : users_)
    if (entry.second->name == name) return true;
  return false;
}

LobbyUser* LobbyUserList::Find(uint32_t userId) const {
  const auto found = users_.find(userId);
  return found == users_.end() ? nullptr : found->second;
}

void LobbyGame::Set(uint32_t id, LobbyUser* hostUser, const std::string& gameName, const std::string& gameVersion,
                    uint32_t maximum, const std::string& gameExtra) {
  gameId = id;
  name = gameName;
  version = gameVersion;
  maximumPlayers = maximum;
  extra = gameExtra;
  // The member list of a new game is empty, so the host finds room under any maximum. With a
  // maximum of 1 the host fills the game, and the next join gets LobbyFull.
  if (maximumPlayers == 0 || members.count() < maximumPlayers) {
    hostUser->gameId = gameId;
    if (!members.Insert(hostUser)) hostUser->gameId = 0;
  }
  // A copy, not a pointer: the host's id, name and address stay readable from the game without
  // touching the channel's user.
  host = LobbyUser(hostUser->address, hostUser->name, hostUser->userId);
  host.gameId = hostUser->gameId;
}

uint32_t LobbyGame::AddMember(LobbyUser* user) {
  if (maximumPlayers != 0 && members.count() >= maximumPlayers) return LobbyFull;
  // The id is set first and taken back if the list refuses the user, so a failed join leaves the
  // user in no game.
  user->gameId = gameId;
  if (!members.Insert(user)) {
    user->gameId = 0;
    return LobbyAlreadyInGame;
  }
  return LobbyDone;
}

uint32_t LobbyGame::RemoveMember(LobbyUser* user) {
  if (members.count() == 0) return LobbyNoMembers;
  if (!members.Remove(user)) return LobbyNotMember;
  user->gameId = 0;
  return LobbyDone;
}

void LobbyGame::ClearMembers() {
  // The users outlive the game, so each one's game id is cleared while the list still leads to it.
  for (const auto& entry : members) entry.second->gameId = 0;
  members = LobbyUserList();
}

Gameprovider::~Gameprovider() {
  for (const auto& entry : users_) delete entry.second;
}

std::pair<uint32_t, LobbyUser*> Gameprovider::AddUser(const std::string& address, const std::string& name) {
  const auto added = AddUserWithId(address, name, nextUserId_);
  // The number advances only on success: if 1000 is refused because the name is taken, the next
  // user still gets 1000.
  if (added.second) ++nextUserId_;
  return added;
}

std::pair<uint32_t, LobbyUser*> Gameprovider::AddUserWithId(const std::string& address, const std::string& name,
                                                            uint32_t userId) {
  if (maximumUsers_ != 0 && users_.count() >= maximumUsers_) return {LobbyFull, nullptr};
  auto user = std::make_unique<LobbyUser>(address, name, userId);
  // A refused user is freed by the unique_ptr; an accepted one is released to the list. A
  // duplicate id gives the same code as a duplicate name.
  if (!users_.Insert(user.get())) return {LobbyUserNameTaken, nullptr};
  return {LobbyDone, user.release()};
}

bool Gameprovider::RemoveUser(LobbyUser* user) {
  if (!user || users_.Find(user->userId) != user) return false;
  // LeaveGame changes nothing for a host and only says so; closing the game then frees all its
  // members, the host included.
  if (user->gameId != 0 && LeaveGame(user) == LobbyUserIsHost) CloseGame(user);
  // Removal looks the user up by its id, so it must come before the delete.
  users_.Remove(user);
  delete user;
  return true;
}

uint32_t Gameprovider::AddGame(LobbyUser* host, const std::string& name, const std::string& version,
                               uint32_t maximumPlayers, const std::string& extra) {
  const uint32_t code = AddGameWithId(host, name, version, maximumPlayers, nextGameId_, extra);
  if (code == LobbyDone) ++nextGameId_;
  return code;
}

uint32_t Gameprovider::AddGameWithId(LobbyUser* host, const std::string& name, const std::string& version,
                                     uint32_t maximumPlayers, uint32_t gameId, const std::string& extra) {
  if (!host) return LobbyNoUser;
  if (maximumGames_ != 0 && games_.size() >= maximumGames_) return LobbyFull;
  if (host->gameId != 0) return LobbyAlreadyInGame;
  for (const auto& entry : games_)
    if (entry.second.name == name) return LobbyGameNameTaken;
  // A second game under one id would leave the first one's members pointing at the wrong game.
  if (games_.count(gameId)) return LobbyGameNameTaken;
  // All checks come before this line because operator[] creates the game, and a later refusal
  // would leave an empty one behind.
  games_[gameId].Set(gameId, host, name, version, maximumPlayers, extra);
  return LobbyDone;
}

LobbyGame* Gameprovider::FindGame(uint32_t gameId) {
  const auto found = games_.find(gameId);
  return found == games_.end() ? nullptr : &found->second;
}

uint32_t Gameprovider::JoinGame(uint32_t gameId, LobbyUser* user) {
  if (gameId == 0 || !user) return LobbyNoUser;
  LobbyGame* game = FindGame(gameId);
  if (!game) return LobbyNoSuchGame;
  // Joining a second game would overwrite the user's game id while the first game still listed the
  // user as a member.
  if (user->gameId != 0) return LobbyAlreadyInGame;
  return game->AddMember(user);
}

uint32_t Gameprovider::LeaveGame(LobbyUser* user) {
  if (!user) return LobbyNoUser;
  // A user in no game has id 0, which normally finds nothing and ends in LobbyNoSuchGame.
  LobbyGame* game = FindGame(user->gameId);
  if (!game) return LobbyNoSuchGame;
  if (game->host.userId == user->userId) return LobbyUserIsHost;
  return game->RemoveMember(user);
}

uint32_t Gameprovider::CheckHost(LobbyUser* user) {
  if (!user) return LobbyNoUser;
  LobbyGame* game = FindGame(user->gameId);
  if (!game) return LobbyNoSuchGame;
  return game->host.userId == user->userId ? LobbyDone : LobbyNotHost;
}

uint32_t Gameprovider::CloseGame(LobbyUser* host) {
  const uint32_t code = CheckHost(host);
  if (code != LobbyDone) return code;
  // Clearing the members sets the host's game id to 0, so the id is kept here for the erase.
  const uint32_t gameId = host->gameId;
  games_[gameId].ClearMembers();
  games_.erase(gameId);
  return LobbyDone;
}

// Checks the double record from both sides: from each user to its game's list, then from each
// listed member back to the channel and the game id.
bool Gameprovider::Consistent() const {
  for (const auto& [id, user] : users_) {
    if (user->userId != id) return false;
    if (user->gameId != 0) {
      const auto game = games_.find(user->gameId);
      if (game == games_.end() || game->second.members.Find(id) != user) return false;
    }
  }
  for (const auto& [id, game] : games_)
    for (const auto& [userId, member] : game.members)
      if (users_.Find(userId) != member || member->gameId != id) return false;
  return true;
}
