/*
 * Wraps one IPv4 TCP descriptor at a time, with a time-out and a trace switch shared by all
 * sockets. A client calls connect, which makes the descriptor, resolves the host and waits for the
 * connection; a server calls listen and accept, and attach takes over an accepted descriptor.
 * Closing has two steps: close shuts the connection down and queues the descriptor, and release or
 * the destructor gives its number back to the system. State and descriptor are atomic, so close
 * can wake a read that is blocked in another thread.
 */
#include "net/lobby/Bsocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<bool> trace{false};
std::atomic<int> timeoutMs{10000};

void TraceWrite(const char* prefix, const char* bytes, size_t n) {
  if (!trace.load(std::memory_order_relaxed)) return;
  std::fputs(prefix, stdout);
  std::fwrite(bytes, 1, n, stdout);
  std::fputc('\n', stdout);
}

// Waits for the descriptor, retrying on signals; false on time-out or error.
bool WaitFor(int handle, short events, int ms) {
  // The end is fixed once, so signals that interrupt poll do not lengthen the total wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    pollfd entry{handle, events, 0};
    const int left =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    const int n = ::poll(&entry, 1, left > 0 ? left : 0);
    if (n > 0) return true;
    if (n == 0 && std::chrono::steady_clock::now() < end) continue;  // poll rounds its wait down
    if (n == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    if (errno != EINTR) return false;
  }
}

}  // namespace

void SetNetTrace(bool on) { trace = on; }
bool NetTrace() { return trace; }
void SetNetTimeout(int ms) { timeoutMs = ms; }
int NetTimeout() { return timeoutMs; }

void ReportNetError(const char* message, const char* function, const char* file, int line) {
  // Kept before the first output call, since stdio may change errno and both the text and the
  // number must name the same error.
  const int error = errno;
  std::fprintf(stderr, "Perror:        : %s\n", std::strerror(error));
  std::fflush(stderr);
  std::fprintf(stderr, "ErrorMessage: %s\n", message);
  std::fflush(stderr);
  std::fprintf(stderr, "Function:     %s\n", function);
  std::fflush(stderr);
  std::fprintf(stderr, "File:         %s\n", file);
  std::fflush(stderr);
  std::fprintf(stderr, "Line:         %d\n", line);
  std::fflush(stderr);
  std::fprintf(stderr, "GetLastError:        %u\n\n\n", unsigned(error));
  std::fflush(stderr);
}

Bsocket::Bsocket(uint32_t port, uint8_t reuseMode) : port_(port), reuseMode_(reuseMode) {}

Bsocket::~Bsocket() {
  const SocketState state = state_;
  if (state != SOCKET_NEW && state != SOCKET_CLOSED) close();
  // A handle whose options could not be set never reached the created state.
  const int handle = handle_.exchange(-1);
  if (handle >= 0) closeHandle(handle);
  // close() has only queued the descriptor; it is freed here, so no other thread may still be
  // inside a call on it.
  release();
}

void Bsocket::recordError() { lastError_ = errno; }

bool Bsocket::createHandle() {
  // An earlier handle of this object is retired like a closed one.
  const int old = handle_.exchange(-1);
  if (old >= 0) {
    ::shutdown(old, SHUT_RDWR);
    closedHandles_.push_back(old);
  }
  int handle;
  do handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    recordError();
    return false;
  }
  // Stored before the options are set: if one fails, the state stays as it was, and the next
  // createHandle or the destructor still finds the descriptor and disposes of it.
  handle_ = handle;
  const int on = 1;
  if (reuseMode_ == 1 && ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    recordError();
    REPORT_NET_ERROR("setsockopt reusable", "Bsocket");
    return false;
  }
  // Turns off the delay TCP uses to gather small writes, so short messages leave at once.
  if (::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
    recordError();
    REPORT_NET_ERROR("setsockopt nodelay", "Bsocket");
    return false;
  }
  state_ = SOCKET_CREATED;
  return true;
}

bool Bsocket::resolve(const std::string& host) {
  address_ = htonl(INADDR_ANY);
  if (host.empty()) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    // getaddrinfo reports failure through its return value, so errno is given a fixed value for
    // recordError to pick up.
    errno = EHOSTUNREACH;
    recordError();
    return false;
  }
  address_ = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(found);
  return true;
}

