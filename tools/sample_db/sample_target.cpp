/*
 * Opens the database that the sample goes into, from a file name or a connection text, and owns
 * the connection until it is destroyed. Both factories fill a local target and return it; if
 * opening throws, that target's destructor still removes the Qt connection. It also remembers
 * whether the SQLite file was missing beforehand, so that a file made by a failed run can be
 * deleted again.
 */
#include "tools/sample_db/sample_target.h"

#include "platform/db_client/connection_text.h"
#include "platform/db_client/db_error.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives each connection its own name, because Qt replaces an existing connection when a name is
// used again.
QAtomicInt gTargetCounter;

} // namespace

SampleTarget SampleTarget::sqliteFile(const QString &file) {
    SampleTarget target;
    target.openSqlite(file);
    return target;
}

SampleTarget SampleTarget::connectionText(const QString &text) {
    SampleTarget target;
    const ConnectionSettings settings = ParseConnectionText(text);
    if (settings.kind == ConnectionSettings::Kind::SQLite) {
        target.openSqlite(settings.dataSource);
    } else if (settings.kind == ConnectionSettings::Kind::PostgreSQL) {
        target.openPostgres(settings);
    } else {
        throw DbError(u"the connection text must name Provider=PostgreSQL or Provider=SQLite"_s);
    }
    return target;
}

SampleTarget::SampleTarget(SampleTarget &&other) noexcept
    : connectionName_(std::move(other.connectionName_)),
      createdFile_(std::move(other.createdFile_)), password_(std::move(other.password_)),
      db_(std::move(other.db_)) {
    // An empty name marks the moved-from target as owning nothing, so its destructor leaves the
    // connection to the new owner.
    other.connectionName_.clear();
}

SampleTarget::~SampleTarget() {
    if (connectionName_.isEmpty())
        return;
    db_.close();
    // Qt expects no QSqlDatabase handle to be left when a connection is removed, so the member is
    // replaced by an empty one first.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

void SampleTarget::openSqlite(const QString &file) {
    if (file.isEmpty())
        throw DbError(u"no SQLite file named"_s);
    // Must be asked before open(), since SQLite creates a missing file and the difference is lost
    // afterwards.
    if (!QFileInfo::exists(file))
        createdFile_ = file;
    connectionName_ = u"rv_sample_db_%1"_s.arg(gTargetCounter.fetchAndAddRelaxed(1));
    db_ = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName_);
    db_.setDatabaseName(file);
    if (!db_.open()) {
        const QString reason = db_.lastError().text();
        discardCreatedFile();
        throw DbError(u"cannot open %1: %2"_s.arg(file, reason));
    }
}

void SampleTarget::openPostgres(const ConnectionSettings &settings) {
    password_ = settings.password;
    connectionName_ = u"rv_sample_db_%1"_s.arg(gTargetCounter.fetchAndAddRelaxed(1));
    db_ = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName_);
    db_.setHostName(settings.server);
    // A port of 0 or less leaves the driver's default in place.
    if (settings.port > 0)
        db_.setPort(settings.port);
    db_.setDatabaseName(settings.database);
    db_.setUserName(settings.userId);
    db_.setPassword(password_);
    // The driver's message might repeat the password, so it is masked before it goes into the
    // exception.
    if (!db_.open())
        throw DbError(withoutSecret(u"cannot connect to PostgreSQL: "_s + db_.lastError().text()));
}

void SampleTarget::discardCreatedFile() {
    // A file that existed beforehand never gets its name in createdFile_, so it is not deleted
    // here.
    if (createdFile_.isEmpty())
        return;
    // Closed first because some platforms refuse to delete an open file.
    db_.close();
    QFile::remove(createdFile_);
    createdFile_.clear();
}

QString SampleTarget::withoutSecret(const QString &text) const {
    if (password_.isEmpty())
        return text;
    QString masked = text;
    return masked.replace(password_, u"***"_s);
}
