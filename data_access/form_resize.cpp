#include "data_access/form_resize.h"

#include "platform/flex_grid/flex_grid.h"
#include "platform/widgets/twips.h"

#include <QComboBox>
#include <QFrame>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

std::int32_t gLastFormHeight = 0;
std::int32_t gLastFormWidth = 0;
std::int32_t gMinFormHeight = 0;
std::int32_t gMinFormWidth = 0;
bool gFirstResize = false;
std::int16_t gScaleToolbars = 0;
std::int32_t gToolbarFitMode = 0;

namespace {

// Twips at which a control is far enough left to count as parked off the window, and the place
// where such controls are parked; a parked control keeps its distance from the parking place.
constexpr double kParkedBeyond = -20000;
constexpr double kParkingPlace = -75000;
// The screen density the window was drawn at.
constexpr double kDesignTwipsPerPixel = 15;

// The nearest whole twip, a half going to the even neighbour (the default rounding mode).
std::int32_t wholeTwips(double value) {
    return std::int32_t(std::nearbyint(value));
}

double formWidth(const QWidget *form) {
    return twips::FromPixelsX(form->width());
}
double formHeight(const QWidget *form) {
    return twips::FromPixelsY(form->height());
}

bool isLine(const QWidget *control) {
    const auto *frame = qobject_cast<const QFrame *>(control);
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

// Image lists and the report control are no widgets in this program, so they never reach the
// walk. The tests run in this order; the first that matches ends the control's turn.
bool isLeftAlone(const QWidget *control) {
    if (qobject_cast<const QStatusBar *>(control))
        return true;
    if (gScaleToolbars == 0 && qobject_cast<const QToolBar *>(control))
        return true;
    if (qobject_cast<const QMenuBar *>(control) || qobject_cast<const QMenu *>(control))
        return true;
    if (isLine(control))
        return true;
    // A child that is a window of its own is placed on the screen, not inside the window.
    if (control->isWindow())
        return true;
    const QString name = control->objectName();
    return name == u"stbStatus"_s || name == u"ImageList3"_s;
}

QList<QWidget *> formControls(QWidget *form) {
    QList<QWidget *> controls;
    for (QWidget *child : form->findChildren<QWidget *>()) {
        if (twips::IsPlaced(child))
            controls.append(child);
    }
    return controls;
}

// The left toolbar takes the width that the right one leaves; the right one follows it.
void fitToolbars(QWidget *form, double width) {
    auto *toolbar1 = form->findChild<QWidget *>(u"Toolbar1"_s);
    auto *toolbar2 = form->findChild<QWidget *>(u"Toolbar2"_s);
    if (!toolbar1 || !toolbar2)
        return;
    twips::Rect place1 = twips::Geometry(toolbar1);
    twips::Rect place2 = twips::Geometry(toolbar2);
    const double width1 =
        gToolbarFitMode == 1 ? width - place2.width - 100 : width - place2.width + 50;
    // A negative width is refused; the toolbar keeps the one it has.
    if (width1 >= 0) {
        place1.width = width1;
        twips::Place(toolbar1, place1);
    }
    place2.left = place1.width + 10;
    twips::Place(toolbar2, place2);
}

void scaleGridColumns(FlexGrid *grid, double rx) {
    for (int col = 0; col < grid->Cols(); ++col)
        grid->SetColWidth(col, wholeTwips(grid->ColWidth(col) * rx));
    grid->Refresh();
}

void scaleControl(QWidget *control, double rx, double ry) {
    twips::Rect place = twips::Geometry(control);
    place.width *= rx;
    place.top *= ry;
    if (place.left < kParkedBeyond)
        place.left = (place.left - kParkingPlace) * rx + kParkingPlace;
    else
        place.left *= rx;
    // A combo box's height follows its font, not the window.
    if (!qobject_cast<QComboBox *>(control))
        place.height *= ry;
    twips::Place(control, place);
    if (auto *grid = qobject_cast<FlexGrid *>(control))
        scaleGridColumns(grid, rx);
}

} // namespace

void RememberFormSize(QWidget *form) {
    gLastFormHeight = gMinFormHeight = wholeTwips(formHeight(form));
    gLastFormWidth = gMinFormWidth = wholeTwips(formWidth(form));
    gFirstResize = true;
}

void ResizeFormControls(QWidget *form) {
    if (gLastFormHeight == 0)
        return;
    if (form->windowState() & Qt::WindowMinimized)
        return;
    const double height = formHeight(form);
    const double width = formWidth(form);
    // Smaller than at load: nothing moves and nothing is stored, so the next rescale still
    // measures from the last completed one.
    if (height < gMinFormHeight || width < gMinFormWidth)
        return;
    if (gScaleToolbars == 0)
        fitToolbars(form, width);

    double ry = height / gLastFormHeight;
    // A window remembered at no width gives no ratio across; its controls keep their places.
    double rx = gLastFormWidth != 0 ? width / gLastFormWidth : 1.0;
    if (gFirstResize) {
        gFirstResize = false;
        ry = twips::PerPixelY() * ry / kDesignTwipsPerPixel;
        rx = twips::PerPixelX() * rx / kDesignTwipsPerPixel;
    }
    for (QWidget *control : formControls(form)) {
        if (!isLeftAlone(control))
            scaleControl(control, rx, ry);
    }
    gLastFormHeight = wholeTwips(formHeight(form));
    gLastFormWidth = wholeTwips(formWidth(form));
}

void ResetFormResizeState() {
    gLastFormHeight = 0;
    gLastFormWidth = 0;
    gMinFormHeight = 0;
    gMinFormWidth = 0;
    gFirstResize = false;
    gScaleToolbars = 0;
    gToolbarFitMode = 0;
}
