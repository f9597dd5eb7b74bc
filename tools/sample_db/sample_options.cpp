/*
 * Builds the options for a scale, checks a set of options and puts row counts on one line. The
 * check stops at the first problem it meets, and an empty result means that it found none.
 */
#include "tools/sample_db/sample_options.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

SampleOptions SampleOptionsForScale(int scale, quint64 seed, const QDate &today) {
    SampleOptions options;
    options.seed = seed;
    // Scale 2 gives 60 students. The range is not checked here; SampleOptionsProblem does that.
    options.studentsPerBranch = 30 * scale;
    options.today = today;
    return options;
}

QString SampleOptionsProblem(const SampleOptions &options) {
    if (options.branches < 1 || options.branches > 99)
        return u"the number of branches must be 1 to 99"_s;
    if (options.studentsPerBranch < 1 || options.studentsPerBranch > 99999)
        return u"the number of students per branch must be 1 to 99999"_s;
    if (options.months < 1 || options.months > 600)
        return u"the number of fee months must be 1 to 600"_s;
    // The longest range, 600 months, is 50 years, so even from 1962 it cannot reach back before
    // 1912.
    if (!options.today.isValid() || options.today.year() < 1912 + 50 || options.today.year() > 9000)
        return u"the sample's date is not a valid date"_s;
    return QString();
}

QString SampleSummary(const SampleCounts &counts) {
    QStringList parts;
    for (const TableCount &count : counts)
        parts << u"%1 %2"_s.arg(count.table).arg(count.rows);
    return parts.join(u", "_s);
}
