// What a name server or lobby server sends the lobby client: frames (an ASCII length, a NUL, the
// payload) and the name server's two replies. The input is the whole stream a peer sends before it
// closes; every frame reader and both reply readers take it from a socket, and what they answer stays
// within their promises: lengths within the maximum, texts ending at their NUL, at most 256 channel
// names of at most 99 characters, a port for every found channel, nothing left allocated.

#include "fuzz_support.h"
#include "lobby_frames_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedLobbyReaders(std::string_view(reinterpret_cast<const char*>(data), size), [](bool kept, const char* what) {
    if (!kept) FuzzFailure(what, __FILE__, __LINE__);
  });
  return 0;
}
