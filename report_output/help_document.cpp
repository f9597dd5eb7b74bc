/*
 * Shows the help document through the desktop: the path is derived from the program's folder, two
 * checks look for an obstacle, and only then is the desktop asked to open the file. A failing
 * stage leaves a reason text; an empty reason means success.
 */
#include "report_output/help_document.h"

#include "platform/system/desktop_launcher.h"
#include "platform/system/message_seam.h"
#include "platform/system/native_paths.h"
#include "report_output/report_host.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

void TellCannotOpen(const QString &reason) {
    seam::ShowMessage(u"無法開啟說明文件！\n"_s + reason, seam::IconExclamation, u"注意"_s);
}

// Why the document cannot be shown, or "" when it can be handed to the desktop.
QString ReasonNotShown(const QString &file) {
    // Tested first, so a missing document is reported as missing even where no program for it
    // exists.
    if (!QFileInfo(file).isFile())
        return u"找不到說明文件 %1，請重新安裝本程式。"_s.arg(file);
    if (!desktop::HasProgramFor(file))
        return u"這台電腦沒有可以開啟 Word 文件（.doc）的程式，請先安裝文書處理程式"
               u"（例如 LibreOffice Writer）。"_s;
    return QString();
}

} // namespace

QString HelpDocumentFile(const QString &programFolder) {
    // No separator is added before "..", hence the need for the trailing "/" on the folder.
    return paths::NativePath(programFolder + u"..\\說明\\rv40613_1Wendrul.doc"_s);
}

void ShowHelpDocument(ReportHost &host) {
    const QString file = HelpDocumentFile(host.ProgramFolder());
    host.SetBusyPointer(true);
    QString reason = ReasonNotShown(file);
    if (reason.isEmpty() && !desktop::OpenFile(file))
        reason = u"無法啟動開啟文件的程式。"_s;
    // Reset before the message, so that the user does not answer it under an hourglass.
    host.SetBusyPointer(false);
    if (!reason.isEmpty())
        TellCannotOpen(reason);
}
