#include "query_screen/program_start.h"

#include "platform/system/message_seam.h"

std::unique_ptr<frmRV40613_1> StartProgram() {
    auto window = std::make_unique<frmRV40613_1>();
    window->Form_Initialize();
    if (seam::ProgramEnded())
        return nullptr;
    window->Form_Load();
    if (seam::ProgramEnded())
        return nullptr;
    window->show();
    return window;
}
