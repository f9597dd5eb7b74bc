#pragma once

#include <QString>

class ReportHost;

// The program's help document: a Word 97-2003 document in the folder "說明" beside the
// program's folder, shown in the desktop's program for documents.

// The document's native path for a program folder (with its trailing "/").
QString HelpDocumentFile(const QString &programFolder);

// Shows the document in a window of its own that outlives the command; every use opens it
// again. When the document is missing or the desktop has no program for it, the user is told
// that it cannot be opened, and the program goes on.
void ShowHelpDocument(ReportHost &host);
