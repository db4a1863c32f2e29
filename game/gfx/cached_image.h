#pragma once

#include <cstdint>
#include <string>

#include "gfx/draw_image.h"

// A picture shared by every graphic element that shows its file, counted by them. Private pictures
// (sized elements, blank and private copies) are of this class too, with count 1 and no cache entry.
class CCachedImage : public CDrawImage {
public:
  // An empty picture without a name.
  CCachedImage() = default;
  CCachedImage(const char* fileName, int kind) : CDrawImage(fileName, kind), key(fileName ? fileName : "") {}
  CCachedImage(int width, int height, int bits, int kind) : CDrawImage(width, height, bits, kind) {}

  std::string key;  // the file name exactly as passed, kept whole
  int32_t referenceCount = 1;
};

// The pictures of the files graphic elements show, in 511 buckets of chains, newest at the head; names
// match without regard to letter case within a bucket. It lives for the whole run.
class CPictureCache {
public:
  static constexpr uint32_t BucketCount = 511;

  // The bytes summed as signed 8-bit values into an unsigned 32-bit number, mod 511. Letter case changes
  // the sum, so two spellings of one name normally give two pictures.
  static uint32_t Bucket(const char* name);

  // The cached picture of that name, or null.
  static CCachedImage* Find(const char* name);
  // At the head of its key's bucket.
  static void Enter(CCachedImage* picture);
  // Takes the picture's entry out of its key's bucket; false when it has none.
  static bool Remove(const CCachedImage* picture);
  // Deletes every cached picture; the count becomes 0.
  static void DeleteAll();
  static int32_t EntryCount();
};
