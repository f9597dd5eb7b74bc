/*
 * Writes the rows of one sample branch, with fees and payments held in whole cents. The writer
 * lays out the fee months first, then writes fee kinds, classes and students in that order,
 * because the class step fills the counts and term keys that the student steps read. Each student
 * is taken month by month: the fees are gathered into groups, and a group's net sum decides which
 * payments are written for it. One random sequence runs through all of this, so adding, dropping
 * or moving a draw changes the rows after it for the same seed.
 */
#include "tools/sample_db/sample_branch.h"

#include "tools/sample_db/sample_names.h"
#include "tools/sample_db/sample_random.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using samplenames::Collection;

namespace {

// A school term: "A" from August to January, "B" from February to July, both counted in the
// Republic of China year in which the school year begins.
struct Term {
    int schoolYear = 0; // the Gregorian year of the school year's August
    bool first = true;

    static Term of(const QDate &month) {
        if (month.month() >= 8)
            return {month.year(), true};
        // January 2025 falls in term A of school year 2024, and March 2025 in term B of the same
        // year; both give the year text 113.
        return {month.year() - 1, month.month() == 1};
    }
    QString rocYear() const { return QString::number(schoolYear - 1911); }
    QString code() const { return first ? u"A"_s : u"B"_s; }
    QDate firstMonth() const {
        return first ? QDate(schoolYear, 8, 1) : QDate(schoolYear + 1, 2, 1);
    }
    bool operator==(const Term &other) const {
        return schoolYear == other.schoolYear && first == other.first;
    }
};

// The three main lists run in parallel, indexed by class position; talentKeys has its own index. A
// position means the same class number in each term, while the key changes with the term.
struct TermClasses {
    Term term;
    QStringList mainKeys;
    QVector<int> mainGrades;
    QVector<bool> afterSchoolClass;
    QStringList talentKeys;
};

// The months from join up to, but not including, leave are charged; both index months_. A talent
// of 0 or more is a raw roll, reduced to a class position only when fees are written.
struct Student {
    QString number;
    int join = 0;  // first fee month (index)
    int leave = 0; // one past the last fee month (index)
    bool meals = false;
    bool afterSchool = false;
    bool sibling = false;
    int transportFare = 0; // 0: no school bus
    int talent = -1;       // -1: no talent class
};

struct FeeLine {
    QString kind;
    qint64 fee = 0;      // cents
    qint64 discount = 0; // cents, zero or negative
};

// The order matters: choosePayment casts the counts 0 to 3 straight to these values.
enum class Payment { Missing, Partial, Full, Over };

constexpr qint64 kCent = 100;

QString yearMonthText(const QDate &month) {
    return u"%1%2"_s.arg(month.year(), 4, 10, QChar(u'0')).arg(month.month(), 2, 10, QChar(u'0'));
}

QString dateText(const QDate &date) {
    return yearMonthText(date) + u"%1"_s.arg(date.day(), 2, 10, QChar(u'0'));
}

QString numberText(int number, int width) {
    return u"%1"_s.arg(number, width, 10, QChar(u'0'));
}

class BranchWriter {
public:
    // The branch number is mixed into the seed so that branches with the same options do not start
    // from the same one.
    BranchWriter(SampleTables &tables, const SampleOptions &options, int branchNumber)
        : tables_(tables), options_(options),
          random_(options.seed ^ (0xA24BAED4963EE407ULL * quint64(branchNumber))),
          branch_(u"B%1"_s.arg(branchNumber)), branchNumber_(branchNumber), today_(options.today),
          todayMonth_(today_.year(), today_.month(), 1) {
        // With 12 months this goes back 12 - 1 - 3 = 8, so today's month is the ninth and three
        // follow it. With one month it goes back 0.
        const QDate first = todayMonth_.addMonths(-(options.months - 1 - options.months / 4));
        for (int i = 0; i < options.months; ++i) {
            months_.append(first.addMonths(i));
            monthTexts_.append(yearMonthText(months_.last()));
        }
    }

