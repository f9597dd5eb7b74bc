/*
 * Turns a report template and its records into a flat list of body lines, and cuts that list into
 * pages. The constructor first compiles the patterns and resolves field names to indexes, then
 * walks the records once to form the groups, sums and lines. Pagination and the text methods are
 * const and work from that prepared state, so a line's kind, group and record are what lead a
 * caller to the matching text.
 */
#include "platform/report_engine/report_body.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace report_engine {

namespace {

// These values are positions in kSpecials: Compile stores the index found there and Fill compares
// it with these names, so both must keep the same order.
enum Special { SpecialPage, SpecialPages, SpecialRecords };
const QStringList kSpecials = {u"PAGE"_s, u"PAGES"_s, u"RECORDS"_s};
const QString kContinued = u"（續）"_s;

QString ValueText(const QVariant &value) {
    return value.isNull() ? QString() : value.toString();
}

QString KeyOf(const std::vector<QVariant> &record, int field) {
    return field < 0 ? QString() : ValueText(record[size_t(field)]);
}

} // namespace

QString GroupedNumber(qint64 value) {
    const bool negative = value < 0;
    // Negating as unsigned also works for the smallest qint64, where -value would overflow.
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    // The longest result has 19 digits, 6 commas and a sign, 26 characters; it is filled from the
    // end backwards.
    QChar digits[32];
    int at = 32;
    int inGroup = 0;
    do {
        // The comma waits until another digit follows, so 123456 gives "123,456" without a leading
        // comma.
        if (inGroup == 3) {
            digits[--at] = u',';
            inGroup = 0;
        }
        digits[--at] = QChar(u'0' + int(magnitude % 10));
        magnitude /= 10;
        ++inGroup;
    } while (magnitude > 0);
    if (negative)
        digits[--at] = u'-';
    return QString(digits + at, 32 - at);
}

ReportBody::ReportBody(const ReportTemplate &reportTemplate, const ReportData &data)
    : template_(reportTemplate), data_(data) {
    for (const TemplateColumn &column : template_.columns) {
        cellPatterns_.push_back(Compile(column.pattern));
        std::vector<std::pair<int, int>> terms;
        for (const TemplateColumn::Term &term : column.terms)
            terms.emplace_back(data_.FieldIndex(term.field), term.sign);
        cellTerms_.push_back(std::move(terms));
    }
    title_ = Compile(template_.title);
    subtitle_ = Compile(template_.subtitle);
    groupHeader_ = Compile(template_.groupHeader);
    groupFooter_ = Compile(template_.groupFooter);
    total_ = Compile(template_.totalLabel);
    pageFooter_ = Compile(template_.pageFooter);
    // -1 turns grouping off in BuildLines.
    groupField_ = template_.groupKey.isEmpty() ? -1 : data_.FieldIndex(template_.groupKey);
    // Must come last: it reads cellTerms_ and groupField_.
    BuildLines();
}

// Splits a pattern at each {name}: "Page {PAGE}/{PAGES}" becomes "Page ", PAGE, "/", PAGES. Braces
// around anything that is not a name, such as "{1}", stay literal text.
ReportBody::Pattern ReportBody::Compile(const QString &pattern) const {
    static const QRegularExpression name(u"\\{([A-Za-z_][A-Za-z0-9_]*)\\}"_s);
    Pattern compiled;
    qsizetype at = 0;
    for (const QRegularExpressionMatch &match : name.globalMatch(pattern)) {
        if (match.capturedStart() > at)
            compiled.pieces.push_back({pattern.mid(at, match.capturedStart() - at)});
        Pattern::Piece piece;
        // Special names are looked up first and so hide a data field of the same name.
        piece.special = int(kSpecials.indexOf(match.captured(1)));
        if (piece.special < 0)
            piece.field = data_.FieldIndex(match.captured(1));
        compiled.pieces.push_back(piece);
        at = match.capturedEnd();
    }
    if (at < pattern.size())
        compiled.pieces.push_back({pattern.mid(at)});
    return compiled;
}

QString ReportBody::Fill(const Pattern &pattern, int record, long records, int page,
                         int pages) const {
    QString text;
    for (const Pattern::Piece &piece : pattern.pieces) {
        if (piece.field >= 0) {
            // Titles and totals ask for record 0 even when there are no records; their fields then
            // add no text.
            if (record >= 0 && size_t(record) < data_.records.size())
                text += ValueText(data_.records[size_t(record)][size_t(piece.field)]);
        } else if (piece.special == SpecialPage) {
            text += QString::number(page);
        } else if (piece.special == SpecialPages) {
            text += QString::number(pages);
        } else if (piece.special == SpecialRecords) {
            text += QString::number(records);
        } else {
            text += piece.literal;
        }
    }
    return text;
}

// Adds the column's fields with their signs: 500 with sign 1 and 120 with sign -1 give 380. A null
// value counts as 0.
qint64 ReportBody::NumberOf(int column, int record) const {
    qint64 sum = 0;
    const std::vector<QVariant> &values = data_.records[size_t(record)];
    for (const auto &[field, sign] : cellTerms_[size_t(column)])
        sum += sign * values[size_t(field)].toLongLong();
    return sum;
}

