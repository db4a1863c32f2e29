/*
 * Copies the sample world's whole tree; a failed copy throws.
 */
#include "support/sample_world.h"

#include <filesystem>

#include "support/temp_dir.h"

void CopySampleWorld(const TempDir& dir) {
  std::filesystem::copy(VORDANE_SAMPLE_WORLD, dir.Path(), std::filesystem::copy_options::recursive);
}
