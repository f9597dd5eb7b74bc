#pragma once

#include <QFont>
#include <QString>

// The window was drawn with the Traditional Chinese fonts of its time ("細明體", "新細明體"). They
// are mapped onto an installed CJK font so the Chinese texts render anywhere.
namespace ui_fonts {

// Registers the substitutions; safe to call more than once.
void InstallFontSubstitutions();

// The program's face "細明體" at the given point size.
QFont MingLiU(double pointSize, bool bold = false);

} // namespace ui_fonts
