#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The lobby's TCP socket: blocking POSIX sockets over IPv4. Nothing here throws; a failing call records
// errno as the last error and answers -1 or a short count.

enum SocketState : int32_t {
  SOCKET_NEW = 1,
  SOCKET_CREATED = 2,
  SOCKET_CONNECTED = 4,
  SOCKET_LISTENING = 8,
  SOCKET_CLOSED = 16,
};

class Bsocket {
public:
  static constexpr int NoError = -12345;

  explicit Bsocket(uint32_t port = 0, uint8_t reuseMode = 1);
  virtual ~Bsocket();
  Bsocket(const Bsocket&) = delete;
  Bsocket& operator=(const Bsocket&) = delete;

  // 1 when connected, else -1. An empty host or a port outside 1..65535 is reported and answers -1
  // without trying. Gives up after the library's time-out (NetTimeout).
  int connect(int port, const std::string& host);
  // Closes an open connection first.
  int reconnects(int port, const std::string& host);
  // Binds the stored port on every local address; port 0 takes a free one, which getPort then answers.
  int listen(int backlog);
  // The accepted connection's descriptor, or -1.
  int accept();
  // Takes over an accepted descriptor: state connected.
  int attach(int handle);
  // Shuts the connection down, which wakes a read blocked in another thread; -1 when new or closed.
  // The descriptor itself stays reserved until release() or destruction, so its number cannot be
  // reused under a reader that has not returned yet.
  int close();
  // Frees the descriptors of earlier closes; call once no other thread can be inside a call on them.
  void release();
  static int closeHandle(int handle);

  // Bytes read up to and including the delimiter; at most size - 2 are accepted. 0 when not connected,
  // -1 on error, end of stream or no delimiter in time. The buffer is not terminated.
  int readUntil(char* buffer, int size, char delimiter);
  // n bytes, or fewer on end of stream, error or time-out.
  int readExact(char* buffer, int n);
  // n, or the bytes sent before a failing send.
  int _write(const char* buffer, int n);
  // Every later read gives up after ms milliseconds (0: wait for ever).
  bool setReceiveTimeout(int ms);

  uint32_t getPort() const { return port_; }
  SocketState getState() const { return state_.load(); }
  int getLastError() const { return lastError_.load(); }
  const std::string& getHost() const { return host_; }
  int getHandle() const { return handle_.load(); }

private:
  bool createHandle();
  bool resolve(const std::string& host);
  bool connectWithTimeout();
  void recordError();

  uint32_t port_;
  uint8_t reuseMode_;
  std::string host_;
  std::atomic<SocketState> state_{SOCKET_NEW};
  std::atomic<int> handle_{-1};
  uint32_t address_ = 0;  // network order
  std::atomic<int> lastError_{NoError};
  std::vector<int> closedHandles_;
};

// A failed system call of the lobby library: six labelled lines and two empty ones on standard error.
void ReportNetError(const char* message, const char* function, const char* file, int line);
#define REPORT_NET_ERROR(message, unit) ReportNetError(message, "Unknown method", unit, __LINE__)

// The library's settings. Trace: every _write is echoed on standard output (start-up turns it on with
// the DEBUG switch). Time-out: how long a connect, or a read of a name-server exchange, may wait.
void SetNetTrace(bool on);
bool NetTrace();
void SetNetTimeout(int ms);
int NetTimeout();
