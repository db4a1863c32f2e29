#pragma once

#include <cstdint>
#include <memory>

class CFile;

// The two headers of a BMP file, as far as the reader uses them.
struct BmpHeader {
  uint32_t pixelOffset = 0;
  uint32_t infoSize = 0;
  int32_t width = 0;
  int32_t height = 0;  // positive: rows stored bottom-up
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;  // 0 none, 1 run-length 8-bit
  uint32_t coloursUsed = 0;
};

// A Windows BMP picture: a plain picture in memory (the font loader and the map drawing use it), and the
// reading operations that CImageBase fills its surfaces with. 24-bit files become 16-bit pixels in the
// display's pixel format, 8-bit files keep their palette indices, 16-bit files are taken as they are.
class CBitmapFile {
public:
  // No picture is wider or taller than this.
  static constexpr int MaxSide = 16384;

  CBitmapFile() = default;
  explicit CBitmapFile(const char* fileName);
  virtual ~CBitmapFile() = default;
  CBitmapFile(const CBitmapFile&) = delete;
  CBitmapFile& operator=(const CBitmapFile&) = delete;

  virtual uint8_t* GetPixelAddress(int x, int y);
  virtual uint8_t* Lock() { return pixelAddress_; }
  virtual void Unlock() {}

  // Reads the file into a buffer of its own.
  bool Load(const char* fileName);
  // False when the file has failed already, is no BMP, or has a size, depth, compression or pixel
  // offset the reader does not take. The file is set back to its start in every case.
  bool ReadHeader(CFile& file, BmpHeader& header);
  // Reads the pixel rows into rows of destinationPitch bytes (-1: the picture's own pitch, the file's
  // row size when it has none). The destination has room for the file's height in rows.
  bool ReadPixels(CFile& file, uint8_t* destination, int destinationPitch = -1);
  // The file's colour table: 256 entries of blue, green, red, reserved. Answers 256, or 0 when the
  // file is no BMP or too short for the table.
  static int ReadBmpPalette(const char* fileName, uint8_t (&table)[1024]);

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBytesPerPixel() const { return bytesPerPixel_; }
  int GetBitsPerPixel() const { return bitsPerPixel_; }
  int GetColourCount() const { return colourCount_; }
  int GetPitch() const { return pitch_; }
  int GetFileRowSize() const { return fileRowSize_; }

protected:
  // Depth, size and colour count from the header.
  void TakeHeader(const BmpHeader& header);

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bytesPerPixel_ = 0;
  int32_t bitsPerPixel_ = 0;
  int32_t colourCount_ = 0;
  int32_t pitch_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  uint8_t* pixelAddress_ = nullptr;
  int32_t fileRowSize_ = 0;

private:
  bool ReadRunLength(CFile& file, uint8_t* destination, int pitch);
};
