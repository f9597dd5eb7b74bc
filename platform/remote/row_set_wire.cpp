#include "platform/remote/row_set_wire.h"

#include <QByteArray>
#include <QHash>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace remotewire {
namespace {

constexpr char kArgumentsMagic[4] = {'R', 'V', 'A', '1'};
constexpr char kRowSetMagic[4] = {'R', 'V', 'R', '1'};

enum Tag : quint8 {
    Null = 0,
    Int32 = 1,
    Int64 = 2,
    Double = 3,
    Text = 4,
    Bytes = 5,
    Bool = 6,
    NewText = 7,  // a text, and the next entry of its column's dictionary
    SeenText = 8, // u32: an entry of its column's dictionary
};

// Columns repeat their texts (branch, month, class, student); each repeat goes as a dictionary
// index and is decoded as a shared copy of one string, without its own allocation.
constexpr int kDictionaryLimit = 1 << 16;

class Writer {
public:
    explicit Writer(std::string &out) : out_(out) {}
    void raw(const void *data, size_t size) { out_.append(static_cast<const char *>(data), size); }
    template <typename T> void number(T value) { raw(&value, sizeof value); } // x86/ARM: LE
    void tag(Tag t) { out_.push_back(char(t)); }
    void bytes(const QByteArray &b) {
        number(quint32(b.size()));
        raw(b.constData(), size_t(b.size()));
    }

private:
    std::string &out_;
};

[[noreturn]] void Malformed() {
    throw DbError(u"遠端資料服務傳來的資料不完整或格式不符。"_s);
}

class Reader {
public:
    explicit Reader(const std::string &in) : p_(in.data()), end_(in.data() + in.size()) {}
    const char *take(size_t size) {
        if (size_t(end_ - p_) < size)
            Malformed();
        const char *at = p_;
        p_ += size;
        return at;
    }
    template <typename T> T number() {
        T value;
        std::memcpy(&value, take(sizeof value), sizeof value);
        return value;
    }
    void magic(const char (&expected)[4]) {
        if (std::memcmp(take(4), expected, 4) != 0)
            Malformed();
    }
    QString text() {
        const quint32 size = number<quint32>();
        return QString::fromUtf8(take(size), qsizetype(size));
    }
    QByteArray bytes() {
        const quint32 size = number<quint32>();
        return QByteArray(take(size), qsizetype(size));
    }
    bool atEnd() const { return p_ == end_; }
    size_t left() const { return size_t(end_ - p_); }

private:
    const char *p_;
    const char *end_;
};

void WriteText(Writer &w, const QString &text, QHash<QString, quint32> &dictionary) {
    const auto seen = dictionary.constFind(text);
    if (seen != dictionary.constEnd()) {
        w.tag(SeenText);
        w.number(seen.value());
        return;
    }
    if (dictionary.size() < kDictionaryLimit) {
        w.tag(NewText);
        dictionary.insert(text, quint32(dictionary.size()));
    } else {
        w.tag(Text);
    }
    w.bytes(text.toUtf8());
}

void WriteValue(Writer &w, const QVariant &value, QHash<QString, quint32> &dictionary) {
    if (!value.isValid() || value.isNull()) {
        w.tag(Null);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        w.tag(Int32);
        w.number(qint32(value.toInt()));
        return;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        w.tag(Int64);
        w.number(qint64(value.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        w.tag(Double);
        w.number(value.toDouble());
        return;
    case QMetaType::Bool:
        w.tag(Bool);
        w.number(quint8(value.toBool()));
        return;
    case QMetaType::QByteArray:
        w.tag(Bytes);
        w.bytes(value.toByteArray());
        return;
    case QMetaType::QString:
        WriteText(w, *static_cast<const QString *>(value.constData()), dictionary);
        return;
    default: // dates or times as their text
        WriteText(w, value.toString(), dictionary);
        return;
    }
}

QVariant ReadValue(Reader &r, QVector<QString> &dictionary) {
    switch (r.number<quint8>()) {
    case Null:
        return QVariant();
    case Int32:
        return QVariant(int(r.number<qint32>()));
    case Int64:
        return QVariant(qlonglong(r.number<qint64>()));
    case Double:
        return QVariant(r.number<double>());
    case Bool:
        return QVariant(r.number<quint8>() != 0);
    case Text:
        return QVariant(r.text());
    case NewText:
        dictionary.append(r.text());
        return QVariant(dictionary.constLast());
    case SeenText: {
        const quint32 index = r.number<quint32>();
        if (index >= quint32(dictionary.size()))
            Malformed();
        return QVariant(dictionary.at(index));
    }
    case Bytes:
        return QVariant(r.bytes());
    default:
        Malformed();
    }
}

} // namespace

std::string EncodeArguments(const QStringList &arguments) {
    std::string out;
    Writer w(out);
    w.raw(kArgumentsMagic, 4);
    w.number(quint32(arguments.size()));
    for (const QString &argument : arguments)
        w.bytes(argument.toUtf8());
    return out;
}

QStringList DecodeArguments(const std::string &bytes) {
    Reader r(bytes);
    r.magic(kArgumentsMagic);
    const quint32 count = r.number<quint32>();
    if (count > r.left() / 4) // every argument needs at least its length
        Malformed();
    QStringList arguments;
    for (quint32 i = 0; i < count; ++i)
        arguments.append(r.text());
    if (!r.atEnd())
        Malformed();
    return arguments;
}

std::string EncodeRowSet(const StaticRowSet &rows) {
    std::string out;
    const QVector<QVariant> &values = rows.Values();
    out.reserve(12 + size_t(values.size()) * 10);
    Writer w(out);
    w.raw(kRowSetMagic, 4);
    const int columns = rows.ColumnCount();
    w.number(quint32(columns));
    w.number(quint32(rows.RecordCount()));
    QVector<QHash<QString, quint32>> dictionaries(columns);
    for (qsizetype i = 0; i < values.size(); ++i)
        WriteValue(w, values[i], dictionaries[i % columns]);
    return out;
}

std::unique_ptr<StaticRowSet> DecodeRowSet(const std::string &bytes) {
    Reader r(bytes);
    r.magic(kRowSetMagic);
    const quint32 columns = r.number<quint32>();
    const quint32 rowCount = r.number<quint32>();
    const quint64 count = quint64(columns) * rowCount;
    // Every value takes at least its tag byte; this also bounds the reservation below.
    if (count > r.left() || (columns == 0 && rowCount != 0))
        Malformed();
    QVector<QVariant> values(static_cast<qsizetype>(count));
    QVector<QVector<QString>> dictionaries(static_cast<qsizetype>(columns));
    for (quint64 i = 0; i < count; ++i)
        values[qsizetype(i)] = ReadValue(r, dictionaries[qsizetype(i % columns)]);
    if (!r.atEnd())
        Malformed();
    return std::make_unique<StaticRowSet>(int(columns), std::move(values));
}

} // namespace remotewire
