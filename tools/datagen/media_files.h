#pragma once

#include <filesystem>

// avi\qzintro.avi: 320 x 240, 12 frames a second for 3 s of a generated picture sequence (MPEG-4 Part 2
// in AVI) with a mono 22,050 Hz sound track. False when it cannot be encoded or written.
bool MakeIntroClip(const std::filesystem::path& root);
// The same film at another size and length (the video fuzz target's small seed is one).
bool WriteClip(const std::filesystem::path& file, int width, int height, int frames);

// music\<name>.mp3 for every name of music\music.txt already in the folder: a tune made from the name,
// 5 to 8 s, mono, 22,050 Hz, 32 kbps.
bool MakeSongs(const std::filesystem::path& root);
