#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "net/lobby/PThread.h"
#include "net/lobby/thread_safe_list.h"

class Bsocket;

// A frame on the wire: the payload length in ASCII decimal digits, a NUL, then the payload. A text
// frame's payload is the text with its NUL.

// The size of the buffer a frame header is read into: the longest header is 30 bytes with its NUL.
constexpr int FrameHeaderBuffer = 32;

// The header's value as atoi reads it (blanks, a sign, digits), held at the ends of int32 instead of
// overflowing.
int32_t ParseFrameLength(const char* header);

// Sends the header of a frame of length bytes; false when it did not all go out.
bool SendFrameHeader(Bsocket& socket, int32_t length);
// The payload length (text length + 1), or -1.
int32_t SendFramedMessage(Bsocket& socket, const char* text);
// One text frame of at most maxLength bytes: its length with the NUL, the text in a new block of
// length + 1 bytes; -1 with nothing allocated when the frame is bad or cut. A length over the maximum
// fails before any payload byte is read.
int32_t ReadFramedMessage(Bsocket& socket, std::unique_ptr<char[]>& text, int32_t maxLength);
// One frame of any bytes of at most maxLength; its length, or -1 with the record left empty.
int32_t ReadRawFrame(Bsocket& socket, FrameRecord& frame, int32_t maxLength);

// Big-endian 32-bit integers, as the lobby's commands and answers travel.
bool SendU32(Bsocket& socket, uint32_t value);
bool ReadU32(Bsocket& socket, uint32_t& value);

// Reads frames from a socket into a list until a frame fails or it is asked to stop; the loop ends
// silently, and a frame cut short leaves no record. Its owner joins the thread before destroying it.
class FramedReader {
public:
  FramedReader(Bsocket& socket, int32_t maxLength);
  FramedReader(const FramedReader&) = delete;
  FramedReader& operator=(const FramedReader&) = delete;

  void ReaderThreadLoop();
  // Seen between two frames; close the socket to end a read under way.
  void stop() { stopFlag_ = 1; }

  ThreadSafeList<FrameRecord>& received() { return received_; }
  PThread& thread() { return thread_; }

private:
  int32_t maxLength_;
  Bsocket& socket_;
  std::atomic<uint32_t> stopFlag_{0};
  ThreadSafeList<FrameRecord> received_;
  PThread thread_;
};