    void write() {
        writeFeeKinds();
        writeClasses();
        for (int index = 0; index < options_.studentsPerBranch; ++index) {
            const Student student = makeStudent(index);
            for (int month = student.join; month < student.leave; ++month)
                writeStudentMonth(student, index, month);
        }
    }

private:
    void writeFeeKinds() {
        for (const samplenames::FeeKind &kind : samplenames::FeeKinds())
            tables_.feeKinds.add({branch_, kind.code, kind.description});
    }

    void writeClasses() {
        const int students = options_.studentsPerBranch;
        // Both divisions round up: 60 students give 87 / 28 = 3 classes and 8 / 6 = 1 class per
        // grade; 14 classes would give 3 per grade.
        mainCount_ = std::max(2, (students + 27) / 28);
        const int perGrade = (mainCount_ + 5) / 6;
        talentCount_ = std::max(1, students / 60);
        const int width = std::max(2, int(QString::number(mainCount_).size()));
        for (const QDate &month : months_) {
            const Term term = Term::of(month);
            // The months ascend, so months of one term are adjacent and comparing with the last
            // term is enough.
            if (!terms_.isEmpty() && terms_.last().term == term)
                continue;
            TermClasses classes{term, {}, {}, {}, {}};
            for (int i = 0; i < mainCount_; ++i) {
                const QString number = term.code() + numberText(i + 1, width);
                // Position 6 gets "4" and position 4 gets "2"; position 34 meets both tests and
                // gets "4", as that test comes first.
                const QString kind = i % 7 == 6 ? u"4"_s : (i % 5 == 4 ? u"2"_s : u"1"_s);
                // For the first class of term A in school year 2024 the number is "A01" and the
                // key "113A01".
                classes.mainKeys << term.rocYear() + number;
                classes.mainGrades << (i / perGrade) % 6;
                classes.afterSchoolClass << (kind == u"4"_s);
                writeClass(term, number, samplenames::MainClassName(i, perGrade), kind, false);
            }
            for (int i = 0; i < talentCount_; ++i) {
                const QString number = term.code() + u"T"_s + numberText(i + 1, 2);
                classes.talentKeys << term.rocYear() + number;
                // The first term's last talent class has closed, so every sample has one.
                const bool closed = terms_.isEmpty() && i == talentCount_ - 1;
                writeClass(term, number, samplenames::TalentClassName(i), u"3"_s, closed);
            }
            terms_.append(classes);
        }
    }

    void writeClass(const Term &term, const QString &number, const QString &name,
                    const QString &kind, bool closed) {
        // A class passed in as closed takes no random draw.
        const bool open = !closed && !random_.percent(8);
        tables_.classes.add({branch_, term.rocYear() + number, number, name, term.rocYear(),
                             term.code(), kind, open ? u"1"_s : u"0"_s});
    }

    Student makeStudent(int index) {
        Student student;
        // The fifth student of B1 is "B100005".
        student.number = branch_ + numberText(index + 1, 5);
        const samplenames::PersonName name = samplenames::StudentName(random_);
        tables_.students.add({branch_, student.number, name.chinese, name.english});
        const int months = options_.months;
        // The months > 1 test keeps the range from 1 to months - 1 from being empty. A join of 0
        // means present from the start, which later brings no joining fee.
        student.join = months > 1 && random_.percent(6) ? random_.between(1, months - 1) : 0;
        // Leaving is drawn only when a later month exists, and never before join + 1, so each
        // student has at least one fee month.
        student.leave = student.join + 1 < months && random_.percent(4)
                            ? random_.between(student.join + 1, months - 1)
                            : months;
        student.meals = random_.percent(75);
        student.transportFare = random_.percent(35) ? (random_.percent(50) ? 1200 : 1500) : 0;
        student.afterSchool = random_.percent(40);
        student.sibling = random_.percent(10);
        student.talent = random_.percent(15) ? random_.below(1000) : -1;
        return student;
    }

