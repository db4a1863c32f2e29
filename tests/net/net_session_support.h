#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "app/version.h"
#include "core/logs.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "net/net_hooks.h"
#include "net/net_session.h"
#include "platform/session_transport.h"
#include "support/temp_dir.h"
#include "support/texts.h"

// Sessions of several machines inside one process, on the hub. The event system is one per process, so
// a test puts one machine at a time in the seat (Use) before it sends or polls for it.
class SessionTest : public testing::Test {
protected:
  SessionTest() {
    CloseLogs();
    Clean();
    LoadTexts(dir, {{"JOINMPGAME", "%s joins"},
                    {"LEFTMPGAME", "%s leaves"},
                    {"CLIENTLEFT", "%s (%s) left"},
                    {"HOSTLEFT", "The host left"},
                    {"PROV113", "Lone County"}});
    // No front end unless a test shows one.
    ShellHooks().frontEndShown = [] { return false; };
    NetHooks().questionBox = [this](const char* key, uint32_t id) { questions.push_back(key + std::to_string(id)); };
  }
  ~SessionTest() override {
    Clean();
    UnloadTexts(dir);
    CloseLogs();
  }
  static void Clean() {
    GetScheduler().Clear();
    EventHooks() = CEventHooks();
    ShellHooks() = CShellHooks();
    NetHooks() = CNetHooks();
    SetNetSession(nullptr);
  }

  CNetSession& Make() {
    sessions.push_back(std::make_unique<CNetSession>(MakeHubTransport(hub)));
    CNetSession& session = *sessions.back();
    session.EnumConnections();
    session.InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, nullptr);
    return session;
  }
  // A host as the host set-up screen makes one: its table starts with itself.
  CNetSession& Hosted(const char* name) {
    CNetSession& host = Make();
    EXPECT_TRUE(host.Host(name));
    host.ResetPlayers();
    Use(host);
    host.EnumPlayers();
    GetScheduler().Clear();
    return host;
  }
  // A client that joins the first session found.
  CNetSession& Joined(const char* name) {
    CNetSession& client = Make();
    client.EnumSessions();
    EXPECT_EQ(client.Join(name, 0), 0);
    return client;
  }

  // The machine's session sends through the event system; the others wait.
  static void Use(CNetSession& session) {
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [&session] { return session.IsActive(); };
    hooks.sessionIsHost = [&session] { return session.IsHost(); };
    hooks.sendToAll = [&session](CNetMessage& message) { SendEventMessage(session, message); };
  }
  // Polls the machine and answers what it queued, in order.
  static std::vector<std::unique_ptr<CQZEvent>> PollQueued(CNetSession& session) {
    Use(session);
    session.Poll();
    return Queued();
  }
  static std::vector<std::unique_ptr<CQZEvent>> Queued() {
    std::vector<std::unique_ptr<CQZEvent>> queued;
    while (GetScheduler().QueueCount() > 0) queued.push_back(GetScheduler().PopDue());
    return queued;
  }
  // What the machine sent at the end of the frame.
  static void Flush(CNetSession& session) {
    Use(session);
    GetScheduler().FlushNetworkOut();
  }

  TempDir dir;
  std::shared_ptr<CSessionHub> hub = MakeSessionHub();
  std::vector<std::unique_ptr<CNetSession>> sessions;
  std::vector<std::string> questions;
};
