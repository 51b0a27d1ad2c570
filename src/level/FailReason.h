#pragma once
// Why a level was lost; the fail panel names it (GameManager::reasonText).

#include "platform/Fields.h"

namespace furrow {

enum class FailReason { Unknown, TimeUp, Cones, Water, Wrecked, Herd };

template <> struct EnumNames<FailReason> {
    static constexpr std::string_view names[] = {"Unknown", "TimeUp",  "Cones",
                                                 "Water",   "Wrecked", "Herd"};
};

} // namespace furrow
