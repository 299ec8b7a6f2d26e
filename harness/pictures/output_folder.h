// Where a check leaves what a person needs to see why it failed: a folder of the check's own
// under the build tree's test-output/, kept after the run.
#pragma once

#include <optional>
#include <string>

#include "image.h"

namespace pictures {

// TEST_OUTPUT/`check`, TEST_OUTPUT being the build tree's test-output/ folder; made only when
// something is kept in it. A test's folder bears the name CTest gives the test
// (test_output_folder.h); a run's, the run's name.
std::string outputFolder(const std::string &check);

// Writes `image` as the PNG file `name` in `folder`, made if need be; the file's path, or
// nullopt when it could not be written.
std::optional<std::string> keep(const Image &image, const std::string &folder,
                                const std::string &name);

}  // namespace pictures
