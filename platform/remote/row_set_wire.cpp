#include "platform/remote/row_set_wire.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace remotewire {
namespace {

constexpr char kArgumentsMagic[4] = {'R', 'V', 'A', '1'};
constexpr char kRowSetMagic[4] = {'R', 'V', 'R', '2'};

enum Tag : quint8 {
    Null = 0,
    Int32 = 1,
    Int64 = 2,
    Double = 3,
    Text = 4,
    Bytes = 5,
    Bool = 6,
    NewText = 7,  // a text, and the next entry of its column's dictionary
    SeenText = 8, // u16: an entry of its column's dictionary
    Same = 9,     // the value the previous row holds in this column
    Int64As8 = 10,
    Int64As16 = 11,
    Int64As32 = 12,
};

// Columns repeat their texts (branch, month, class, student); each repeat goes as a dictionary
// index and is decoded as a shared copy of one value, without its own allocation. The limit
// keeps every index within 16 bits.
constexpr int kDictionaryLimit = 1 << 16;

// Appends to one growing buffer; the string is cut to what was written when it is taken.
class Writer {
public:
    explicit Writer(size_t expected) { out_.resize(expected); }
    char *room(size_t size) {
        if (out_.size() - used_ < size)
            out_.resize(std::max(out_.size() * 2, used_ + size));
        return out_.data() + used_;
    }
    void raw(const void *data, size_t size) {
        std::memcpy(room(size), data, size);
        used_ += size;
    }
    template <typename T> void number(T value) { raw(&value, sizeof value); } // x86/ARM: LE
    void tag(Tag t) {
        *room(1) = char(t);
        ++used_;
    }
    template <typename T> void tagged(Tag t, T value) {
        char *at = room(1 + sizeof value);
        *at = char(t);
        std::memcpy(at + 1, &value, sizeof value);
        used_ += 1 + sizeof value;
    }
    void bytes(const char *data, qsizetype size) {
        number(quint32(size));
        raw(data, size_t(size));
    }
    // UTF-8 behind its length: ASCII straight into the buffer, the rest the way QString converts
    // it (a lone surrogate becomes '?').
    void text(const QString &text) {
        const qsizetype size = text.size();
        const QChar *from = text.constData();
        char *at = room(4 + size_t(size)) + 4;
        qsizetype i = 0;
        for (; i < size && from[i].unicode() < 0x80; ++i)
            at[i] = char(from[i].unicode());
        quint32 length = quint32(i);
        if (i < size) {
            const QByteArray rest = QStringView(from + i, size - i).toUtf8();
            at = room(4 + size_t(i) + size_t(rest.size())) + 4; // the room may have moved
            std::memcpy(at + i, rest.constData(), size_t(rest.size()));
            length += quint32(rest.size());
        }
        std::memcpy(at - 4, &length, 4);
        used_ += 4 + length;
    }
    std::string take() {
        out_.resize(used_);
        return std::move(out_);
    }

private:
    std::string out_;
    size_t used_ = 0;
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

// A column's texts as sent: the dictionary by content, and in front of it the places in memory
// of texts already looked up. Readers share one string among a column's repeats, so most repeats
// are found by their address, without hashing.
class TextColumn {
public:
    // The dictionary index of the text, or -1 when the dictionary is full and lacks it.
    int IndexOf(const QString &text, bool *added) {
        *added = false;
        const QChar *data = text.constData();
        const qsizetype size = text.size();
        Place &place = places_[(quintptr(data) >> 4 ^ quintptr(size)) % kPlaces];
        if (place.data == data && place.size == size)
            return place.index;
        int index;
        const auto seen = dictionary_.constFind(text);
        if (seen != dictionary_.constEnd()) {
            index = seen.value();
        } else if (dictionary_.size() < kDictionaryLimit) {
            index = int(dictionary_.size());
            dictionary_.insert(text, index);
            *added = true;
        } else {
            return -1;
        }
        place = {data, size, index};
        return index;
    }

private:
    static constexpr size_t kPlaces = 64;
    // Every text stays alive while the row set is written, so an address never changes meaning.
    struct Place {
        const QChar *data = nullptr;
        qsizetype size = -1;
        int index = 0;
    };
    std::array<Place, kPlaces> places_;
    QHash<QString, int> dictionary_;
};

const QString &TextOf(const QVariant &value) {
    return *static_cast<const QString *>(value.constData());
}

template <typename T> T NumberOf(const QVariant &value) {
    return *static_cast<const T *>(value.constData());
}

// Readers give a column's repeats as shared copies of one string; a repeat found another way
// goes as a dictionary index instead.
bool SharedText(const QString &a, const QString &b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

// Bit for bit: keeps -0.0 and NaN as they are.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void WriteText(Writer &w, const QString &text, TextColumn &column) {
    bool added = false;
    const int index = column.IndexOf(text, &added);
    if (index >= 0 && !added) {
        w.tagged(SeenText, quint16(index));
        return;
    }
    w.tag(added ? NewText : Text);
    w.text(text);
}

void WriteWhole(Writer &w, qint64 value) {
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max())
        w.tagged(Int64As8, qint8(value));
    else if (value >= std::numeric_limits<qint16>::min() &&
             value <= std::numeric_limits<qint16>::max())
        w.tagged(Int64As16, qint16(value));
    else if (value >= std::numeric_limits<qint32>::min() &&
             value <= std::numeric_limits<qint32>::max())
        w.tagged(Int64As32, qint32(value));
    else
        w.tagged(Int64, value);
}

// "above" is the same column's value in the previous row, when it is of the same type. The type
// is asked once per value: a QVariant answers it outside the inline code.
void WriteValue(Writer &w, const QVariant &value, QMetaType type, const QVariant *above,
                TextColumn &column) {
    switch (type.id()) {
    case QMetaType::UnknownType:
        w.tag(Null);
        return;
    case QMetaType::QString:
        if (above && SharedText(TextOf(value), TextOf(*above)))
            w.tag(Same);
        else
            WriteText(w, TextOf(value), column);
        return;
    case QMetaType::LongLong:
        if (above && NumberOf<qlonglong>(value) == NumberOf<qlonglong>(*above))
            w.tag(Same);
        else
            WriteWhole(w, NumberOf<qlonglong>(value));
        return;
    case QMetaType::Double:
        if (above && SameBits(NumberOf<double>(value), NumberOf<double>(*above)))
            w.tag(Same);
        else
            w.tagged(Double, NumberOf<double>(value));
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        w.tagged(Int32, qint32(value.toInt()));
        return;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        WriteWhole(w, qint64(value.toLongLong()));
        return;
    case QMetaType::Float:
        w.tagged(Double, value.toDouble());
        return;
    case QMetaType::Bool:
        w.tagged(Bool, quint8(value.toBool()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        w.tag(Bytes);
        w.bytes(bytes.constData(), bytes.size());
        return;
    }
    default:
        if (value.isNull()) // a null pointer
            w.tag(Null);
        else // dates or times as their text
            WriteText(w, value.toString(), column);
        return;
    }
}

using Cell = StaticRowSet::Cell;

// A cell as sent; "above" is the same column's cell in the previous row. Numbers are compared in
// their cells; a held value is compared with the one above when both are of one type.
void WriteCell(Writer &w, const Cell &cell, const Cell *above, const QVector<QVariant> &held,
               TextColumn &column) {
    switch (cell.kind) {
    case Cell::Null:
        w.tag(Null);
        return;
    case Cell::Whole:
        if (above && above->kind == Cell::Whole && above->whole == cell.whole)
            w.tag(Same);
        else
            WriteWhole(w, cell.whole);
        return;
    case Cell::Number:
        if (above && above->kind == Cell::Number && SameBits(above->number, cell.number))
            w.tag(Same);
        else
            w.tagged(Double, cell.number);
        return;
    case Cell::Held:
        break;
    }
    const QVariant &value = held[cell.held];
    const QMetaType type = value.metaType();
    const QVariant *aboveValue = nullptr;
    if (above && above->kind == Cell::Held) {
        const QVariant &candidate = held[above->held];
        if (above->held == cell.held || candidate.metaType() == type)
            aboveValue = &candidate;
    }
    WriteValue(w, value, type, aboveValue, column);
}

// Reads values into the compact form of a row set: numbers in their cells, every other value
// once among the held values, a column's repeated texts as indexes of one held value.
class RowSetReader {
public:
    RowSetReader(Reader &r, quint32 columns)
        : r_(r), columns_(columns), dictionaries_(size_t(columns)) {}

    void ReadValue(quint32 column) {
        switch (r_.number<quint8>()) {
        case Null:
            cells_.push_back(Cell());
            return;
        case Same:
            if (cells_.size() < columns_)
                Malformed();
            cells_.push_back(cells_[cells_.size() - columns_]);
            return;
        case NewText: {
            std::vector<quint32> &dictionary = dictionaries_[column];
            if (dictionary.size() >= size_t(kDictionaryLimit))
                Malformed();
            dictionary.push_back(quint32(held_.size()));
            hold(QVariant(r_.text()));
            return;
        }
        case SeenText: {
            const std::vector<quint32> &dictionary = dictionaries_[column];
            const quint16 index = r_.number<quint16>();
            if (index >= dictionary.size())
                Malformed();
            cells_.push_back(Cell::OfHeld(dictionary[index]));
            return;
        }
        case Text:
            hold(QVariant(r_.text()));
            return;
        case Int64As8:
            cells_.push_back(Cell::OfWhole(r_.number<qint8>()));
            return;
        case Int64As16:
            cells_.push_back(Cell::OfWhole(r_.number<qint16>()));
            return;
        case Int64As32:
            cells_.push_back(Cell::OfWhole(r_.number<qint32>()));
            return;
        case Int64:
            cells_.push_back(Cell::OfWhole(r_.number<qint64>()));
            return;
        case Double:
            cells_.push_back(Cell::OfNumber(r_.number<double>()));
            return;
        case Int32:
            hold(QVariant(int(r_.number<qint32>())));
            return;
        case Bool:
            hold(QVariant(r_.number<quint8>() != 0));
            return;
        case Bytes:
            hold(QVariant(r_.bytes()));
            return;
        default:
            Malformed();
        }
    }

    std::unique_ptr<StaticRowSet> take() {
        return std::make_unique<StaticRowSet>(int(columns_), std::move(cells_), std::move(held_));
    }

private:
    void hold(QVariant &&value) {
        cells_.push_back(Cell::OfHeld(quint32(held_.size())));
        held_.append(std::move(value));
    }

    Reader &r_;
    const quint32 columns_;
    StaticRowSet::Cells cells_;
    QVector<QVariant> held_;
    std::vector<std::vector<quint32>> dictionaries_;
};

} // namespace

std::string EncodeArguments(const QStringList &arguments) {
    Writer w(64);
    w.raw(kArgumentsMagic, 4);
    w.number(quint32(arguments.size()));
    for (const QString &argument : arguments)
        w.text(argument);
    return w.take();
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
    const StaticRowSet::Cells &cells = rows.AllCells();
    const int columns = rows.ColumnCount();
    const size_t count = size_t(rows.RecordCount()) * size_t(columns);
    Writer w(12 + count * 2);
    w.raw(kRowSetMagic, 4);
    w.number(quint32(columns));
    w.number(quint32(rows.RecordCount()));
    std::vector<TextColumn> texts(static_cast<size_t>(columns));
    for (size_t i = 0; i < count; i += size_t(columns)) {
        for (int c = 0; c < columns; ++c) {
            const size_t at = i + size_t(c);
            WriteCell(w, cells[at], i != 0 ? &cells[at - size_t(columns)] : nullptr, rows.Held(),
                      texts[size_t(c)]);
        }
    }
    return w.take();
}

std::unique_ptr<StaticRowSet> DecodeRowSet(const std::string &bytes) {
    Reader r(bytes);
    r.magic(kRowSetMagic);
    const quint32 columns = r.number<quint32>();
    const quint32 rowCount = r.number<quint32>();
    const quint64 count = quint64(columns) * rowCount;
    // Every value takes at least its tag byte.
    if (count > r.left() || (columns == 0 && rowCount != 0))
        Malformed();
    RowSetReader reader(r, columns);
    for (quint32 row = 0; row < rowCount; ++row) {
        for (quint32 c = 0; c < columns; ++c)
            reader.ReadValue(c);
    }
    if (!r.atEnd())
        Malformed();
    return reader.take();
}

} // namespace remotewire
