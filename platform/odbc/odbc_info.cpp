#include "platform/odbc/odbc_info.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>

namespace odbc {

QString InfoText(ConnectionHandle handle, InfoType type) {
    char buffer[256];
    std::memset(buffer, 0, sizeof buffer);
    SQLSMALLINT length = 0;
    // A failed call leaves the buffer as it was: empty.
    SQLGetInfo(static_cast<SQLHDBC>(handle), type, buffer, 255, &length);
    // The driver manager's narrow texts are UTF-8 on this platform, whatever the driver's own.
    return QString::fromUtf8(buffer, qsizetype(strnlen(buffer, 255)));
}

} // namespace odbc
