/*
 * Checks a TCP socket wrapper against real loopback connections, mostly through pairs of a
 * connected client and server. Reads are tested by what they return when the peer closes early or
 * the buffer is too small, and writes by whether a large block survives interruption. Connecting
 * is tried with bad arguments, a refused port and a full backlog, and the socket's state and last
 * error are compared after a failure. Reports and traces go to the standard streams, so those
 * tests capture the stream around the call.
 */
#include "net/lobby/Bsocket.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "lobby_fixture.h"

namespace {
namespace bsocket_test {

namespace {

using BsocketTest = LobbyTest;

// A port nothing listens on: one the system just gave and took back.
int ClosedPort() {
  // The listener is destroyed on return, which frees its port, so a connection made right
  // afterwards is refused.
  Bsocket listener;
  listener.listen(1);
  return int(listener.getPort());
}

// With a buffer of 32, 29 characters and the delimiter make 30, the most that is accepted; one
// character more gives -1. The count includes the delimiter, so a lone zero byte gives 1. A socket
// that was never connected answers 0, not -1.
TEST_F(BsocketTest, ReadUntilAcceptsAtMostSizeMinusTwoBytesAndNeedsAConnection) {
  struct Case {
    std::string sent;
    int expected;
  };
  for (const Case& c : {Case{std::string(29, '7') + '\0', 30}, Case{std::string(30, '7') + '\0', -1},
                        Case{"12", -1},  // the peer closes before the delimiter
                        Case{std::string("\0", 1), 1}}) {
    LoopbackPair pair;
    // The bytes wait in the system's buffers, so the client can write and close before the server
    // reads. The close is what ends the read of "12", which would otherwise wait for its
    // delimiter.
    pair.client._write(c.sent.data(), int(c.sent.size()));
    pair.client.close();
    char buffer[32] = {};
    EXPECT_EQ(pair.server.readUntil(buffer, sizeof buffer, '\0'), c.expected) << c.sent.size();
  }
  Bsocket unconnected;
  char buffer[32];
  EXPECT_EQ(unconnected.readUntil(buffer, sizeof buffer, '\0'), 0);
}

TEST_F(BsocketTest, ReadExactGivesWhatArrivedBeforeThePeerClosed) {
  LoopbackPair pair;
  const std::string sent(60, 'x');
  ASSERT_EQ(pair.client._write(sent.data(), 60), 60);
  pair.client.close();
  char buffer[100];
  EXPECT_EQ(pair.server.readExact(buffer, 100), 60);
  EXPECT_EQ(Bytes(buffer, 60), sent);
}

// Does nothing but must be installed: the default action of SIGUSR1 would end the process.
void Interrupted(int) {}

// The writer is interrupted by signals all along, so its sends stop short and are taken up again.
TEST_F(BsocketTest, OneWriteOfEightMegabytesReachesASlowReaderWholeAndInOrder) {
  LoopbackPair pair;
  const int small = 65536;
  // A small send buffer in front of a slow reader makes the writer block, so the signals find it
  // inside a send.
  setsockopt(pair.client.getHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  const int size = 8 << 20;
  std::vector<char> sent(size);
  // The pattern repeats every 251 bytes, which divides no power of two, so a block of such a size
  // that was lost or repeated would show up in the comparison.
  for (int i = 0; i < size; ++i) sent[i] = char(i * 7 % 251);
  std::vector<char> received(size);
  int got = 0;
  std::thread reader([&] {
    for (int chunk = 0; got < size; ++chunk) {
      const int n = pair.server.readExact(received.data() + got, std::min(65536, size - got));
      if (n <= 0) return;
      got += n;
      if (chunk % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  struct sigaction action {
  }, before{};
  action.sa_handler = Interrupted;  // no SA_RESTART: a blocked send returns early
  sigaction(SIGUSR1, &action, &before);
  std::atomic<bool> writing{true};
  // Taken on the thread that writes, so the signals go to it and not to the reader.
  const pthread_t writer = pthread_self();
  std::thread interrupter([&] {
    while (writing) {
      pthread_kill(writer, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  EXPECT_EQ(pair.client._write(sent.data(), size), size);
  writing = false;
  // The interrupter must have ended before the old handler comes back, or a late signal would meet
  // the default action and end the process.
  interrupter.join();
  sigaction(SIGUSR1, &before, nullptr);
  reader.join();
  EXPECT_EQ(got, size);
  EXPECT_TRUE(received == sent);
}

TEST_F(BsocketTest, ConnectWithoutHostOrPortIsReportedAndNeverTried) {
  Bsocket listener;
  ASSERT_EQ(listener.listen(4), 1);
  Bsocket client;
  testing::internal::CaptureStderr();
  EXPECT_EQ(client.connect(int(listener.getPort()), ""), -1);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("ErrorMessage: No host specified\n"), std::string::npos) << report;
  EXPECT_NE(report.find("File:         Bsocket\n"), std::string::npos) << report;
  // Linux would have connected 0.0.0.0 to this machine.
  pollfd waiting{listener.getHandle(), POLLIN, 0};
  // No connection may be waiting at the listener after 100 ms, which shows that the empty host was
  // turned down before any attempt.
  EXPECT_EQ(poll(&waiting, 1, 100), 0);

  // Zero, a negative number and one above 65535, the highest port there is.
  for (const int port : {0, -3, 70000}) {
    Bsocket bad;
    testing::internal::CaptureStderr();
    EXPECT_EQ(bad.connect(port, "127.0.0.1"), -1) << port;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Port not set to valid portnumber!"), std::string::npos);
  }
}

TEST_F(BsocketTest, AClosedPortFailsAndLeavesTheSocketCreated) {
  Bsocket client;
  EXPECT_EQ(client.connect(ClosedPort(), "127.0.0.1"), -1);
  EXPECT_EQ(client.getState(), SOCKET_CREATED);
  EXPECT_EQ(client.getLastError(), ECONNREFUSED);
}

// A listener that accepts nothing drops the connections beyond its backlog unanswered.
TEST_F(BsocketTest, AConnectNobodyAnswersGivesUpAfterTheTimeOut) {
  Bsocket listener;
  ASSERT_EQ(listener.listen(0), 1);
  // The clients are kept alive so that their connections go on filling the queue. Those that get
  // in are passed over, and the first that fails is the one measured.
  std::vector<std::unique_ptr<Bsocket>> clients;
  for (int i = 0; i < 8; ++i) {
    clients.push_back(std::make_unique<Bsocket>());
    const auto start = std::chrono::steady_clock::now();
    if (clients.back()->connect(int(listener.getPort()), "127.0.0.1") == 1) continue;
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(clients.back()->getLastError(), ETIMEDOUT);
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::seconds(3));
    EXPECT_EQ(clients.back()->getState(), SOCKET_CREATED);
    return;
  }
  ADD_FAILURE() << "every connection was taken";
}

TEST_F(BsocketTest, ListenOnPortZeroTakesAFreePort) {
  Bsocket listener;
  ASSERT_EQ(listener.listen(4), 1);
  EXPECT_EQ(listener.getState(), SOCKET_LISTENING);
  EXPECT_GT(listener.getPort(), 0u);
  Bsocket client;
  EXPECT_EQ(client.connect(int(listener.getPort()), "localhost"), 1);
  EXPECT_EQ(client.getState(), SOCKET_CONNECTED);
}

TEST_F(BsocketTest, ASecondCloseAnswersMinusOneAndWritesNothing) {
  LoopbackPair pair;
  testing::internal::CaptureStderr();
  EXPECT_EQ(pair.client.close(), 0);
  EXPECT_EQ(pair.client.getState(), SOCKET_CLOSED);
  EXPECT_EQ(pair.client.close(), -1);
  Bsocket fresh;
  EXPECT_EQ(fresh.close(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(BsocketTest, CloseWakesAReadBlockedInAnotherThread) {
  LoopbackPair pair;
  // Starts at 1 so that the 0 expected below can only come from the read.
  int got = 1;
  std::thread reader([&] {
    char buffer[16];
    got = pair.server.readExact(buffer, sizeof buffer);
  });
  // Gives the reader time to block in its read before the socket is closed under it.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  pair.server.close();
  reader.join();
  EXPECT_EQ(got, 0);
  // Comes after the join, when the reader no longer uses the socket.
  pair.server.release();
}

TEST_F(BsocketTest, WritesAreTracedOnStandardOutputOnlyWhileTracing) {
  for (const bool trace : {false, true}) {
    LoopbackPair pair;
    SetNetTrace(trace);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pair.client._write("ab\0c", 4), 4);
    // The length is given because of the zero byte inside: 16 characters of label, the 4 bytes
    // written and a line end make 21.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), trace ? std::string("Bsocket._write: ab\0c\n", 21) : "");
  }
  SetNetTrace(false);
}

TEST_F(BsocketTest, TheErrorReportIsSixLabelledLinesAndTwoEmptyOnes) {
  testing::internal::CaptureStderr();
  // Set just before the call because the report takes its first and last values from errno; on
  // Linux ECONNRESET is 104.
  errno = ECONNRESET;
  ReportNetError("setsockopt nodelay", "Unknown method", "Bsocket", 42);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Perror:        : Connection reset by peer\n"
            "ErrorMessage: setsockopt nodelay\n"
            "Function:     Unknown method\n"
            "File:         Bsocket\n"
            "Line:         42\n"
            "GetLastError:        104\n"
            "\n\n");
}

}  // namespace

}  // namespace bsocket_test
}  // namespace
