// A sound effect file of any content, loaded by the sound device on a null output and played. A load
// either fails and takes no slot, or holds samples the output can play, never more than the file had;
// the same bytes walked directly agree with the load.

#include <memory>
#include <string_view>

#include "fuzz_support.h"
#include "gfx/DirectSound.h"
#include "platform/sound_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  const bool withCopies = input.Byte() & 1;
  const std::string_view content = input.Rest();
  run.Write("sfx/wave/fuzz.wav", content);

  CSoundDevice device(std::make_unique<NullSoundOutput>());
  const bool loaded = device.Load(7, "sfx\\wave\\fuzz.wav", withCopies);
  WaveImage wave;
  const bool walked = FindWaveChunks(reinterpret_cast<const uint8_t*>(content.data()), content.size(), wave);
  if (!loaded) {
    FUZZ_CHECK(device.GetSlotCount() == 0);
    FUZZ_CHECK(device.GetSlotOfId(7) == -1);
    return 0;
  }
  FUZZ_CHECK(walked);
  const auto* buffer = dynamic_cast<const NullSoundBuffer*>(device.GetBuffer(0, 0));
  FUZZ_CHECK(buffer != nullptr);
  FUZZ_CHECK(IsPlayableSound(buffer->Format(), uint32_t(buffer->Samples().size())));
  FUZZ_CHECK(buffer->Samples().size() <= wave.length && wave.length <= content.size());
  FUZZ_CHECK((device.GetBuffer(63, 0) != nullptr) == withCopies);
  device.PlayDefault(7);
  FUZZ_CHECK(device.IsPlaying(7));
  device.Stop(7);
  FUZZ_CHECK(!device.IsPlaying(7));
  return 0;
}
