#include "data_access/connection_state.h"
#include "platform/system/message_seam.h"
#include "query_screen/program_start.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const auto window = StartProgram();
    const int exitCode = window ? app.exec() : seam::ExitCode();
    // The connection closes before the program's libraries go away.
    ResetConnectionState();
    return exitCode;
}
