#pragma once

#include <QColor>
#include <QRect>

class QWidget;

// Layout positions and sizes are in twips (1440 to the inch). This is the one place that turns
// them into the screen's pixels: twips per pixel is 1440 / the screen's logical dots per inch,
// 15 at 96 dpi.
namespace twips {

double PerPixelX();
double PerPixelY();

int ToPixelsX(double twipsValue);
int ToPixelsY(double twipsValue);
double FromPixelsX(int pixels);
double FromPixelsY(int pixels);

// A rectangle given as left, top, width, height in twips, in pixels.
QRect ToPixels(double left, double top, double width, double height);
// Places a control at left, top with width, height, all in twips, inside its parent.
void Place(QWidget *control, double left, double top, double width, double height);

// A colour written as &H00BBGGRR&.
QColor FromBgr(unsigned bgr);

} // namespace twips
