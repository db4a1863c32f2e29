#pragma once

class TempDir;

// Copies the sample world laid out by the build (the hand-written data/ and the generated files) into
// the temporary folder, which is the current directory while it lives.
void CopySampleWorld(const TempDir& dir);
