#pragma once

#include <cstdint>

// What machines that play together must share: the program's version and the bytes of the two
// databases that define the map and the countries. The session layer publishes the number and the
// checksum with every session and joins only sessions whose two numbers equal its own; the front end
// and the lobby client show or send the text.
struct CVersionRecord {
  static constexpr uint32_t Number = 20071122;
  static constexpr const char* Text = "VQ: Solvane - 2.1beta";
  static constexpr const char* ChecksummedFiles[] = {"db\\province.csv", "db\\country.csv"};

  uint32_t versionNumber = 0;
  uint32_t dataChecksum = 0;
  char versionText[256] = {};
};

// The program's one version record; empty until ComputeDataChecksum fills it at start-up.
CVersionRecord& VersionRecord();

// Fills the version record: the number, the checksum of db\province.csv plus that of db\country.csv
// (modulo 2^32), and the text. A missing file adds 0.
void ComputeDataChecksum();

// The checksum of one file's bytes, 0 when it cannot be opened. Each read of up to four bytes fills a
// word from its low byte up (a short read keeps the previous word's upper bytes, zero at first) and
// makes s = ((s * 2) | word) + word.
uint32_t ChecksumFile(const char* fileName);
