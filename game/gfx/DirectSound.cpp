/*
 * Reads WAV files into buffers of the platform's sound output and plays them by id. Load ties an
 * id to a slot through slotOfId_; a slot is a column of buffers_, with the loaded sound in copy 0
 * and optional duplicates in the others. Calls that take an id look up its slot first and do
 * nothing when IsSlot refuses it. Slot numbers are given out in rising order and are not used
 * again after Unload. bufferState_ runs beside buffers_, so that Resume restarts what Pause
 * stopped and nothing else.
 */
#include "gfx/DirectSound.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/file.h"
#include "core/logs.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"

namespace {

// One flag for the whole process, so a second CSoundDevice does not bring the box up again.
bool g_errorBoxShown = false;

// Joins the bytes low first, whatever the machine's own byte order, and p needs no alignment.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Bytes the chunk lacks count as 0, so a 14-byte chunk gives bitsPerSample 0; bytes after the 16th
// are ignored.
SoundFormat ReadFormat(const uint8_t* body, uint32_t length) {
  uint8_t bytes[16] = {};
  std::memcpy(bytes, body, std::min<uint32_t>(length, sizeof bytes));
  SoundFormat format;
  format.formatTag = Get16(bytes);
  format.channels = Get16(bytes + 2);
  format.samplesPerSec = Get32(bytes + 4);
  format.avgBytesPerSec = Get32(bytes + 8);
  format.blockAlign = Get16(bytes + 12);
  format.bitsPerSample = Get16(bytes + 14);
  return format;
}

}  // namespace

void CSoundInterface::PlayRandom5(int a, int b, int c, int d, int e) {
  const int ids[] = {a, b, c, d, e};
  PlayDefault(ids[PresentationRandom().Next() % 5]);
}

void CSoundInterface::PlayRandom4(int a, int b, int c, int d) {
  const int ids[] = {a, b, c, d};
  // The two lowest bits give an index of 0 to 3, which matches the four ids.
  PlayDefault(ids[PresentationRandom().Next() & 3]);
}

void CSoundInterface::PlayRandom3(int a, int b, int c) {
  const int ids[] = {a, b, c};
  PlayDefault(ids[PresentationRandom().Next() % 3]);
}

void CSoundInterface::PlayRandom2(int a, int b) { PlayDefault((PresentationRandom().Next() & 1) ? b : a); }

// Reads masterVolume at each call, so a changed volume holds from the next sound on.
void CSoundInterface::PlayDefault(int id) { Play(id, false, masterVolume, 128); }

