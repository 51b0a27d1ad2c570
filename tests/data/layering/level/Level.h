#pragma once
#include "menu/Menu.h"
#include "platform/Engine.h"
