#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sound_output.h"

// Sound effects by a small id. The rest of the game sees only this interface and plays with
// PlayDefault. Volumes run 0..10000 (full); pan -10000 (left) to 10000 (right). Play, PlayDefault, Stop
// and IsPlaying take a sound id; Pause, Resume, SetFrequency, SetPan, SetVolume and Unload a slot.
class CSoundInterface {
public:
  CSoundInterface() = default;
  virtual ~CSoundInterface() = default;
  CSoundInterface(const CSoundInterface&) = delete;
  CSoundInterface& operator=(const CSoundInterface&) = delete;

  // Answers true when the sound is ready under the id. With copies, up to 64 plays of it overlap.
  virtual bool Load(int id, const char* fileName, bool withCopies) = 0;
  virtual void Unload(int slot) = 0;
  virtual void Play(int id, bool loop, int volume, int pan) = 0;
  // PlayDefault of one of the ids, drawn from the presentation's generator: what one machine hears
  // leaves the game's shared stream alone.
  virtual void PlayRandom5(int a, int b, int c, int d, int e);
  virtual void PlayRandom4(int a, int b, int c, int d);
  virtual void PlayRandom3(int a, int b, int c);
  virtual void PlayRandom2(int a, int b);
  // Once, not looping, at the master volume, pan 128.
  virtual void PlayDefault(int id);
  virtual void Stop(int id) = 0;
  virtual void Pause(int slot) = 0;
  virtual void Resume(int slot) = 0;
  virtual void SetFrequency(int slot, int hertz) = 0;
  virtual void SetPan(int slot, int pan) = 0;
  // percent 0..100, kept as percent x 100.
  virtual void SetMasterVolume(int percent);
  virtual void SetVolume(int slot, int volume) = 0;
  virtual bool IsPlaying(int id) = 0;

  int32_t GetMasterVolume() const { return masterVolume; }

protected:
  int32_t masterVolume = 10000;
};

// Where a WAV file image keeps its format and samples. The samples point into the image.
struct WaveImage {
  SoundFormat format;
  const uint8_t* samples = nullptr;
  uint32_t length = 0;
};

// Walks a RIFF WAVE image for its first "fmt " chunk (14 bytes at least) and its first "data" chunk.
// Chunks start at byte 12, each padded to an even length; they end where the RIFF length says, and
// never past the image. False when either chunk is missing or a chunk runs past the end.
bool FindWaveChunks(const uint8_t* image, size_t size, WaveImage& out);

// The voice-capture object: it only keeps the format voice would be taken in and captures nothing.
class CVoiceCapture {
public:
  CVoiceCapture();
  const SoundFormat& GetFormat() const { return format_; }

private:
  SoundFormat format_;
};

// The sound effects over the platform's sound output: up to 128 loaded files (slots, in load order)
// under ids 0..255. A file loaded again under another id shares the samples of the first.
class CSoundDevice : public CSoundInterface {
public:
  static constexpr int MaxSlots = 128;
  static constexpr int MaxIds = 256;
  static constexpr int CopyCount = 64;
  static constexpr size_t NameSize = 64;  // 63 characters

  // Over the platform's output.
  CSoundDevice();
  // Opens the output; without a device every load fails, and the first in the run says so in a box.
  explicit CSoundDevice(std::unique_ptr<ISoundOutput> output);
  ~CSoundDevice() override;

  // False, taking no slot, for a file that is missing or no WAV the output can hold, an id outside
  // 0..255, a name of 64 characters or more, or when all 128 slots are taken.
  bool Load(int id, const char* fileName, bool withCopies) override;
  // Frees the slot's buffers; its name and ids stay, and it plays nothing.
  void Unload(int slot) override;
  // An id without a sound does nothing. A slot with copies plays the first free one, copy 0 again when
  // all 64 play; a plain slot starts again from the beginning.
  void Play(int id, bool loop, int volume, int pan) override;
  // Every copy of the id's slot.
  void Stop(int id) override;
  void Pause(int slot) override;
  void Resume(int slot) override;
  // Held to 100..200000.
  void SetFrequency(int slot, int hertz) override;
  // Held to -10000..10000.
  void SetPan(int slot, int pan) override;
  // Also applied to every loaded slot, so that sounds already looping change at once.
  void SetMasterVolume(int percent) override;
  // volume is held to 0..10000; nothing for a slot that holds no sound.
  void SetVolume(int slot, int volume) override;
  // False for an id without a sound.
  bool IsPlaying(int id) override;

  // A buffer of the output outside the slots (a video's sound track); null without a device, silently.
  std::unique_ptr<ISoundBuffer> CreateStreamBuffer(const SoundFormat& format, const uint8_t* samples, uint32_t length);

  bool HasDeviceObject() const { return hasDevice_; }
  int GetSlotCount() const { return int(slotCount_); }
  // -1 when the id has no sound.
  int GetSlotOfId(int id) const;
  const char* GetSlotName(int slot) const;
  const ISoundBuffer* GetBuffer(int copy, int slot) const;

  // The box about a missing device shows once a run; a test starts a new run here.
  static void ResetErrorBoxForNewRun();

private:
  struct BufferState {
    uint32_t state = 0;  // 0 idle, 1 playing, 2 paused
    bool loop = false;
  };

  // A slot index that holds a sound.
  bool IsSlot(int slot) const;
  bool HasCopies(int slot) const;
  int BufferCount(int slot) const;
  std::unique_ptr<ISoundBuffer> LoadWaveFile(const char* fileName);
  std::unique_ptr<ISoundBuffer> CreateBuffer(const SoundFormat& format, const uint8_t* samples, uint32_t length);

  std::unique_ptr<ISoundOutput> output_;
  bool hasDevice_ = false;
  uint32_t slotCount_ = 0;
  std::unique_ptr<ISoundBuffer> buffers_[CopyCount][MaxSlots];  // [copy][slot]; copy 0 is the loaded one
  BufferState bufferState_[CopyCount][MaxSlots];
  char names_[MaxSlots][NameSize];
  int slotOfId_[MaxIds];
};
