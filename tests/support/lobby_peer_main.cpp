// The fake name server in a process of its own, for tests that talk to it over loopback from another
// process:   lobby_peer CHANNEL,CHANNEL,...
// It prints "port N", serves one connection, then prints "received " and the request's bytes in hex.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/fake_name_server.h"

int main(int argc, char** argv) {
  std::vector<std::string> channels;
  if (argc > 1) {
    std::string list = argv[1];
    for (size_t at = 0; at <= list.size();) {
      const size_t comma = std::min(list.find(',', at), list.size());
      channels.push_back(list.substr(at, comma - at));
      at = comma + 1;
    }
  }
  FakeNameServer server(channels);
  std::printf("port %d\n", server.Port());
  std::fflush(stdout);
  if (!server.WaitServed(1)) return 1;
  std::printf("received ");
  for (const unsigned char byte : server.Received()) std::printf("%02x", byte);
  std::printf("\n");
  return 0;
}