bool Bsocket::connectWithTimeout() {
  const int handle = handle_;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(uint16_t(port_));
  to.sin_addr.s_addr = address_;
  // The descriptor is non-blocking only while connecting, because a blocking connect could not be
  // held to NetTimeout. The old flags come back below, as the read and write loops count on
  // blocking calls.
  const int flags = ::fcntl(handle, F_GETFL);
  ::fcntl(handle, F_SETFL, flags | O_NONBLOCK);
  bool connected = ::connect(handle, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
  // A connect interrupted by a signal goes on in the background, just like one in progress, so
  // both cases wait for the descriptor to become writable.
  if (!connected && (errno == EINPROGRESS || errno == EINTR) && WaitFor(handle, POLLOUT, NetTimeout())) {
    // Writable means only that the attempt has ended; SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length);
    connected = error == 0;
    if (!connected) errno = error;
  }
  // Recorded before the flags are restored, as that call could overwrite errno.
  if (!connected) recordError();
  ::fcntl(handle, F_SETFL, flags);
  return connected;
}

int Bsocket::connect(int port, const std::string& host) {
  host_ = host;
  // Comes before the argument checks, so even a refused port or host retires the earlier
  // descriptor and leaves a fresh one in the created state.
  if (!createHandle()) return -1;
  // Linux would connect these to this very machine, or to a port the number wraps onto.
  if (port < 1 || port > 65535) {
    errno = EINVAL;
    REPORT_NET_ERROR("Port not set to valid portnumber! (Port is zero)\n", "Bsocket");
    return -1;
  }
  if (host.empty()) {
    errno = EINVAL;
    REPORT_NET_ERROR("No host specified", "Bsocket");
    return -1;
  }
  port_ = uint32_t(port);
  if (!resolve(host) || !connectWithTimeout()) return -1;
  state_ = SOCKET_CONNECTED;
  return 1;
}

int Bsocket::reconnects(int port, const std::string& host) {
  const SocketState state = state_;
  if (state != SOCKET_NEW && state != SOCKET_CLOSED) close();
  return connect(port, host);
}

int Bsocket::listen(int backlog) {
  if (!createHandle() || !resolve("")) return -1;
  const int handle = handle_;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(uint16_t(port_));
  at.sin_addr.s_addr = address_;
  if (::bind(handle, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(handle, backlog) != 0) {
    recordError();
    return -1;
  }
  socklen_t length = sizeof at;
  // With port 0 the system chose the port at bind; reading it back lets getPort answer the real
  // number.
  if (::getsockname(handle, reinterpret_cast<sockaddr*>(&at), &length) == 0) port_ = ntohs(at.sin_port);
  state_ = SOCKET_LISTENING;
  return 1;
}

int Bsocket::accept() {
  int accepted;
  do accepted = ::accept4(handle_, nullptr, nullptr, SOCK_CLOEXEC);
  while (accepted < 0 && errno == EINTR);
  if (accepted < 0) {
    recordError();
    std::perror("accept");
  }
  return accepted;
}

int Bsocket::attach(int handle) {
  if (handle < 0) return -1;  // a failed accept
  const int old = handle_.exchange(handle);
  if (old >= 0) {
    ::shutdown(old, SHUT_RDWR);
    closedHandles_.push_back(old);
  }
  state_ = SOCKET_CONNECTED;
  return handle;
}

int Bsocket::close() {
  // One close wins when two threads close together.
  SocketState state = state_;
  // A failed exchange reloads state and the test runs again. If two threads both see
  // SOCKET_CONNECTED, one swaps in SOCKET_CLOSED, and the other then reads that and answers -1
  // without touching the descriptor.
  do
    if (state == SOCKET_NEW || state == SOCKET_CLOSED) return -1;
  while (!state_.compare_exchange_weak(state, SOCKET_CLOSED));
  const int handle = handle_.exchange(-1);
  int result = 0;
  if (handle >= 0) {
    closedHandles_.push_back(handle);
    // A connection the peer already ended, or one never made, has nothing left to shut down.
    result = ::shutdown(handle, SHUT_RDWR);
    if (result != 0 && errno == ENOTCONN) result = 0;
    if (result != 0) {
      recordError();
      REPORT_NET_ERROR("The socket should be a closeable socket", "Bsocket");
    }
  }
  return result;
}

void Bsocket::release() {
  for (const int handle : closedHandles_) closeHandle(handle);
  closedHandles_.clear();
}

int Bsocket::closeHandle(int handle) {
  const int result = ::close(handle);
  // Linux has already freed the descriptor when close is interrupted, so this is neither reported
  // nor retried; a second close could hit a number that has since been reused.
  if (result != 0 && errno != EINTR) REPORT_NET_ERROR("The socket should be a closeable socket", "Bsocket");
  return result;
}

// Reads byte by byte so that nothing after the delimiter is taken from the stream, and a following
// readExact starts at the right place.
int Bsocket::readUntil(char* buffer, int size, char delimiter) {
  if (state_ != SOCKET_CONNECTED) return 0;
  if (size < 2) return -1;
  const int handle = handle_;
  for (int at = 0;; ++at) {
    ssize_t got;
    do got = ::recv(handle, buffer + at, 1, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
      recordError();
      return -1;
    }
    // The limit is tested before the delimiter. With size 10 the delimiter may stand at index 7 at
    // the latest, giving 8 bytes; a ninth byte is read but answers -1 whatever it is.
    if (got == 0 || at + 2 >= size) return -1;
    if (buffer[at] == delimiter) return at + 1;
  }
}

int Bsocket::readExact(char* buffer, int n) {
  if (n <= 0) return 0;
  const int handle = handle_;
  int received = 0;
  while (received < n) {
    // One recv may deliver only part of what was asked for, so the loop goes on until n bytes are
    // in. An end of stream leaves the last error unchanged; only a failure records one.
    const ssize_t got = ::recv(handle, buffer + received, size_t(n - received), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) recordError();
    if (got <= 0) break;
    received += int(got);
  }
  return received;
}

int Bsocket::_write(const char* buffer, int n) {
  if (n <= 0) return 0;
  const int handle = handle_;
  int sent = 0;
  while (sent < n) {
    // MSG_NOSIGNAL turns a send on a broken connection into an ordinary error instead of a
    // SIGPIPE, which would end the process by default.
    const ssize_t put = ::send(handle, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      TraceWrite("Tried to BSocket._write: ", buffer + sent, size_t(n - sent));
      recordError();
      break;
    }
    TraceWrite("Bsocket._write: ", buffer + sent, size_t(put));
    sent += int(put);
  }
  return sent;
}

bool Bsocket::setReceiveTimeout(int ms) {
  // Split into seconds and microseconds: 2500 ms becomes 2 s and 500000 µs.
  timeval wait{ms / 1000, (ms % 1000) * 1000};
  if (::setsockopt(handle_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0) return true;
  recordError();
  return false;
}
