#pragma once

#include "platform/system/message_seam.h"

// The program's real message boxes: modal, with the icon and buttons of the message's style.
seam::Backend &MessageBoxBackend();
