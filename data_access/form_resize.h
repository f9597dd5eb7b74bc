#pragma once

#include <cstdint>

class QWidget;

// Proportional resizing: the window's size is remembered at load, and every later change of its
// size moves and stretches its controls in proportion, so that the layout drawn for the load size
// fills the new one. Serves one window at a time; remembering another replaces the sizes.
//
// The window is read as its size without the window manager's frame (for a main window this
// includes the menu bar). Its controls are the widgets placed in twips (twips::Place), nested
// ones included, in the order they were made; what a widget builds for itself (a grid's scroll
// bars, a combo box's edit field, a toolbar's buttons) and the menu bar, which the main window's
// own layout places, are laid out by their owners. Left alone: status bars, menus, lines, any
// child that is a window of its own, the controls named "stbStatus" and "ImageList3", and the
// toolbars while they follow their own fit rule.

// The window's height and width at the last completed rescale, in whole twips. A height of 0
// means that no size has been remembered: every resize is then ignored.
extern std::int32_t gLastFormHeight;
extern std::int32_t gLastFormWidth;
// The window's size at load: no rescale happens while it is lower or narrower than this.
extern std::int32_t gMinFormHeight;
extern std::int32_t gMinFormWidth;
// Set by RememberFormSize; the first rescale corrects for the screen's density and clears it.
extern bool gFirstResize;
// 0: the toolbars "Toolbar1" and "Toolbar2" follow their own fit rule and are left out of the
// scaling; any other value scales them like every other control.
extern std::int16_t gScaleToolbars;
// In the toolbar-fit mode: 1 the narrow fit, any other value the wide fit.
extern std::int32_t gToolbarFitMode;

// Records the window's present size as its last and its minimum size and arms the first-rescale
// correction.
void RememberFormSize(QWidget *form);
// Rescales the window's controls from the last recorded size to the present one; does nothing
// before RememberFormSize, while the window is minimized, or while it is smaller than at load.
void ResizeFormControls(QWidget *form);

// Forgets the remembered sizes and sets both toolbar settings back to 0, as before the first load.
void ResetFormResizeState();
