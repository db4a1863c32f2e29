/*
 * Tracks the state of a song without making a sound.
 */
#include "platform/music_output.h"

bool NullMusicOutput::Open(const std::string& path) {
  playing_ = false;
  ended_ = false;
  path_ = path;
  // Counts every call, even for the same path again.
  ++opens_;
  return true;
}

bool NullMusicOutput::Play() {
  if (path_.empty()) return false;
  playing_ = true;
  return true;
}

bool NullMusicOutput::TakeEnded() {
  const bool ended = ended_;
  // Cleared on reading, so each ending is reported once.
  ended_ = false;
  return ended;
}

void NullMusicOutput::End() {
  if (!playing_) return;
  playing_ = false;
  ended_ = true;
}
