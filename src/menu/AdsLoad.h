#pragma once
// A panel behaviour that shows no advert: showing and hiding its panel asks
// for nothing.

#include "platform/Component.h"

namespace furrow {

class AdsLoad : public Component {};

} // namespace furrow
