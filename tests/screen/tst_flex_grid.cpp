#include "platform/flex_grid/flex_grid.h"
#include "platform/widgets/twips.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The grid stand-in: format strings, the text matrix, widths in twips, the current cell and the
// batching of changes while the grid is hidden.
class TestFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void formatStringSetsColumns_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("alignments");
        const int left = int(Qt::AlignLeft), centre = int(Qt::AlignHCenter),
                  right = int(Qt::AlignRight);
        QTest::newRow("three marks")
            << u"^序號|<班級  |>欠款"_s << QStringList{u"序號"_s, u"班級  "_s, u"欠款"_s}
            << QList<int>{centre, left, right};
        QTest::newRow("no mark is left, blanks kept")
            << u"a|^ 繳費日期 "_s << QStringList{u"a"_s, u" 繳費日期 "_s}
            << QList<int>{left, centre};
        QTest::newRow("empty field") << u"^x||>y"_s << QStringList{u"x"_s, QString(), u"y"_s}
                                     << QList<int>{centre, left, right};
    }
    void formatStringSetsColumns() {
        QFETCH(QString, format);
        QFETCH(QStringList, headers);
        QFETCH(QList<int>, alignments);
        FlexGrid grid;
        grid.SetFormatString(format);
        QCOMPARE(grid.Cols(), int(headers.size()));
        QCOMPARE(grid.FormatString(), format);
        for (int col = 0; col < grid.Cols(); ++col) {
            QCOMPARE(grid.TextMatrix(0, col), headers[col]);
            QCOMPARE(int(grid.ColAlignment(col) & Qt::AlignHorizontal_Mask), alignments[col]);
            QCOMPARE(grid.GridModel()->headerData(col, Qt::Horizontal).toString(), headers[col]);
        }
    }

    void widthFollowsHeaderText() {
        FlexGrid grid;
        grid.SetFormatString(u"<月份|<月份        |>x"_s);
        QVERIFY(grid.ColWidth(0) > 0);
        QVERIFY2(grid.ColWidth(1) > grid.ColWidth(0), "trailing blanks widen the column");
        const int textTwips = int(twips::FromPixelsX(
            grid.horizontalHeader()->fontMetrics().horizontalAdvance(u"月份"_s)));
        QVERIFY(grid.ColWidth(0) >= textTwips);
    }

    void widthZeroHidesAndComesBack() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b|c"_s);
        grid.SetColWidth(1, 0);
        QCOMPARE(grid.ColWidth(1), 0);
        QVERIFY(grid.isColumnHidden(1));
        grid.SetColWidth(1, 1500);
        QVERIFY(!grid.isColumnHidden(1));
        QCOMPARE(grid.ColWidth(1), 1500);
        QCOMPARE(grid.columnWidth(1), twips::ToPixelsX(1500));
        // A new format string shows every column again at its header width.
        grid.SetColWidth(2, 0);
        grid.SetFormatString(u"a|b|c"_s);
        QVERIFY(!grid.isColumnHidden(2));
    }

    void textMatrixAndRows() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b"_s);
        QCOMPARE(grid.Rows(), 1);
        grid.SetRows(3);
        grid.SetTextMatrix(2, 1, u"班級A"_s);
        QCOMPARE(grid.TextMatrix(2, 1), u"班級A"_s);
        grid.show();
        QCOMPARE(grid.GridModel()->rowCount(), 2);
        QCOMPARE(grid.GridModel()->index(1, 1).data().toString(), u"班級A"_s);
        // Fewer rows drop the last ones; more rows come back empty.
        grid.SetRows(2);
        grid.SetRows(3);
        QCOMPARE(grid.TextMatrix(2, 1), QString());
        // The header row always stays.
        grid.SetRows(0);
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(grid.TextMatrix(0, 0), u"a"_s);
        // Out of range reads give nothing and writes are ignored.
        grid.SetTextMatrix(5, 5, u"x"_s);
        QCOMPARE(grid.TextMatrix(5, 5), QString());
    }

    void colsKeepCells() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b|c"_s);
        grid.SetRows(2);
        grid.SetTextMatrix(1, 0, u"x"_s);
        grid.SetTextMatrix(1, 2, u"z"_s);
        grid.SetCols(2);
        QCOMPARE(grid.TextMatrix(1, 0), u"x"_s);
        grid.SetCols(3);
        QCOMPARE(grid.TextMatrix(1, 2), QString());
    }

    void currentCellBackColor() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b"_s);
        grid.SetRows(3);
        grid.show();
        grid.SetRow(2);
        grid.SetCol(1);
        QVERIFY(!grid.CellBackColor().isValid());
        grid.SetCellBackColor(QColor(Qt::white));
        QCOMPARE(grid.CellBackColor(), QColor(Qt::white));
        QCOMPARE(grid.GridModel()->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(Qt::white));
        grid.SetRow(1);
        QVERIFY(!grid.CellBackColor().isValid());
        // The colour goes with its row.
        grid.SetRows(2);
        grid.SetRows(3);
        grid.SetRow(2);
        QVERIFY(!grid.CellBackColor().isValid());
    }

    void hiddenGridBatchesRowSignals() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b"_s);
        grid.SetRows(2);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy inserted(grid.GridModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(grid.GridModel(), &QAbstractItemModel::dataChanged);
        grid.hide();
        grid.SetRows(1);
        const int rows = 100000;
        for (int row = 1; row <= rows; ++row) {
            grid.SetRows(row + 1);
            grid.SetTextMatrix(row, 0, QString::number(row));
        }
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(grid.GridModel()->rowCount(), 1); // the views still see what they saw
        grid.show();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(grid.GridModel()->rowCount(), rows);
        QCOMPARE(grid.GridModel()->index(rows - 1, 0).data().toString(), QString::number(rows));
        QCOMPARE(grid.GridModel()->index(0, 0).data().toString(), u"1"_s);
    }

    void redrawOffBatchesToo() {
        FlexGrid grid;
        grid.SetFormatString(u"a"_s);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy inserted(grid.GridModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(grid.GridModel(), &QAbstractItemModel::rowsRemoved);
        grid.SetRedraw(false);
        grid.SetRows(50);
        grid.SetRows(10);
        QCOMPARE(inserted.count(), 0);
        grid.SetRedraw(true);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(grid.GridModel()->rowCount(), 9);
        grid.SetRedraw(false);
        grid.SetRows(3);
        grid.SetRedraw(true);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(grid.GridModel()->rowCount(), 2);
    }

    void mouseSelectsRowRange() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b"_s);
        grid.SetRows(8);
        grid.resize(300, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy mouseUp(&grid, &FlexGrid::MouseUp);
        const QPoint row5 = grid.visualRect(grid.GridModel()->index(4, 0)).center();
        const QPoint row2 = grid.visualRect(grid.GridModel()->index(1, 0)).center();
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, row5);
        QMouseEvent move(QEvent::MouseMove, row2, grid.viewport()->mapToGlobal(row2), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, row2);
        QCOMPARE(grid.Row(), 5);
        QCOMPARE(grid.RowSel(), 2);
        QCOMPARE(mouseUp.count(), 1);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, row2);
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.RowSel(), 2);
    }
};

QTEST_MAIN(TestFlexGrid)
#include "tst_flex_grid.moc"
