#pragma once
// A short vibration: the open gamepad rumbles; without one nothing happens.

namespace furrow {

void vibrate(float seconds);

} // namespace furrow
