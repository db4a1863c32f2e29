#pragma once

#include <filesystem>

// scenarios\sample_imposed.qzg, the 1066 sample as a scenario that imposes its options (optionmode 1,
// difficulty 2, game speed 1 + 2) with one option named by a text key, and its option file
// scenarios\sample_imposed.cfg, a settings record of 460 bytes with difficulty 2 and speed 3. Made from
// the copy of sample_1066.qzg already in the folder; false when it is missing or a file cannot be written.
bool MakeImposedScenario(const std::filesystem::path& root);

// tutorial\Chapter1..6.qzg: copies of the 1066 sample marked as tutorial games, offering Sweden alone,
// each naming its script tutorial\chapter<k>.csv and giving Sweden an army of militia in Uppland; and
// scenarios\sample_tutorial.qzg, chapter 1 running the default script, listed among the scenarios.
bool MakeTutorialChapters(const std::filesystem::path& root);