    void writeStudentMonth(const Student &student, int index, int month) {
        const TermClasses &classes = termClasses(months_[month]);
        // The position stays fixed across terms: with 3 classes, index 5 is at position 2, so
        // "113A03" is followed by "113B03".
        const int classIndex = index % mainCount_;
        const QString &classKey = classes.mainKeys[classIndex];
        // A late joiner pays the term fees in the joining month. When the sample begins mid-term,
        // students present from the start pay none until the next term's first month.
        const bool termStart = months_[month] == classes.term.firstMonth() ||
                               (month == student.join && student.join > 0);
        if (termStart)
            writeGroup(student, classKey, month, u"1"_s,
                       termFees(student, classes.mainGrades[classIndex], month));
        const QVector<FeeLine> monthly = monthlyFees(student, classes.afterSchoolClass[classIndex]);
        // A student with no meals, bus or care has no monthly group, so no payment is drawn for
        // one either.
        if (!monthly.isEmpty())
            writeGroup(student, classKey, month, u"2"_s, monthly);
        if (student.talent >= 0) {
            const int talent = student.talent % talentCount_;
            FeeLine line{u"07"_s, (1800 + 200 * (talent % 4)) * kCent, 0};
            if (random_.percent(10))
                line.discount = -200 * kCent;
            // The talent class key keeps this group apart from the main class's group, which has
            // the same month and way "2".
            writeGroup(student, classes.talentKeys[talent], month, u"2"_s, {line});
        }
    }

    const TermClasses &termClasses(const QDate &month) const {
        const Term term = Term::of(month);
        for (const TermClasses &classes : terms_) {
            if (classes.term == term)
                return classes;
        }
        // Every month asked for comes from months_, from which writeClasses built terms_, so a
        // match exists. A month from elsewhere would break that.
        Q_UNREACHABLE();
    }

    QVector<FeeLine> termFees(const Student &student, int grade, int month) {
        // Branches 1 to 4 charge 18000 to 19500 dollars in steps of 500, and branch 5 starts again
        // at 18000.
        const qint64 tuition = (18000 + 500 * ((branchNumber_ - 1) % 4)) * kCent;
        FeeLine tuitionLine{u"01"_s, tuition, 0};
        // A sibling takes the fixed reduction and skips the scholarship draw, so the two never add
        // up.
        if (student.sibling)
            tuitionLine.discount = -1000 * kCent;
        else if (random_.percent(3))
            tuitionLine.discount = -tuition / 10; // scholarship
        QVector<FeeLine> lines = {
            tuitionLine, {u"02"_s, (1200 + 150 * grade) * kCent, 0}, {u"03"_s, 850 * kCent, 0}};
        if (month == student.join && student.join > 0)
            lines.append({u"08"_s, 950 * kCent, 0});
        return lines;
    }

    QVector<FeeLine> monthlyFees(const Student &student, bool afterSchoolClass) {
        QVector<FeeLine> lines;
        if (student.meals) {
            FeeLine meals{u"04"_s, 1650 * kCent, 0};
            // Multiplying first keeps the precision: 10 days of 21 give 165000 * 10 / 21 = 78571
            // cents, rounded down to 78550.
            if (random_.percent(4)) // days missed: charged by the day, to the half dollar
                meals.fee = meals.fee * random_.between(8, 20) / 21 / 50 * 50;
            // This is 5 % of the full 165000 cents even when the fee was cut by days; the lowest
            // cut fee, 62850 for 8 days, still exceeds it.
            if (random_.percent(5))
                meals.discount = -8250; // 5 % off
            lines.append(meals);
        }
        if (student.transportFare > 0)
            lines.append({u"05"_s, student.transportFare * kCent, 0});
        if (student.afterSchool || afterSchoolClass) {
            FeeLine care{u"06"_s, 3200 * kCent, 0};
            if (random_.percent(8))
                care.discount = -320 * kCent;
            lines.append(care);
        }
        return lines;
    }