// 80 is kept as 8000. The product is formed in 64 bits: 30,000,000 would give 3,000,000,000, which
// is held to 2,147,483,647 instead of wrapping. The range 0..10000 is not enforced here but where
// the volume reaches a buffer.
void CSoundInterface::SetMasterVolume(int percent) {
  const int64_t volume = int64_t(percent) * 100;
  masterVolume =
      int32_t(std::clamp<int64_t>(volume, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool FindWaveChunks(const uint8_t* image, size_t size, WaveImage& out) {
  if (size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return false;
  // The RIFF length does not count its own first 8 bytes: a length of 36 ends at byte 44. The sum
  // is 64-bit, so a huge length cannot wrap round to a small end.
  const uint64_t end = std::min<uint64_t>(8 + uint64_t(Get32(image + 4)), size);
  bool haveFormat = false;
  bool haveData = false;
  for (uint64_t at = 12; at + 8 <= end;) {
    const uint8_t* header = image + at;
    const uint32_t length = Get32(header + 4);
    const uint64_t body = at + 8;
    // Checked before the body is touched, so ReadFormat and the caller's samples stay inside the
    // image.
    if (body + length > end) return false;
    if (!haveFormat && std::memcmp(header, "fmt ", 4) == 0) {
      if (length < 14) return false;
      out.format = ReadFormat(image + body, length);
      haveFormat = true;
    } else if (!haveData && std::memcmp(header, "data", 4) == 0) {
      out.samples = image + body;
      out.length = length;
      haveData = true;
    }
    // The two chunks may come in either order; whatever follows the second one is not looked at.
    if (haveFormat && haveData) return true;
    // A body at byte 20 with length 5 is followed by one pad byte, so the next chunk starts at 26.
    at = body + length + (length & 1);
  }
  return false;
}

CVoiceCapture::CVoiceCapture() {
  // PCM, one channel, 11,025 samples a second of 16 bits.
  format_.formatTag = 1;
  format_.channels = 1;
  format_.samplesPerSec = 11025;
  // One channel of 2 bytes makes a block of 2, and 11,025 blocks a second make 22,050 bytes.
  format_.avgBytesPerSec = 22050;
  format_.blockAlign = 2;
  format_.bitsPerSample = 16;
}

CSoundDevice::CSoundDevice() : CSoundDevice(CreatePlatformSoundOutput()) {}

CSoundDevice::CSoundDevice(std::unique_ptr<ISoundOutput> output) : output_(std::move(output)) {
  for (auto& name : names_) CopyString("empty", name);
  // -1 stands for no sound because 0 is a real slot.
  std::fill(std::begin(slotOfId_), std::end(slotOfId_), -1);
  // A null output counts as no device. A fallback output that opens counts as one, so loads work
  // and no box appears.
  hasDevice_ = output_ && output_->Open();
  if (hasDevice_ && output_->IsFallback()) LogDebug("No audio device: sound effects play silently.\n");
}

CSoundDevice::~CSoundDevice() {
  // Every buffer goes before the output that made it.
  for (auto& copies : buffers_)
    for (auto& buffer : copies) buffer.reset();
  output_.reset();
}

void CSoundDevice::ResetErrorBoxForNewRun() { g_errorBoxShown = false; }

int CSoundDevice::GetSlotOfId(int id) const { return id >= 0 && id < MaxIds ? slotOfId_[id] : -1; }

const char* CSoundDevice::GetSlotName(int slot) const { return slot >= 0 && slot < MaxSlots ? names_[slot] : nullptr; }

// Also null for a place inside the range that holds no buffer, such as copy 1 of a sound loaded
// without copies.
const ISoundBuffer* CSoundDevice::GetBuffer(int copy, int slot) const {
  if (copy < 0 || copy >= CopyCount || slot < 0 || slot >= MaxSlots) return nullptr;
  return buffers_[copy][slot].get();
}

bool CSoundDevice::Load(int id, const char* fileName, bool withCopies) {
  if (id < 0 || id >= MaxIds || slotCount_ >= uint32_t(MaxSlots) || !fileName || std::strlen(fileName) >= NameSize)
    return false;
  // The slot is claimed only by the increment at the end, so after a failure the next load takes
  // the same number and overwrites the name.
  const uint32_t slot = slotCount_;

  // A file loaded before is not read again: the new slot shares its samples.
  const ISoundBuffer* loaded = nullptr;
  // Only a slot that still holds its buffer can match; a file whose slot was unloaded is read
  // again.
  for (int s = 0; s < MaxSlots && !loaded; ++s)
    if (buffers_[0][s] && std::strcmp(names_[s], fileName) == 0) loaded = buffers_[0][s].get();
  CopyString(fileName, names_[slot]);
  std::unique_ptr<ISoundBuffer> buffer = loaded ? loaded->Duplicate() : LoadWaveFile(fileName);
  if (!buffer) return false;

  buffers_[0][slot] = std::move(buffer);
  bufferState_[0][slot] = {};
  // Copies share the samples of copy 0, each with its own voice.
  if (withCopies)
    for (int c = 1; c < CopyCount; ++c) {
      buffers_[c][slot] = buffers_[0][slot]->Duplicate();
      bufferState_[c][slot] = {};
    }
  // An id loaded a second time now leads to the new slot; the old slot keeps its buffers and can
  // be reached by its number alone.
  slotOfId_[id] = int(slot);
  ++slotCount_;
  return true;
}

std::unique_ptr<ISoundBuffer> CSoundDevice::LoadWaveFile(const char* fileName) {
  CFile file(fileName);
  if (file.HasFailed() || !file.Seek(0)) return nullptr;
  std::vector<uint8_t> image(file.GetSize());
  if (image.empty() || !file.Read(image.data(), uint32_t(image.size()), true)) return nullptr;
  WaveImage wave;
  if (!FindWaveChunks(image.data(), image.size(), wave)) return nullptr;
  // wave.samples points into image, which is gone when this method returns.
  return CreateBuffer(wave.format, wave.samples, wave.length);
}

std::unique_ptr<ISoundBuffer> CSoundDevice::CreateBuffer(const SoundFormat& format, const uint8_t* samples,
                                                         uint32_t length) {
  if (!hasDevice_) {
    // A file that is missing or no WAV fails before it gets here, so only a readable sound brings
    // up the box.
    if (!g_errorBoxShown) {
      g_errorBoxShown = true;
      PlatformMessageBox().ShowOk(TextDatabase().GetText("ERROR_SOUND_NAME"),
                                  TextDatabase().GetText("ERROR_SOUND_DESC"), MessageBoxIcon::None);
    }
    return nullptr;
  }
  return output_->CreateBuffer(format, samples, length);
}

std::unique_ptr<ISoundBuffer> CSoundDevice::CreateStreamBuffer(const SoundFormat& format, const uint8_t* samples,
                                                               uint32_t length) {
  // Unlike CreateBuffer, tests the format itself and fails without the box.
  if (!hasDevice_ || !IsPlayableSound(format, length)) return nullptr;
  return output_->CreateBuffer(format, samples, length);
}

void CSoundDevice::SetMasterVolume(int percent) {
  CSoundInterface::SetMasterVolume(percent);
  // Replaces the volume each sound was last played with. Unloaded slots in the range are skipped
  // by SetVolume.
  for (uint32_t slot = 0; slot < slotCount_; ++slot) SetVolume(int(slot), masterVolume);
}

void CSoundDevice::SetVolume(int slot, int volume) {
  if (slot < 0 || slot >= MaxSlots || !buffers_[0][slot]) return;
  // The output counts down from full volume: 10000 becomes 0, 7500 becomes -2500 and 0 becomes
  // -10000.
  const int32_t attenuation = std::clamp(volume, 0, 10000) - 10000;
  for (auto& copies : buffers_)
    if (copies[slot]) copies[slot]->SetVolume(attenuation);
}

bool CSoundDevice::IsSlot(int slot) const { return slot >= 0 && slot < MaxSlots && buffers_[0][slot]; }

// Copy 1 answers for all the duplicates. The slot is not checked here, so callers pass it through
// IsSlot first.
bool CSoundDevice::HasCopies(int slot) const { return buffers_[1][slot] != nullptr; }

int CSoundDevice::BufferCount(int slot) const { return HasCopies(slot) ? CopyCount : 1; }

void CSoundDevice::Play(int id, bool loop, int volume, int pan) {
  const int slot = GetSlotOfId(id);
  if (!IsSlot(slot)) return;
  // The first copy that is free; when all of them play, copy 0 starts again.
  int copy = 0;
  if (HasCopies(slot)) {
    for (int c = 0; c < CopyCount; ++c)
      if (buffers_[c][slot] && !buffers_[c][slot]->IsPlaying()) {
        copy = c;
        break;
      }
  }
  ISoundBuffer& buffer = *buffers_[copy][slot];
  // Subtracts in 64 bits, so a volume near the lowest int cannot overflow before it is clamped;
  // 8000 gives -2000.
  buffer.SetVolume(std::clamp(int64_t(volume) - 10000, int64_t(-10000), int64_t(0)));
  buffer.SetPan(std::clamp(pan, -10000, 10000));
  // The copy taken may have been stopped or paused midway, or be copy 0 still playing, so it goes
  // back to its start before it plays.
  buffer.Rewind();
  buffer.Play(loop);
  // The loop flag is kept because Resume has no other way to know it.
  bufferState_[copy][slot] = {1, loop};
}

void CSoundDevice::Stop(int id) {
  const int slot = GetSlotOfId(id);
  if (!IsSlot(slot)) return;
  for (int c = 0; c < BufferCount(slot); ++c)
    if (buffers_[c][slot]) buffers_[c][slot]->Stop();
}

bool CSoundDevice::IsPlaying(int id) {
  const int slot = GetSlotOfId(id);
  if (!IsSlot(slot)) return false;
  for (int c = 0; c < BufferCount(slot); ++c)
    if (buffers_[c][slot] && buffers_[c][slot]->IsPlaying()) return true;
  return false;
}

void CSoundDevice::Pause(int slot) {
  if (!IsSlot(slot)) return;
  for (int c = 0; c < BufferCount(slot); ++c) {
    ISoundBuffer* buffer = buffers_[c][slot].get();
    if (!buffer) continue;
    // Only a copy that was sounding gets state 2, so Resume leaves the silent ones alone.
    if (buffer->IsPlaying()) {
      buffer->Stop();
      bufferState_[c][slot].state = 2;
    } else {
      bufferState_[c][slot].state = 0;
    }
  }
}

void CSoundDevice::Resume(int slot) {
  if (!IsSlot(slot)) return;
  for (int c = 0; c < BufferCount(slot); ++c) {
    BufferState& state = bufferState_[c][slot];
    if (!buffers_[c][slot] || state.state != 2) continue;
    // No Rewind comes first, unlike in Play, and the loop flag is the one Play stored.
    buffers_[c][slot]->Play(state.loop);
    state.state = 1;
  }
}

// Play sets volume and pan but no frequency, so later plays leave this value as it is.
void CSoundDevice::SetFrequency(int slot, int hertz) {
  if (!IsSlot(slot)) return;
  for (int c = 0; c < BufferCount(slot); ++c)
    if (buffers_[c][slot]) buffers_[c][slot]->SetFrequency(uint32_t(std::clamp(hertz, 100, 200000)));
}

// Holds for a copy until its next Play, which sets the pan anew.
void CSoundDevice::SetPan(int slot, int pan) {
  if (!IsSlot(slot)) return;
  for (int c = 0; c < BufferCount(slot); ++c)
    if (buffers_[c][slot]) buffers_[c][slot]->SetPan(std::clamp(pan, -10000, 10000));
}

void CSoundDevice::Unload(int slot) {
  if (!IsSlot(slot)) return;
  // The name and the ids that lead here stay; the slot plays nothing from now on.
  for (int c = CopyCount - 1; c >= 0; --c) {
    buffers_[c][slot].reset();
    bufferState_[c][slot] = {};
  }
}
