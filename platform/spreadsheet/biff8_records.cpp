/*
 * Builds records in one growing little-endian buffer, filling in each record's length when it is
 * ended. The shared string table is spread over as many records as it needs, and the place of
 * every bucket's first string is noted on the way. Those places then become the index record that
 * follows the table.
 */
#include "platform/spreadsheet/biff8_records.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace spreadsheet::biff8 {
namespace {

constexpr quint16 kSst = 0x00FC;
constexpr quint16 kExtSst = 0x00FF;
constexpr quint8 kHighByte = 0x01; // a string's flags: 16-bit characters
// Strings per bucket of the table's index: at least 8, and at most 128 buckets.
constexpr int kMinBucketStrings = 8;
constexpr int kMaxBuckets = 128;

struct BucketStart {
    quint32 streamPosition;
    quint16 recordOffset; // from the start of the record's header
};

// Expects the table's record to be open and the strings to come in index order from 0. It leaves
// its last record open for the caller to end.
class SstWriter {
public:
    SstWriter(RecordStream &stream, int bucketStrings)
        : stream_(stream), bucketStrings_(bucketStrings) {}

    void Write(const QString &text, int index) {
        const bool wide = !FitsEightBit(text);
        const int charBytes = wide ? 2 : 1;
        // The 3-byte header and the first character share one record.
        const int first = 3 + (text.isEmpty() ? 0 : charBytes);
        if (stream_.Room() < first)
            Continue();
        // Noted after a possible Continue(), so that the position is that of the string's own
        // header in the record holding it.
        if (index % bucketStrings_ == 0)
            buckets_.push_back(
                {quint32(stream_.Position()), quint16(stream_.Position() - stream_.RecordStart())});
        stream_.U16(quint16(text.size()));
        stream_.U8(wide ? kHighByte : 0);
        qsizetype done = 0;
        while (done < text.size()) {
            // With 8,224 bytes free, 5,000 wide basic-plane characters go out as the header and
            // 4,110 characters; the one byte left is too small, so a new record takes a flags byte
            // and the other 890.
            if (stream_.Room() < charBytes) {
                Continue();
                stream_.U8(wide ? kHighByte : 0);
            }
            qsizetype fit = std::min<qsizetype>(stream_.Room() / charBytes, text.size() - done);
            // A character outside the basic plane is two units; they stay together.
            if (fit > 1 && done + fit < text.size() && text.at(done + fit - 1).isHighSurrogate())
                --fit;
            stream_.Chars(text.constData() + done, fit, wide);
            done += fit;
        }
    }

    const std::vector<BucketStart> &Buckets() const { return buckets_; }

private:
    void Continue() {
        // End() must come first, since Begin() moves the data start from which the length is
        // counted.
        stream_.End();
        stream_.Begin(kContinue);
    }

    RecordStream &stream_;
    int bucketStrings_;
    std::vector<BucketStart> buckets_;
};

} // namespace

RecordStream::RecordStream(qsizetype expectedSize)
    : buffer_(std::max<qsizetype>(expectedSize, 4096), '\0') {}

void RecordStream::Begin(quint16 id) {
    U16(id);
    // Holds the length's place until End() overwrites these two bytes.
    U16(0);
    dataStart_ = size_;
}

void RecordStream::End() {
    qToLittleEndian(quint16(size_ - dataStart_), buffer_.data() + dataStart_ - 2);
}

void RecordStream::F64(double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, Grow(8));
}

void RecordStream::Chars(const QChar *chars, qsizetype count, bool wide) {
    if (wide) {
        qToLittleEndian<quint16>(chars, count, Grow(2 * count));
        return;
    }
    // Keeps only the low byte, so callers check FitsEightBit first.
    char *out = Grow(count);
    for (qsizetype i = 0; i < count; ++i)
        out[i] = char(chars[i].unicode());
}

void RecordStream::PatchU32(qsizetype position, quint32 value) {
    qToLittleEndian(value, buffer_.data() + position);
}

void RecordStream::ShortText(const QString &text) {
    // Cut before the width is chosen, so a wide character past the limit does not force 16-bit
    // form.
    const QString kept = text.left(255);
    const bool wide = !FitsEightBit(kept);
    U8(quint8(kept.size()));
    U8(wide ? kHighByte : 0);
    Chars(kept.constData(), kept.size(), wide);
}

QByteArray RecordStream::Take() {
    // The buffer is larger than what was written; the spare bytes must not reach the caller.
    buffer_.truncate(size_);
    size_ = 0;
    dataStart_ = -1;
    return std::move(buffer_);
}

bool FitsEightBit(const QString &text) {
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() <= 0xFF; });
}

void WriteSharedStrings(RecordStream &stream, const QStringList &strings, quint32 textCells) {
    const int unique = int(strings.size());
    // 100 strings give buckets of 8; 2,000 give 2,127 / 128 = 16, hence 125 buckets.
    const int bucketStrings = std::max(kMinBucketStrings, (unique + kMaxBuckets - 1) / kMaxBuckets);
    stream.Begin(kSst);
    stream.U32(textCells);
    stream.U32(quint32(unique));
    SstWriter writer(stream, bucketStrings);
    for (int i = 0; i < unique; ++i)
        writer.Write(strings.at(i), i);
    stream.End();

    // At most 2 + 128 * 8 = 1,026 bytes, so the index fits one record.
    stream.Begin(kExtSst);
    stream.U16(quint16(bucketStrings));
    for (const BucketStart &bucket : writer.Buckets()) {
        stream.U32(bucket.streamPosition);
        stream.U16(bucket.recordOffset);
        stream.U16(0);
    }
    stream.End();
}

} // namespace spreadsheet::biff8
