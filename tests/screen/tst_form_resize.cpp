/*
 * Tests CenterForm and the pair RememberFormSize and ResizeFormControls, which scale a window's
 * controls by the ratio of its new size to the size last stored. RememberFormSize has to run
 * first; the first ResizeFormControls after it corrects for screen density, and later ones follow
 * the window's size. The sizes and the first-time flag live in globals, so they are reset around
 * each test. Most tests use a small window laid out in twips at a fixed density, and the last one
 * runs the program's own window through the harness.
 */
#include "data_access/form_layout.h"
#include "data_access/form_resize.h"
#include "platform/flex_grid/flex_grid.h"
#include "platform/widgets/twips.h"
#include "tests/screen/screen_harness.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// At 15 twips a pixel the load size is 710 by 561 whole pixels, so it survives the trip to pixels
// and back.
constexpr double kLoadWidth = 10650;
constexpr double kLoadHeight = 8415;

// A small window laid out in twips: a frame holding a button, a combo box, a grid, a parked
// label, two toolbars and the controls that the rescale leaves alone.
struct TestForm {
    // Owns the controls below through Qt's parent links; the raw pointers are only for reaching
    // them.
    QWidget form;
    QFrame *frame = nullptr;
    QPushButton *button = nullptr;
    QComboBox *combo = nullptr;
    FlexGrid *grid = nullptr;
    QWidget *parked = nullptr;

    // Places the controls before the window gets its size; nothing is scaled here, since no
    // rescale runs until load or rescaleTo.
    TestForm() {
        frame = add<QFrame>(&form, u"Frame1"_s, {30, 750, 10560, 7440});
        button = add<QPushButton>(frame, u"cmdQuery"_s, {9060, 300, 1155, 1005});
        combo = add<QComboBox>(frame, u"cboFEE_YM_ST"_s, {780, 300, 1260, 330});
        grid = add<FlexGrid>(frame, u"grdRV40613"_s, {120, 2190, 10395, 5160});
        grid->SetCols(4);
        parked = add<QWidget>(&form, u"picParked"_s, {-75000, 100, 500, 500});
        add<QToolBar>(&form, u"Toolbar1"_s, {15, 0, 9225, 690});
        add<QToolBar>(&form, u"Toolbar2"_s, {9240, 0, 1470, 690});
        add<QStatusBar>(&form, u"stbBar"_s, {0, 8160, 10650, 255});
        add<QWidget>(&form, u"stbStatus"_s, {0, 8160, 5000, 255});
        add<QWidget>(&form, u"ImageList3"_s, {0, 0, 480, 480});
        add<QMenuBar>(&form, u"mnuBar"_s, {0, 0, 3000, 300});
        add<QFrame>(&form, u"Line1"_s, {0, 700, 10650, 15})->setFrameShape(QFrame::HLine);
        resizeTo(kLoadWidth, kLoadHeight);
    }

    template <typename T> T *add(QWidget *parent, const QString &name, const twips::Rect &place) {
        auto *control = new T(parent);
        control->setObjectName(name);
        twips::Place(control, place);
        return control;
    }

    void resizeTo(double width, double height) {
        form.resize(twips::ToPixelsX(width), twips::ToPixelsY(height));
    }
    // Remembers the load size and has the first rescale behind it.
    void load() {
        // At 15 twips a pixel the density factor is 1, so this uses up the first-time correction
        // without moving anything, and later rescales show the size ratio alone.
        RememberFormSize(&form);
        ResizeFormControls(&form);
    }
    void rescaleTo(double width, double height) {
        resizeTo(width, height);
        ResizeFormControls(&form);
    }

    // The search goes through nested children too, so controls inside the frame are found by name;
    // their places count from the frame's corner, not the window's.
    twips::Rect place(const QString &name) const {
        return twips::Geometry(form.findChild<QWidget *>(name));
    }
    // Every control's pixels, to see that nothing moved.
    QList<QRect> pixels() const {
        QList<QRect> all;
        // The search is recursive, so inner widgets such as the grid's viewport are compared as
        // well.
        for (const QWidget *child : form.findChildren<QWidget *>())
            all.append(child->geometry());
        return all;
    }
};

