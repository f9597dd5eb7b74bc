#pragma once

class QWidget;

// Window centring and proportional resizing of a window's controls.

// Centres the window on the whole screen; the two arguments are accepted and ignored. Always
// returns true.
bool CenterForm(QWidget *form, int unused1 = 0, int unused2 = 0);

// 0: the two toolbars follow their own fit rule and are left out of the scaling; any other
// value scales them like every other control.
extern short gScaleToolbars;
// In the toolbar-fit mode: 1 the narrow fit, any other value the wide fit.
extern int gToolbarFitMode;

// Records the window's present size as its last and its minimum size.
void RememberFormSize(QWidget *form);
// Rescales the window's controls from the last recorded size to the present one.
void ResizeFormControls(QWidget *form);
