/*
 * Answers name server requests over real sockets, one connection and one request at a time, on its
 * own thread. Each request is read whole, logged, and answered from the channel list and the
 * answer table; the test's settings then replace, hold back, shorten or delay what goes out.
 * mutex_ guards settings and logs, and changed_ signals both a served connection and the end of
 * the server.
 */
#include "support/fake_name_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "net/lobby/Bsocket.h"
#include "net/lobby/lobby_framing.h"
#include "net/lobby/name_server.h"

namespace {

// High byte first: 5 becomes the bytes 0, 0, 0, 5.
std::string U32(uint32_t value) { return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)}; }

}  // namespace

FakeNameServer::FakeNameServer(std::vector<std::string> channels) : channels_(std::move(channels)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof at;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
  ::listen(listener_, 8);
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length);
  // The address was bound with port 0, so the system picked a free port, which getsockname read
  // back. It is stored before the thread starts, as default answers use it.
  port_ = ntohs(at.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

FakeNameServer::~FakeNameServer() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  ::shutdown(listener_, SHUT_RDWR);
  // The notify ends a stalled reply and the shutdown ends a waiting accept. The descriptor is
  // closed only after the join, so its number cannot be reused while the thread still accepts on
  // it.
  thread_.join();
  ::close(listener_);
}

void FakeNameServer::SetChannels(std::vector<std::string> channels) {
  std::lock_guard<std::mutex> hold(mutex_);
  channels_ = std::move(channels);
}

// Goes before the channel list, so a channel can be answered without being listed, or a listed one
// refused.
void FakeNameServer::SetAnswer(const std::string& channel, Answer answer) {
  std::lock_guard<std::mutex> hold(mutex_);
  answers_[channel] = std::move(answer);
}

void FakeNameServer::CutRepliesAt(size_t n) {
  std::lock_guard<std::mutex> hold(mutex_);
  cutAt_ = n;
}

// Lasts until the destructor: the stalled connection occupies the only thread, so no later one is
// served and WaitServed does not count it.
void FakeNameServer::Stall() {
  std::lock_guard<std::mutex> hold(mutex_);
  stall_ = true;
}

void FakeNameServer::Delay(int ms) {
  std::lock_guard<std::mutex> hold(mutex_);
  delayMs_ = ms;
}

void FakeNameServer::SendInstead(std::string bytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  instead_ = std::move(bytes);
  sendInstead_ = true;
}

std::string FakeNameServer::Received() {
  std::lock_guard<std::mutex> hold(mutex_);
  return received_;
}

std::vector<std::string> FakeNameServer::Replies() {
  std::lock_guard<std::mutex> hold(mutex_);
  return replies_;
}

bool FakeNameServer::WaitServed(int n) {
  std::unique_lock<std::mutex> hold(mutex_);
  return changed_.wait_for(hold, std::chrono::seconds(2), [&] { return served_ >= n; });
}

std::string FakeNameServer::Frame(const std::string& text) {
  // The length counts the closing zero: "abc" goes out as "4", zero, "abc", zero.
  return std::to_string(text.size() + 1) + '\0' + text + '\0';
}

std::string FakeNameServer::ListReply(const std::vector<std::string>& channels) {
  // Status 0, then the number of channels, then one frame for each.
  std::string reply = U32(0) + U32(uint32_t(channels.size()));
  for (const std::string& channel : channels) reply += Frame(channel);
  return reply;
}

std::string FakeNameServer::LocateReply(const Answer& answer) {
  return U32(answer.status) + Frame(answer.address) + U32(answer.port);
}

void FakeNameServer::Serve() {
  for (;;) {
    const int handle = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (handle < 0) return;
    ServeOne(handle);
    // Counted after ServeOne returns, so a test released by WaitServed finds the logs of that
    // connection filled in.
    std::lock_guard<std::mutex> hold(mutex_);
    ++served_;
    changed_.notify_all();
  }
}

void FakeNameServer::ServeOne(int handle) {
  Bsocket connection;
  connection.attach(handle);
  std::string request;
  std::vector<std::string> texts;
  uint32_t command = 0;
  bool whole = ReadU32(connection, command);
  request = U32(command);
  // Any other command has no frames to read and gets no reply, only an entry in received_.
  const int frames = command == NameServerList ? 1 : command == NameServerLocate ? 2 : 0;
  for (int i = 0; whole && i < frames; ++i) {
    FrameRecord frame;
    whole = ReadRawFrame(connection, frame, 10000) > 0;
    if (!whole) break;
    const std::string payload(frame.payload.get(), frame.length);
    // The reader yields just length and payload, so the prefix is written again for the log.
    request += std::to_string(frame.length) + '\0' + payload;
    // Cut at the first zero, so the name compares equal to the plain strings in the tables.
    texts.push_back(payload.substr(0, payload.find('\0')));
  }
  std::unique_lock<std::mutex> hold(mutex_);
  received_ += request;
  if (!whole || frames == 0) return;
  std::string reply;
  if (command == NameServerList) {
    reply = ListReply(channels_);
  } else {
    // The second frame names the channel; the first is logged but plays no part in the answer.
    auto answer = answers_.find(texts[1]);
    bool listed = false;
    for (const std::string& channel : channels_) listed = listed || channel == texts[1];
    reply = LocateReply(answer != answers_.end() ? answer->second
                        : listed                 ? Answer{0, "127.0.0.1", uint32_t(port_)}
                                                 : Answer{5, "", 0});
  }
  // Logged before the settings below apply, so Replies() shows the full answer even when other
  // bytes, fewer or none go out.
  replies_.push_back(reply);
  if (sendInstead_) reply = instead_;
  if (stall_) {
    changed_.wait(hold, [this] { return stopping_; });
    return;
  }
  // Also cuts bytes given to SendInstead. A cut at 4 leaves a list reply with its status alone.
  if (reply.size() > cutAt_) reply.resize(cutAt_);
  const int delay = delayMs_;
  // Released before the sleep and the write, so the test can still change settings or read the
  // logs meanwhile.
  hold.unlock();
  if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  connection._write(reply.data(), int(reply.size()));
}
