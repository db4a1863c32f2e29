/*
 * Writes and reads length-prefixed frames on a socket. The text "abcd" goes out as "5", a NUL,
 * then the four letters and their own NUL. Reading takes the header up to its NUL, checks the
 * length against the caller's maximum, and only then allocates and fills the payload. FramedReader
 * repeats the raw read on its own thread and hands complete frames over through a locked list.
 */
#include "net/lobby/lobby_framing.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "net/lobby/Bsocket.h"

int32_t ParseFrameLength(const char* header) {
  while (*header == ' ' || (*header >= '\t' && *header <= '\r')) ++header;
  const bool negative = *header == '-';
  if (*header == '-' || *header == '+') ++header;
  int64_t value = 0;
  for (; *header >= '0' && *header <= '9'; ++header) {
    value = value * 10 + (*header - '0');
    // Held at 2147483648, one past the largest int32, so that more digits cannot overflow the
    // int64 and the lowest negative value can still be told apart.
    if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
  }
  if (negative) return value > INT32_MAX ? INT32_MIN : int32_t(-value);
  return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

bool SendFrameHeader(Bsocket& socket, int32_t length) {
  char header[FrameHeaderBuffer];
  const int digits = std::snprintf(header, sizeof header, "%d", length);
  if (digits < 1) {
    REPORT_NET_ERROR("sprintf error", "Bsocket");
    return false;
  }
  // snprintf does not count the NUL, which ends the header on the wire and so is sent too.
  return socket._write(header, digits + 1) == digits + 1;
}

int32_t SendFramedMessage(Bsocket& socket, const char* text) {
  const size_t size = std::strlen(text) + 1;
  if (size > size_t(INT32_MAX)) return -1;
  const int32_t length = int32_t(size);
  if (!SendFrameHeader(socket, length)) return -1;
  return socket._write(text, length) == length ? length : -1;
}

namespace {

// The payload length of the next frame, or -1; no payload byte is read.
int32_t ReadFrameLength(Bsocket& socket, int32_t maxLength) {
  char header[FrameHeaderBuffer] = {};
  if (socket.readUntil(header, sizeof header, '\0') < 1) return -1;
  const int32_t length = ParseFrameLength(header);
  // A header without digits parses as 0 and is refused here along with negative lengths.
  return length < 1 || length > maxLength ? -1 : length;
}

}  // namespace

int32_t ReadRawFrame(Bsocket& socket, FrameRecord& frame, int32_t maxLength) {
  frame = FrameRecord();
  const int32_t length = ReadFrameLength(socket, maxLength);
  if (length < 1) return -1;
  std::unique_ptr<char[]> payload(new (std::nothrow) char[size_t(length)]);
  if (!payload || socket.readExact(payload.get(), length) != length) return -1;
  // The record is filled only after the whole payload has come, so a cut frame leaves it empty.
  frame.payload = std::move(payload);
  frame.length = uint32_t(length);
  return length;
}

int32_t ReadFramedMessage(Bsocket& socket, std::unique_ptr<char[]>& text, int32_t maxLength) {
  text.reset();
  const int32_t length = ReadFrameLength(socket, maxLength);
  if (length < 1) return -1;
  std::unique_ptr<char[]> payload(new (std::nothrow) char[size_t(length) + 1]);
  // The NUL must be the last byte sent; the extra byte allocated after it holds a second one.
  if (!payload || socket.readExact(payload.get(), length) != length || payload[length - 1] != '\0') return -1;
  payload[length] = '\0';
  text = std::move(payload);
  return length;
}

bool SendU32(Bsocket& socket, uint32_t value) {
  const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
  return socket._write(bytes, 4) == 4;
}

bool ReadU32(Bsocket& socket, uint32_t& value) {
  unsigned char bytes[4];
  if (socket.readExact(reinterpret_cast<char*>(bytes), 4) != 4) return false;
  // The bytes are unsigned, so a value such as 0xFF is not sign-extended when widened.
  value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  return true;
}

FramedReader::FramedReader(Bsocket& socket, int32_t maxLength)
    : maxLength_(maxLength), socket_(socket), thread_(this, &FramedReader::ReaderThreadLoop, "Network reader thread") {}

void FramedReader::ReaderThreadLoop() {
  while (stopFlag_ != 1) {
    FrameRecord frame;
    if (ReadRawFrame(socket_, frame, maxLength_) < 1) return;
    // The lock is taken after the read, so users of the list are not held up while the socket
    // waits.
    MutexLock hold(received_);
    received_.append(std::move(frame));
  }
}
