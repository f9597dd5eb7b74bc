#include "platform/widgets/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace twips {
namespace {

double perPixel(bool horizontal) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi =
        screen ? (horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY())
               : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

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
    control->setGeometry(ToPixels(left, top, width, height));
}

QColor FromBgr(unsigned bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace twips
