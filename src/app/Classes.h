#pragma once

namespace furrow {

// Registers every engine component and game behaviour class (once).
void registerClasses();

} // namespace furrow
