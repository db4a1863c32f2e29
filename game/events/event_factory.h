#pragma once

#include <memory>

class CNetMessage;
class CQZEvent;
class INetTransport;

// CreateEventFromMessage, the network factory: the event of the message's type, rebuilt from its
// payload with the send flag clear and the execute and copy flags set, carrying the sender's player id.
// Null for a message that cannot be trusted: a type beyond the last or without network support, a
// payload shorter than its type's record, or a count that disagrees with the length. Each is dropped
// with one line in savedebug.txt; nothing a peer sends opens the critical-error box. Runs under the
// Netlog Mutex. The message is neither changed nor kept.
std::unique_ptr<CQZEvent> CreateEventFromMessage(const CNetMessage& message);

// Every message waiting in the session, rebuilt into the scheduler's immediate queue in arrival order,
// flags as they come; messages that fail their checks, and events their sender may not send
// (AcceptFromSender), are dropped.
void ReceiveEventMessages(INetTransport& session);
