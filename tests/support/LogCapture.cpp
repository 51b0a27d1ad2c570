#include "support/LogCapture.h"

#include "platform/Log.h"

namespace furrow::test {

namespace {
// Made before the first test and kept for the whole run.
const LogCapture testRunCapture;
} // namespace

const std::vector<std::string>& logged() {
    return testRunCapture.lines();
}

} // namespace furrow::test
