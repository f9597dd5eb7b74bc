#pragma once

#include <QString>

// The program's name in the permission tables, and in its report, work-table and help-document
// names.
inline const QString ProgramID = QStringLiteral("RV40613_1");

// The suite's remote business object, which runs the signed SQL texts of remote sites.
inline const QString RemoteClassName = QStringLiteral("QEL_v04.clsQEL_v04");
