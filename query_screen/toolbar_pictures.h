#pragma once

#include <QIcon>
#include <QString>

// The small pictures of the toolbar buttons, drawn here by key ("Home", "Clear", "Query",
// "Print", "ToExcel", "ToExcelDetail", "Example", "Help", "End"); an unknown key gets a blank.
QIcon ToolbarPicture(const QString &key);
