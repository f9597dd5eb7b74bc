#include "platform/system/message_seam.h"
#include "query_screen/frm_rv40613_1.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RV40613_1"));
    seam::SetProgramTitle(QStringLiteral("RV40613_1"));
    frmRV40613_1 window;
    if (seam::ProgramEnded())
        return seam::ExitCode();
    window.show();
    return app.exec();
}
