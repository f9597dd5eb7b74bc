/*
 * Centres a window by computing its top left corner in twips and converting back to pixels for the
 * move.
 */
#include "data_access/form_layout.h"

#include "platform/widgets/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool CenterForm(QWidget *form, int, int) {
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return true;
    // The whole screen, not the part left free by panels; the window with its frame.
    const QRect whole = screen->geometry();
    const QSize size = form->frameGeometry().size();
    // At 15 twips per pixel, a 600 pixel window on a 1080 pixel screen gives (16200 - 9000) / 2 =
    // 3600 twips, or 240 pixels.
    const float top =
        (float(twips::FromPixelsY(whole.height())) - float(twips::FromPixelsY(size.height()))) /
        2.0f;
    const float left =
        (float(twips::FromPixelsX(whole.width())) - float(twips::FromPixelsX(size.width()))) / 2.0f;
    form->move(whole.left() + twips::ToPixelsX(left), whole.top() + twips::ToPixelsY(top));
    return true;
}
