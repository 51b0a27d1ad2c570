#pragma once
#include "level/Level.h"
