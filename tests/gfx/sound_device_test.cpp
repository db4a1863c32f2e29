/*
 * Exercises CSoundDevice, the RIFF walk of FindWaveChunks and the play helpers of CSoundInterface,
 * mostly against a silent NullSoundOutput whose buffers record volume, pan, position, looping and
 * starts. The SoundDevice fixture copies a sample world into a temporary directory, and tests then
 * change or remove files there before loading. A sound is loaded under an id and takes the next
 * slot: Load, Play, Stop and IsPlaying go by id, while SetVolume, SetPan, SetFrequency, Pause,
 * Resume, Unload and GetBuffer go by slot. With the effects loaded in order, id 32 is therefore
 * slot 31, and mixing up the two numbers tests the wrong sound.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/logs.h"
#include "core/text_database.h"
#include "gfx/DirectSound.h"
#include "gfx/sound_effects.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/sdl_sound_output.h"
#include "platform/sound_output.h"
#include "support/damage.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"

namespace {
namespace sound_device_test {

namespace {

constexpr const char* kAdvance = "sfx\\wave\\Combat_Advance.wav";

class SoundDevice : public testing::Test {
protected:
  // The error box is shown once a run and that state outlives a device, so it is reset here;
  // otherwise the box counts would depend on which test ran before. The text database is loaded
  // because the box takes its caption and text from it.
  void SetUp() override {
    CopySampleWorld(dir);
    ASSERT_TRUE(TextDatabase().Load(0));
    CSoundDevice::ResetErrorBoxForNewRun();
  }

  // A device over a null output that the test keeps a hand on.
  std::unique_ptr<CSoundDevice> MakeDevice(bool refuseDevice = false) {
    auto null = std::make_unique<NullSoundOutput>();
    null->RefuseDevice(refuseDevice);
    // The raw pointer is taken before ownership moves to the device, so it may be used only while
    // that device lives. A second call points it at the newer output.
    output = null.get();
    return std::make_unique<CSoundDevice>(std::move(null));
  }

  // Looks at copy 0 of a slot. An empty slot is reported as a test failure and answered with a
  // static buffer without samples, so the caller's remaining checks can run without a null
  // dereference.
  static const NullSoundBuffer& Buffer(const CSoundDevice& device, int slot) {
    const auto* buffer = dynamic_cast<const NullSoundBuffer*>(device.GetBuffer(0, slot));
    EXPECT_NE(buffer, nullptr) << "slot " << slot;
    static const NullSoundBuffer none({}, std::make_shared<const std::vector<uint8_t>>());
    return buffer ? *buffer : none;
  }

  TempDir dir;
  NullSoundOutput* output = nullptr;
};

// Little-endian bytes of a 32-bit value.
std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// The length field counts the body alone, while an odd body is followed by a zero byte that is not
// counted. "abc" gives length 3 but takes 4 + 4 + 3 + 1 = 12 bytes, so the next chunk starts at an
// even offset.
std::string Chunk(const char* id, const std::string& body) {
  return id + Le32(uint32_t(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// The length covers the four bytes of the form and the chunks, but not "RIFF" and the length field
// themselves.
std::string Riff(const std::string& chunks, const char* form = "WAVE") {
  return "RIFF" + Le32(uint32_t(4 + chunks.size())) + form + chunks;
}

// PCM, mono, 22,050 Hz, 16 bits, cut to the given length.
std::string Fmt(size_t length = 16, char channels = 1) {
  // Strings with zero bytes are built with an explicit length, since a plain literal would end at
  // the first zero. The byte rate and the block size follow the channel count: mono gives 44100
  // and 2, stereo 88200 and 4.
  const std::string full = std::string("\x01\x00", 2) + channels + '\0' + Le32(22050) + Le32(44100 * channels) +
                           char(2 * channels) + '\0' + std::string("\x10\x00", 2);
  // The bits per sample are bytes 14 and 15, so a length of 14 drops just that field, and 13 also
  // cuts the block size in half.
  return full.substr(0, length);
}

}  // namespace

TEST_F(SoundDevice, EffectsOfTheSampleWorldLoadInIdOrder) {
  auto device = MakeDevice();
  ASSERT_TRUE(device->HasDeviceObject());
  EXPECT_EQ(LoadSoundEffects(*device), 36);
  EXPECT_EQ(device->GetSlotCount(), 36);
  EXPECT_EQ(output->BuffersMade(), 36);
  for (int id = 1; id <= 36; ++id) {
    SCOPED_TRACE(id);
    // Slots are handed out in the order of loading, so with no failure id 1 is in slot 0 and id 36
    // in slot 35.
    ASSERT_EQ(device->GetSlotOfId(id), id - 1);
    EXPECT_STREQ(device->GetSlotName(id - 1), SoundEffectFiles[id - 1]);
    const NullSoundBuffer& buffer = Buffer(*device, id - 1);
    EXPECT_EQ(buffer.Format().samplesPerSec, 22050u);
    EXPECT_EQ(buffer.Format().channels, 1);
    EXPECT_EQ(buffer.Format().bitsPerSample, 16);
    // 0.1 to 0.5 s that can be heard: the loudest sample well above the quietest.
    const std::vector<uint8_t>& bytes = buffer.Samples();
    // Mono with 16 bits at 22,050 Hz is 44,100 bytes a second, so 4,410 bytes last 0.1 s and
    // 22,050 last 0.5 s.
    EXPECT_GE(bytes.size(), 4410u);
    EXPECT_LE(bytes.size(), 22050u);
    int16_t loudest = 0;
    // Samples are pairs of bytes, low byte first; the bound of i + 1 keeps a trailing odd byte
    // from being read as half a sample.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      loudest = std::max<int16_t>(loudest, int16_t(std::abs(int16_t(bytes[i] | bytes[i + 1] << 8))));
    EXPECT_GT(loudest, 3000);
  }
  // The names as the game has always spelt them.
  EXPECT_STREQ(device->GetSlotName(device->GetSlotOfId(11)), "sfx\\wave\\Combat_SeigeLost.wav");
  EXPECT_STREQ(device->GetSlotName(device->GetSlotOfId(18)), "sfx\\wave\\Event_DeclerationOfWar.wav");
  EXPECT_STREQ(device->GetSlotName(device->GetSlotOfId(22)), "sfx\\wave\\Event_Peaxe.wav");
  EXPECT_STREQ(device->GetSlotName(device->GetSlotOfId(24)), "sfx\\wave\\Even_Revolt.wav");
  EXPECT_STREQ(device->GetSlotName(device->GetSlotOfId(32)), "sfx\\wave\\Interface_ValidClick.wav");
  EXPECT_STREQ(device->GetSlotName(device->GetSlotOfId(36)), "sfx\\wave\\Uni_ArmyRecruited.wav");
  // Ids 0 and 37 lie just outside the loaded 1 to 36 and answer -1, the value for an id without a
  // slot.
  EXPECT_EQ(device->GetSlotOfId(0), -1);
  EXPECT_EQ(device->GetSlotOfId(37), -1);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(SoundDevice, AMissingFileFailsOnlyItsLoad) {
  std::filesystem::remove(dir.Path() / "sfx/wave/Combat_SeigeLost.wav");
  auto device = MakeDevice();
  // Id 11 is the one whose file was removed, so its load alone is expected to return false.
  for (int id = 1; id <= 36; ++id) EXPECT_EQ(device->Load(id, SoundEffectFiles[id - 1], false), id != 11) << id;
  EXPECT_EQ(device->GetSlotCount(), 35);
  EXPECT_EQ(device->GetSlotOfId(10), 9);
  EXPECT_EQ(device->GetSlotOfId(11), -1);
  // The failed load leaves no gap: id 12 moves up into slot 10, which id 11 would have had. Slot
  // and id differ by two from here on.
  EXPECT_EQ(device->GetSlotOfId(12), 10);
  EXPECT_STREQ(device->GetSlotName(10), "sfx\\wave\\Combat_SiegeWon.wav");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

// Pins the limits: ids run from 0 to 255, names have at most 63 characters, and there are 128
// slots.
TEST_F(SoundDevice, LoadsOutsideTheTablesFailAndTakeNoSlot) {
  auto device = MakeDevice();
  // 9 characters of directory, 50 of name and 4 of extension make the longest name that is
  // accepted; the load below with one more "x" has 64.
  const std::string longName = "sfx\\wave\\" + std::string(50, 'x') + ".wav";  // 63 characters
  ASSERT_EQ(longName.size(), 63u);
  EXPECT_FALSE(device->Load(-1, kAdvance, false));
  EXPECT_FALSE(device->Load(256, kAdvance, false));
  EXPECT_FALSE(device->Load(1, (longName + "x").c_str(), false));
  EXPECT_FALSE(device->Load(1, nullptr, false));
  EXPECT_EQ(device->GetSlotCount(), 0);
  dir.Write("sfx/wave/" + std::string(50, 'x') + ".wav", dir.Read("sfx/wave/Combat_Advance.wav"));
  // Takes the first slot with the highest id and the longest name at once; the 127 loads that
  // follow fill the table to 128.
  EXPECT_TRUE(device->Load(255, longName.c_str(), false));
  for (int id = 0; id < 127; ++id) ASSERT_TRUE(device->Load(id, kAdvance, false));
  EXPECT_EQ(device->GetSlotCount(), 128);
  // Id 200 is in range and its sound is already loaded, so the full slot table is what makes this
  // fail.
  EXPECT_FALSE(device->Load(200, kAdvance, false));
  EXPECT_EQ(device->GetSlotCount(), 128);
  EXPECT_EQ(device->GetSlotOfId(200), -1);
  // One buffer for the long name and one for kAdvance: the other 126 loads of kAdvance reuse the
  // sound already loaded.
  EXPECT_EQ(output->BuffersMade(), 2);
}

TEST_F(SoundDevice, MasterVolumeReachesEveryLoadedSlot) {
  auto device = MakeDevice();
  ASSERT_EQ(LoadSoundEffects(*device), 36);
  ASSERT_TRUE(device->Load(40, kAdvance, false));  // a shared file is set like any other
  device->SetMasterVolume(70);
  EXPECT_EQ(device->GetMasterVolume(), 7000);
  // Volume runs from 0 to 10000 and the buffer holds volume minus 10000: 70 percent is 7000, hence
  // -3000. The 37 slots are the 36 effects and the extra load under id 40.
  for (int slot = 0; slot < 37; ++slot) EXPECT_EQ(Buffer(*device, slot).Attenuation(), -3000) << slot;

  // Percentages outside 0 to 100 end at the nearer limit. INT_MAX and INT_MIN are included because
  // multiplying them by 100 would overflow an int, so limiting has to come before scaling.
  struct Case {
    int percent;
    int32_t attenuation;
  } masters[] = {{100, 0}, {0, -10000}, {150, 0}, {-3, -10000}, {INT_MAX, 0}, {INT_MIN, -10000}};
  for (const Case& c : masters) {
    device->SetMasterVolume(c.percent);
    EXPECT_EQ(Buffer(*device, 36).Attenuation(), c.attenuation) << c.percent;
  }

  // SetVolume takes the 0 to 10000 scale, not percent: 5000 gives -5000, 12000 is held at 10000
  // and gives 0, and -5 is held at 0 and gives -10000.
  struct VolumeCase {
    int volume;
    int32_t attenuation;
  } volumes[] = {{5000, -5000}, {12000, 0}, {-5, -10000}, {10000, 0}, {0, -10000}};
  for (const VolumeCase& c : volumes) {
    device->SetVolume(3, c.volume);
    EXPECT_EQ(Buffer(*device, 3).Attenuation(), c.attenuation) << c.volume;
    // The last master case, INT_MIN, left every slot at -10000, which is what an untouched
    // neighbour still shows.
    EXPECT_EQ(Buffer(*device, 4).Attenuation(), -10000);  // the neighbour keeps the master volume
  }
  // The values are one below the table, the first empty slot, the last slot of the table, one past
  // it, and the largest int.
  for (int slot : {-1, 37, 127, 128, INT_MAX}) device->SetVolume(slot, 5000);  // holds no sound: nothing
  EXPECT_EQ(Buffer(*device, 36).Attenuation(), -10000);
}

TEST_F(SoundDevice, AFileUnderTwoIdsIsReadOnce) {
  auto device = MakeDevice();
  ASSERT_TRUE(device->Load(1, kAdvance, false));
  std::filesystem::remove(dir.Path() / "sfx/wave/Combat_Advance.wav");
  ASSERT_TRUE(device->Load(7, kAdvance, false));  // from the loaded sound: the file is gone
  EXPECT_EQ(output->BuffersMade(), 1);
  EXPECT_EQ(device->GetSlotOfId(7), 1);
  // The addresses are compared, not the contents: both slots must hold the very same sample
  // vector.
  EXPECT_EQ(&Buffer(*device, 0).Samples(), &Buffer(*device, 1).Samples());
  // Sharing ends at the samples. Each slot keeps its own volume, so setting slot 1 leaves slot 0
  // at 0.
  device->SetVolume(1, 5000);
  EXPECT_EQ(Buffer(*device, 0).Attenuation(), 0);
  EXPECT_EQ(Buffer(*device, 1).Attenuation(), -5000);
  // Names are compared exactly: another spelling of the name goes to the file.
  EXPECT_FALSE(device->Load(8, "sfx\\wave\\combat_advance.wav", false));
}

TEST(WaveFile, TheRiffWalkFindsFormatAndSamples) {
  const std::string samples("\x01\x02\x03\x04", 4);
  // Each image differs from the plain one in one respect. Where the RIFF ends before the data, the
  // length 4 + 24 covers the form and the fmt chunk (8 + 16 bytes), so the data chunk is present
  // but outside the RIFF. In the case near 4 GiB the LIST body starts at offset 20, and 20 +
  // 0xFFFFFFF0 wraps to 4 in 32 bits, which would send a careless walk back into the header.
  struct Case {
    const char* name;
    std::string image;
    bool found;
    // Each case that is found expects mono; the second fmt chunk of "the first fmt counts" says
    // stereo, so a walk that kept the last one would report 2.
    uint16_t channels = 1;
  } cases[] = {
      {"plain", Riff(Chunk("fmt ", Fmt()) + Chunk("data", samples)), true},
      {"data first", Riff(Chunk("data", samples) + Chunk("fmt ", Fmt())), true},
      {"odd chunk padded", Riff(Chunk("LIST", "abc") + Chunk("fmt ", Fmt()) + Chunk("data", samples)), true},
      {"the first fmt counts", Riff(Chunk("fmt ", Fmt()) + Chunk("fmt ", Fmt(16, 2)) + Chunk("data", samples)), true},
      {"fmt of 14 bytes", Riff(Chunk("fmt ", Fmt(14)) + Chunk("data", samples)), true},
      {"fmt of 13 bytes", Riff(Chunk("fmt ", Fmt(13)) + Chunk("data", samples)), false},
      {"no data", Riff(Chunk("fmt ", Fmt()) + Chunk("LIST", "abcd")), false},
      {"no fmt", Riff(Chunk("data", samples)), false},
      {"not RIFF", "RIFX" + Riff(Chunk("fmt ", Fmt()) + Chunk("data", samples)).substr(4), false},
      {"not WAVE", Riff(Chunk("fmt ", Fmt()) + Chunk("data", samples), "AVI "), false},
      {"data past the end", Riff(Chunk("fmt ", Fmt()) + "data" + Le32(100) + samples), false},
      {"a length near 4 GiB", Riff("LIST" + Le32(0xFFFFFFF0) + Chunk("fmt ", Fmt()) + Chunk("data", samples)), false},
      {"RIFF ends before data", "RIFF" + Le32(4 + 24) + "WAVE" + Chunk("fmt ", Fmt()) + Chunk("data", samples), false},
      {"header cut short", "RIFF" + Le32(4) + "WAV", false},
      {"nothing", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveImage wave;
    const auto* image = reinterpret_cast<const uint8_t*>(c.image.data());
    ASSERT_EQ(FindWaveChunks(image, c.image.size(), wave), c.found);
    // Format and samples have a meaning only after a successful walk.
    if (!c.found) continue;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wave.samples), wave.length), samples);
    EXPECT_EQ(wave.format.channels, c.channels);
    EXPECT_EQ(wave.format.samplesPerSec, 22050u);
  }
}

// The walk accepts a fmt chunk of 14 bytes, as the WaveFile test shows, yet loading such a file
// must fail because the bits per sample are missing. Finding the chunks is thus not enough for a
// load.
TEST_F(SoundDevice, AFileTheOutputCannotHoldFailsItsLoad) {
  auto device = MakeDevice();
  const std::string samples("\x01\x02\x03\x04", 4);
  dir.Write("sfx/wave/padded.wav", Riff(Chunk("LIST", "abc") + Chunk("fmt ", Fmt()) + Chunk("data", samples)));
  dir.Write("sfx/wave/short_fmt.wav", Riff(Chunk("fmt ", Fmt(14)) + Chunk("data", samples)));  // no sample size
  dir.Write("sfx/wave/not_wave.wav", Riff(Chunk("fmt ", Fmt()) + Chunk("data", samples), "AVI "));
  EXPECT_FALSE(device->Load(1, "sfx\\wave\\short_fmt.wav", false));
  EXPECT_FALSE(device->Load(2, "sfx\\wave\\not_wave.wav", false));
  EXPECT_EQ(device->GetSlotCount(), 0);
  ASSERT_TRUE(device->Load(3, "sfx\\wave\\padded.wav", false));
  // The two failed loads took no slot, so the third file gets slot 0.
  EXPECT_EQ(device->GetSlotOfId(3), 0);
  EXPECT_EQ(Buffer(*device, 0).Samples(), std::vector<uint8_t>({1, 2, 3, 4}));
}

// LoadSoundEffects finds no effect loadable and still raises a single box. The second device shows
// that the limit holds for the run and not for each device.
TEST_F(SoundDevice, WithoutADeviceObjectLoadsFailWithOneBoxARun) {
  auto device = MakeDevice(true);
  EXPECT_FALSE(device->HasDeviceObject());
  EXPECT_EQ(LoadSoundEffects(*device), 0);
  EXPECT_EQ(device->GetSlotCount(), 0);
  EXPECT_EQ(device->GetSlotOfId(1), -1);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  const std::string caption = TextDatabase().GetText("ERROR_SOUND_NAME");
  const std::string text = TextDatabase().GetText("ERROR_SOUND_DESC");
  // Ruling out UnknownText matters because a missing key would give the same text on both sides of
  // the comparisons below, and they would pass.
  EXPECT_NE(caption, CTextDatabase::UnknownText);
  EXPECT_NE(text, CTextDatabase::UnknownText);
  EXPECT_EQ(NullPlatformMessageBox().LastCaption(), caption);
  EXPECT_EQ(NullPlatformMessageBox().LastText(), text);

  auto another = MakeDevice(true);
  EXPECT_FALSE(another->Load(1, kAdvance, false));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
}

TEST_F(SoundDevice, RefusedBuffersFailLoadsWithoutABox) {
  auto device = MakeDevice();
  // Set after the device was built, so the device object exists and only the making of a buffer
  // fails. That is a failed load like a missing file, not a case for the error box.
  output->RefuseBuffers(true);
  EXPECT_FALSE(device->Load(1, kAdvance, false));
  EXPECT_EQ(device->GetSlotCount(), 0);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

// Whatever the damage, a load either takes one slot with a playable sound or fails and changes
// neither the slot count nor the id's entry.
TEST_F(SoundDevice, DamagedCopiesOfTheEffectsFailOrLoadWhole) {
  const std::string sample = dir.Read("sfx/wave/Combat_Advance.wav");
  // 44 bytes of headers and 4,410 bytes of samples, the shortest effect allowed, make 4,454. The
  // cut at 44 below needs a file longer than its headers.
  ASSERT_GT(sample.size(), 4454u);
  CRandom random;
  // A fixed seed gives the same damage on each run, so a failing n can be repeated.
  random.Seed(20261214);
  auto device = MakeDevice();
  int loaded = 0;
  for (int n = 0; n < 80; ++n) {
    // Half the copies are damaged in the 44 bytes of headers alone, where nearly every byte matters.
    const std::string copy =
        n % 2 ? Damaged(sample, n, random) : Damaged(sample.substr(0, 44), n, random) + sample.substr(44);
    // Each copy has a name of its own; under a repeated name the device would reuse the loaded
    // sound and not read the new file.
    const std::string name = "sfx\\wave\\damaged" + std::to_string(n) + ".wav";
    dir.Write("sfx/wave/damaged" + std::to_string(n) + ".wav", copy);
    // The slot count before the load is also the index of the slot that a successful load takes.
    const int before = device->GetSlotCount();
    if (device->Load(n, name.c_str(), false)) {
      ++loaded;
      const NullSoundBuffer& buffer = Buffer(*device, before);
      EXPECT_TRUE(IsPlayableSound(buffer.Format(), uint32_t(buffer.Samples().size()))) << n;
      EXPECT_LE(buffer.Samples().size(), copy.size()) << n;
    } else {
      EXPECT_EQ(device->GetSlotCount(), before) << n;
      EXPECT_EQ(device->GetSlotOfId(n), -1) << n;
    }
  }
  // Both bounds together prove that the loop went through the success branch and the failure
  // branch at least once.
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, 80);
}

namespace {

// Records what the interface's own operations ask of Play.
class RecordingSound : public CSoundInterface {
public:
  struct Call {
    int id;
    bool loop;
    int volume;
    int pan;
    // Lets the whole list of calls be compared with the expected one by a single EXPECT_EQ.
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;

  bool Load(int, const char*, bool) override { return false; }
  void Unload(int) override {}
  void Play(int id, bool loop, int volume, int pan) override { calls.push_back({id, loop, volume, pan}); }
  void Stop(int) override {}
  void Pause(int) override {}
  void Resume(int) override {}
  void SetFrequency(int, int) override {}
  void SetPan(int, int) override {}
  void SetVolume(int, int) override {}
  bool IsPlaying(int) override { return false; }
};

}  // namespace

TEST(SoundInterface, PlayDefaultAndPlayRandomPlayOnceAtTheMasterVolume) {
  RecordingSound sound;
  EXPECT_EQ(sound.GetMasterVolume(), 10000);
  sound.PlayDefault(32);
  sound.SetMasterVolume(50);
  sound.PlayDefault(3);
  // The presentation's generator from seed 1 draws 41, 18467, 6334, 26500; the game's stays put.
  PresentationRandom().Seed(1);
  // The game's generator is seeded only to be compared at the end: a state still at 77 shows that
  // choosing a sound drew nothing from it.
  GameRandom().Seed(77);
  sound.PlayRandom2(10, 11);              // 41 & 1 = 1
  sound.PlayRandom3(20, 21, 22);          // 18467 % 3 = 2
  sound.PlayRandom4(30, 31, 32, 33);      // 6334 & 3 = 2
  sound.PlayRandom5(40, 41, 42, 43, 44);  // 26500 % 5 = 0
  // Each helper passes no loop, the current master volume and pan 128. The first call comes before
  // SetMasterVolume(50) and so has 10000, the rest 5000. The draws pick by index: 1 of {10, 11} is
  // 11, 2 of {20, 21, 22} is 22, 2 of {30..33} is 32 and 0 of {40..44} is 40.
  const std::vector<RecordingSound::Call> want = {{32, false, 10000, 128}, {3, false, 5000, 128},
                                                  {11, false, 5000, 128},  {22, false, 5000, 128},
                                                  {32, false, 5000, 128},  {40, false, 5000, 128}};
  EXPECT_EQ(sound.calls, want);
  EXPECT_EQ(GameRandom().State(), 77u);
}

// The real output where no audio device is (as under CI): SDL's dummy driver, silence, no box.
TEST_F(SoundDevice, RealOutputWithoutAudioDeviceFallsBackToSilence) {
  // The variable has to be set before the output and the device are made, and is removed right
  // after so that it does not reach later tests.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto sdl = std::make_unique<SdlSoundOutput>();
  const SdlSoundOutput* real = sdl.get();
  auto device = std::make_unique<CSoundDevice>(std::move(sdl));
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(device->HasDeviceObject());
  EXPECT_TRUE(real->IsFallback());
  EXPECT_EQ(LoadSoundEffects(*device), 36);
  EXPECT_TRUE(device->Load(40, kAdvance, false));
  device->SetMasterVolume(70);
  // Looping, so that the test does not race the sound's end.
  device->Play(32, true, 10000, -3000);
  EXPECT_TRUE(device->IsPlaying(32));
  // Slot 31 holds id 32, so these calls act on the sound started above.
  device->SetFrequency(31, 44100);
  device->SetPan(31, 2000);
  EXPECT_TRUE(device->IsPlaying(32)) << "a new pan leaves it playing";
  device->Pause(31);
  EXPECT_FALSE(device->IsPlaying(32));
  device->Resume(31);
  EXPECT_TRUE(device->IsPlaying(32));
  device->Stop(32);
  EXPECT_FALSE(device->IsPlaying(32));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  // The device goes first and the logs are closed before the file is read, so that it is complete.
  // The exact comparison also proves that the message was written just once.
  device.reset();
  CloseLogs();
  EXPECT_EQ(dir.Read("savedebug.txt"), "No audio device: sound effects play silently.\r\n");
}

namespace {

// Unlike Buffer, gives null for a copy that does not exist and reports no failure, so tests can
// check for absence.
const NullSoundBuffer* Copy(const CSoundDevice& device, int copy, int slot) {
  return dynamic_cast<const NullSoundBuffer*>(device.GetBuffer(copy, slot));
}

// Gives write access so that a test can move the position or end the sound as real playback would.
// The copy must exist, since the pointer is dereferenced unchecked.
NullSoundBuffer& Voice(CSoundDevice& device, int copy, int slot) {
  return const_cast<NullSoundBuffer&>(*Copy(device, copy, slot));
}

}  // namespace

TEST_F(SoundDevice, PlayRestartsAPlainSlotAndEndsWithTheSound) {
  auto device = MakeDevice();
  ASSERT_EQ(LoadSoundEffects(*device), 36);
  NullSoundBuffer& click = Voice(*device, 0, 31);
  device->SetMasterVolume(50);
  device->PlayDefault(32);
  EXPECT_TRUE(device->IsPlaying(32));
  EXPECT_FALSE(device->IsPlaying(31));
  EXPECT_EQ(click.Attenuation(), -5000);
  EXPECT_EQ(click.Pan(), 128);
  EXPECT_FALSE(click.Looping());
  // A slot loaded without copies has copy 0 alone.
  EXPECT_EQ(device->GetBuffer(1, 31), nullptr);

  // Moves away from the start, so that position 0 after the next Play proves a restart and not
  // merely a sound left running.
  click.SetPosition(1000);
  device->Play(32, true, 12000, -20000);  // a plain slot starts again from the beginning
  EXPECT_EQ(click.Position(), 0u);
  EXPECT_EQ(click.StartsFromTheBeginning(), 2);
  EXPECT_TRUE(click.Looping());
  // Play limits its arguments as the setters do: volume 12000 becomes 10000, so the attenuation is
  // 0, and pan -20000 becomes -10000.
  EXPECT_EQ(click.Attenuation(), 0);
  EXPECT_EQ(click.Pan(), -10000);
  click.End();
  EXPECT_TRUE(device->IsPlaying(32)) << "a looping sound goes round";
  device->Stop(32);
  EXPECT_FALSE(device->IsPlaying(32));

  device->Play(32, false, -5, 0);
  EXPECT_EQ(click.Attenuation(), -10000);
  // The same End that a looping sound survived stops this one, which was started without looping.
  click.End();
  EXPECT_FALSE(device->IsPlaying(32));
}

// The third argument of Load asks for 64 copies, so the same sound can overlap itself.
TEST_F(SoundDevice, CopiesOverlapUntilAllPlayThenCopyZeroStartsAgain) {
  auto device = MakeDevice();
  ASSERT_TRUE(device->Load(5, kAdvance, true));
  // The file makes one buffer; the other 63 copies share its samples and are not counted as made.
  EXPECT_EQ(output->BuffersMade(), 1);
  for (int c = 0; c < CSoundDevice::CopyCount; ++c) {
    ASSERT_NE(Copy(*device, c, 0), nullptr) << c;
    EXPECT_EQ(&Copy(*device, c, 0)->Samples(), &Copy(*device, 0, 0)->Samples());
  }
  for (int n = 0; n < 64; ++n) device->PlayDefault(5);
  for (int c = 0; c < 64; ++c) EXPECT_EQ(Copy(*device, c, 0)->StartsFromTheBeginning(), 1) << c;
  // Positions other than 0 tell a restarted copy from one left alone: the 65th play resets copy 0
  // and must leave copy 1 at 500.
  Voice(*device, 0, 0).SetPosition(500);
  Voice(*device, 1, 0).SetPosition(500);
  device->PlayDefault(5);  // the 65th
  EXPECT_EQ(Copy(*device, 0, 0)->StartsFromTheBeginning(), 2);
  EXPECT_EQ(Copy(*device, 1, 0)->Position(), 500u);

  // A copy that ended is the first free one.
  Voice(*device, 9, 0).End();
  device->PlayDefault(5);
  // One start from the first 64 plays and one from now: the free copy 9 is taken before copy 0 is
  // started over.
  EXPECT_EQ(Copy(*device, 9, 0)->StartsFromTheBeginning(), 2);

  device->Stop(5);
  EXPECT_FALSE(device->IsPlaying(5));
  // Starts the last copy directly, bypassing the device, so IsPlaying must look through all the
  // copies to see it.
  Voice(*device, 63, 0).Play(false);
  EXPECT_TRUE(device->IsPlaying(5)) << "any of the 64 counts";
}

TEST_F(SoundDevice, SlotOperationsReachEveryCopyOfTheSlot) {
  auto device = MakeDevice();
  ASSERT_TRUE(device->Load(1, kAdvance, false));
  ASSERT_TRUE(device->Load(2, "sfx\\wave\\Combat_Flank.wav", true));
  // The first play takes copy 0, looping, and the second takes copy 1, playing once. Resume must
  // later give each copy back its own loop setting.
  device->Play(2, true, 10000, 0);
  device->Play(2, false, 10000, 0);
  device->Play(1, false, 10000, 0);

  // This is slot 1, which holds id 2; id 1 is in slot 0 and must play on.
  device->Pause(1);
  EXPECT_FALSE(device->IsPlaying(2));
  EXPECT_TRUE(device->IsPlaying(1)) << "the other slot plays on";
  Voice(*device, 1, 1).SetPosition(300);
  device->Resume(1);
  EXPECT_TRUE(Copy(*device, 0, 1)->Looping());
  EXPECT_TRUE(Copy(*device, 1, 1)->IsPlaying());
  EXPECT_FALSE(Copy(*device, 1, 1)->Looping());
  EXPECT_EQ(Copy(*device, 1, 1)->Position(), 300u) << "going on where it was";
  EXPECT_FALSE(Copy(*device, 2, 1)->IsPlaying()) << "never played, not paused";

  // Frequency is held within 100 to 200000 and pan within -10000 to 10000: 50 becomes 100, 300000
  // becomes 200000, and 10001 becomes 10000.
  struct Case {
    int asked;
    uint32_t frequency;
    int pan;
    int32_t heldPan;
  } cases[] = {{44100, 44100, 300, 300}, {50, 100, -20000, -10000}, {300000, 200000, 10001, 10000}};
  for (const Case& c : cases) {
    device->SetFrequency(1, c.asked);
    device->SetPan(1, c.pan);
    // The first and the last copy stand for the whole slot.
    for (int copy : {0, 63}) {
      EXPECT_EQ(Copy(*device, copy, 1)->Frequency(), c.frequency) << c.asked;
      EXPECT_EQ(Copy(*device, copy, 1)->Pan(), c.heldPan) << c.pan;
    }
    // Slot 0 was never given a frequency and still reads 0.
    EXPECT_EQ(Copy(*device, 0, 0)->Frequency(), 0u);
  }

  // Unload drops the buffers of all copies, but the id still points to slot 1 and the name stays.
  // Having a slot is therefore no proof that an id can be heard.
  device->Unload(1);
  for (int copy : {0, 1, 63}) EXPECT_EQ(device->GetBuffer(copy, 1), nullptr);
  EXPECT_EQ(device->GetSlotOfId(2), 1);
  EXPECT_STREQ(device->GetSlotName(1), "sfx\\wave\\Combat_Flank.wav");
  device->PlayDefault(2);
  EXPECT_FALSE(device->IsPlaying(2));
  EXPECT_TRUE(device->IsPlaying(1));
  // Slots and ids without a sound do nothing.
  for (int bad : {-1, 1, 2, 128, INT_MAX}) {
    device->Pause(bad);
    device->Resume(bad);
    device->SetFrequency(bad, 1000);
    device->SetPan(bad, 0);
    device->Unload(bad);
  }
  // Id 2 has a slot without buffers, 0 and 3 were never loaded, and -1 and 256 are outside the id
  // range.
  for (int id : {-1, 0, 2, 3, 256}) {
    device->PlayDefault(id);
    device->Stop(id);
    EXPECT_FALSE(device->IsPlaying(id)) << id;
  }
  // The sound in slot 0 played through all the calls above, so none of them strayed to another
  // slot.
  EXPECT_TRUE(device->IsPlaying(1));
}

TEST_F(SoundDevice, WithoutADeviceObjectPlaysDoNothing) {
  auto device = MakeDevice(true);
  EXPECT_FALSE(device->Load(32, kAdvance, false));
  device->PlayDefault(32);
  // Both choices are id 32, so the outcome does not depend on the draw.
  device->PlayRandom2(32, 32);
  device->Stop(32);
  EXPECT_FALSE(device->IsPlaying(32));
  // The one box comes from the failed Load; playing and stopping add none.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
}

}  // namespace sound_device_test
}  // namespace
