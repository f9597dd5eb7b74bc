/*
 * Supplies the grid's column headings as one "|"-separated text per grouping, plus one for the
 * time before the first query.
 */
#include "data_access/receivables/result_grid_layout.h"

using namespace Qt::Literals::StringLiterals;

QString ResultGridFormat(ReportKind kind) {
    // Both texts need seventeen sections, in the order of ResultGridLayout::Column.
    return kind == ReportByClass
               ? u"^序號|^選擇|<班級編號  |<班級                 |<月份    |<學生編號 |<學生姓名  |^期/月收|>原應收款|>折讓    |>應收款     |^ 繳費日期 |>實收款   |>欠款     |>class_year|>class_term|>class_kind"_s
               : u"^序號|^選擇|<班級編號  |<學生姓名|<月份 |<學生編號 |<班級       |<期/月收|>原應收款|>折讓   |>應收款  |^ 繳費日期 |>實收款  |>欠款    |>class_year|>class_term|>class_kind"_s;
}

QString DesignGridFormat() {
    return u"^序號|^選擇|<班級編號               |<班級                |<月份 |<期/月收|<學生編號 |<學生姓名|>原應收款|>折讓      |>應收款       |^ 繳費日期 |>實收款     |>欠款 |>class_year|>class_term|>class_kind"_s;
}
