#pragma once

#include <QString>

// How the list is grouped: read from the option buttons each time a query, print or export runs.
enum ReportKind { ReportByClass = 1, ReportByStudent = 2 };

// The screen's criteria, each text exactly as it stands in its control.
struct QueryCriteria {
    QString feeYmStart;      // cboFEE_YM_ST: first fee month, ROC display form; "" no bound
    QString feeYmEnd;        // cboFEE_YM_END: last fee month; "" no bound
    QString classKeys;       // txtCLASS_KEY: chosen class keys joined by ","; "" all classes
    QString studentNo;       // txtSTUD_NO
    QString nameChi;         // txtNAME_CHI: part of a Chinese or English name
    bool unpaidOnly = false; // chkUnPayOnly ticked
};

// The condition part over RVT08 shared by the query and the exports: the branch condition and
// each non-empty criterion, joined with AND; every value enters as a quoted text literal.
QString ReceivablesFilter(const QueryCriteria &criteria, const QString &branch);

// The receivables statement: twelve columns, grouped and ordered by kind. concatOperator is the
// database's text concatenation operator ("||" or "+").
QString ReceivablesStatement(const QueryCriteria &criteria, ReportKind kind, const QString &branch,
                             const QString &concatOperator);
