/*
 * Registers the listed sound files by id, going on past any failure.
 */
#include "gfx/sound_effects.h"

#include "gfx/DirectSound.h"

int LoadSoundEffects(CSoundInterface& sound) {
  int loaded = 0;
  for (int id = 1; id <= SoundEffectCount; ++id)
    if (sound.Load(id, SoundEffectFiles[id - 1], false)) ++loaded;
  return loaded;
}
