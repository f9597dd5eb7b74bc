#include "data_access/work_files.h"

#include "data_access/tokenizer.h"
#include "platform/system/native_paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// The directory query for a path, folders included: true when it yields a name.
bool PathExists(const QString &path) {
    const QString native = paths::NativePath(path);
    return !native.isEmpty() && QFileInfo::exists(native);
}

} // namespace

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
