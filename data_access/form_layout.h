#pragma once

class QWidget;

// Window centring.

// Centres the window on the whole screen, in twips; a window larger than the screen gets a
// negative top or left. The two arguments are accepted and ignored. Always returns true.
bool CenterForm(QWidget *form, int unused1 = 0, int unused2 = 0);
