// SPDX-License-Identifier: MIT
#pragma once
// Test support: the scratch folder of this test process. ctest runs every case as a process of
// its own, many at once, so no two cases may share a path: each gets a folder named from its
// test's full name and the process id, made on first use and removed, with all it holds, when
// the test ends. Nothing else is ever removed.

#include <string>

// The folder itself, made if it is not there yet.
std::string scratch_dir();
// A path inside it.
std::string scratch_path(const std::string &name);
