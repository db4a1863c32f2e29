#pragma once

// Feeds one peer's bytes to every reader of the lobby's frames and name-server replies, each reading
// them from one end of a fresh socket pair whose other end wrote them and closed. check(condition,
// what) is told each promise the readers make about what they answer.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/lobby/Bsocket.h"
#include "net/lobby/lobby_framing.h"
#include "net/lobby/name_server.h"

// A connected socket with the bytes waiting in it and the peer gone; false when no pair could be made.
inline bool PeerSent(Bsocket& reader, std::string_view bytes) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t put = ::send(pair[1], bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (put <= 0) break;
    sent += size_t(put);
  }
  ::close(pair[1]);
  reader.attach(pair[0]);
  return true;
}

template <class Check>
void FeedLobbyReaders(std::string_view bytes, Check check) {
  const size_t header = std::min(bytes.find('\0'), bytes.size());
  {
    Bsocket socket;
    FrameRecord frame;
    if (PeerSent(socket, bytes)) {
      const int32_t length = ReadRawFrame(socket, frame, 10000);
      check(length == -1 || (length >= 1 && length <= 10000), "raw frame length");
      check((length == -1) == !frame.payload, "raw frame kept only when read");
      if (length > 0)
        check(header < 30 &&
                  bytes.substr(header + 1, size_t(length)) == std::string_view(frame.payload.get(), frame.length),
              "raw frame is the bytes after its header");
    }
  }
  for (const int32_t maximum : {10000, 100}) {
    Bsocket socket;
    std::unique_ptr<char[]> text;
    if (!PeerSent(socket, bytes)) continue;
    const int32_t length = ReadFramedMessage(socket, text, maximum);
    check(length == -1 || (length >= 1 && length <= maximum), "text frame length");
    check((length == -1) == !text, "text kept only when read");
    // A text may hold NULs of its own; its last byte is one, and one more follows it.
    if (length > 0) check(text[size_t(length) - 1] == '\0' && text[size_t(length)] == '\0', "text ends in a NUL");
  }
  {
    Bsocket socket;
    if (PeerSent(socket, bytes)) {
      FramedReader reader(socket, 10000);
      reader.ReaderThreadLoop();
      MutexLock hold(reader.received());
      size_t total = 0;
      for (FrameRecord frame; reader.received().takeFront(frame);) {
        check(frame.payload && frame.length >= 1 && frame.length <= 10000, "reader record length");
        total += frame.length + 2;
      }
      check(total <= bytes.size(), "reader records fit in the bytes");
    }
  }
  {
    Bsocket socket;
    std::vector<std::string> channels;
    if (PeerSent(socket, bytes)) {
      ReadChannelList(socket, channels);
      check(channels.size() <= MaxChannels, "at most 256 channels");
      for (const std::string& channel : channels)
        check(channel.size() < size_t(NameServerTextMax), "channel name length");
    }
  }
  {
    Bsocket socket;
    if (PeerSent(socket, bytes)) {
      const LobbyAddress found = ReadChannelAddress(socket);
      check(found.address.size() < size_t(NameServerTextMax), "address length");
      check(found.status != LobbyAddress::Found || (found.port >= 1 && found.port <= 65535),
            "a found channel has a port");
    }
  }
}
