#pragma once

#include <cstdint>

// The skills a new courtier is made with, as the scripted effects name them.
namespace CourtierProfile {
inline constexpr uint32_t Steward = 1;
inline constexpr uint32_t Marshal = 2;
inline constexpr uint32_t Spymaster = 3;
inline constexpr uint32_t Chancellor = 4;
inline constexpr uint32_t Chaplain = 5;
}  // namespace CourtierProfile

// The profile of a courtier ordered for a court with a free place, by sex and a draw of 0..99.
uint32_t ChooseCourtierProfile(bool female, int32_t draw);
