// Remote calls in frames as one peer sends them before it closes: a lobby server's messages applied by a
// client's reader to its events, chat lines and channel, and a client's requests carried out by the
// server's connection on its channel.

#include "fuzz_support.h"
#include "lobby_rpc_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedLobbyRpc(std::string_view(reinterpret_cast<const char*>(data), size), [](bool kept, const char* what) {
    if (!kept) FuzzFailure(what, __FILE__, __LINE__);
  });
  return 0;
}
