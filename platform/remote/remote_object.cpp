#include "platform/remote/remote_object.h"

std::unique_ptr<RemoteObject> RemoteObject::Create(const QString &, const QString &) {
    throw DbError(QStringLiteral("The remote data service client is not built yet."));
}
