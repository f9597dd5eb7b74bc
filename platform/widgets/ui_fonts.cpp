#include "platform/widgets/ui_fonts.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace ui_fonts {

void InstallFontSubstitutions() {
    // 細明體 draws Latin letters, digits and blanks at half the width of a Chinese character, and
    // the grids' column widths were measured in it: a monospaced CJK face keeps those widths.
    const QStringList fixedPitch = {u"Noto Sans Mono CJK TC"_s, u"Noto Sans CJK TC"_s,
                                    u"Noto Serif CJK TC"_s, u"AR PL UMing TW"_s,
                                    u"WenQuanYi Zen Hei Mono"_s};
    const QStringList proportional = {u"Noto Sans CJK TC"_s, u"Noto Serif CJK TC"_s,
                                      u"AR PL UMing TW"_s, u"WenQuanYi Zen Hei"_s};
    for (const QString &face : {u"細明體"_s, u"MingLiU"_s}) {
        if (QFont::substitutes(face).isEmpty())
            QFont::insertSubstitutions(face, fixedPitch);
    }
    for (const QString &face : {u"新細明體"_s, u"PMingLiU"_s}) {
        if (QFont::substitutes(face).isEmpty())
            QFont::insertSubstitutions(face, proportional);
    }
}

QFont MingLiU(double pointSize, bool bold) {
    InstallFontSubstitutions();
    QFont font(u"細明體"_s);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace ui_fonts
