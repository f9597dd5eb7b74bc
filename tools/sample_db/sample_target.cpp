#include "tools/sample_db/sample_target.h"

#include "platform/db_client/result_set.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace {

QAtomicInt gTargetCounter;

// The value of one key of a "Key=Value;..." text; keys without regard to case.
QString field(const QString &text, const QString &key) {
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return QString();
}

} // namespace

SampleTarget SampleTarget::sqliteFile(const QString &file) {
    SampleTarget target;
    target.openSqlite(file);
    return target;
}

SampleTarget SampleTarget::connectionText(const QString &text) {
    SampleTarget target;
    const QString provider = field(text, u"Provider"_s);
    if (provider.compare(u"SQLite"_s, Qt::CaseInsensitive) == 0) {
        target.openSqlite(field(text, u"Data Source"_s));
    } else if (provider.compare(u"PostgreSQL"_s, Qt::CaseInsensitive) == 0) {
        target.openPostgres(text);
    } else {
        throw DbError(u"the connection text must name Provider=PostgreSQL or Provider=SQLite"_s);
    }
    return target;
}

SampleTarget::SampleTarget(SampleTarget &&other) noexcept
    : connectionName_(std::move(other.connectionName_)),
      createdFile_(std::move(other.createdFile_)), password_(std::move(other.password_)),
      db_(std::move(other.db_)) {
    other.connectionName_.clear();
}

SampleTarget::~SampleTarget() {
    if (connectionName_.isEmpty())
        return;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

void SampleTarget::openSqlite(const QString &file) {
    if (file.isEmpty())
        throw DbError(u"no SQLite file named"_s);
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

void SampleTarget::openPostgres(const QString &text) {
    password_ = field(text, u"Password"_s);
    connectionName_ = u"rv_sample_db_%1"_s.arg(gTargetCounter.fetchAndAddRelaxed(1));
    db_ = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName_);
    db_.setHostName(field(text, u"Server"_s));
    const QString port = field(text, u"Port"_s);
    if (!port.isEmpty())
        db_.setPort(port.toInt());
    db_.setDatabaseName(field(text, u"Database"_s));
    db_.setUserName(field(text, u"User ID"_s));
    db_.setPassword(password_);
    if (!db_.open())
        throw DbError(withoutSecret(u"cannot connect to PostgreSQL: "_s + db_.lastError().text()));
}

void SampleTarget::discardCreatedFile() {
    if (createdFile_.isEmpty())
        return;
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
