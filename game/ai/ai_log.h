#pragma once

// The computer players' trace: a printf-style line about a decision. It writes nothing; the calls stay
// so that the decisions read as their traces name them.
template <typename... Args>
inline void AILog(const char*, const Args&...) {}
