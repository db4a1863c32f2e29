/*
 * Checks the rules by which a Gameprovider adds, joins, closes and removes users and games,
 * without any network. A table runs each change on a small channel built anew, then compares the
 * returned code, the state left behind and the provider's own consistency check, so a refused
 * change must also leave the channel whole. Two further tests cover the provider's limits and a
 * game made with a player limit of 0.
 */
#include "net/lobby/gameprovider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
namespace gameprovider_test {

namespace {

// A channel of Ann (hosting "G", at most 2 players, with Bob in it), Cid and Dan, all in the
// provider's users.
struct Channel {
  // Owns the users; the pointers below come from it, and one must not be used after its user has
  // been removed.
  Gameprovider provider;
  LobbyUser* ann;
  LobbyUser* bob;
  LobbyUser* cid;
  LobbyUser* dan;

  Channel() {
    // AddUser returns a code and the user. Users and games are numbered separately, each from
    // 1000, so Ann is 1000, Bob 1001, Cid 1002 and Dan 1003, and the game "G" is 1000 as well.
    ann = provider.AddUser("10.0.0.1", "Ann").second;
    bob = provider.AddUser("10.0.0.2", "Bob").second;
    cid = provider.AddUser("10.0.0.3", "Cid").second;
    dan = provider.AddUser("10.0.0.4", "Dan").second;
    EXPECT_EQ(provider.AddGame(ann, "G", "v1", 2, "v1"), LobbyDone);
    // The host counts as a member, so Bob fills the second of the two places and the next to join
    // is refused.
    EXPECT_EQ(provider.JoinGame(1000, bob), LobbyDone);
  }
};

TEST(Gameprovider, ChangesAnswerTheirCodesAndKeepTheChannelConsistent) {
  struct Case {
    const char* what;
    std::function<uint32_t(Channel&)> change;
    uint32_t code;
    // Looks at the state after the change; null where the code and the consistency check are
    // enough.
    std::function<bool(Channel&)> after;
  };
  // Some codes cover more than their names say: a duplicate user id answers LobbyUserNameTaken
  // though the name "Eve" is free, and a duplicate game id LobbyGameNameTaken. Joining game 0
  // answers LobbyNoUser like a null user, while 77, a number not in use, answers LobbyNoSuchGame.
  // RemoveUser returns a bool, negated in the table so that success becomes 0.
  const Case cases[] = {
      {"the first user and game get 1000", [](Channel& c) { return c.ann->userId + c.ann->gameId - 2000; }, 0,
       [](Channel& c) { return c.provider.FindGame(1000)->host.gameId == 1000; }},
      {"a host joining another game", [](Channel& c) {
         // Cid's game is the second one and gets number 1001. Ann hosts 1000, so she is refused
         // and stays where she was.
         c.provider.AddGame(c.cid, "H", "v1", 0, "");
         return c.provider.JoinGame(1001, c.ann); }, LobbyAlreadyInGame,
       [](Channel& c) { return c.ann->gameId == 1000 && c.provider.FindGame(1001)->memberCount() == 1; }},
      {"a third player in a game of 2", [](Channel& c) { return c.provider.JoinGame(1000, c.cid); }, LobbyFull,
       [](Channel& c) { return c.cid->gameId == 0 && c.provider.FindGame(1000)->memberCount() == 2; }},
      {"the host leaving", [](Channel& c) { return c.provider.LeaveGame(c.ann); }, LobbyUserIsHost,
       [](Channel& c) { return c.ann->gameId == 1000; }},
      {"the host closing", [](Channel& c) { return c.provider.CloseGame(c.ann); }, LobbyDone,
       [](Channel& c) { return !c.provider.FindGame(1000) && c.ann->gameId == 0 && c.bob->gameId == 0; }},
      {"a member closing", [](Channel& c) { return c.provider.CloseGame(c.bob); }, LobbyNotHost,
       [](Channel& c) { return c.provider.FindGame(1000) != nullptr; }},
      {"a duplicate name", [](Channel& c) { return c.provider.AddUser("x", "Ann").first; }, LobbyUserNameTaken,
       [](Channel& c) { return c.provider.users().count() == 4; }},
      {"a name differing in case", [](Channel& c) { return c.provider.AddUser("x", "ann").first; }, LobbyDone,
       [](Channel& c) { return c.provider.users().count() == 5; }},
      {"leaving a game that is gone", [](Channel& c) {
         // Points Bob at a game that does not exist, as no provider call here would. His real
         // number is put back before the consistency check, which would otherwise find him in a
         // game unknown to the provider.
         c.bob->gameId = 1234;
         const uint32_t code = c.provider.LeaveGame(c.bob);
         c.bob->gameId = 1000;
         return code; }, LobbyNoSuchGame, nullptr},
      {"a member leaving", [](Channel& c) { return c.provider.LeaveGame(c.bob); }, LobbyDone,
       [](Channel& c) { return c.bob->gameId == 0 && c.provider.FindGame(1000)->memberCount() == 1; }},
      {"a user in no game leaving", [](Channel& c) { return c.provider.LeaveGame(c.cid); }, LobbyNoSuchGame, nullptr},
      {"no host", [](Channel& c) { return c.provider.AddGame(nullptr, "H", "v", 0, ""); }, LobbyNoUser, nullptr},
      {"no user joining", [](Channel& c) { return c.provider.JoinGame(1000, nullptr); }, LobbyNoUser, nullptr},
      {"joining game 0", [](Channel& c) { return c.provider.JoinGame(0, c.cid); }, LobbyNoUser, nullptr},
      {"joining no game", [](Channel& c) { return c.provider.JoinGame(77, c.cid); }, LobbyNoSuchGame, nullptr},
      {"a game name in use", [](Channel& c) { return c.provider.AddGame(c.cid, "G", "v", 0, ""); },
       LobbyGameNameTaken, [](Channel& c) { return c.cid->gameId == 0; }},
      {"a duplicate user id", [](Channel& c) { return c.provider.AddUserWithId("x", "Eve", 1001).first; },
       LobbyUserNameTaken, [](Channel& c) { return c.provider.FindUser(1001) == c.bob && c.provider.users().count() == 4; }},
      {"a duplicate game id", [](Channel& c) { return c.provider.AddGameWithId(c.cid, "H", "v", 0, 1000, ""); },
       LobbyGameNameTaken,
       [](Channel& c) { return c.cid->gameId == 0 && c.provider.FindGame(1000)->name == "G"; }},
      {"removing a host", [](Channel& c) { return uint32_t(!c.provider.RemoveUser(c.ann)); }, 0,
       [](Channel& c) { return !c.provider.FindGame(1000) && c.bob->gameId == 0 && !c.provider.FindUser(1000); }},
      {"removing a member", [](Channel& c) { return uint32_t(!c.provider.RemoveUser(c.bob)); }, 0,
       [](Channel& c) { return c.provider.FindGame(1000)->memberCount() == 1; }},
      {"checking a host", [](Channel& c) { return c.provider.CheckHost(c.ann); }, LobbyDone,
       [](Channel& c) { return c.provider.FindGame(1000) != nullptr; }},
  };
  for (const Case& c : cases) {
    // A new channel for each case keeps the numbers starting at 1000 and stops one change from
    // affecting the next.
    Channel channel;
    EXPECT_EQ(c.change(channel), c.code) << c.what;
    if (c.after) {
      EXPECT_TRUE(c.after(channel)) << c.what;
    }
    EXPECT_TRUE(channel.provider.Consistent()) << c.what;
  }
}

TEST(Gameprovider, LimitsRefuseFurtherUsersAndGamesAsFull) {
  // The first limit is for games and the second for users: Cid, the third user, and "H", the
  // second game, are both refused with LobbyFull, the code that a game without a free place gives
  // too.
  Gameprovider provider(1, 2);
  LobbyUser* ann = provider.AddUser("a", "Ann").second;
  LobbyUser* bob = provider.AddUser("b", "Bob").second;
  EXPECT_EQ(provider.AddUser("c", "Cid").first, LobbyFull);
  EXPECT_EQ(provider.AddGame(ann, "G", "v", 0, ""), LobbyDone);
  EXPECT_EQ(provider.AddGame(bob, "H", "v", 0, ""), LobbyFull);
  EXPECT_EQ(provider.games().size(), 1u);
}

TEST(Gameprovider, AGameFullAtItsMakingLeavesTheHostOutsideYetKeepsItsCopy) {
  Gameprovider provider;
  LobbyUser* ann = provider.AddUser("a", "Ann").second;
  // The limit of 0 does not stop the game from being made.
  EXPECT_EQ(provider.AddGame(ann, "G", "v", 0, "x"), LobbyDone);
  const LobbyGame& game = provider.games().at(1000);
  EXPECT_EQ(game.host.name, "Ann");
  // The game's host entry has to carry the new game's number, so it must be filled in after the
  // number is given out.
  EXPECT_EQ(game.host.gameId, 1000u);
  EXPECT_EQ(game.extra, "x");
  // Compares pointers: the member list leads to the provider's own user, not to a copy.
  EXPECT_EQ(game.members.Find(ann->userId), ann);
}

}  // namespace

}  // namespace gameprovider_test
}  // namespace
