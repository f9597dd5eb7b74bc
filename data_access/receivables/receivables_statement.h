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

// Pieces of the receivables statements that the exports' statements share. branchLiteral is the
// branch code as a quoted literal.
// The last payment date (greatest RVT09.PAY_DATE) and the amount paid (sum of RVM05.PAY_AMT) of
// the fee line's group: the launch branch and the group's other four keys; Null without payment.
QString LastPaymentDateSubselect(const QString &branchLiteral);
QString PaidAmountSubselect(const QString &branchLiteral);
// The student's Chinese name, a scalar sub-select on RVM01.
QString StudentNameSubselect(const QString &branchLiteral);
// The grouping's five keys, in their order.
QString ReceivablesGroupKeys(ReportKind kind);
