/*
 * Reads BMP files into rows of pixels, in a buffer of its own or in memory the caller supplies.
 * Load checks the header, makes an aligned buffer and calls ReadPixels, which reads the header
 * again and so also works alone on an open file. ReadPixels copies or converts plain rows itself
 * and leaves run-length data to ReadRunLength. Both turn the picture over, since the file's first
 * row is the bottom one. ReadBmpPalette is separate and changes no object.
 */
#include "gfx/bitmap_file.h"

#include <cstring>
#include <vector>

#include "core/file.h"
#include "gfx/display_manager.h"

namespace {

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;

// Bytes of one row of pixels in memory.
int RowBytes(int bitCount, int width) { return bitCount == 1 ? (width + 7) / 8 : width * (bitCount == 8 ? 1 : 2); }

// One row of blue, green, red triples as 16-bit pixels, stored low byte first.
void ConvertRow24(const uint8_t* from, uint8_t* to, int width, int format) {
  for (int i = 0; i < width; ++i, from += 3, to += 2) {
    const unsigned b = from[0], g = from[1], r = from[2];
    // A display format other than the two below leaves every pixel 0.
    unsigned pixel = 0;
    if (format == CDisplayManager::Rgb565) {
      // Keeps the top 5, 6 and 5 bits: red 255, green 128, blue 8 give 0xF800 + 0x0400 + 0x0001 =
      // 0xFC01. With 5 bits of green the same colour is 0x7E01.
      pixel = (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
    } else if (format == CDisplayManager::Rgb555) {
      pixel = (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3;
    }
    to[0] = uint8_t(pixel);
    to[1] = uint8_t(pixel >> 8);
  }
}

}  // namespace

CBitmapFile::CBitmapFile(const char* fileName) { Load(fileName); }

uint8_t* CBitmapFile::GetPixelAddress(int x, int y) {
  if (!pixelAddress_) return nullptr;
  // x and y are not checked against the picture. With 2 bytes a pixel and a pitch of 16, (3, 2)
  // lies 6 + 32 = 38 bytes in.
  return pixelAddress_ + ptrdiff_t(x) * bytesPerPixel_ + ptrdiff_t(y) * pitch_;
}

void CBitmapFile::TakeHeader(const BmpHeader& header) {
  width_ = header.width;
  height_ = header.height;
  colourCount_ = int32_t(header.coloursUsed);
  // Records the depth in memory, not in the file: 24-bit pixels are converted, so they count as 16
  // bits here.
  if (header.bitCount >= 16) {
    bytesPerPixel_ = 2;
    bitsPerPixel_ = 16;
  } else {
    bytesPerPixel_ = 1;
    bitsPerPixel_ = header.bitCount;
  }
}

bool CBitmapFile::Load(const char* fileName) {
  // Cleared first, so a file refused by its header leaves an empty picture and not the previous
  // one.
  buffer_.reset();
  pixelAddress_ = nullptr;
  width_ = height_ = bytesPerPixel_ = bitsPerPixel_ = colourCount_ = pitch_ = fileRowSize_ = 0;

  CFile file(fileName);
  BmpHeader header;
  if (!ReadHeader(file, header)) return false;
  TakeHeader(header);
  // Rounds up to a multiple of 8: 5 pixels of 2 bytes take 10 bytes and get 16. A 1-bit row was
  // counted as a byte a pixel, so width 100 gives 104, then 13.
  pitch_ = (bytesPerPixel_ * width_ + 7) & ~7;
  if (header.bitCount == 1) pitch_ /= 8;
  const size_t size = size_t(pitch_) * size_t(height_) + 7;
  // Zero-filled, so pixels that run-length data skips are 0. The 7 spare bytes leave room to move
  // the start.
  buffer_.reset(new uint8_t[size]());
  const uintptr_t at = reinterpret_cast<uintptr_t>(buffer_.get());
  // Moves up to the next multiple of 8: a remainder of 3 adds 5. The outer remainder turns 8 into
  // 0 for an address already aligned.
  pixelAddress_ = buffer_.get() + ((8 - at % 8) % 8);
  return ReadPixels(file, pixelAddress_, pitch_);
}

bool CBitmapFile::ReadHeader(CFile& file, BmpHeader& header) {
  if (file.HasFailed()) return false;
  uint8_t bytes[FileHeaderSize + InfoHeaderSize];
  const bool read = file.Seek(0) && file.Read(bytes, sizeof bytes, true);
  file.TakeError();
  file.Seek(0);
  if (!read || bytes[0] != 'B' || bytes[1] != 'M') return false;

  header.pixelOffset = U32(bytes + 10);
  header.infoSize = U32(bytes + 14);
  header.width = int32_t(U32(bytes + 18));
  header.height = int32_t(U32(bytes + 22));
  header.planes = U16(bytes + 26);
  header.bitCount = U16(bytes + 28);
  header.compression = U32(bytes + 30);
  header.coloursUsed = U32(bytes + 46);

  // Outside input: sizes, depths and offsets the reader cannot hold are refused here.
  if (header.width <= 0 || header.height <= 0 || header.width > MaxSide || header.height > MaxSide) return false;
  const uint16_t bits = header.bitCount;
  if (bits != 1 && bits != 8 && bits != 16 && bits != 24) return false;
  if (header.compression > 1 || (header.compression == 1 && bits != 8)) return false;
  // Also keeps the subtraction below from going under zero.
  if (header.pixelOffset > file.GetSize()) return false;
  // Uncompressed rows that the file cannot hold are refused before anything is made for them.
  const uint64_t rows = uint64_t((bits * header.width + 31) / 32) * 4 * uint64_t(header.height);
  // The length of run-length data does not follow from the header, so ReadRunLength checks it as
  // it goes.
  return header.compression == 1 || rows <= file.GetSize() - header.pixelOffset;
}

bool CBitmapFile::ReadPixels(CFile& file, uint8_t* destination, int destinationPitch) {
  BmpHeader header;
  if (!destination || !ReadHeader(file, header)) return false;
  TakeHeader(header);
  fileRowSize_ = ((header.bitCount * width_ + 31) / 32) * 4;
  if (destinationPitch == -1) {
    if (pitch_ == 0) pitch_ = fileRowSize_;
  } else {
    pitch_ = destinationPitch;
  }
  const int rowBytes = RowBytes(header.bitCount, width_);
  // Measures the row as written, not as stored, so a row cannot run into the next one.
  if (pitch_ < rowBytes) return false;
  // Has to come before ReadRunLength, which starts at the file's current position.
  if (!file.Seek(header.pixelOffset)) return false;

  if (header.compression == 1) return ReadRunLength(file, destination, pitch_);

  const int format = CDisplayManager::GetPixelFormat();
  std::vector<uint8_t> row(static_cast<size_t>(fileRowSize_));
  for (int r = 0; r < height_; ++r) {
    if (!file.Read(row.data(), uint32_t(fileRowSize_), true)) {
      file.TakeError();
      return false;
    }
    uint8_t* to = destination + size_t(height_ - 1 - r) * size_t(pitch_);
    if (header.bitCount == 24) {
      ConvertRow24(row.data(), to, width_, format);
    } else {
      std::memcpy(to, row.data(), size_t(rowBytes));
    }
  }
  return true;
}

// The 8-bit run-length form: a count and a value write count copies; the escapes 0 end the row, 1 the
// picture, 2 move right and up by the next two bytes, and n copy the next n bytes (padded to even).
// Runs and moves that leave the picture write nothing outside it.
bool CBitmapFile::ReadRunLength(CFile& file, uint8_t* destination, int pitch) {
  const uint32_t start = file.GetPosition();
  const uint32_t size = file.GetSize() > start ? file.GetSize() - start : 0;
  std::vector<uint8_t> data(size);
  if (size > 0 && !file.Read(data.data(), size, true)) {
    file.TakeError();
    return false;
  }
  size_t at = 0;
  int64_t x = 0, y = 0;
  auto put = [&](uint8_t value) {
    // x moves on even past the right edge, so later codes still count from the right place; y
    // counts up from the bottom row.
    if (x < width_ && y < height_) destination[size_t(height_ - 1 - y) * size_t(pitch) + size_t(x)] = value;
    ++x;
  };
  while (y < height_) {
    // Data that stops without an end code fails, but the pixels written so far stay.
    if (at + 2 > data.size()) return false;
    const uint8_t count = data[at], value = data[at + 1];
    at += 2;
    // The bytes 3, 7 write three pixels of value 7.
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(value);
      continue;
    }
    switch (value) {
      case 0:
        x = 0;
        ++y;
        break;
      case 1:
        return true;
      case 2:
        if (at + 2 > data.size()) return false;
        x += data[at];
        y += data[at + 1];
        at += 2;
        break;
      default:
        if (at + value > data.size()) return false;
        for (int i = 0; i < value; ++i) put(data[at + size_t(i)]);
        // Three literal bytes take four in the data. A missing pad byte is caught by the length
        // test of the next round.
        at += value + (value & 1);
        break;
    }
  }
  return true;
}

int CBitmapFile::ReadBmpPalette(const char* fileName, uint8_t (&table)[1024]) {
  CFile file(fileName);
  uint8_t bytes[FileHeaderSize + InfoHeaderSize];
  if (file.HasFailed() || !file.Seek(0) || !file.Read(bytes, sizeof bytes, true)) return 0;
  if (bytes[0] != 'B' || bytes[1] != 'M') return 0;
  const uint32_t infoSize = U32(bytes + 14);
  if (infoSize > file.GetSize()) return 0;
  // With a 40-byte info header the file already stands at the table, byte 54; one of 108 bytes
  // puts it at 122.
  if (infoSize > InfoHeaderSize && !file.Seek(FileHeaderSize + infoSize)) return 0;
  // Read aside first, so a failure leaves the caller's table untouched.
  uint8_t read[1024];
  if (!file.Read(read, sizeof read, true)) return 0;
  std::memcpy(table, read, sizeof read);
  return 256;
}
