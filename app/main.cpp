#include "platform/system/message_seam.h"
#include "query_screen/program_start.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"RV40613_1"_s);
    seam::SetProgramTitle(u"RV40613_1"_s);
    const auto window = StartProgram();
    if (!window)
        return seam::ExitCode();
    return app.exec();
}
