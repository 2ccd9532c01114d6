#pragma once
// Every store of saved state, for code that reaches them through Instance():
// the settings record, the four unlock flag stores and the saved outfit.
#include "state/data_controller.h"
#include "state/datacharacter.h"
#include "state/flag_stores.h"
