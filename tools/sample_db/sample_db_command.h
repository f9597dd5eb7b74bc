#pragma once

#include "tools/sample_db/sample_generator.h"

#include <QDate>
#include <QStringList>
#include <QTextStream>

// What rv_sample_db is asked to do.
struct SampleDbCommand {
    QString sqliteFile;     // --sqlite FILE
    QString connectionText; // --connection TEXT
    SampleOptions options;
    bool replace = false; // --replace: drop the suite tables that already exist
    bool help = false;
};

// Reads the tool's arguments (the program's name left out); today is the date the sample is laid
// around unless --date names another. False, with the reason in *error, on a mistake; the reason
// never repeats a connection text.
bool ParseSampleDbCommand(const QStringList &arguments, const QDate &today,
                          SampleDbCommand *command, QString *error);

QString SampleDbUsage();

// In one transaction: refuses (DbError) when suite tables exist unless replace drops them, then
// creates the schema and fills it.
SampleCounts WriteSampleDatabase(QSqlDatabase &db, const SampleOptions &options, bool replace);

// The whole tool: 0 when the sample is written (with the counts on one line of out), 2 for bad
// arguments, 1 when the database refuses or already holds the tables.
int RunSampleDb(const QStringList &arguments, const QDate &today, QTextStream &out,
                QTextStream &err);