void ReportBody::BuildLines() {
    const int columns = int(template_.columns.size());
    totals_.assign(size_t(columns), 0);
    const int count = int(data_.records.size());
    lines_.reserve(size_t(count) + 8);
    for (int record = 0; record < count; ++record) {
        const bool grouped = groupField_ >= 0;
        const QString key = KeyOf(data_.records[size_t(record)], groupField_);
        // Only neighbouring records are compared, so a key that returns after another one opens a
        // second group; one group per key needs records ordered by it. The empty() test comes
        // first because record 0 has no predecessor.
        if (grouped &&
            (groups_.empty() || KeyOf(data_.records[size_t(record) - 1], groupField_) != key)) {
            if (!groups_.empty()) {
                // Written before the new group is added, while the last entry of groups_ is still
                // the one that ended.
                lines_.push_back({BodyLine::GroupFooter, int(groups_.size()) - 1, record - 1});
                lines_.push_back({BodyLine::Gap, -1, -1});
            }
            ReportGroup &group = groups_.emplace_back();
            group.firstRecord = record;
            group.sums.assign(size_t(columns), 0);
            lines_.push_back({BodyLine::GroupHeader, int(groups_.size()) - 1, record});
        }
        const int group = grouped ? int(groups_.size()) - 1 : -1;
        lines_.push_back({BodyLine::Detail, group, record});
        for (int column = 0; column < columns; ++column) {
            if (!template_.columns[size_t(column)].IsNumber())
                continue;
            const qint64 number = NumberOf(column, record);
            totals_[size_t(column)] += number;
            if (group >= 0)
                groups_[size_t(group)].sums[size_t(column)] += number;
        }
        if (group >= 0) {
            groups_[size_t(group)].lastRecord = record;
            ++groups_[size_t(group)].records;
        }
    }
    // The loop closes a group only when the next one starts, so the last group is closed here.
    if (!groups_.empty()) {
        lines_.push_back({BodyLine::GroupFooter, int(groups_.size()) - 1, count - 1});
        lines_.push_back({BodyLine::Gap, -1, -1});
    }
    lines_.push_back({BodyLine::GrandTotal, -1, -1});
}

QString ReportBody::CellText(int column, int record) const {
    if (template_.columns[size_t(column)].IsNumber())
        return GroupedNumber(NumberOf(column, record));
    // A cell stands for one record, so {RECORDS} in its pattern gives 1.
    return Fill(cellPatterns_[size_t(column)], record, 1);
}

// Fields are taken from the group's first record, in the footer from its last. The index is not
// checked, so the -1 of an ungrouped line must not be passed.
QString ReportBody::GroupHeaderText(int group, bool continued) const {
    const ReportGroup &g = groups_[size_t(group)];
    const QString text = Fill(groupHeader_, g.firstRecord, g.records);
    return continued ? text + kContinued : text;
}

QString ReportBody::GroupFooterText(int group) const {
    const ReportGroup &g = groups_[size_t(group)];
    return Fill(groupFooter_, g.lastRecord, g.records);
}

QString ReportBody::GroupSumText(int group, int column) const {
    return GroupedNumber(groups_[size_t(group)].sums[size_t(column)]);
}

QString ReportBody::TotalText() const {
    return Fill(total_, 0, long(data_.records.size()));
}

QString ReportBody::TotalSumText(int column) const {
    return GroupedNumber(totals_[size_t(column)]);
}

QString ReportBody::TitleText() const {
    return Fill(title_, 0, long(data_.records.size()));
}

QString ReportBody::SubtitleText() const {
    return Fill(subtitle_, 0, long(data_.records.size()));
}

// Both numbers are printed as given, so {PAGES} needs Paginate to have run first.
QString ReportBody::PageFooterText(int page, int pages) const {
    return Fill(pageFooter_, 0, long(data_.records.size()), page, pages);
}

// For the ten lines of the A, A, B example and 3 lines a page, the spans are 0-3, 3-5, 5-8 and
// 9-10, each end exclusive.
std::vector<PageSpan> ReportBody::Paginate(int linesPerPage) const {
    // A continued page gives up one line; with a limit of 1 it would have no room left and the
    // outer loop would never advance.
    linesPerPage = std::max(linesPerPage, 2);
    std::vector<PageSpan> pages;
    const int count = int(lines_.size());
    int at = 0;
    while (at < count) {
        PageSpan page;
        if (lines_[size_t(at)].kind == BodyLine::Gap)
            ++at;
        if (at >= count)
            break;
        page.first = at;
        int room = linesPerPage;
        const BodyLine &first = lines_[size_t(at)];
        if (first.group >= 0 &&
            (first.kind == BodyLine::Detail || first.kind == BodyLine::GroupFooter)) {
            // The page starts inside a group, so one line is set aside for repeating its header;
            // that line is not part of the span.
            page.continuedGroup = first.group;
            --room;
        }
        while (at < count && room > 0) {
            const bool header = lines_[size_t(at)].kind == BodyLine::GroupHeader;
            // With 6 lines a page, group A and its gap take five, and B's header moves to the next
            // page instead of standing alone at the bottom.
            if (header && room == 1 && at > page.first)
                break; // the header goes with its first record
            ++at;
            --room;
        }
        page.end = at;
        pages.push_back(page);
    }
    return pages;
}

} // namespace report_engine
