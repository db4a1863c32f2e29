// Remote calls in frames as one peer sends them before it closes: a lobby server's messages applied by a
// client's reader to its events, chat lines and channel, and a client's requests carried out by the
// server's connection on its channel. The client's channel then goes through the lobby screen's lists: its
// games and players in ascending id, one row each.

#include "fuzz_support.h"
#include "lobby_rpc_feed.h"
#include "net/lobby_screen.h"

namespace {

void Check(bool kept, const char* what) {
  if (!kept) FuzzFailure(what, __FILE__, __LINE__);
}

// The rows the screen's rebuilds make of the channel the feed filled.
void CheckListRows(const Gameprovider& provider) {
  const CLobbyListRows rows = LobbyListRows(provider, "Ann");
  Check(rows.games.size() == provider.games().size(), "a games row per game");
  Check(rows.players.size() == provider.users().count(), "a player row per user");
  for (size_t i = 1; i < rows.games.size(); ++i) Check(rows.games[i - 1].first < rows.games[i].first, "games by id");
  for (const auto& [id, name] : rows.games) {
    const auto game = provider.games().find(id);
    Check(game != provider.games().end() && game->second.name == name, "each row names its game");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FeedClientLobby(bytes, Check, CheckListRows);
  FeedLobbyServer(bytes, Check);
  return 0;
}
