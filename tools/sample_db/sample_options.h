#pragma once

#include <QDate>
#include <QString>
#include <QVector>

// What the sample suite database holds. The same options give the same rows on every machine and
// engine; `today` is part of the options so that a sample laid around a date stays the same.
struct SampleOptions {
    quint64 seed = 1;
    int branches = 3;           // B1, B2, ... (at most 99)
    int studentsPerBranch = 30; // student numbers B100001 ... (at most 99,999)
    int months = 12;            // fee months; today's month stands at three quarters of the range
    QDate today;                // fee months lie before and after it, payments on or before it
};

// The options of a scale: three branches of 30 students per unit of scale over twelve months,
// about 770 fee lines per branch per unit (a branch passes 200,000 fee lines at scale 270).
SampleOptions SampleOptionsForScale(int scale, quint64 seed, const QDate &today);

// What is wrong with the options, or the empty text.
QString SampleOptionsProblem(const SampleOptions &options);

struct TableCount {
    QString table;
    qint64 rows = 0;
};
// Rows written per table, in the order of SuiteTableNames().
using SampleCounts = QVector<TableCount>;

// "PMC01 4, PMT03 6, ...": the counts on one line.
QString SampleSummary(const SampleCounts &counts);
