#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A stand-in for the lobby's name server on a free port of 127.0.0.1. It serves one connection at a
// time: command 3 lists its channels, command 1 answers from its table of channels (by default every
// channel is found at 127.0.0.1 and this server's own port; others get status 5). It records the bytes
// it received and the replies it meant to send, and can cut a reply, stall, or send given bytes instead.
class FakeNameServer {
public:
  struct Answer {
    uint32_t status;
    std::string address;
    uint32_t port;
  };

  explicit FakeNameServer(std::vector<std::string> channels = {});
  ~FakeNameServer();
  FakeNameServer(const FakeNameServer&) = delete;
  FakeNameServer& operator=(const FakeNameServer&) = delete;

  int Port() const { return port_; }
  void SetChannels(std::vector<std::string> channels);
  void SetAnswer(const std::string& channel, Answer answer);
  // Only the first n bytes of each reply go out, then the connection is closed.
  void CutRepliesAt(size_t n);
  // Reads the request and never answers.
  void Stall();
  // Each reply goes out ms later.
  void Delay(int ms);
  // These bytes go out as the reply, whatever was asked.
  void SendInstead(std::string bytes);

  // The bytes of every request served so far, and the full replies made for them.
  std::string Received();
  std::vector<std::string> Replies();
  // Waits (at most two seconds) until n connections have been served; false if they were not.
  bool WaitServed(int n);

  // The bytes of a text frame, and the replies to the two commands.
  static std::string Frame(const std::string& text);
  static std::string ListReply(const std::vector<std::string>& channels);
  static std::string LocateReply(const Answer& answer);

private:
  void Serve();
  void ServeOne(int handle);

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> channels_;
  std::map<std::string, Answer> answers_;
  size_t cutAt_ = SIZE_MAX;
  bool stall_ = false;
  int delayMs_ = 0;
  bool stopping_ = false;
  std::string instead_;
  bool sendInstead_ = false;
  std::string received_;
  std::vector<std::string> replies_;
  int served_ = 0;
  std::thread thread_;
};
