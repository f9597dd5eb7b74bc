/*
 * Sets up the process-wide title and the message and pointer backends, then hands the caller a
 * loaded, visible window, or null.
 */
#include "query_screen/program_start.h"

#include "data_access/program_names.h"
#include "platform/system/busy_pointer.h"
#include "platform/system/message_seam.h"
#include "platform/widgets/busy_cursor.h"
#include "platform/widgets/message_boxes.h"

#include <QCoreApplication>

std::unique_ptr<frmRV40613_1> StartProgram() {
    QCoreApplication::setApplicationName(ProgramID);
    // Installed before the window exists, so its constructor and launch checks already find them
    // in place.
    seam::SetProgramTitle(ProgramID);
    seam::SetDefaultBackend(&MessageBoxBackend());
    pointer::SetDefaultBackend(&OverrideCursorBackend());
    auto window = std::make_unique<frmRV40613_1>();
    window->Form_Initialize();
    if (seam::ProgramEnded())
        return nullptr;
    window->Form_Load();
    // Loading may also end the program; returning destroys the window before it is ever shown.
    if (seam::ProgramEnded())
        return nullptr;
    window->show();
    return window;
}
