/*
 * Checks a signed query, runs it on the caller's own connection and returns either the encoded row
 * set or a refusal with an HTTP status. The QueryService constructor tries the database once on a
 * connection of its own and throws when a check fails, so a constructed service has passed them.
 * QryData goes from the text checks to the database and opens the connection only after every text
 * check has passed. Encoded row sets end in LaterFree, whose single thread is shared by all
 * callers.
 */
#include "tools/remote_service/query_service.h"

#include "platform/db_client/db_connection.h"
#include "platform/remote/row_set_wire.h"
#include "tools/remote_service/role_check.h"
#include "tools/remote_service/statement_guard.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {
// Frees row sets on a thread of its own once they are encoded: freeing a large one takes a good
// part of the time encoding it does, and the answer need not wait for it.
class LaterFree {
public:
    static LaterFree &Instance() {
        static LaterFree instance;
        return instance;
    }
    // Takes ownership and returns without waiting for the row set to be destroyed. The notify
    // comes after the lock is released, so the woken thread need not wait for the mutex.
    void Free(std::unique_ptr<StaticRowSet> rows) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(rows));
        }
        wake_.notify_one();
    }
    // The flag is set under the mutex, or the worker could miss it between testing its condition
    // and going to sleep, and join would then never return.
    ~LaterFree() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }

private:
    LaterFree() : worker_([this] { run(); }) {}
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends only on stopping or on a filled queue, so an empty queue here means
            // stopping. Row sets still queued at shutdown are freed first.
            if (queue_.empty())
                return; // stopping, and everything is freed
            std::unique_ptr<StaticRowSet> rows = std::move(queue_.front());
            queue_.pop_front();
            // The row set is destroyed without the lock, so Free never waits for a large one.
            lock.unlock();
            rows.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<StaticRowSet>> queue_;
    bool stopping_ = false;
    std::thread worker_; // last: starts once the rest is made
};

constexpr int kSignatureLength = 10;

DbConnection::Options ReadOnly(const ServiceConfig &config) {
    DbConnection::Options options;
    options.readOnly = true;
    options.statementTimeoutMs = config.statementTimeoutMs;
    return options;
}

// Accepts ASCII digits only, unlike QChar::isDigit, which takes other scripts' digits too. Empty
// text passes, so the caller checks the length first.
bool AllDigits(QStringView text) {
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return false;
    }
    return true;
}

// Compares without stopping at the first difference, so the answer's timing tells nothing.
bool SameText(QStringView a, QStringView b) {
    // Equal lengths also keep b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    // Gathers every differing bit: '3' against '5' gives 0x33 ^ 0x35 = 0x06, and a bit once set
    // stays set through later equal characters.
    char16_t diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= a[i].unicode() ^ b[i].unicode();
    return diff == 0;
}

QueryService::Answer Refusal(int status, const QString &text) {
    QueryService::Answer answer;
    answer.status = status;
    answer.body = text.toStdString();
    answer.note = text;
    return answer;
}

} // namespace

ServiceConnection::ServiceConnection(const ServiceConfig &config) : config_(config) {}

ServiceConnection::~ServiceConnection() = default;

DbConnection &ServiceConnection::Open() {
    if (!db_) {
        // The member is set only after Open has returned, so a throw leaves it null and the next
        // call tries again.
        auto db = std::make_unique<DbConnection>();
        db->Open(config_.connectionText, config_.baseFolder, ReadOnly(config_));
        db_ = std::move(db);
    }
    return *db_;
}

void ServiceConnection::Drop() {
    db_.reset();
}

QueryService::QueryService(const ServiceConfig &config)
    : config_(config), key_(MakeSignKey(config.signKeyLine)) {
    DbConnection connection;
    connection.Open(config_.connectionText, config_.baseFolder, ReadOnly(config_));
    if (const QString unsafe = connection.OutsideStatementRefusal(); !unsafe.isEmpty())
        throw DbError(unsafe);
    const QString refusal = RoleRefusal(connection);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    concatOperator_ = connection.ConcatOperator();
}

QueryService::Answer QueryService::QryData(const QStringList &arguments,
                                           ServiceConnection &connection) const {
    if (arguments.isEmpty() || arguments.size() > 2)
        return Refusal(400, u"Qry_Data 需要一或兩個參數。"_s);
    const QString &signedSql = arguments.at(0);
    if (signedSql.size() < kSignatureLength ||
        !AllDigits(QStringView(signedSql).left(kSignatureLength)))
        return Refusal(403, u"查詢沒有簽章，遠端資料服務拒絕執行。"_s);
    // The signature covers everything after the ten digits, exactly as sent: "0123456789select 1"
    // splits into "0123456789" and "select 1".
    const QString sql = signedSql.mid(kSignatureLength);
    const std::optional<QString> expected = Signature(sql, key_);
    if (!expected || !SameText(*expected, QStringView(signedSql).left(kSignatureLength)))
        return Refusal(403, u"查詢的簽章不符，遠端資料服務拒絕執行。"_s);
    // With one argument value(1) is an empty string, which never equals the non-empty expected
    // text, so leaving the argument out is refused too.
    if (!config_.expectedExtraArg.isEmpty() &&
        !SameText(arguments.value(1), config_.expectedExtraArg))
        return Refusal(403, u"查詢的附加參數不符，遠端資料服務拒絕執行。"_s);
    const SelectCheck check = CheckSingleSelect(sql);
    if (!check.passed())
        return Refusal(422, check.refusal);

    DbConnection *db = nullptr;
    try {
        db = &connection.Open();
    } catch (const DbError &error) {
        // Where the database is and who logs in stays in the log.
        Answer answer = Refusal(503, u"無法開啟資料庫連線"_s);
        answer.note = error.text();
        return answer;
    }
    try {
        ResultLimits limits;
        limits.maxRows = config_.maxResultRows;
        limits.maxBytes = config_.maxResultBytes;
        std::unique_ptr<StaticRowSet> rows =
            db->OpenStaticInReadOnlyTransaction(check.statement, limits);
        Answer answer;
        answer.body = remotewire::EncodeRowSet(*rows);
        // The count must be read before the row set is moved away on the next line.
        answer.rows = rows->RecordCount();
        LaterFree::Instance().Free(std::move(rows));
        return answer;
    } catch (const DbError &error) {
        connection.Drop(); // the next request starts from a fresh session
        return Refusal(500, error.text());
    }
}
