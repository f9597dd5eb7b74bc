#pragma once

#include "platform/system/busy_pointer.h"

// The screen's pointer through the application's override cursor: the hourglass while busy.
pointer::Backend &OverrideCursorBackend();
