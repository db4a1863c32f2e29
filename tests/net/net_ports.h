#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// A session takes a pair of UDP ports, base and base + 1; the first pair free on this machine from a
// start that differs between test processes, 0 when none is.
inline bool UdpPortFree(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return free;
}

inline uint16_t FreePortPair() {
  for (uint32_t i = 0; i < 2000; ++i) {
    const auto base = uint16_t(21000 + (uint32_t(getpid()) * 7 + i * 2) % 30000);
    if (UdpPortFree(base) && UdpPortFree(uint16_t(base + 1))) return base;
  }
  return 0;
}
