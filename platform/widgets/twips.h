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
// Uses x and y as the screen's twips per pixel in place of what the screen reports, so that a
// layout can be tried at another density; 0 goes back to the screen's own.
void OverridePerPixel(double x, double y);

int ToPixelsX(double twipsValue);
int ToPixelsY(double twipsValue);
double FromPixelsX(int pixels);
double FromPixelsY(int pixels);

// A rectangle given as left, top, width, height in twips, in pixels.
QRect ToPixels(double left, double top, double width, double height);

// A control's place in twips inside its parent.
struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Places a control at left, top with width, height, all in twips, inside its parent. The control
// keeps these exact values beside its whole pixels, so that repeated proportional changes do not
// pile up the rounding to pixels.
void Place(QWidget *control, double left, double top, double width, double height);
void Place(QWidget *control, const Rect &place);
// Whether the control has been placed in twips.
bool IsPlaced(const QWidget *control);
// The control's place in twips: as last placed while its pixels are still those that placing
// gave, otherwise (moved in pixels since, or never placed) measured from its pixels.
Rect Geometry(const QWidget *control);

// A colour written as &H00BBGGRR&.
QColor FromBgr(unsigned bgr);

} // namespace twips
