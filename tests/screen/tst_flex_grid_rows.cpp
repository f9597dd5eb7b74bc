/*
 * Tests how FlexGrid announces rows appended with AddRow, and how a cell's back colour survives
 * changes to the row and column counts. Grid rows count from the header at 0 while model rows
 * leave the header out, so grid row 1 is model row 0 throughout. The tests drive the grid through
 * its own calls and check the model beneath it by its signals and its data. SetRow and SetCol
 * choose the cell that the colour calls then act on, so they must come first.
 */
#include "platform/flex_grid/flex_grid.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Rows added whole, and back colours kept per column while rows come and go.
class TestFlexGridRows : public QObject {
    Q_OBJECT
private slots:
    void addRowTakesTheTexts_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("row");
        QTest::newRow("one per column")
            << QStringList{u"x"_s, u"班"_s, u"z"_s} << QStringList{u"x"_s, u"班"_s, u"z"_s};
        QTest::newRow("missing texts stay empty")
            << QStringList{u"x"_s} << QStringList{u"x"_s, QString(), QString()};
        QTest::newRow("texts past the last column are left")
            << QStringList{u"x"_s, u"y"_s, u"z"_s, u"w"_s} << QStringList{u"x"_s, u"y"_s, u"z"_s};
        QTest::newRow("no texts") << QStringList() << QStringList{QString(), QString(), QString()};
    }
    void addRowTakesTheTexts() {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, row);
        FlexGrid grid;
        grid.SetFormatString(u"a|b|c"_s);
        grid.SetRows(2);
        grid.SetTextMatrix(1, 0, u"first"_s);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // A view learns of the row with its texts already in it.
        QStringList seen;
        // Reading the texts inside the slot catches the moment of the signal; a check after AddRow
        // would also pass if the texts were filled in later.
        connect(grid.GridModel(), &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int) {
                    for (int col = 0; col < 3; ++col)
                        seen << grid.GridModel()->index(first, col).data().toString();
                });
        QStringList given = texts;
        grid.AddRow(given);
        // The header, the row from SetRows(2) and the added one make 3, so the new row is grid row
        // 2.
        QCOMPARE(grid.Rows(), 3);
        QCOMPARE(grid.TextMatrix(1, 0), u"first"_s);
        for (int col = 0; col < 3; ++col)
            QCOMPARE(grid.TextMatrix(2, col), row[col]);
        QCOMPARE(seen, row);
    }

    // While the grid is hidden AddRow sends no rowsInserted; show() then sends a single one for
    // the 1000 rows together.
    void hiddenGridTellsOfAddedRowsAtOnce() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b"_s);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy inserted(grid.GridModel(), &QAbstractItemModel::rowsInserted);
        grid.hide();
        // 1001 counts the header as well as the 1000 rows to come.
        grid.ReserveRows(1001);
        for (int row = 1; row <= 1000; ++row) {
            QStringList texts{QString::number(row), u"b"_s};
            grid.AddRow(texts);
        }
        QCOMPARE(inserted.count(), 0);
        grid.show();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(grid.GridModel()->rowCount(), 1000);
        QCOMPARE(grid.GridModel()->index(999, 0).data().toString(), u"1000"_s);
    }

    void backColorsStayWithTheirColumn() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b|c"_s);
        grid.SetRows(3);
        grid.SetRow(2);
        grid.SetCol(1);
        grid.SetCellBackColor(QColor(Qt::red));
        // Rows added after the colour have none; the coloured cell keeps it.
        QStringList texts{u"x"_s};
        grid.AddRow(texts);
        // AddRow made row 3 and SetRows(6) makes rows 4 and 5, so row 5 checks a row that came
        // from the row count alone.
        grid.SetRows(6);
        grid.SetRow(5);
        QVERIFY(!grid.CellBackColor().isValid());
        grid.SetRow(2);
        QCOMPARE(grid.CellBackColor(), QColor(Qt::red));
        grid.SetCol(0);
        QVERIFY(!grid.CellBackColor().isValid());
        // Columns removed and added again come back without colours; kept ones keep theirs.
        grid.SetCols(1);
        // SetCols(1) dropped column 1 together with its red cell, so the new column 1 must start
        // plain.
        grid.SetCols(3);
        grid.SetRow(2);
        grid.SetCol(1);
        QVERIFY(!grid.CellBackColor().isValid());
        grid.SetCellBackColor(QColor(Qt::blue));
        grid.SetCols(2);
        // Column 1 is the last one that SetCols(2) keeps, and the current cell is still row 2,
        // column 1.
        QCOMPARE(grid.CellBackColor(), QColor(Qt::blue));
        // Clearing the colour of a column that has none changes nothing.
        grid.SetCol(0);
        grid.SetCellBackColor(QColor());
        QVERIFY(!grid.CellBackColor().isValid());
    }
};

QTEST_MAIN(TestFlexGridRows)
#include "tst_flex_grid_rows.moc"
