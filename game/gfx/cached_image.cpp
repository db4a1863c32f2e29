/*
 * Finds pictures by name through a hash table of linked nodes, shared by the whole program. Bucket
 * chooses the chain from the picture's key for Enter and Remove alike, so the key must not change
 * while the picture is entered.
 */
#include "gfx/cached_image.h"

#include <strings.h>

namespace {

struct CacheNode {
  CCachedImage* picture;
  CacheNode* next;
};

struct CacheState {
  int32_t entryCount = 0;
  CacheNode* buckets[CPictureCache::BucketCount] = {};
};

// Built at the first call, so it is ready even for code that runs before main.
CacheState& Cache() {
  static CacheState state;
  return state;
}

}  // namespace

uint32_t CPictureCache::Bucket(const char* name) {
  // The byte 0xE9 counts as -23. A null name falls into bucket 0.
  uint32_t sum = 0;
  // Signed on every machine: char is unsigned on some.
  for (const char* c = name; c && *c; ++c) sum += uint32_t(int32_t(int8_t(*c)));
  return sum % BucketCount;
}

CCachedImage* CPictureCache::Find(const char* name) {
  if (!name) return nullptr;
  for (CacheNode* node = Cache().buckets[Bucket(name)]; node; node = node->next)
    if (strcasecmp(node->picture->key.c_str(), name) == 0) return node->picture;
  return nullptr;
}

void CPictureCache::Enter(CCachedImage* picture) {
  CacheNode*& head = Cache().buckets[Bucket(picture->key.c_str())];
  // Goes in front without a search for duplicates, so of two equal keys Find meets the newer
  // first.
  head = new CacheNode{picture, head};
  ++Cache().entryCount;
}

bool CPictureCache::Remove(const CCachedImage* picture) {
  // Walking the links lets the first node be taken out like any other. The picture itself is not
  // deleted.
  for (CacheNode** link = &Cache().buckets[Bucket(picture->key.c_str())]; *link; link = &(*link)->next) {
    if ((*link)->picture != picture) continue;
    CacheNode* node = *link;
    *link = node->next;
    delete node;
    --Cache().entryCount;
    return true;
  }
  return false;
}

void CPictureCache::DeleteAll() {
  for (CacheNode*& head : Cache().buckets) {
    while (head) {
      CacheNode* node = head;
      // Unlinked before its picture is deleted, so the chain holds no dead picture.
      head = node->next;
      delete node->picture;
      delete node;
    }
  }
  Cache().entryCount = 0;
}

int32_t CPictureCache::EntryCount() { return Cache().entryCount; }
