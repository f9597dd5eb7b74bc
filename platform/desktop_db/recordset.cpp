/*
 * Walks the records of one table by a list of rowids taken at opening. Table mode keeps only the
 * rowids and reads a record when a value of it is asked for; a snapshot copies every value in the
 * opening query and refuses changes. Deleting marks an entry in the list and adding appends one,
 * so positions stay stable. A new record goes through AddNew, SetValue and Update, and is written
 * only at Update. Apart from IsOpen and Close, the member calls go through Live, which raises
 * ErrObjectClosed once the record set or its connection is closed.
 */
#include "platform/desktop_db/recordset.h"

#include "platform/desktop_db/catalog.h"
#include "platform/desktop_db/desktop_db_error.h"
#include "platform/desktop_db/sqlite_file.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace desktop_db {

using detail::Connection;
using detail::Quoted;
using detail::Statement;

namespace {

QString ColumnList(const FieldList &fields) {
    QStringList names;
    for (const Field &field : fields)
        names << Quoted(field.Name());
    return names.join(u", "_s);
}

// A value given to a whole-number field: a number rounded half to even, as the platform's
// conversion does, or a text that reads wholly as a number.
qint64 WholeNumber(const Field &field, const QVariant &value) {
    double number = 0;
    bool ok = true;
    switch (value.typeId()) {
    case QMetaType::QString:
        number = value.toString().trimmed().toDouble(&ok);
        break;
    case QMetaType::Bool:
        number = value.toBool() ? -1 : 0;
        break;
    default:
        number = value.toDouble(&ok);
        break;
    }
    // isfinite is needed because Qt reads texts such as "inf" and "nan" as numbers; an empty text
    // or "12abc" fails through ok.
    if (!ok || !std::isfinite(number))
        Raise(ErrConversion, field.Name());
    // Rounding comes before the range test: for dbInteger 32767.4 becomes 32767 and fits, while
    // 32767.5 rounds to the even 32768 and overflows. 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(number);
    const double low = field.Type() == dbInteger ? -32768.0 : -2147483648.0;
    const double high = field.Type() == dbInteger ? 32767.0 : 2147483647.0;
    if (rounded < low || rounded > high)
        Raise(ErrNumericOverflow, field.Name());
    return qint64(rounded);
}

// The value as the field stores it: Null, a whole number or a text within its rules.
QVariant Checked(const Field &field, const QVariant &value) {
    if (value.isNull())
        return QVariant();
    if (field.Type() != dbText)
        return QVariant(WholeNumber(field, value));
    const QString text = value.toString();
    // size() counts UTF-16 units, so a character outside the basic plane uses two. With Size 10,
    // ten units pass and eleven raise.
    if (text.size() > field.Size())
        Raise(ErrFieldTooSmall, field.Name(), QString::number(field.Size()));
    if (text.isEmpty() && !field.AllowZeroLength())
        Raise(ErrZeroLength, field.Name());
    return QVariant(text);
}

} // namespace

// The list behind a Recordset. rowids and deleted run in step, entry for entry, and a snapshot's
// values do too; count is the number of entries not marked deleted. connection is declared first
// and so destroyed last, after the statements.
struct Recordset::State {
    std::shared_ptr<Connection> connection;
    TableDef definition;
    bool snapshot = false;
    std::vector<qint64> rowids;
    std::vector<bool> deleted;
    std::vector<std::vector<QVariant>> values; // a snapshot's records
    size_t position = 0;                       // rowids.size() is past the last record
    long count = 0;
    bool adding = false;
    std::vector<QVariant> added;
    Statement insert;
    mutable Statement select;
    Statement remove;
    mutable qint64 loadedRowid = -1;
    mutable std::vector<QVariant> loaded;

    void SkipDeleted() {
        while (position < rowids.size() && deleted[position])
            ++position;
    }
    int FieldIndex(const QString &name) const {
        const int index = definition.Fields().IndexOf(name);
        if (index < 0)
            Raise(ErrItemNotFound, name);
        return index;
    }
    QString PrimaryName() const {
        const Index *primary = definition.Indexes().PrimaryIndex();
        return primary ? primary->Name() : QString();
    }
};

// Defined here because unique_ptr needs the complete State to destroy it, and the header only
// declares State.
Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&other) noexcept = default;
Recordset &Recordset::operator=(Recordset &&other) noexcept = default;

Recordset::Recordset(std::shared_ptr<Connection> connection, TableDef definition, int type)
    : state_(std::make_unique<State>()) {
    State &state = *state_;
    state.connection = std::move(connection);
    state.definition = std::move(definition);
    state.snapshot = type == dbOpenSnapshot;
    QString order = u"rowid"_s;
    if (const Index *primary = state.definition.Indexes().PrimaryIndex())
        order = ColumnList(primary->Fields());
    const QString table = Quoted(state.definition.Name());
    const FieldList &fields = state.definition.Fields();
    // A snapshot takes every value in the one pass, under one read lock.
    Statement rows = state.connection->Prepare(u"SELECT rowid%1 FROM %2 ORDER BY %3"_s.arg(
        state.snapshot ? u", "_s + ColumnList(fields) : QString(), table, order));
    while (rows.Step()) {
        state.rowids.push_back(rows.Int(0));
        if (!state.snapshot)
            continue;
        std::vector<QVariant> &record = state.values.emplace_back(size_t(fields.Count()));
        // Column 0 is the rowid, so field 0 is in column 1.
        for (int i = 0; i < fields.Count(); ++i)
            record[size_t(i)] = rows.Value(i + 1);
    }
    state.deleted.assign(state.rowids.size(), false);
    state.count = long(state.rowids.size());
    if (state.snapshot)
        return;
    QStringList marks;
    for (int i = 0; i < fields.Count(); ++i)
        marks << u"?"_s;
    state.insert = state.connection->Prepare(
        u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, ColumnList(fields), marks.join(u", "_s)));
    state.select = state.connection->Prepare(
        u"SELECT %1 FROM %2 WHERE rowid = ?"_s.arg(ColumnList(fields), table));
    state.remove = state.connection->Prepare(u"DELETE FROM %1 WHERE rowid = ?"_s.arg(table));
}