// Doubles are compared with QCOMPARE's relative tolerance. A mismatch returns from this helper
// only; the calling test is marked failed but runs on.
void comparePlace(const twips::Rect &actual, const twips::Rect &expected) {
    QCOMPARE(actual.left, expected.left);
    QCOMPARE(actual.top, expected.top);
    QCOMPARE(actual.width, expected.width);
    QCOMPARE(actual.height, expected.height);
}

// The two toolbar settings get their values here, next to the reset of the remembered sizes,
// because a test may have changed them.
void resetResizeState() {
    ResetFormResizeState();
    gScaleToolbars = 1;
    gToolbarFitMode = 1;
}

} // namespace

// Centring and proportional resizing of a window's controls.
class TestFormResize : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The design density, whatever the test screen reports.
        twips::OverridePerPixel(15, 15);
        resetResizeState();
    }
    void cleanup() {
        // Zeros replace the density set in init, so that no override outlasts the test.
        twips::OverridePerPixel(0, 0);
        resetResizeState();
    }

    // A rescale must do nothing without a remembered size, and nothing while the window is
    // minimized even when a size is remembered.
    void nothingBeforeRememberOrWhileMinimized_data() {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<bool>("minimized");
        QTest::newRow("before RememberFormSize") << false << false;
        QTest::newRow("minimized") << true << true;
    }
    void nothingBeforeRememberOrWhileMinimized() {
        QFETCH(bool, remembered);
        QFETCH(bool, minimized);
        TestForm t;
        if (remembered)
            RememberFormSize(&t.form);
        if (minimized)
            t.form.setWindowState(Qt::WindowMinimized);
        const QList<QRect> before = t.pixels();
        // The tuple holds copies of the globals, so the comparison at the end shows whether the
        // ignored rescale wrote to them.
        const auto stored = std::make_tuple(gLastFormHeight, gLastFormWidth, gFirstResize);
        t.rescaleTo(2 * kLoadWidth, 2 * kLoadHeight);
        // Shows that the window really did change size; otherwise unmoved controls would prove
        // nothing.
        QCOMPARE(t.form.width(), twips::ToPixelsX(2 * kLoadWidth));
        QCOMPARE(t.pixels(), before);
        QCOMPARE(std::make_tuple(gLastFormHeight, gLastFormWidth, gFirstResize), stored);
    }

    void shrinkBelowLoadSizeIsIgnored_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("lower") << kLoadWidth << 8000.0;
        QTest::newRow("narrower") << 10000.0 << kLoadHeight;
    }
    void shrinkBelowLoadSizeIsIgnored() {
        QFETCH(double, width);
        QFETCH(double, height);
        // Whole pixels of 5 twips hold 8415, 8000 and 12000 exactly.
        twips::OverridePerPixel(5, 5);
        TestForm t;
        RememberFormSize(&t.form);
        // Skips the density correction, which at 5 twips a pixel would shrink the controls to a
        // third and hide what is tested here.
        gFirstResize = false;
        const twips::Rect button = t.place(u"cmdQuery"_s);
        const QList<QRect> before = t.pixels();

        t.rescaleTo(width, height);
        QCOMPARE(t.pixels(), before);
        QCOMPARE(gLastFormHeight, 8415);
        QCOMPARE(gLastFormWidth, 10650);

        // The next rescale still measures from the load size.
        t.rescaleTo(kLoadWidth, 12000);
        // The ratio is about 1.426, taking the button's top from 300 to about 427.8. Had the
        // ignored size of 8000 been stored, the ratio would be 1.5. Left and width stay, as the
        // window is back at its load width.
        const double ry = 12000.0 / 8415.0;
        comparePlace(t.place(u"cmdQuery"_s),
                     {button.left, button.top * ry, button.width, button.height * ry});
        QCOMPARE(gLastFormHeight, 12000);
    }

    void controlsScaleInProportion() {
        TestForm t;
        t.load();
        t.rescaleTo(1.5 * kLoadWidth, 2 * kLoadHeight);
        // Nested controls keep their places inside their frame.
        comparePlace(t.place(u"Frame1"_s), {45, 1500, 15840, 14880});
        comparePlace(t.place(u"cmdQuery"_s), {13590, 600, 1732.5, 2010});
        comparePlace(t.place(u"Toolbar2"_s), {13860, 0, 2205, 1380});
        // 1732.5 twips are 115.5 pixels. The place read back keeps the half while the widget gets
        // whole pixels, so both are checked.
        QCOMPARE(t.button->geometry(), twips::ToPixels(13590, 600, 1732.5, 2010));
    }

    // The expected figures fit one rule: a left below -20000 is scaled as its distance from
    // -75000. For example -70000 at rx 2 gives 5000 * 2 - 75000 = -65000, and -20001 gives 54999 *
    // 2 - 75000 = 34998. Exactly -20000 is still multiplied directly. Top and height do not
    // change, and the width grows by rx.
    void parkedControlsStayParked_data() {
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("expected");
        QTest::newRow("-20000 scales plainly") << -20000.0 << 2.0 << -40000.0;
        QTest::newRow("-75000 at rx 2") << -75000.0 << 2.0 << -75000.0;
        QTest::newRow("-75000 at rx 1.5") << -75000.0 << 1.5 << -75000.0;
        QTest::newRow("-70000 at rx 2") << -70000.0 << 2.0 << -65000.0;
        QTest::newRow("-20001 at rx 2") << -20001.0 << 2.0 << 34998.0;
    }
    void parkedControlsStayParked() {
        QFETCH(double, left);
        QFETCH(double, rx);
        QFETCH(double, expected);
        TestForm t;
        twips::Place(t.parked, {left, 100, 500, 500});
        t.load();
        t.rescaleTo(rx * kLoadWidth, kLoadHeight);
        comparePlace(t.place(u"picParked"_s), {expected, 100, 500 * rx, 500});
    }

    void comboBoxKeepsItsHeight() {
        TestForm t;
        t.load();
        const int comboPixels = t.combo->height();
        // The factors follow one another on the same window, while the expected top is worked out
        // from the load size each time, so an error handed from one pass to the next would show.
        // Factor 1.0 after 2.0 also covers shrinking back to the load size.
        for (double factor : {1.3, 2.0, 1.0, 1.7}) {
            t.rescaleTo(factor * kLoadWidth, factor * kLoadHeight);
            QCOMPARE(t.place(u"cboFEE_YM_ST"_s).height, 330.0);
            QCOMPARE(t.combo->height(), comboPixels);
            // 1.3 * 8415 twips are 729.3 pixels, which no window can have, so the ratio comes from
            // the height the window really got.
            QCOMPARE(t.place(u"cboFEE_YM_ST"_s).top,
                     300 * twips::FromPixelsY(t.form.height()) / kLoadHeight);
        }
    }

    // Rounding to whole pixels on every pass must not creep into the layout.
    void repeatedRescalesDoNotDrift() {
        TestForm t;
        t.load();
        const QList<QRect> before = t.pixels();
        for (int pass = 0; pass < 20; ++pass) {
            // The sizes grow from 10651 by 8416 to 10784 by 8625 twips, mostly not whole pixels,
            // and each pass returns to the load size. If places were read back from rounded
            // pixels, twenty passes would add up to a visible shift.
            t.rescaleTo(kLoadWidth + 1 + 7 * pass, kLoadHeight + 1 + 11 * pass);
            t.rescaleTo(kLoadWidth, kLoadHeight);
        }
        QCOMPARE(t.pixels(), before);
    }

    void gridColumnsScaleAndHiddenOnesStayHidden() {
        TestForm t;
        const QList<int> widths = {0, 1000, 777, 1003};
        for (int col = 0; col < widths.size(); ++col)
            t.grid->SetColWidth(col, widths[col]);
        t.load();
        // The width ratio is 1.5, so 777 becomes 1165.5 and 1003 becomes 1504.5 before rounding.
        t.rescaleTo(1.5 * kLoadWidth, kLoadHeight);
        // Whole twips, a half to the even neighbour: 1165.5 up, 1504.5 down.
        const QList<int> expected = {0, 1500, 1166, 1504};
        for (int col = 0; col < widths.size(); ++col)
            QCOMPARE(t.grid->ColWidth(col), expected[col]);
        QVERIFY(t.grid->isColumnHidden(0));
        // 1500 twips at 15 a pixel are 100 pixels: the new width reaches the view and not just the
        // stored value.
        QCOMPARE(t.grid->columnWidth(1), 100);
    }

    void leftAloneControls_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("status bar") << u"stbBar"_s;
        QTest::newRow("named stbStatus") << u"stbStatus"_s;
        QTest::newRow("named ImageList3") << u"ImageList3"_s;
        QTest::newRow("menu bar") << u"mnuBar"_s;
        QTest::newRow("line") << u"Line1"_s;
    }
    void leftAloneControls() {
        QFETCH(QString, name);
        TestForm t;
        const twips::Rect before = t.place(name);
        t.load();
        // With both ratios at 2 a control that was scaled would show it in its size; Line1 and the
        // bars must keep place and size alike.
        t.rescaleTo(2 * kLoadWidth, 2 * kLoadHeight);
        comparePlace(t.place(name), before);
    }

    void toolbarsFitTheirOwnWay_data() {
        QTest::addColumn<int>("fitMode");
        QTest::addColumn<double>("toolbar1Width");
        // Toolbar1 takes what Toolbar2's fixed 1470 leaves of the 21300 wide window, less 100 or
        // plus 50: 19730 or 19880.
        QTest::newRow("narrow fit") << 1 << 21300.0 - 1470 - 100;
        QTest::newRow("wide fit") << 2 << 21300.0 - 1470 + 50;
    }
    void toolbarsFitTheirOwnWay() {
        QFETCH(int, fitMode);
        QFETCH(double, toolbar1Width);
        gScaleToolbars = 0;
        gToolbarFitMode = fitMode;
        TestForm t;
        t.load();
        // Doubling the height as well shows that neither toolbar grows taller than 690 in these
        // modes.
        t.rescaleTo(21300, 2 * kLoadHeight);
        comparePlace(t.place(u"Toolbar1"_s), {15, 0, toolbar1Width, 690});
        comparePlace(t.place(u"Toolbar2"_s), {toolbar1Width + 10, 0, 1470, 690});
        // Everything else is scaled as usual.
        QCOMPARE(t.place(u"Frame1"_s).top, 1500.0);
    }

    // The factor is the twips per pixel over the design's 15, so 12 gives 0.8 and the button's
    // left goes from 9060 to 7248.
    void firstRescaleCorrectsForScreenDensity_data() {
        QTest::addColumn<double>("twipsPerPixel");
        QTest::addColumn<double>("factor");
        QTest::newRow("96 dpi") << 15.0 << 1.0;
        QTest::newRow("120 dpi") << 12.0 << 0.8;
    }
    void firstRescaleCorrectsForScreenDensity() {
        QFETCH(double, twipsPerPixel);
        QFETCH(double, factor);
        twips::OverridePerPixel(twipsPerPixel, twipsPerPixel);
        TestForm t;
        RememberFormSize(&t.form);
        QVERIFY(gFirstResize);
        ResizeFormControls(&t.form);
        QVERIFY(!gFirstResize);
        const twips::Rect corrected = {9060 * factor, 300 * factor, 1155 * factor, 1005 * factor};
        comparePlace(t.place(u"cmdQuery"_s), corrected);
        // Only once: the next rescale at the same size changes nothing.
        ResizeFormControls(&t.form);
        comparePlace(t.place(u"cmdQuery"_s), corrected);
    }

    // The stored size is the pixels times the twips per pixel, as a whole number: 1001 * 12.5 =
    // 12512.5 becomes 12512, and 1003 * 12.5 = 12537.5 becomes 12538.
    void storedSizeIsRoundedHalfToEven_data() {
        QTest::addColumn<double>("twipsPerPixel");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("stored");
        QTest::newRow("12345.6") << 12.3456 << 1000 << 12346;
        QTest::newRow("12512.5 down to even") << 12.5 << 1001 << 12512;
        QTest::newRow("12537.5 up to even") << 12.5 << 1003 << 12538;
    }
    void storedSizeIsRoundedHalfToEven() {
        QFETCH(double, twipsPerPixel);
        QFETCH(int, pixels);
        QFETCH(int, stored);
        twips::OverridePerPixel(twipsPerPixel, 15);
        TestForm t;
        t.form.resize(pixels, t.form.height());
        RememberFormSize(&t.form);
        QCOMPARE(gMinFormWidth, stored);
        QCOMPARE(gLastFormWidth, stored);

        // The second half checks the same rounding when a rescale stores the size. Remembering 800
        // pixels first makes the test size a growth; a size below the remembered one would be
        // ignored.
        t.form.resize(800, t.form.height());
        RememberFormSize(&t.form);
        gFirstResize = false;
        t.form.resize(pixels, t.form.height());
        ResizeFormControls(&t.form);
        QCOMPARE(gLastFormWidth, stored);
    }

    void centerFormUsesTheWholeScreen_data() {
        QTest::addColumn<int>("extra");
        QTest::newRow("smaller than the screen") << -200;
        QTest::newRow("larger than the screen") << 300;
    }
    void centerFormUsesTheWholeScreen() {
        QFETCH(int, extra);
        // geometry() is the full screen, without taking off task bars. A window 200 pixels smaller
        // lands 100 inside the corner, one 300 larger lands 150 outside it.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget form;
        form.resize(screen.width() + extra, screen.height() + extra);
        QVERIFY(CenterForm(&form));
        QCOMPARE(form.pos(), screen.topLeft() + QPoint(-extra / 2, -extra / 2));
    }

    // The program's window follows its size: grid and frames grow, the month lists keep their
    // height, the status bar stays across the bottom.
    void mainWindowFollowsItsSize() {
        twips::OverridePerPixel(0, 0);
        ScreenHarness harness;
        const auto window = harness.start();
        QVERIFY(window);
        QCOMPARE(gScaleToolbars, 1);
        // The harness hands over a window whose first rescale is done, so the places read next are
        // a valid starting point.
        QVERIFY(!gFirstResize);
        auto *grid = Control<FlexGrid>(window.get(), "grdRV40613");
        auto *list = Control<QComboBox>(window.get(), "cboFEE_YM_ST");
        auto *status = Control<QStatusBar>(window.get(), "stbStatus");
        const twips::Rect gridBefore = twips::Geometry(grid);
        const int listHeight = list->height();
        const int shownColumnWidth = grid->ColWidth(3);
        QCOMPARE(grid->ColWidth(0), 0);

        const QSize before = window->size();
        window->resize(before.width() * 3 / 2, before.height() * 2);
        // The ratios come from the sizes the window took, because the halving above drops a
        // fraction for odd widths.
        const double rx = double(window->width()) / before.width();
        const double ry = double(window->height()) / before.height();
        // Waits through the event loop until the grid has its new width; the checks after it rely
        // on that rescale being finished.
        QTRY_VERIFY(qAbs(twips::Geometry(grid).width - gridBefore.width * rx) < 0.01);
        QVERIFY(qAbs(twips::Geometry(grid).height - gridBefore.height * ry) < 0.01);
        QCOMPARE(grid->ColWidth(0), 0);
        // Column widths are whole twips, so rounding may put them up to half a twip from the exact
        // product.
        QVERIFY(qAbs(grid->ColWidth(3) - shownColumnWidth * rx) <= 0.5);
        QCOMPARE(list->height(), listHeight);
        // QRect::bottom() is top plus height minus 1, hence the 1 taken off here.
        QCOMPARE(status->geometry().bottom(), window->centralWidget()->height() - 1);
        QCOMPARE(status->width(), window->centralWidget()->width());
    }
};

QTEST_MAIN(TestFormResize)
#include "tst_form_resize.moc"
