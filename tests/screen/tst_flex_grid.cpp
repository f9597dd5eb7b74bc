/*
 * Exercises FlexGrid and the FlexGridModel behind it, from stored texts and colours to what views
 * are told. Two row numberings meet here: the grid's own calls count the header as row 0, while
 * the item model leaves it out, so grid row 2 is model row 1. Changes made while the grid is
 * hidden, its redraw is off or the model is frozen are stored at once, but views hear of them only
 * afterwards, as one net change. That is why tests that read through the model show the grid
 * first. Grid tests start with SetFormatString, which creates the columns and their headers.
 */
#include "platform/flex_grid/flex_grid.h"
#include "platform/widgets/twips.h"
#include "tests/screen/grid_checks.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The grid stand-in: format strings, the text matrix, widths in twips, the current cell and the
// batching of changes while the grid is hidden.
class TestFlexGrid : public QObject {
    Q_OBJECT
private slots:
    // Every change the window makes, checked against the item model rules while views watch:
    // rows appended one by one, the grid frozen and thawed around a fill, shrunk back, columns
    // changed, cells and colours set.
    void modelKeepsItsContract() {
        FlexGridModel model;
        // Listens to the model's signals and rechecks its structure after them, turning a broken
        // rule into a test failure. The calls below are therefore tests even where no comparison
        // follows.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetCols(4);
        // Two texts for four columns, so the row is added with its last cells empty.
        QStringList texts{u"a"_s, u"b"_s};
        model.AddRow(texts);
        // The count includes the header: five rows are the header, the row just added and three
        // empty ones, or four rows to a view.
        model.SetRows(5);
        model.SetFrozen(true);
        for (int i = 0; i < 50; ++i) {
            QStringList row{QString::number(i), u"x"_s, u"y"_s, u"z"_s};
            model.AddRow(row);
        }
        // Row 3 was there before the freeze, so this changes a cell views already know, among rows
        // they have not been told of.
        model.SetTextMatrix(3, 1, u"changed while frozen"_s);
        model.SetCellBackColor(2, 0, Qt::red);
        model.SetFrozen(false);
        // Four rows from before the freeze and the fifty added during it; the header is not
        // counted.
        QCOMPARE(model.rowCount(), 54);
        model.SetFrozen(true);
        // Leaves the header and one row, so thawing has to take 53 of the 54 rows away from the
        // views.
        model.SetRows(2);
        model.SetFrozen(false);
        QCOMPARE(model.rowCount(), 1);
        model.SetRows(1);
        QCOMPARE(model.rowCount(), 0);
        // The columns grow while there are no rows below the header, then rows are added at the
        // new width. Column 16 used below is the last of the seventeen.
        model.SetCols(17);
        model.SetRows(3);
        model.SetTextMatrix(2, 16, u"last"_s);
        // An invalid colour stands for no colour; this cell had none before either.
        model.SetCellBackColor(1, 1, QColor());
        model.SetColAlignment(16, Qt::AlignRight);
        model.SetFixedCols(2);
        QCOMPARE(model.TextMatrix(2, 16), u"last"_s);
    }

