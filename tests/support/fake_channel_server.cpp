/*
 * Plays the server's side of a channel connection on a thread of its own, while the test's thread
 * scripts it and looks at what arrived. The server thread accepts a client, sends the welcome,
 * then reads, records and answers one request after another until the connection ends. mutex_
 * guards the script, the records and the connection pointer; changed_ wakes those who wait for a
 * connection, a request, Resume or the end. writeMutex_ keeps replies and the test's own sends
 * from mixing within a frame.
 */
#include "support/fake_channel_server.h"

#include <chrono>

#include "net/lobby/lobby_framing.h"
#include "net/lobby/rpc_message.h"

namespace {

using Fake = FakeChannelServer;
using Messages = std::vector<std::string>;

// Apart from chat, which is only echoed, each rule answers with a result of 0 and then the notice
// of the change. Ids handed out stay in the fake for later rules: the first user to enter gets
// 1000, the next 1001.
std::map<uint32_t, Fake::Rule> DefaultRules() {
  std::map<uint32_t, Fake::Rule> rules;
  rules[RpcEnterChannel] = [](Fake& fake, const Fake::Request& request) {
    fake.userId = fake.nextUserId++;
    return Messages{Fake::Message(RpcEnterChannelResult, "i", {0}),
                    Fake::Message(RpcUserEntered, "tti", {fake.userId}, {"127.0.0.1", request.texts.at(0)})};
  };
  rules[RpcHostGame] = [](Fake& fake, const Fake::Request& request) {
    fake.hostedGame = fake.nextGameId++;
    // The signature draws from both lists in turn: user id, game id, address, texts 0 and 1, the
    // request's integer, then text 2. The request must carry that integer and three texts, or at()
    // throws.
    return Messages{Fake::Message(RpcHostGameResult, "i", {0}),
                    Fake::Message(RpcGameAdded, "iitttit", {fake.userId, fake.hostedGame, request.integers.at(0)},
                                  {"127.0.0.1", request.texts.at(0), request.texts.at(1), request.texts.at(2)})};
  };
  rules[RpcJoinGame] = [](Fake& fake, const Fake::Request& request) {
    return Messages{Fake::Message(RpcJoinGameResult, "i", {0}),
                    Fake::Message(RpcUserJoinedGame, "ii", {request.integers.at(0), fake.userId})};
  };
  rules[RpcLeaveGame] = [](Fake& fake, const Fake::Request&) {
    return Messages{Fake::Message(RpcLeaveGameResult, "i", {0}), Fake::Message(RpcUserLeftGame, "i", {fake.userId})};
  };
  rules[RpcCloseGame] = [](Fake& fake, const Fake::Request&) {
    return Messages{Fake::Message(RpcCloseGameResult, "i", {0}), Fake::Message(RpcGameClosed, "i", {fake.userId})};
  };
  rules[RpcLaunchGame] = [](Fake& fake, const Fake::Request&) {
    return Messages{Fake::Message(RpcLaunchGameResult, "i", {0}), Fake::Message(RpcGameChanged, "ii", {10, fake.hostedGame})};
  };
  rules[RpcChat] = [](Fake&, const Fake::Request& request) {
    return Messages{Fake::Message(RpcChatLine, "t", {}, {request.texts.at(0)})};
  };
  return rules;
}

}  // namespace

FakeChannelServer::FakeChannelServer(uint32_t connectionNumber)
    : connectionNumber_(connectionNumber), rules_(DefaultRules()) {
  listener_.listen(8);
  thread_ = std::thread([this] { Serve(); });
}

FakeChannelServer::~FakeChannelServer() {
  {
    // The server thread may be reading, paused or accepting. Closing the connection, the notify
    // and closing the listener are each meant for one of these waits, and all come before the
    // join.
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
    if (connection_) connection_->close();
  }
  changed_.notify_all();
  listener_.close();
  thread_.join();
}

// ServeOne copies both values once per connection, so a change shows from the next connection on.
void FakeChannelServer::SetWelcome(uint32_t connectionNumber, std::vector<std::string> messages) {
  std::lock_guard<std::mutex> hold(mutex_);
  connectionNumber_ = connectionNumber;
  welcome_ = std::move(messages);
}

// Replaces the default rule for the id. An empty Rule leaves the request recorded but unanswered.
void FakeChannelServer::SetRule(uint32_t id, Rule rule) {
  std::lock_guard<std::mutex> hold(mutex_);
  rules_[id] = std::move(rule);
}

std::string FakeChannelServer::Message(uint32_t id, const char* signature, std::vector<uint32_t> integers,
                                       std::vector<std::string> texts) {
  RpcBuilder builder(LobbyIdentity, LobbyIdentity, id);
  size_t nextInteger = 0, nextText = 0;
  for (; *signature; ++signature) {
    // Any letter other than 'i' takes a text. "tti" with {1000} and {"a", "b"} writes a, b, 1000;
    // surplus arguments are ignored.
    if (*signature == 'i')
      builder.Int(integers.at(nextInteger++));
    else
      builder.Text(texts.at(nextText++));
  }
  return builder.Finish();
}

