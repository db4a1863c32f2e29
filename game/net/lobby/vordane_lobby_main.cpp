// The lobby server of one channel on loopback:
//   vordane-lobby [OPTION VALUE]... NAME_PORT CHANNEL_PORT [GAME [CHANNEL]]
// It answers the name server's two questions on NAME_PORT (the channels of GAME, where CHANNEL is) and
// serves the channel's clients on CHANNEL_PORT; a port of 0 takes a free one. Once listening it prints
// "ports NAME_PORT CHANNEL_PORT". It runs until it is killed; its log goes to standard error.
// The options (defaults in LobbyServiceSettings):
//   --clients N       channel clients at once, more are refused (4096)
//   --idle-ms MS      a client that has not entered the channel by then is closed (30000)
//   --frame-ms MS     a frame begun must be whole by then (10000)
//   --name-ms MS      a name-server exchange must be over by then (5000)
//   --name-queries N  name-server connections at once, more wait to be accepted (256)

#include <sys/resource.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/lobby/Bsocket.h"
#include "net/lobby/lobby_service.h"

namespace {

long Number(const char* text, long low, long high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= low && value <= high ? value : -1;
}

// Every client holds a descriptor: the soft limit goes up to the hard one, and the cap down to what
// the limit leaves.
void FitDescriptors(LobbyServiceSettings& settings) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
  }
  const rlim_t spare = rlim_t(settings.maxNameQueries) + 32;
  const rlim_t room = limit.rlim_cur > spare ? limit.rlim_cur - spare : 1;
  if (room < rlim_t(settings.maxClients)) {
    std::fprintf(stderr, "vordane-lobby: %llu descriptors allow %llu channel clients, not %d\n",
                 static_cast<unsigned long long>(limit.rlim_cur), static_cast<unsigned long long>(room),
                 settings.maxClients);
    settings.maxClients = int(room);
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: vordane-lobby [--clients N] [--idle-ms MS] [--frame-ms MS] [--name-ms MS] "
               "[--name-queries N] NAME_PORT CHANNEL_PORT [GAME [CHANNEL]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  LobbyServiceSettings settings;
  struct Option {
    const char* name;
    int* value;
    long low;
  };
  const Option options[] = {{"--clients", &settings.maxClients, 1},
                            {"--idle-ms", &settings.idleMs, 1},
                            {"--frame-ms", &settings.frameMs, 1},
                            {"--name-ms", &settings.nameMs, 1},
                            {"--name-queries", &settings.maxNameQueries, 1}};
  int at = 1;
  for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; at += 2) {
    const Option* option = nullptr;
    for (const Option& candidate : options)
      if (std::strcmp(argv[at], candidate.name) == 0) option = &candidate;
    const long value = option && at + 1 < argc ? Number(argv[at + 1], option->low, 1000000000) : -1;
    if (value < 0) return Usage();
    *option->value = int(value);
  }
  const std::vector<const char*> words(argv + at, argv + argc);
  if (words.size() < 2 || words.size() > 4 || Number(words[0], 0, 65535) < 0 || Number(words[1], 0, 65535) < 0)
    return Usage();
  const std::string game = words.size() > 2 ? words[2] : "Vordane";
  const std::string channel = words.size() > 3 ? words[3] : "Vordane";
  FitDescriptors(settings);
  Bsocket names(uint32_t(Number(words[0], 0, 65535)), 1);
  Bsocket clients(uint32_t(Number(words[1], 0, 65535)), 1);
  // A full backlog drops new connections' first packets, which their clients resend only a second later:
  // the backlog takes a burst of clients while the server's thread waits for a processor.
  if (names.listen(SOMAXCONN) != 1 || clients.listen(SOMAXCONN) != 1) {
    std::fprintf(stderr, "vordane-lobby: cannot listen\n");
    return 1;
  }
  CreateIdentityRegistry(0, 0);
  RegisterRpcServerHandlers();
  LobbyService service(names.getHandle(), clients.getHandle(), game, channel, "127.0.0.1", clients.getPort(), settings);
  std::printf("ports %u %u\n", names.getPort(), clients.getPort());
  std::fflush(stdout);
  const std::atomic<bool> stop{false};
  service.Serve(stop);
}