    // Lines of one group share class, month and way, and are paid as one sum. A group without
    // payments gets neither payment rows nor a paid amount row, so a missing row stands for
    // nothing paid.
    void writeGroup(const Student &student, const QString &classKey, int month, const QString &way,
                    const QVector<FeeLine> &lines) {
        qint64 due = 0;
        for (const FeeLine &line : lines) {
            tables_.feeLines.add({branch_, classKey, student.number, monthTexts_[month], way,
                                  line.kind, AmountValue(line.fee), AmountValue(line.discount)});
            due += line.fee + line.discount;
        }
        const QVector<qint64> amounts = paymentAmounts(choosePayment(months_[month]), due);
        if (amounts.isEmpty())
            return;
        const QVariantList key = {branch_, student.number, classKey, monthTexts_[month], way};
        QDate date = firstPayDate(months_[month]);
        qint64 paid = 0;
        for (qint64 amount : amounts) {
            tables_.payments.add(
                {key[0], key[1], key[2], key[3], key[4], dateText(date), AmountValue(amount)});
            paid += amount;
            // Capped at today, so no payment lies in the future; later instalments may therefore
            // share a date.
            date = std::min(date.addDays(random_.between(7, 40)), today_);
        }
        tables_.paidAmounts.add({key[0], key[1], key[2], key[3], key[4], AmountValue(paid)});
    }

    // The first groups of past months take each outcome once, so even a tiny sample has them all.
    Payment choosePayment(const QDate &month) {
        if (month > todayMonth_)
            return random_.percent(8) ? Payment::Full : Payment::Missing; // paid in advance
        // Groups of future months have returned by now and do not use up the four forced outcomes.
        const int past = pastGroups_++;
        if (past < 4)
            return Payment(past);
        const int roll = random_.below(100);
        // A past month's rolls split into 0-14 missing, 15-26 partial, 27-94 full and 95 up
        // over-paid. For the current month, missing reaches 44 and partial 56, at the cost of full
        // payments.
        const int missing = month == todayMonth_ ? 45 : 15;
        if (roll < missing)
            return Payment::Missing;
        if (roll < missing + 12)
            return Payment::Partial;
        return roll < 95 ? Payment::Full : Payment::Over;
    }

    QVector<qint64> paymentAmounts(Payment payment, qint64 due) {
        switch (payment) {
        case Payment::Missing:
            return {};
        case Payment::Partial: {
            // Rounded down to whole hundreds of dollars: 37 % of 185000 cents is 68450, which
            // becomes 60000.
            qint64 part = due * random_.between(20, 80) / 100 / (100 * kCent) * (100 * kCent);
            // Rounding can leave nothing of a small sum: 20 % of 30000 cents is 6000, rounded to
            // 0, so half the sum, 15000, is used instead.
            if (part <= 0 || part >= due)
                part = due / 2 / 25 * 25;
            return part > 0 ? QVector<qint64>{part} : QVector<qint64>{};
        }
        case Payment::Full: {
            // The second instalment takes the remainder, so both add up to the sum due: 455000
            // splits into 220000 and 235000. A half of 0 is not split.
            const qint64 half = due / 2 / (100 * kCent) * (100 * kCent);
            if (half > 0 && random_.percent(30)) // in two instalments
                return {half, due - half};
            return {due};
        }
        case Payment::Over: {
            const qint64 extra = random_.between(1, 20) * 50 * kCent;
            if (random_.percent(40)) // paid twice
                return {due, extra};
            return {due + extra};
        }
        }
        return {};
    }

    QDate firstPayDate(const QDate &month) {
        if (month > todayMonth_)
            return today_.addDays(-random_.between(0, 20));
        // Days stop at 28 so that the date exists in every month, also after the move to the next
        // one.
        QDate date(month.year(), month.month(), random_.between(1, 28));
        if (random_.percent(25))
            date = date.addMonths(1); // paid late
        return std::min(date, today_);
    }

    SampleTables &tables_;
    const SampleOptions &options_;
    SampleRandom random_;
    QString branch_;
    int branchNumber_;
    // Must stay declared before todayMonth_, whose initialiser reads it.
    QDate today_;
    QDate todayMonth_;
    QVector<QDate> months_;
    QStringList monthTexts_;
    QVector<TermClasses> terms_;
    int mainCount_ = 0;
    int talentCount_ = 0;
    int pastGroups_ = 0;
};

} // namespace

void WriteBranch(SampleTables &tables, const SampleOptions &options, int branchNumber) {
    BranchWriter(tables, options, branchNumber).write();
}
