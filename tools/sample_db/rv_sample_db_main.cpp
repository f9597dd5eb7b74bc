/*
 * Runs the sample database command with the program name dropped and today's date.
 */
#include "tools/sample_db/sample_db_command.h"

#include <QCoreApplication>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunSampleDb(app.arguments().mid(1), QDate::currentDate(), out, err);
}
