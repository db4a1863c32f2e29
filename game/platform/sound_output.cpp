/*
 * Decides which sounds an output can hold and models playback as a position and two flags, with no
 * device behind it. CreateBuffer copies the samples once; duplicates share that copy but start
 * with default settings.
 */
#include "platform/sound_output.h"

bool IsPlayableSound(const SoundFormat& format, uint32_t length) {
  const bool pcm = format.formatTag == 1 && (format.channels == 1 || format.channels == 2) &&
                   (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                   format.blockAlign == format.channels * format.bitsPerSample / 8;
  return pcm && format.samplesPerSec >= 100 && format.samplesPerSec <= 200000 && length >= format.blockAlign &&
         length <= 0x0FFFFFFF;
}

std::unique_ptr<ISoundBuffer> NullSoundBuffer::Duplicate() const {
  return std::make_unique<NullSoundBuffer>(format_, samples_);
}

void NullSoundBuffer::Play(bool loop) {
  if (position_ == 0) ++starts_;
  playing_ = true;
  loop_ = loop;
}

void NullSoundBuffer::End() {
  if (!playing_ || loop_) return;
  playing_ = false;
  // Left at the end, so a Play without Rewind does not count as a new start.
  position_ = uint32_t(samples_->size());
}

std::unique_ptr<ISoundBuffer> NullSoundOutput::CreateBuffer(const SoundFormat& format, const uint8_t* samples,
                                                            uint32_t length) {
  if (!open_ || refuseBuffers_ || !IsPlayableSound(format, length)) return nullptr;
  // Drops a partial block: 10 bytes in blocks of 4 become 8. The check above rules out a
  // blockAlign of 0.
  length -= length % format.blockAlign;
  ++buffersMade_;
  return std::make_unique<NullSoundBuffer>(format,
                                           std::make_shared<const std::vector<uint8_t>>(samples, samples + length));
}
