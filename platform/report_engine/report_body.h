#pragma once

#include "platform/report_engine/report_data.h"
#include "platform/report_engine/report_template.h"

#include <QString>

#include <cstdint>
#include <vector>

// The body of a report, before it meets paper: the lines in order (group headers, records,
// group footers with their sums, the total), the texts of every cell, and the cut into pages.
namespace report_engine {

struct BodyLine {
    enum Kind : std::uint8_t { GroupHeader, Detail, GroupFooter, GrandTotal, Gap };
    Kind kind;
    int group;  // the group of a header, detail or footer; -1 otherwise
    int record; // a detail's record; a header's first record, a footer's last
};

struct ReportGroup {
    int firstRecord = 0;
    int lastRecord = 0;
    long records = 0;
    std::vector<qint64> sums; // per column; 0 for text columns
};

// A page's lines [first, end); continuedGroup is the group whose header is repeated at its top
// because the group began on an earlier page, or -1.
struct PageSpan {
    int first = 0;
    int end = 0;
    int continuedGroup = -1;
};

// "#,##0": a whole number with thousands separators and a leading minus when negative.
QString GroupedNumber(qint64 value);

class ReportBody {
public:
    ReportBody(const ReportTemplate &reportTemplate, const ReportData &data);

    const std::vector<BodyLine> &Lines() const { return lines_; }
    const std::vector<TemplateColumn> &Columns() const { return template_.columns; }

    QString CellText(int column, int record) const;
    QString GroupHeaderText(int group, bool continued) const;
    QString GroupFooterText(int group) const;
    QString GroupSumText(int group, int column) const;
    QString TotalText() const;
    QString TotalSumText(int column) const;
    QString TitleText() const;
    QString SubtitleText() const;
    QString PageFooterText(int page, int pages) const;

    // The lines cut into pages of at most linesPerPage lines (at least 2): a group header is
    // never the last line of a page, a gap never the first, and a page that starts inside a
    // group gives one of its lines to the repeated group header.
    std::vector<PageSpan> Paginate(int linesPerPage) const;

private:
    struct Pattern {
        struct Piece {
            QString literal;
            int field = -1;   // a field's position in the record
            int special = -1; // PAGE, PAGES, RECORDS
        };
        std::vector<Piece> pieces;
    };
    Pattern Compile(const QString &pattern) const;
    QString Fill(const Pattern &pattern, int record, long records, int page = 0,
                 int pages = 0) const;
    qint64 NumberOf(int column, int record) const;
    void BuildLines();

    const ReportTemplate &template_;
    const ReportData &data_;
    std::vector<Pattern> cellPatterns_;
    std::vector<std::vector<std::pair<int, int>>> cellTerms_; // field, sign
    Pattern title_, subtitle_, groupHeader_, groupFooter_, total_, pageFooter_;
    int groupField_ = -1;
    std::vector<BodyLine> lines_;
    std::vector<ReportGroup> groups_;
    std::vector<qint64> totals_;
};

} // namespace report_engine