Recordset::State &Recordset::Live() const {
    if (!state_ || !state_->connection->IsOpen())
        Raise(ErrObjectClosed);
    return *state_;
}

bool Recordset::IsOpen() const {
    return state_ && state_->connection->IsOpen();
}

long Recordset::RecordCount() const {
    return Live().count;
}

bool Recordset::Eof() const {
    const State &state = Live();
    return state.position >= state.rowids.size();
}

void Recordset::MoveFirst() {
    State &state = Live();
    if (state.count == 0)
        Raise(ErrNoCurrentRecord);
    // count is above zero, so SkipDeleted is sure to stop at a record that is not deleted.
    state.position = 0;
    state.SkipDeleted();
}

void Recordset::MoveNext() {
    State &state = Live();
    if (state.position >= state.rowids.size())
        Raise(ErrNoCurrentRecord);
    // From a deleted current record this also goes to the next live one; after the last it stops
    // at rowids.size(), which is Eof.
    ++state.position;
    state.SkipDeleted();
}

void Recordset::Delete() {
    State &state = Live();
    if (state.snapshot)
        Raise(ErrReadOnly);
    if (state.position >= state.rowids.size())
        Raise(ErrNoCurrentRecord);
    if (state.deleted[state.position])
        Raise(ErrRecordDeleted);
    state.remove.BindInt(1, state.rowids[state.position]);
    state.remove.Step();
    state.remove.Reset();
    // The entry stays in the list: with rowids 5, 6, 7 and position 1, deleting 6 leaves position
    // at 1, where Value raises ErrRecordDeleted, and MoveNext goes to 7.
    state.deleted[state.position] = true;
    --state.count;
}

void Recordset::AddNew() {
    State &state = Live();
    if (state.snapshot)
        Raise(ErrReadOnly);
    state.added.assign(size_t(state.definition.Fields().Count()), QVariant());
    state.adding = true;
}

void Recordset::SetValue(const QString &fieldName, const QVariant &value) {
    State &state = Live();
    if (!state.adding)
        Raise(ErrNoEdit);
    const int index = state.FieldIndex(fieldName);
    state.added[size_t(index)] = Checked(state.definition.Fields()[index], value);
}

void Recordset::Update() {
    State &state = Live();
    if (!state.adding)
        Raise(ErrNoEdit);
    // Tested here since a SQLite unique index accepts any number of Nulls.
    if (const Index *primary = state.definition.Indexes().PrimaryIndex()) {
        for (const Field &field : primary->Fields()) {
            if (state.added[size_t(state.FieldIndex(field.Name()))].isNull())
                Raise(ErrNullInIndex, field.Name());
        }
    }
    const FieldList &fields = state.definition.Fields();
    for (int i = 0; i < fields.Count(); ++i)
        state.insert.Bind(i + 1, state.added[size_t(i)]);
    // If this raises, adding and the values are kept, so the caller can change the key and call
    // Update again; the loop above binds every parameter anew.
    state.insert.Step(state.PrimaryName());
    state.insert.Reset();
    // The new entry goes to the end whatever its key. Past the end, position must move too: 3
    // entries and position 3 become 4 and 4, so Eof stays true. From a current record, MoveNext
    // later reaches the new one.
    const bool wasPastEnd = state.position >= state.rowids.size();
    state.rowids.push_back(state.connection->LastInsertRowid());
    state.deleted.push_back(false);
    if (wasPastEnd)
        state.position = state.rowids.size();
    ++state.count;
    state.adding = false;
}

void Recordset::CancelUpdate() {
    State &state = Live();
    state.adding = false;
}

QVariant Recordset::Value(const QString &fieldName) const {
    return Value(Live().FieldIndex(fieldName));
}

QVariant Recordset::Value(int fieldIndex) const {
    const State &state = Live();
    if (fieldIndex < 0 || fieldIndex >= state.definition.Fields().Count())
        Raise(ErrItemNotFound, QString::number(fieldIndex));
    if (state.position >= state.rowids.size())
        Raise(ErrNoCurrentRecord);
    if (state.deleted[state.position])
        Raise(ErrRecordDeleted);
    if (state.snapshot)
        return state.values[state.position][size_t(fieldIndex)];
    const qint64 rowid = state.rowids[state.position];
    // Reading several fields of one record costs a single SELECT, as the whole record is kept
    // under its rowid.
    if (state.loadedRowid != rowid) {
        Statement &select = state.select;
        select.BindInt(1, rowid);
        if (!select.Step())
            Raise(ErrRecordDeleted);
        state.loaded.resize(size_t(state.definition.Fields().Count()));
        for (int i = 0; i < state.definition.Fields().Count(); ++i)
            state.loaded[size_t(i)] = select.Value(i);
        // Ends the read; a statement left on a row would keep its read lock on the file.
        select.Reset();
        // Set last: when Step raises, the buffer and this number still describe the previous
        // record.
        state.loadedRowid = rowid;
    }
    return state.loaded[size_t(fieldIndex)];
}

// The reference points into the state and dies with Close.
const FieldList &Recordset::Fields() const {
    return Live().definition.Fields();
}

void Recordset::Close() {
    state_.reset();
}

} // namespace desktop_db
