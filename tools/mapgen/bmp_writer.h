#pragma once

#include <cstdint>
#include <string>

// The headers of the BMP files the map generator writes.

inline void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// File and info headers of a picture whose colour table of tableEntries entries and pixelBytes of pixels
// follow them; rows bottom-up.
inline std::string BmpHeaders(int width, int height, int bits, uint32_t compression, uint32_t tableEntries,
                              uint32_t pixelBytes) {
  const uint32_t offset = 14 + 40 + tableEntries * 4;
  std::string out = "BM";
  PutLittleEndian(out, offset + pixelBytes, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, offset, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, uint32_t(width), 4);
  PutLittleEndian(out, uint32_t(height), 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, uint32_t(bits), 2);
  PutLittleEndian(out, compression, 4);
  PutLittleEndian(out, pixelBytes, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, tableEntries, 4);
  PutLittleEndian(out, 0, 4);
  return out;
}
