#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One frame of a run-length picture: its rows' run codes one after the other. A code byte c carries
// n = c & 63 pixels: bits 00 skip n transparent pixels, 01 n shadow pixels, 10 n pixels of the index byte
// that follows, 11 n pixels with their n index bytes following. No run goes past the end of a row.
struct RunLengthFrame {
  int32_t codeCount = 0;  // run codes, not bytes
  std::unique_ptr<uint8_t[]> codes;
};

// The run-length form of an 8-bit picture cut into frames of equal width standing side by side.
struct RunLengthHeader {
  uint16_t frameCount = 0;
  int16_t currentFrame = 0;  // set by BlitRect before each draw
  int16_t frameWidth = 0;    // also the length of every row of a frame
  int16_t height = 0;
  std::vector<RunLengthFrame> frames;
};
