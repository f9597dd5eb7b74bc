#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>

// The record layer of an Excel 97-2003 (BIFF8) stream: a record is a 2-byte id, a 2-byte length
// and at most 8,224 bytes of data, all numbers little-endian; longer data goes on in CONTINUE
// records.
namespace spreadsheet::biff8 {

constexpr int kMaxRecordData = 8224;
constexpr quint16 kContinue = 0x003C;

// Appends records to a stream. A record is begun, its fields appended, and ended, which writes
// its length; a record's data may not outgrow kMaxRecordData.
class RecordStream {
public:
    // expectedSize: about how large the stream grows, to lay its buffer out once.
    explicit RecordStream(qsizetype expectedSize = 0);

    void Begin(quint16 id);
    void End();
    // Bytes still free in the record begun last.
    int Room() const { return kMaxRecordData - int(size_ - dataStart_); }
    // Where the record begun last starts (its header), and where the stream stands now.
    qsizetype RecordStart() const { return dataStart_ - 4; }
    qsizetype Position() const { return size_; }

    void U8(quint8 value) { *Grow(1) = char(value); }
    void U16(quint16 value) { qToLittleEndian(value, Grow(2)); }
    void U32(quint32 value) { qToLittleEndian(value, Grow(4)); }
    void F64(double value);
    // Characters as the stream keeps them: one byte each (Latin-1) or UTF-16LE.
    void Chars(const QChar *chars, qsizetype count, bool wide);
    // Overwrites 4 bytes written before, at a position of the stream.
    void PatchU32(qsizetype position, quint32 value);

    // A text of at most 255 characters with a 1-byte length, as font and sheet names are kept.
    void ShortText(const QString &text);

    // The stream written so far; the stream is empty afterwards.
    QByteArray Take();

private:
    char *Grow(qsizetype bytes) {
        if (size_ + bytes > buffer_.size())
            buffer_.resize(std::max(buffer_.size() * 2, size_ + bytes));
        char *at = buffer_.data() + size_;
        size_ += bytes;
        return at;
    }

    QByteArray buffer_;
    qsizetype size_ = 0;
    qsizetype dataStart_ = -1;
};

// True when every character of the text fits one byte (Latin-1), which the stream then writes
// in its compressed 8-bit form.
bool FitsEightBit(const QString &text);

// Writes the shared string table (SST, continued in CONTINUE records) and its index (EXTSST).
// A string is cut only between characters; its header and first character stay together, and
// a string continued in a new record starts it with a fresh flags byte.
void WriteSharedStrings(RecordStream &stream, const QStringList &strings, quint32 textCells);

} // namespace spreadsheet::biff8
