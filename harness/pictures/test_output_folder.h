// The output folder of the GoogleTest case that is running, for the tests, which link
// GoogleTest; the harness's libraries do not.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "output_folder.h"

namespace pictures {

// Named as CTest names the case, "Suite.Name", so that a failing test's pictures are found
// under its name.
inline std::string testOutputFolder() {
  const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return outputFolder("outside-a-test");
  return outputFolder(std::string(test->test_suite_name()) + "." + test->name());
}

}  // namespace pictures
