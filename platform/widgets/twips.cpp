/*
 * Converts layout measures between twips and pixels and places widgets by them. Every conversion
 * goes through perPixel, so an override reaches both directions at once. Place stores the exact
 * twips and the resulting pixels as dynamic properties on the widget, and Geometry uses the stored
 * twips only while those pixels still match.
 */
#include "platform/widgets/twips.h"

#include <QGuiApplication>
#include <QRectF>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace twips {
namespace {

// The exact place in twips, and the pixels the widget had right after it was placed.
constexpr char kPlaceProperty[] = "rv_twips_place";
constexpr char kPixelsProperty[] = "rv_twips_pixels";

double overrideX = 0;
double overrideY = 0;

// An override counts only when above 0, separately for each axis. Without a screen 96 dpi is
// assumed, giving 1440 / 96 = 15.
double perPixel(bool horizontal) {
    const double forced = horizontal ? overrideX : overrideY;
    if (forced > 0)
        return forced;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi =
        screen ? (horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY())
               : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// Rounds to the nearest whole number, halves away from zero: at 15 twips per pixel, 22.5 twips are
// 1.5 pixels and become 2.
int roundToInt(double value) {
    return int(std::lround(value));
}

} // namespace

double PerPixelX() {
    return perPixel(true);
}
double PerPixelY() {
    return perPixel(false);
}

void OverridePerPixel(double x, double y) {
    overrideX = x;
    overrideY = y;
}

int ToPixelsX(double twipsValue) {
    return roundToInt(twipsValue / PerPixelX());
}
int ToPixelsY(double twipsValue) {
    return roundToInt(twipsValue / PerPixelY());
}
double FromPixelsX(int pixels) {
    return pixels * PerPixelX();
}
double FromPixelsY(int pixels) {
    return pixels * PerPixelY();
}

QRect ToPixels(double left, double top, double width, double height) {
    return QRect(ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height));
}

void Place(QWidget *control, double left, double top, double width, double height) {
    Place(control, Rect{left, top, width, height});
}

void Place(QWidget *control, const Rect &place) {
    control->setGeometry(ToPixels(place.left, place.top, place.width, place.height));
    // The widget may have bent the request to its own limits; what it took is what a later
    // read compares against.
    control->setProperty(kPlaceProperty, QRectF(place.left, place.top, place.width, place.height));
    // Must follow setGeometry, since it records the geometry the widget ended up with. At 15 twips
    // per pixel a left of 100 lands on pixel 7, which alone would read back as 105; the match lets
    // Geometry return 100.
    control->setProperty(kPixelsProperty, control->geometry());
}

bool IsPlaced(const QWidget *control) {
    return control->property(kPlaceProperty).isValid();
}

Rect Geometry(const QWidget *control) {
    const QVariant place = control->property(kPlaceProperty);
    if (place.isValid() && control->property(kPixelsProperty).toRect() == control->geometry()) {
        const QRectF exact = place.toRectF();
        return Rect{exact.x(), exact.y(), exact.width(), exact.height()};
    }
    const QRect pixels = control->geometry();
    return Rect{FromPixelsX(pixels.x()), FromPixelsY(pixels.y()), FromPixelsX(pixels.width()),
                FromPixelsY(pixels.height())};
}

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits above the lowest 24
// are ignored.
QColor FromBgr(unsigned bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace twips