std::string FakeChannelServer::Frame(const std::string& message) {
  // Decimal length, a zero byte, then the message: 12 bytes go out as "12", zero, message. The
  // zero needs a counted string, since a "\0" literal would append nothing.
  return std::to_string(message.size()) + std::string(1, '\0') + message;
}

bool FakeChannelServer::Write(const std::string& bytes) {
  Bsocket* connection;
  {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait_for(hold, std::chrono::seconds(2), [this] { return connection_ || stopping_; });
    connection = connection_.get();
    if (!connection) return false;
    // Recorded before the bytes go out, so a test that has received them finds them in Sent().
    sent_ += bytes;
  }
  // The connection lives until this server's thread ends it, which takes the write lock first.
  std::lock_guard<std::mutex> hold(writeMutex_);
  // mutex_ is free during the write, so a slow client does not hold up Requests, Sent or Close.
  return connection->_write(bytes.data(), int(bytes.size())) == int(bytes.size());
}

bool FakeChannelServer::Send(const std::string& message) { return Write(Frame(message)); }
bool FakeChannelServer::SendRaw(const std::string& bytes) { return Write(bytes); }

void FakeChannelServer::StopReading() {
  std::lock_guard<std::mutex> hold(mutex_);
  // Looked at only between frames: a read already under way still takes its request, which is
  // recorded and answered.
  paused_ = true;
}

void FakeChannelServer::Resume() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    paused_ = false;
  }
  changed_.notify_all();
}

void FakeChannelServer::Close() {
  std::lock_guard<std::mutex> hold(mutex_);
  // Only closed here, not destroyed, because ServeOne holds a reference to it; Serve resets the
  // pointer afterwards.
  if (connection_) connection_->close();
}

std::vector<FakeChannelServer::Request> FakeChannelServer::Requests() {
  std::lock_guard<std::mutex> hold(mutex_);
  return requests_;
}

bool FakeChannelServer::WaitRequests(size_t n, int ms) {
  std::unique_lock<std::mutex> hold(mutex_);
  // Counts requests over all connections. The count rises before the reply is sent, so true does
  // not mean that the client has been answered.
  return changed_.wait_for(hold, std::chrono::milliseconds(ms), [&] { return requests_.size() >= n; });
}

std::string FakeChannelServer::Sent() {
  std::lock_guard<std::mutex> hold(mutex_);
  return sent_;
}

void FakeChannelServer::Serve() {
  for (;;) {
    const int handle = listener_.accept();
    if (handle < 0) return;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      // The destructor may have looked for a connection before this one was stored, so the handle
      // has to be closed here.
      if (stopping_) {
        Bsocket::closeHandle(handle);
        return;
      }
      connection_ = std::make_unique<Bsocket>();
      connection_->attach(handle);
    }
    changed_.notify_all();
    ServeOne();
    {
      // Waits for a write in progress before the connection is destroyed. Write never holds both
      // locks at once, so taking them in this order cannot deadlock with it.
      std::lock_guard<std::mutex> writing(writeMutex_);
      std::lock_guard<std::mutex> hold(mutex_);
      connection_.reset();
      paused_ = false;
    }
  }
}

void FakeChannelServer::ServeOne() {
  uint32_t number;
  std::vector<std::string> welcome;
  {
    // Copied out because Send locks mutex_ itself, and the mutex is not recursive.
    std::lock_guard<std::mutex> hold(mutex_);
    number = connectionNumber_;
    welcome = welcome_;
  }
  if (number != 0) Send(Message(RpcConnectionNumber, "i", {number}));
  for (const std::string& message : welcome) Send(message);
  Bsocket& connection = *connection_;
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(mutex_);
      changed_.wait(hold, [this] { return !paused_ || stopping_; });
      if (stopping_) return;
    }
    FrameRecord frame;
    if (ReadRawFrame(connection, frame, 100000) < 1) return;
    RpcHeader header;
    std::vector<RpcValue> values;
    // A frame that does not decode is neither recorded nor answered, and the connection goes on.
    if (!DecodeRpcMessage(frame.payload.get(), frame.length, header, values)) continue;
    Request request{header.id, header.sender, header.target, {}, {}};
    // Texts and integers keep their order only among themselves: text, integer, text becomes texts
    // 0 and 1 and integer 0.
    for (const RpcValue& value : values) {
      if (value.text)
        request.texts.emplace_back(value.text);
      else
        request.integers.push_back(value.integer);
    }
    // The rule is copied under the lock and run outside it, so it may call Send or SetRule on the
    // fake, and a SetRule from the test cannot replace it while it runs.
    Rule rule;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      requests_.push_back(request);
      const auto found = rules_.find(header.id);
      if (found != rules_.end()) rule = found->second;
    }
    changed_.notify_all();
    if (rule)
      for (const std::string& reply : rule(*this, request)) Send(reply);
  }
}
