// Helpers for the ARJ tests: the fixture folder beside the host-file helpers of all tests.
#pragma once

#include <filesystem>

#include "support/host_files.h"
#include "support/real_files.h"

namespace arjtest {

inline const std::filesystem::path FixtureDir =
    std::filesystem::path(TAVORIN_FIXTURES_DIR) / "archives";

}  // namespace arjtest
