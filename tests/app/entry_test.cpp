/*
 * Exercises start-up, the main loop and shut-down in-process on the null platform. Entry runs the
 * whole of WinMain, while MainLoop opens a window, sets the running flag and calls RunMainLoop
 * directly. Hooks steer both: drawFrontEnd is called in front-end frames and serviceRequests in
 * in-game frames, and a run that does not fail needs one of them to request the close.
 * RecordActions makes hooks note their names in log, which the tests count or compare in order,
 * also to see that a failed run still shuts down once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "app/startup.h"
#include "core/settings.h"
#include "events/game_clock.h"
#include "events/session_receiver.h"
#include "gfx/DirectSound.h"
#include "gfx/sound_effects.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/sound_output.h"
#include "platform/window.h"
#include "shell_fixture.h"
#include "support/sample_world.h"

namespace {
namespace entry_test {

namespace {

// The program's entry in-process on the null platform, in a copy of the sample world.
class Entry : public ShellTest {
protected:
  Entry() {
    CopySampleWorld(dir);
    // A hook that a test assigns later replaces its recorder, so that call is missing from log
    // unless the new lambda notes it itself, as the one for deleteGame does.
    RecordActions();
  }

  int Count(const std::string& name) const { return int(std::count(log.begin(), log.end(), name)); }
};

// The main loop alone, on an open null window, as start-up leaves it.
class MainLoop : public ShellTest {
protected:
  MainLoop() {
    // EXPECT and not ASSERT, because a fatal assertion returns from the function, which GoogleTest
    // cannot do in a constructor.
    EXPECT_TRUE(CreateMainWindow());
    Shell().running = true;
    RecordActions();
  }
};

}  // namespace

TEST_F(Entry, StartsReachesTheLoopAndEndsWhenTheWindowCloses) {
  int frames = 0;
  int loadedSounds = 0;
  std::string icon;
  WindowOptions options;
  ShellHooks().drawFrontEnd = [&] {
    // Looked at during the run, because the window, the clock, the receiver and the sound device
    // are gone once WinMain returns.
    if (++frames == 1) {
      icon = NullMainWindow().Icon();
      options = NullMainWindow().Options();
      EXPECT_NE(GetGameClock(), nullptr);
      EXPECT_NE(GetSessionReceiver(), nullptr);
      // With another kind of device the count stays 0 and the comparison with 36 below fails.
      if (const auto* sound = dynamic_cast<const CSoundDevice*>(GetSoundDevice())) loadedSounds = sound->GetSlotCount();
      NullMainWindow().RequestClose();
    }
  };
  EXPECT_EQ(WinMain(""), 0);
  EXPECT_EQ(frames, 1);                  // no frame after the close
  EXPECT_EQ(Count("deleteNetwork"), 1);  // the shut-down ran once
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_EQ(icon, "gfx\\icon.bmp");
  EXPECT_EQ(options.title, "Vordane");
  EXPECT_EQ(options.width, 1024);
  EXPECT_EQ(options.height, 768);
  EXPECT_TRUE(options.fullScreen);
  // What the run made is gone; what it writes is there.
  EXPECT_EQ(GetGameClock(), nullptr);
  EXPECT_EQ(GetSessionReceiver(), nullptr);
  EXPECT_EQ(MainWindow(), nullptr);
  EXPECT_TRUE(std::filesystem::exists("config.qz"));
  EXPECT_TRUE(std::filesystem::exists("history.txt"));
  EXPECT_EQ(Shell().screenWidth, 1024);
  EXPECT_EQ(loadedSounds, 36);
  EXPECT_EQ(GetSoundDevice(), nullptr);
}

TEST_F(Entry, TheSoundStepLoadsTheEffectsByIdAtTheSettingsVolume) {
  {
    // Saved through an object of its own before WinMain, so the run has to take the volume from
    // the file. Loading first leaves the other settings as they were.
    CSettings settings;
    settings.Load();
    settings.record.soundVolume = 70;
    settings.Save();
  }
  std::filesystem::remove(dir.Path() / "sfx" / "wave" / "Even_Revolt.wav");  // id 24
  std::vector<std::string> names;
  std::vector<int32_t> attenuations;
  int32_t master = 0;
  uint32_t captureRate = 0;
  ShellHooks().drawFrontEnd = [&] {
    if (VoiceCaptureSlot()) captureRate = VoiceCaptureSlot()->GetFormat().samplesPerSec;
    const auto* sound = dynamic_cast<const CSoundDevice*>(GetSoundDevice());
    ASSERT_NE(sound, nullptr);
    master = sound->GetMasterVolume();
    for (int id = 1; id <= 36; ++id) {
      const int slot = sound->GetSlotOfId(id);
      // A missing sound adds an empty name, so names[id - 1] keeps belonging to id; attenuations
      // gets an entry for loaded sounds alone, 35 in all.
      names.push_back(slot < 0 ? "" : sound->GetSlotName(slot));
      if (slot < 0) continue;
      const auto* buffer = dynamic_cast<const NullSoundBuffer*>(sound->GetBuffer(0, slot));
      // A slot without a null buffer adds 1, which cannot pass for the expected -3000.
      attenuations.push_back(buffer ? buffer->Attenuation() : 1);
    }
    NullMainWindow().RequestClose();
  };
  EXPECT_EQ(WinMain(""), 0);
  ASSERT_EQ(names.size(), 36u);
  for (int id = 1; id <= 36; ++id) EXPECT_EQ(names[size_t(id - 1)], id == 24 ? "" : SoundEffectFiles[id - 1]) << id;
  // Ids start at 1, so this is id 11. The literal name pins the order of the table, which a
  // comparison with SoundEffectFiles alone would not.
  EXPECT_EQ(names[10], "sfx\\wave\\Combat_SeigeLost.wav");
  // The setting of 70 becomes a master volume of 7000, and 7000 - 10000 gives -3000.
  EXPECT_EQ(attenuations, std::vector<int32_t>(35, -3000));  // 7,000 of 10,000 on every slot
  EXPECT_EQ(master, 7000);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  // The voice-capture format lives through the run and goes with it.
  EXPECT_EQ(captureRate, 11025u);
  EXPECT_EQ(VoiceCaptureSlot(), nullptr);
}

TEST_F(Entry, ADisplayThatCannotBeSetEndsTheRunAfterAWholeShutdown) {
  ShellHooks().setDisplayMode = [](int32_t, int32_t, int32_t, bool) { return false; };
  EXPECT_NE(WinMain("WINDOW"), 0);
  // The loading screen is a later step of start-up and must not be reached.
  EXPECT_EQ(Count("createLoadingScreen"), 0);
  EXPECT_EQ(log.back(), "deleteNetwork");
  EXPECT_EQ(Count("deleteNetwork"), 1);
  // The video box, then the timer's: no clock was made yet.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Timer didn't shut down properly"), std::string::npos);
  EXPECT_NE(dir.Read("savedebug.txt").find("Failed to initialize video."), std::string::npos);
}

TEST_F(Entry, AWindowThatCannotBeMadeEndsTheRunWithAFailure) {
  NullRefusals().window = true;
  EXPECT_NE(WinMain(""), 0);
  // Start-up stops before the display manager, but the shut-down still runs, and once.
  EXPECT_EQ(Count("createDisplayManager"), 0);
  EXPECT_EQ(Count("deleteNetwork"), 1);
  EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(MainLoop, WhenTheFrontEndClosesTheChosenGameBeginsAndItsFramesRun) {
  CShellHooks& hooks = ShellHooks();
  bool frontEnd = true;
  bool game = false;
  std::string created;
  // Starts at 99, so the 0 expected below proves that beginning a game resets the code.
  uint32_t overCode = 99;
  int inGameFrames = 0;
  hooks.frontEndShown = [&] { return frontEnd; };
  // The chosen name has no extension; createGame receives it with .qzg added.
  hooks.frontEndChosenName = [] { return "scenarios\\1066"; };
  hooks.gameExists = [&] { return game; };
  hooks.createGame = [&](const char* name) {
    created = name;
    game = true;
  };
  hooks.deleteGame = [&] {
    log.push_back("deleteGame");
    game = false;
  };
  hooks.setGameOverCode = [&](uint32_t code) { overCode = code; };
  hooks.loadWaitingPicture = [this](const char* file) { log.push_back(std::string("waiting ") + file); };
  // Drawing the front end's first frame closes it. The loop then finds neither front end nor game,
  // begins the chosen one, and in the game's second frame this hook ends the run.
  hooks.serviceRequests = [&] {
    if (++inGameFrames == 2) NullMainWindow().RequestClose();
  };
  hooks.drawFrontEnd = [&] { frontEnd = false; };

  RunMainLoop();
  EXPECT_EQ(created, "scenarios\\1066.qzg");
  EXPECT_EQ(overCode, 0u);
  EXPECT_EQ(inGameFrames, 2);
  // Only picks the named entries out of log in their order, so other recorded actions do not
  // disturb the comparison.
  EXPECT_EQ(
      Only({"resetMode", "loadFrameImages", "resizeMapViewToScreen", "waiting gfx\\load_1024.bmp",
            "deleteWaitingPicture", "deleteGame", "deleteNetwork"}),
      (std::vector<std::string>{"resetMode", "loadFrameImages", "resizeMapViewToScreen", "waiting gfx\\load_1024.bmp",
                                "deleteWaitingPicture", "deleteGame", "deleteNetwork"}));
  EXPECT_EQ(Shell().exitCode, 0);
}

TEST_F(MainLoop, ADisplayThatFailsWhenAGameBeginsEndsTheRunWithAFailure) {
  CShellHooks& hooks = ShellHooks();
  // With no front end and no game the loop tries to begin a game straight away, and the display is
  // asked before the game is created.
  hooks.frontEndShown = [] { return false; };
  hooks.setDisplayMode = [](int32_t, int32_t, int32_t, bool) { return false; };
  hooks.createGame = [this](const char*) { log.push_back("createGame"); };
  RunMainLoop();
  EXPECT_EQ(std::count(log.begin(), log.end(), "createGame"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "deleteNetwork"), 1);
  EXPECT_NE(Shell().exitCode, 0);
  EXPECT_TRUE(Shell().quitRequested);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);  // the video box and the timer's
}

}  // namespace entry_test
}  // namespace
