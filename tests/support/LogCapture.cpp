#include "platform/Log.h"

namespace {

// The tests read back what the code under test logged, so the whole test
// run keeps its lines.
const furrow::LogCapture testRunCapture;

} // namespace
