// What a lobby server sends a connected client: remote calls in frames, applied by the client's reader
// to its events, chat lines and channel. The input is the whole stream before the server closes.

#include "fuzz_support.h"
#include "lobby_rpc_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedClientLobby(std::string_view(reinterpret_cast<const char*>(data), size), [](bool kept, const char* what) {
    if (!kept) FuzzFailure(what, __FILE__, __LINE__);
  });
  return 0;
}
