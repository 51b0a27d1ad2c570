#pragma once
// The test run's own capture of the log: the tests read back what the code
// under test logged.

#include <string>
#include <vector>

namespace furrow::test {

// Every line logged since the test run began, oldest first.
const std::vector<std::string>& logged();

} // namespace furrow::test
