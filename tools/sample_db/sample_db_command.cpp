/*
 * Turns command-line arguments into options, opens the chosen database and fills it with the
 * sample. RunSampleDb leads the way: it parses, checks the options, opens the target, writes the
 * tables and rows in one InTransaction call and prints a summary. It returns 0 for success or
 * help, 1 for a database error and 2 for bad arguments. Once a target is open, error texts pass
 * through its withoutSecret before they are printed.
 */
#include "tools/sample_db/sample_db_command.h"

#include "platform/db_client/db_error.h"
#include "tools/sample_db/sample_target.h"
#include "tools/sample_db/suite_schema.h"

#include <QSqlError>

#include <optional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Text that is no number, a number too large for int and a value outside low to high all give
// nullopt, so callers need one test only.
std::optional<int> wholeNumber(const QString &text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Sets one option from its value; false with the reason on a bad value.
bool takeValue(const QString &option, const QString &value, SampleDbCommand *command, int *scale,
               QString *error) {
    SampleOptions &options = command->options;
    std::optional<int> number;
    if (option == u"--sqlite"_s) {
        command->sqliteFile = value;
        return true;
    }
    if (option == u"--connection"_s) {
        command->connectionText = value;
        return true;
    }
    if (option == u"--seed"_s) {
        bool ok = false;
        options.seed = value.toULongLong(&ok);
        if (!ok)
            *error = u"--seed takes a whole number of 0 or more"_s;
        return ok;
    }
    if (option == u"--date"_s) {
        options.today = QDate::fromString(value, u"yyyyMMdd"_s);
        // A date that does not exist, such as 20250230, is refused here as well as a text of the
        // wrong length.
        if (!options.today.isValid() || value.size() != 8)
            *error = u"--date takes a date YYYYMMDD"_s;
        return options.today.isValid() && value.size() == 8;
    }
    // The assignments sit inside the conditions: number is filled only when the option matches and
    // its value is in range. For --scale 0 it stays empty, no later branch matches, and the code
    // falls through to the error.
    if (option == u"--scale"_s && (number = wholeNumber(value, 1, 3333)))
        *scale = *number;
    else if (option == u"--branches"_s && (number = wholeNumber(value, 1, 99)))
        options.branches = *number;
    else if (option == u"--months"_s && (number = wholeNumber(value, 1, 600)))
        options.months = *number;
    if (number)
        return true;
    // The last arm serves --months by elimination. A new option listed in withValue needs its own
    // branch above, or it would be reported with this range.
    const QString ranges = option == u"--scale"_s      ? u"1 to 3333"_s
                           : option == u"--branches"_s ? u"1 to 99"_s
                                                       : u"1 to 600"_s;
    *error = u"%1 takes a whole number from %2"_s.arg(option, ranges);
    return false;
}

// A stray argument is named only when it cannot be a secret.
QString strayArgument(const QString &argument) {
    // "--verbose" is echoed, but "--connection=Server=db" is not, because a connection text may
    // carry a password.
    if (argument.startsWith(u'-') && !argument.contains(u'=') && !argument.contains(u';'))
        return u"unknown option "_s + argument;
    return u"unexpected argument"_s;
}

} // namespace

bool ParseSampleDbCommand(const QStringList &arguments, const QDate &today,
                          SampleDbCommand *command, QString *error) {
    static const QStringList withValue = {u"--sqlite"_s, u"--connection"_s, u"--scale"_s,
                                          u"--seed"_s,   u"--date"_s,       u"--branches"_s,
                                          u"--months"_s};
    *command = SampleDbCommand();
    command->options.today = today;
    int scale = 1;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Help ends the parse at once, before the database check and before the scale is applied,
        // so the caller must test command.help before using the options.
        if (argument == u"--help"_s || argument == u"-h"_s) {
            command->help = true;
            return true;
        }
        if (argument == u"--replace"_s) {
            command->replace = true;
            continue;
        }
        if (!withValue.contains(argument)) {
            *error = strayArgument(argument);
            return false;
        }
        if (i + 1 >= arguments.size()) {
            *error = argument + u" needs a value"_s;
            return false;
        }
        // Stepping i past the value keeps it from being read as an option itself.
        if (!takeValue(argument, arguments[++i], command, &scale, error))
            return false;
    }
    // Equal emptiness means that both or neither were given; an empty value counts as not given.
    if (command->sqliteFile.isEmpty() == command->connectionText.isEmpty()) {
        *error = u"name exactly one database: --sqlite FILE or --connection TEXT"_s;
        return false;
    }
    // Done after the loop, so --scale works in any position. Only the student count is copied,
    // which leaves the seed, date, branches and months as already set.
    command->options.studentsPerBranch = SampleOptionsForScale(scale, 0, today).studentsPerBranch;
    return true;
}

