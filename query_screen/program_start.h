#pragma once

#include "query_screen/frm_rv40613_1.h"

#include <memory>

// Creates the program's window and runs its start-up in its fixed order: the launch checks, the
// load, then the window is shown. Gives nothing when a launch check ended the program.
std::unique_ptr<frmRV40613_1> StartProgram();