    // A format string is split at "|" into columns. A leading "^" centres, "<" aligns left and ">"
    // aligns right; the mark is dropped from the header and a field without one is left aligned.
    // So "^x||>y" gives three columns, the middle one left aligned with an empty header.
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
    // Reads the result back three ways: the format string unchanged, the header as row 0 of the
    // text matrix, and the header data that a view asks the model for.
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
            // Masked because an alignment can carry vertical flags as well, and the rows list the
            // horizontal part alone.
            QCOMPARE(int(grid.ColAlignment(col) & Qt::AlignHorizontal_Mask), alignments[col]);
            QCOMPARE(grid.GridModel()->headerData(col, Qt::Horizontal).toString(), headers[col]);
        }
    }

    // Columns 0 and 1 have the same visible header and differ only in trailing blanks, so any
    // difference in width comes from those blanks.
    void widthFollowsHeaderText() {
        FlexGrid grid;
        grid.SetFormatString(u"<月份|<月份        |>x"_s);
        QVERIFY(grid.ColWidth(0) > 0);
        QVERIFY2(grid.ColWidth(1) > grid.ColWidth(0), "trailing blanks widen the column");
        // Measured in the header's own font and converted, since ColWidth is in twips and font
        // metrics are in pixels. The comparison is a lower bound, which leaves room for padding.
        const int textTwips = int(twips::FromPixelsX(
            grid.horizontalHeader()->fontMetrics().horizontalAdvance(u"月份"_s)));
        QVERIFY(grid.ColWidth(0) >= textTwips);
    }

    // Width 0 stands for a hidden column: ColWidth reads back 0 and the view hides it. Any later
    // width above 0, here 1500, has to show it again.
    void widthZeroHidesAndComesBack() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b|c"_s);
        grid.SetColWidth(1, 0);
        QCOMPARE(grid.ColWidth(1), 0);
        QVERIFY(grid.isColumnHidden(1));
        grid.SetColWidth(1, 1500);
        QVERIFY(!grid.isColumnHidden(1));
        QCOMPARE(grid.ColWidth(1), 1500);
        // ColWidth keeps the twips, while the view's own columnWidth has the converted pixels.
        QCOMPARE(grid.columnWidth(1), twips::ToPixelsX(1500));
        // A new format string shows every column again at its header width.
        grid.SetColWidth(2, 0);
        grid.SetFormatString(u"a|b|c"_s);
        QVERIFY(!grid.isColumnHidden(2));
    }

    // CR LF counts as one break and a lone CR or LF as one each, every break giving one blank. So
    // "a\r\n\nb" holds two breaks and shows two blanks.
    void lineBreaksShowAsBlanks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << u"李\r\n小華"_s << u"李 小華"_s;
        QTest::newRow("LF") << u"李\n小華"_s << u"李 小華"_s;
        QTest::newRow("CR") << u"李\r小華"_s << u"李 小華"_s;
        QTest::newRow("two breaks") << u"a\r\n\nb"_s << u"a  b"_s;
        QTest::newRow("at the end") << u"ab\r\n"_s << u"ab "_s;
        QTest::newRow("none") << u"ab c"_s << u"ab c"_s;
    }
    // The replacement is made only in what the model hands to views; TextMatrix must still return
    // the text with its breaks.
    void lineBreaksShowAsBlanks() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        FlexGrid grid;
        grid.SetFormatString(u"a"_s);
        grid.SetRows(2);
        grid.SetTextMatrix(1, 0, text);
        // Until the grid is shown its new row is held back, and the model would have no index for
        // it.
        grid.show();
        QCOMPARE(grid.GridModel()->index(0, 0).data().toString(), shown);
        QCOMPARE(grid.TextMatrix(1, 0), text);
    }

    // The widest text is found by its room in half-width cells as shown, then measured.
    void fitGrowsToTheWidestText_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("grows");
        // A Chinese character takes two cells and a digit, letter or comma one: "1,234,567" needs
        // 9 cells against 6 for the three characters, so the longer string wins here.
        QTest::newRow("digits against Chinese")
            << QStringList{u"王小明"_s, u"1,234,567"_s, u"0"_s} << true;
        // Six Chinese characters need 12 cells against 11 for the letters. Comparing by character
        // count would pick the letters and cut the Chinese text.
        QTest::newRow("Chinese against more letters")
            << QStringList{u"abcdefghijk"_s, u"王小明王小明"_s} << true;
        // As shown, the second text is 2 + 5 + 2 = 9 cells, below the 12 letters. Counted with
        // both characters of each break it would be 14 and would wrongly be taken as the widest.
        QTest::newRow("a break is one blank")
            << QStringList{u"abcdefghijkl"_s, u"ab\r\n\r\n\r\n\r\n\r\ncd"_s} << true;
        // The header takes four cells and "ab" two, so the column stays at its header width.
        QTest::newRow("narrower than the header") << QStringList{u"ab"_s, QString()} << false;
    }
    // Fills column 1 with the row's texts, fits, and checks that no cell is cut. Column 2 is
    // hidden and holds a longer text, which must neither bring it back nor change its width of 0.
    void fitGrowsToTheWidestText() {
        QFETCH(QStringList, texts);
        QFETCH(bool, grows);
        FlexGrid grid;
        grid.SetFormatString(u"<x|>金額|<hidden"_s);
        grid.SetColWidth(2, 0);
        const int headerWidth = grid.ColWidth(1);
        for (const QString &text : texts) {
            QStringList row{QString(), text, u"a very long text in a hidden column"_s};
            grid.AddRow(row);
        }
        // Called before the grid is shown, so the fit has to work from stored rows that views do
        // not know yet.
        grid.FitColumnsToTexts();
        grid.show();
        const QString cut = FirstCutCell(&grid);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        QCOMPARE(grid.ColWidth(1) > headerWidth, grows);
        QCOMPARE(grid.ColWidth(2), 0);
        // Never narrower: a later fill of short texts keeps the width.
        const int grown = grid.ColWidth(1);
        // Only the header is left, so no text needs the wide column any more, yet the next fit
        // must not shrink it.
        grid.SetRows(1);
        grid.FitColumnsToTexts();
        QCOMPARE(grid.ColWidth(1), grown);
    }

    void textMatrixAndRows() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b"_s);
        // The format string alone makes the header row and no others.
        QCOMPARE(grid.Rows(), 1);
        grid.SetRows(3);
        grid.SetTextMatrix(2, 1, u"班級A"_s);
        QCOMPARE(grid.TextMatrix(2, 1), u"班級A"_s);
        grid.show();
        // Three grid rows are two model rows, and grid cell (2, 1) is model cell (1, 1).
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

    // Removing a column throws its cells away: "z" in column 2 is gone after going down to two
    // columns and back to three, while column 0 keeps "x".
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

    // CellBackColor and SetCellBackColor act on the current cell, the one SetRow and SetCol have
    // chosen. An invalid QColor means that the cell has no colour of its own.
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
        // Moving to another row of the same column shows that the colour belongs to the cell and
        // does not follow the current position.
        grid.SetRow(1);
        QVERIFY(!grid.CellBackColor().isValid());
        // The colour goes with its row.
        grid.SetRows(2);
        grid.SetRows(3);
        grid.SetRow(2);
        QVERIFY(!grid.CellBackColor().isValid());
    }

    // Fills a hidden grid row by row, the way a window loads a list, and counts what views are
    // told. They must hear nothing until the grid is shown, then get a single insertion.
    void hiddenGridBatchesRowSignals() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b"_s);
        grid.SetRows(2);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Attached after the grid is on screen, so the signals for the first row are not counted.
        QSignalSpy inserted(grid.GridModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(grid.GridModel(), &QAbstractItemModel::dataChanged);
        grid.hide();
        grid.SetRows(1);
        const int rows = 100000;
        for (int row = 1; row <= rows; ++row) {
            // The header takes one place, so row number n exists only once there are n + 1 rows.
            grid.SetRows(row + 1);
            grid.SetTextMatrix(row, 0, QString::number(row));
        }
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(grid.GridModel()->rowCount(), 1); // the views still see what they saw
        grid.show();
        // Views knew one row and there are now 100000, so one signal covers the other 99999.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(grid.GridModel()->rowCount(), rows);
        QCOMPARE(grid.GridModel()->index(rows - 1, 0).data().toString(), QString::number(rows));
        // This row was known to the views before the hiding; it was dropped and made anew
        // meanwhile, and must show its new text.
        QCOMPARE(grid.GridModel()->index(0, 0).data().toString(), u"1"_s);
    }

    // Turning redraw off batches changes even though the grid stays visible.
    void redrawOffBatchesToo() {
        FlexGrid grid;
        grid.SetFormatString(u"a"_s);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy inserted(grid.GridModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(grid.GridModel(), &QAbstractItemModel::rowsRemoved);
        grid.SetRedraw(false);
        grid.SetRows(50);
        // Fifty and then ten rows come out as nine below the header. Only the net change is
        // reported, so there is one insertion and no removal.
        grid.SetRows(10);
        QCOMPARE(inserted.count(), 0);
        grid.SetRedraw(true);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(grid.GridModel()->rowCount(), 9);
        grid.SetRedraw(false);
        // Down from nine model rows to two: one removal of seven.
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
        // Model row 4 is grid row 5, and model row 1 is grid row 2.
        const QPoint row5 = grid.visualRect(grid.GridModel()->index(4, 0)).center();
        const QPoint row2 = grid.visualRect(grid.GridModel()->index(1, 0)).center();
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, row5);
        // Built by hand so that it carries the left button as held down, which makes the move a
        // drag.
        QMouseEvent move(QEvent::MouseMove, row2, grid.viewport()->mapToGlobal(row2), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, row2);
        // Row is where the button went down and RowSel where the drag ended, so RowSel is the
        // smaller one after dragging upwards.
        QCOMPARE(grid.Row(), 5);
        QCOMPARE(grid.RowSel(), 2);
        QCOMPARE(mouseUp.count(), 1);
        // A plain click ends the range: both values fall on the clicked row.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, row2);
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.RowSel(), 2);
    }

    // Rows added whole, and back colours kept per column while rows come and go.
    void addRowTakesTheTexts_data() {
        QTest::addColumn<QStringList>("texts");
        // The three cells expected in the new row, whatever number of texts was given.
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
        // Reads the cells from inside the signal. Were the row inserted empty and filled
        // afterwards, the list would hold blanks.
        connect(grid.GridModel(), &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int) {
                    for (int col = 0; col < 3; ++col)
                        seen << grid.GridModel()->index(first, col).data().toString();
                });
        QStringList given = texts;
        grid.AddRow(given);
        QCOMPARE(grid.Rows(), 3);
        QCOMPARE(grid.TextMatrix(1, 0), u"first"_s);
        for (int col = 0; col < 3; ++col)
            QCOMPARE(grid.TextMatrix(2, col), row[col]);
        // Also shows that the signal came just once, since a second one would have added three
        // more texts.
        QCOMPARE(seen, row);
    }

    void hiddenGridTellsOfAddedRowsAtOnce() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b"_s);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy inserted(grid.GridModel(), &QAbstractItemModel::rowsInserted);
        grid.hide();
        // Room for the header and a thousand rows. Reserving must not create rows itself: the
        // count below is exactly the thousand added.
        grid.ReserveRows(1001);
        for (int row = 1; row <= 1000; ++row) {
            QStringList texts{QString::number(row), u"b"_s};
            grid.AddRow(texts);
        }
        // AddRow is held back while the grid is hidden just as SetRows is.
        QCOMPARE(inserted.count(), 0);
        grid.show();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(grid.GridModel()->rowCount(), 1000);
        QCOMPARE(grid.GridModel()->index(999, 0).data().toString(), u"1000"_s);
    }

    // Colours one cell, then changes rows and columns around it. Only removing its column may take
    // the colour away; new rows and neighbouring columns must show none.
    void backColorsStayWithTheirColumn() {
        FlexGrid grid;
        grid.SetFormatString(u"a|b|c"_s);
        grid.SetRows(3);
        grid.SetRow(2);
        grid.SetCol(1);
        grid.SetCellBackColor(QColor(Qt::red));
        // Rows added after the colour have none; the coloured cell keeps it.
        QStringList texts{u"x"_s};
        // Rows grow both ways: AddRow makes row 3, and SetRows(6) then makes rows 4 and 5.
        grid.AddRow(texts);
        grid.SetRows(6);
        grid.SetRow(5);
        QVERIFY(!grid.CellBackColor().isValid());
        grid.SetRow(2);
        QCOMPARE(grid.CellBackColor(), QColor(Qt::red));
        grid.SetCol(0);
        QVERIFY(!grid.CellBackColor().isValid());
        // Columns removed and added again come back without colours; kept ones keep theirs.
        grid.SetCols(1);
        grid.SetCols(3);
        grid.SetRow(2);
        grid.SetCol(1);
        QVERIFY(!grid.CellBackColor().isValid());
        grid.SetCellBackColor(QColor(Qt::blue));
        // Column 1 is now the last one kept, so its blue must survive the removal of column 2.
        grid.SetCols(2);
        QCOMPARE(grid.CellBackColor(), QColor(Qt::blue));
        // Clearing the colour of a column that has none changes nothing.
        grid.SetCol(0);
        grid.SetCellBackColor(QColor());
        QVERIFY(!grid.CellBackColor().isValid());
    }
};

QTEST_MAIN(TestFlexGrid)
#include "tst_flex_grid.moc"
