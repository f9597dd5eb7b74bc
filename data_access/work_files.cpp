#include "data_access/work_files.h"

#include "data_access/tokenizer.h"
#include "platform/desktop_db/database.h"
#include "platform/system/native_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// The directory query for a path, folders included: true when it yields a name.
bool PathExists(const QString &path) {
    const QString native = paths::NativePath(path);
    return !native.isEmpty() && QFileInfo::exists(native);
}

// The work database's locale (general sort order, code page 1252) and file format (3.0).
const QString kWorkDatabaseLocale = u";LANGID=0x0409;CP=1252;COUNTRY=0"_s;
constexpr int kWorkDatabaseOptions = 32;

void CreateEmptyDatabase(const QString &path) {
    desktop_db::CreateDatabase(path, kWorkDatabaseLocale, kWorkDatabaseOptions).Close();
}

bool OpensAsDatabase(const QString &path) {
    try {
        desktop_db::OpenDatabase(path).Close();
        return true;
    } catch (const desktop_db::Error &) {
        return false;
    }
}

} // namespace

QString EnsureWorkDatabase(const QString &path) {
    try {
        if (FileExistsYN(path) == u"N"_s) {
            CreateEmptyDatabase(path);
            return u"Y"_s;
        }
        if (OpensAsDatabase(path))
            return u"Y"_s;
        // Damaged, no database, or unreadable: made anew.
        if (!QFile::remove(paths::NativePath(path)))
            return u"N"_s;
        CreateEmptyDatabase(path);
        return u"Y"_s;
    } catch (const desktop_db::Error &) {
        return u"N"_s;
    }
}

QString FileExistsYN(const QString &path) {
    return PathExists(path) ? u"Y"_s : u"N"_s;
}

bool MakeFolderPath(QString path) {
    if (path.endsWith(u'\\'))
        path.chop(1);
    if (PathExists(path))
        return true;
    if (path.isEmpty())
        return false;
    QString parent = path;
    int mode = TokenFromRight; // keeps the text before the last "\"; none without one
    GetToken(parent, u"\\"_s, mode);
    if (!MakeFolderPath(parent))
        return false;
    const QString native = paths::NativePath(path);
    if (native.isEmpty() || !QDir().mkdir(native))
        return false;
    return PathExists(path);
}
