#pragma once

// The computer players' trace: a printf-style line about a decision. It writes nothing; the calls stay
// so that the decisions read as their traces name them.
template <typename... Args>
inline void AILog(const char*, const Args&...) {}
// False while AILog writes nothing: a trace whose arguments cost something (names) is only built when
// it would be written.
inline constexpr bool AILogWrites = false;
