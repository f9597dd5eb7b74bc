#pragma once

#include <QString>

// File-system helpers of the work files: the work database and the export folder. Paths are
// the suite's Windows-style paths ("C:\raredirez\Data.Mdb"), mapped through native_paths.h.
// None of them shows a message; each reports through its result alone.

// "Y" when a file or a folder of that path exists, else "N" (also for an empty path).
QString FileExistsYN(const QString &path);

// Makes sure that a desktop database file exists and opens: "Y" when it does at the end, "N" when
// a step failed. A missing file is created; a file that does not open (damaged, no database) is
// deleted and created anew; a database that opens is left as it is. No folder is made.
QString EnsureWorkDatabase(const QString &path);

// Makes the folder and every missing folder above it; true when it exists at the end. One
// trailing "\" is dropped. A plain file of that name counts as existing; a drive that does not
// exist gives false. Folders made before a failure stay.
bool MakeFolderPath(QString path);
