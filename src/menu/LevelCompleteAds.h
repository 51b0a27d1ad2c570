#pragma once
// A panel behaviour that shows no advert: scenes may carry it on their
// level-complete panels, where showing and hiding the panel asks for nothing.

#include "platform/Component.h"

namespace furrow {

class LevelCompleteAds : public Component {};

} // namespace furrow