QString SampleDbUsage() {
    return u"usage: rv_sample_db --sqlite FILE | --connection \"Provider=PostgreSQL;Server=HOST;"
           "Port=PORT;Database=NAME;User ID=USER;Password=PASSWORD\"\n"
           "                    [--scale N] [--seed S] [--date YYYYMMDD] [--branches N]"
           " [--months N] [--replace]\n"
           "Creates the suite tables and fills them with a sample of branches, classes, students,\n"
           "fee lines and payments. The same options give the same rows.\n"
           "  --scale N     30 x N students per branch, about 770 x N fee lines per branch"
           " (default 1)\n"
           "  --seed S      the pseudo-random seed (default 1)\n"
           "  --date D      the day the fee months and payments are laid around (default today)\n"
           "  --branches N  branches B1 ... BN (default 3)\n"
           "  --months N    fee months, a quarter of them after the date (default 12)\n"
           "  --replace     drop the suite tables first when the database already holds them\n"_s;
}

SampleCounts WriteSampleDatabase(QSqlDatabase &db, const SampleOptions &options, bool replace) {
    // The check, the drop, the new tables and the rows form one unit of work, and a DbError thrown
    // inside leaves through InTransaction.
    return InTransaction(db, [&] {
        const QStringList existing = ExistingSuiteTables(db);
        if (!existing.isEmpty() && !replace)
            throw DbError(u"the database already holds the suite tables %1; --replace drops them"
                          " first"_s.arg(existing.join(u", "_s)));
        // At this point the list is empty or replace was given, so existing tables are dropped
        // only on request.
        DropSuiteTables(db, existing);
        CreateSuiteSchema(db);
        return InsertSampleRows(db, options);
    });
}

int RunSampleDb(const QStringList &arguments, const QDate &today, QTextStream &out,
                QTextStream &err) {
    SampleDbCommand command;
    QString error;
    if (!ParseSampleDbCommand(arguments, today, &command, &error)) {
        err << "rv_sample_db: " << error << "\n\n" << SampleDbUsage();
        return 2;
    }
    if (command.help) {
        out << SampleDbUsage();
        return 0;
    }
    // Checked before a target is opened, so refused options leave the database untouched.
    const QString problem = SampleOptionsProblem(command.options);
    if (!problem.isEmpty()) {
        err << "rv_sample_db: " << problem << '\n';
        return 2;
    }
    // Declared outside the try so that the handler can tell whether opening succeeded. If emplace
    // throws, target stays empty and its methods must not be called.
    std::optional<SampleTarget> target;
    try {
        target.emplace(command.sqliteFile.isEmpty()
                           ? SampleTarget::connectionText(command.connectionText)
                           : SampleTarget::sqliteFile(command.sqliteFile));
        const SampleCounts counts =
            WriteSampleDatabase(target->database(), command.options, command.replace);
        out << SampleSummary(counts) << '\n';
        return 0;
    } catch (const DbError &failure) {
        // The text is taken while the target still exists, before any file it created is
        // discarded.
        const QString text = target ? target->withoutSecret(failure.text()) : failure.text();
        if (target)
            target->discardCreatedFile();
        err << "rv_sample_db: " << text << '\n';
        return 1;
    }
}
