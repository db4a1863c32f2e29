/*
 * Runs the semaphore, the thread object, the blocking queue and the thread client on real threads,
 * the last over a loopback socket. Several tests run a Waiter, whose two semaphores let the test
 * hold the routine back and learn that it got through. That something has not happened yet is
 * shown by a short sleep or timeout, that it does happen by a post, a join or a wait of up to five
 * seconds.
 */
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "lobby_fixture.h"
#include "net/lobby/PSemaphore.h"
#include "net/lobby/thread_safe_list.h"

namespace {
namespace lobby_threads_test {

namespace {

using ThreadsTest = LobbyTest;
using Clock = std::chrono::steady_clock;

// A routine that waits for its go, then says it ended.
struct Waiter {
  // Both counts start at zero, so Run blocks until the test posts go. The thread works on the
  // Waiter through a pointer, so a Waiter has to outlive the thread, not just the PThread.
  PSemaphore go{0};
  PSemaphore ended{0};
  void Run() {
    go.wait();
    ended.post();
  }
};

TEST_F(ThreadsTest, AWaitOnAnEmptySemaphoreEndsOnlyWithAnotherThreadsPost) {
  PSemaphore semaphore(0);
  std::atomic<bool> through{false};
  std::thread waiter([&] {
    semaphore.wait();
    through = true;
  });
  // Gives the waiter time to get past an empty semaphore if it wrongly could. A waiter scheduled
  // late still passes the check, so a slow machine causes no false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(through);
  semaphore.post();
  waiter.join();
  EXPECT_TRUE(through);
  // One post and one finished wait cancel out: 0 + 1 - 1 = 0.
  EXPECT_EQ(semaphore.getCount(), 0);
}

TEST_F(ThreadsTest, ATimedWaitWithoutAPostFailsNoSoonerThanItsTime) {
  PSemaphore semaphore(0);
  const auto start = Clock::now();
  EXPECT_FALSE(semaphore.wait(50));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
  // This post comes before the wait, so the count has to keep it, and the wait that timed out must
  // not have used it up.
  semaphore.post();
  EXPECT_TRUE(semaphore.wait(50));
}

TEST_F(ThreadsTest, AThreadObjectNeverStartedHasNothingToJoin) {
  {
    PThread thread("never started");
    EXPECT_EQ(PThread::LiveCount(), 1);
    EXPECT_EQ(thread.getState(), PThread::CONSTRUCTED);
    EXPECT_FALSE(thread.join());
    EXPECT_TRUE(thread.WaitForEnd(0));
  }
  EXPECT_EQ(PThread::LiveCount(), 0);
}

TEST_F(ThreadsTest, AFailedStartAnswersFalseAndKeepsTheState) {
  Waiter waiter;
  PThread thread(&waiter, &Waiter::Run, "Noname Thread");
  PThread::FailNextStarts(1);
  EXPECT_FALSE(thread.start());
  EXPECT_EQ(thread.getState(), PThread::CONSTRUCTED);
  ASSERT_TRUE(thread.start());
  EXPECT_EQ(thread.getState(), PThread::STARTED);
  // The routine is still blocked on go, so the thread is certainly running when the second start
  // is refused.
  EXPECT_FALSE(thread.start());
  waiter.go.post();
  EXPECT_TRUE(thread.join());
  EXPECT_EQ(thread.getState(), PThread::JOINED);
}

TEST_F(ThreadsTest, WaitForEndAnswersWhetherTheThreadEndedInTime) {
  Waiter waiter;
  PThread thread(&waiter, &Waiter::Run, "Noname Thread");
  ASSERT_TRUE(thread.start());
  EXPECT_FALSE(thread.WaitForEnd(50));
  waiter.go.post();
  EXPECT_TRUE(thread.WaitForEnd(5000));
  EXPECT_TRUE(thread.join());
}

TEST_F(ThreadsTest, AThreadOutlivingItsObjectEndsCleanly) {
  Waiter waiter;
  auto thread = std::make_unique<PThread>(&waiter, &Waiter::Run, "Noname Thread");
  ASSERT_TRUE(thread->start());
  // Destroys the object while its routine is still blocked on go. LiveCount drops to 0 at once, as
  // it counts objects and not running threads.
  thread.reset();
  EXPECT_EQ(PThread::LiveCount(), 0);
  waiter.go.post();
  EXPECT_TRUE(waiter.ended.wait(5000));
  // The thread's last steps touch only what it shares; give them time to run.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(ThreadsTest, ABaseThreadWithoutRoutineReports) {
  PThread thread;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(thread.start());
  // Joining first makes sure the message is written before the captured text is taken.
  EXPECT_TRUE(thread.join());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("void* PThread::run() was called. Should not happen!"),
            std::string::npos);
}

TEST_F(ThreadsTest, TheQueueHandsEveryRecordToExactlyOneConsumer) {
  constexpr int producers = 4, perProducer = 10000, consumers = 2;
  BlockingQueue queue;
  // One counter for each of the 40000 numbers, atomic because either consumer may raise it.
  std::vector<std::atomic<int>> seen(producers * perProducer);
  std::vector<std::thread> threads;
  for (int c = 0; c < consumers; ++c) {
    threads.emplace_back([&] {
      for (;;) {
        FrameRecord record = queue.pop();
        if (!record.payload) return;  // the end marker
        int number;
        std::memcpy(&number, record.payload.get(), sizeof number);
        ++seen[size_t(number)];
      }
    });
  }
  std::vector<std::thread> makers;
  for (int p = 0; p < producers; ++p) {
    makers.emplace_back([&, p] {
      for (int i = 0; i < perProducer; ++i) {
        // Gives each producer its own range, so producer 2's record 5 is number 20005 and no two
        // records share a counter.
        const int number = p * perProducer + i;
        FrameRecord record{std::make_unique<char[]>(sizeof number), sizeof number};
        std::memcpy(record.payload.get(), &number, sizeof number);
        queue.push(std::move(record));
      }
    });
  }
  for (std::thread& maker : makers) maker.join();
  // A consumer returns after one marker, so there must be one for each; with fewer, a consumer
  // would stay in pop and its join would hang. They go in after the makers are joined, behind all
  // the real records.
  for (int c = 0; c < consumers; ++c) queue.push(FrameRecord());
  for (std::thread& thread : threads) thread.join();
  int wrong = 0;
  for (const std::atomic<int>& count : seen) wrong += count != 1;
  EXPECT_EQ(wrong, 0);
}

// A client that greets its peer and hangs up.
class Greeter : public PThreadClient {
public:
  // Stops here because in the base destructor the object is no longer a Greeter, and a virtual
  // call to run would not reach this override.
  ~Greeter() override { stop(); }
  void run() override {
    socket()._write("hello", 5);
    socket().close();
  }
};

TEST_F(ThreadsTest, AThreadClientRunsAndClosesItsSocket) {
  Bsocket listener;
  ASSERT_EQ(listener.listen(1), 1);
  {
    Greeter greeter;
    EXPECT_EQ(PThreadClient::LiveCount(), 1);
    ASSERT_EQ(greeter.socket().connect(int(listener.getPort()), "127.0.0.1"), 1);
    Bsocket peer;
    peer.attach(listener.accept());
    ASSERT_TRUE(greeter.start());
    char buffer[16];
    // Asks for 16 bytes but gets 5, since the greeter's close ends the read early.
    EXPECT_EQ(peer.readExact(buffer, sizeof buffer), 5);
    EXPECT_TRUE(greeter.thread().WaitForEnd(5000));
    EXPECT_EQ(greeter.socket().getState(), SOCKET_CLOSED);
  }
  EXPECT_EQ(PThreadClient::LiveCount(), 0);
}

}  // namespace

}  // namespace lobby_threads_test
}  // namespace
