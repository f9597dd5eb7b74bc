/*
 * Draws each toolbar button's picture in code on a 32 by 32 transparent pixmap. ToolbarPicture
 * sets up the painter with antialiasing and a thin dark outline pen, painterFor turns the key into
 * a drawing function, and the finished pixmap becomes the icon. The drawing functions work in
 * pixel coordinates of that square and paint in order, later shapes covering earlier ones. They
 * change pen, brush and font without restoring them, which works because each picture gets a
 * painter of its own.
 */
#include "query_screen/toolbar_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Side of the square in pixels; the coordinates in the drawing functions are written for 32 and do
// not scale with it.
constexpr int kSize = 32;

void drawHome(QPainter &p) {
    p.setBrush(QColor(0xC0, 0x50, 0x30));
    p.drawPolygon(QPolygonF({{4, 15}, {16, 4}, {28, 15}}));
    p.setBrush(QColor(0xF0, 0xE0, 0xB0));
    p.drawRect(8, 15, 16, 13);
    p.setBrush(QColor(0x80, 0x50, 0x20));
    p.drawRect(14, 20, 5, 8);
}

void drawSheet(QPainter &p, const QColor &paper) {
    p.setBrush(paper);
    QPainterPath sheet;
    sheet.moveTo(7, 3);
    sheet.lineTo(20, 3);
    sheet.lineTo(26, 9);
    sheet.lineTo(26, 29);
    sheet.lineTo(7, 29);
    sheet.closeSubpath();
    p.drawPath(sheet);
}

// The sheet is drawn before the pen changes, so its outline stays thin and dark while the cross is
// red and 3 pixels wide.
void drawClear(QPainter &p) {
    drawSheet(p, Qt::white);
    p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 3));
    p.drawLine(10, 12, 23, 25);
    p.drawLine(23, 12, 10, 25);
}

void drawQuery(QPainter &p) {
    p.setBrush(QColor(0xD8, 0xEC, 0xFF));
    p.setPen(QPen(QColor(0x20, 0x40, 0x80), 3));
    p.drawEllipse(QRectF(5, 5, 15, 15));
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(19, 19, 27, 27);
}

void drawPrint(QPainter &p) {
    p.setBrush(Qt::white);
    p.drawRect(9, 3, 14, 10);
    p.setBrush(QColor(0x90, 0x90, 0xA0));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(9, 19, 14, 10);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(11, 23, 21, 23);
    p.drawLine(11, 26, 19, 26);
}

void drawWorkbook(QPainter &p, bool detail) {
    p.setBrush(Qt::white);
    p.drawRect(5, 4, 22, 24);
    p.setPen(QColor(0x20, 0x80, 0x40));
    // Gives row lines at 10, 16 and 22; 28 is left out because it is the bottom edge of the frame.
    for (int y = 10; y < 28; y += 6)
        p.drawLine(5, y, 27, y);
    p.drawLine(13, 4, 13, 28);
    // The header band comes after the grid so that it covers the top of the column line.
    p.setBrush(QColor(0x20, 0x80, 0x40));
    p.drawRect(5, 4, 22, 6);
    if (detail) {
        p.setPen(QPen(QColor(0x20, 0x20, 0x90), 2));
        p.drawLine(16, 13, 24, 13);
        p.drawLine(16, 19, 24, 19);
        p.drawLine(16, 25, 24, 25);
    } else {
        p.setPen(QPen(QColor(0x20, 0x80, 0x40), 3));
        p.drawLine(17, 14, 24, 25);
        p.drawLine(24, 14, 17, 25);
    }
}

void drawExample(QPainter &p) {
    p.setBrush(QColor(0xFF, 0xE0, 0x40));
    p.drawEllipse(QRectF(8, 3, 16, 16));
    p.setBrush(QColor(0xA0, 0xA0, 0xA0));
    p.drawRect(12, 19, 8, 7);
    p.drawLine(12, 22, 20, 22);
}

void drawHelp(QPainter &p) {
    p.setBrush(QColor(0x30, 0x60, 0xC0));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, u"?"_s);
}

void drawEnd(QPainter &p) {
    p.setBrush(QColor(0x90, 0x60, 0x30));
    p.drawRect(5, 3, 14, 26);
    p.setBrush(QColor(0xF0, 0xC0, 0x40));
    p.drawEllipse(QRectF(14, 15, 3, 3));
    p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(20, 16, 29, 16);
    p.drawLine(25, 12, 29, 16);
    p.drawLine(25, 20, 29, 16);
}

std::function<void(QPainter &)> painterFor(const QString &key) {
    if (key == u"Home"_s)
        return drawHome;
    if (key == u"Clear"_s)
        return drawClear;
    if (key == u"Query"_s)
        return drawQuery;
    if (key == u"Print"_s)
        return drawPrint;
    if (key == u"ToExcel"_s)
        return [](QPainter &p) { drawWorkbook(p, false); };
    if (key == u"ToExcelDetail"_s)
        return [](QPainter &p) { drawWorkbook(p, true); };
    if (key == u"Example"_s)
        return drawExample;
    if (key == u"Help"_s)
        return drawHelp;
    if (key == u"End"_s)
        return drawEnd;
    // A function that draws nothing rather than an empty std::function, whose call would throw
    // std::bad_function_call; the picture stays transparent.
    return [](QPainter &) {};
}

} // namespace

QIcon ToolbarPicture(const QString &key) {
    QPixmap picture(kSize, kSize);
    // A new pixmap's content is undefined until it is filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    painterFor(key)(painter);
    // Ends painting before the pixmap is handed to the icon.
    painter.end();
    return QIcon(picture);
}
