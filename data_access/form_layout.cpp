#include "data_access/form_layout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

short gScaleToolbars = 0;
int gToolbarFitMode = 0;

bool CenterForm(QWidget *form, int, int) {
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return true;
    const QRect whole = screen->geometry();
    const QSize size = form->frameGeometry().size();
    const float top = (float(whole.height()) - float(size.height())) / 2.0f;
    const float left = (float(whole.width()) - float(size.width())) / 2.0f;
    form->move(whole.left() + int(left), whole.top() + int(top));
    return true;
}

// The proportional rescale is not taken up yet: the window keeps its load layout, and a larger
// window shows more of the grid's surroundings.
void RememberFormSize(QWidget *) {}
void ResizeFormControls(QWidget *) {}
