/*
 * Draws a report body page by page on a paged device and returns the number of pages. Paint first
 * measures fonts and columns into a Layout for that device, and the line count found there drives
 * the body's pagination. PagePainter then draws each page from top to bottom: heading, body lines
 * at a fixed spacing, footer. Texts of one line are collected as glyphs and drawn together by
 * Flush, while those that do not qualify are drawn at once by DrawFitted. A line therefore has to
 * be flushed on the baseline its texts were put on, before the next line begins.
 */
#include "platform/report_engine/report_painter.h"

#include "platform/widgets/ui_fonts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace report_engine {

namespace {

// Line spacing as a share of the font's height, and the column gap in half-width characters.
constexpr double kLineSpacing = 1.3;
// The gap is multiplied by the width of the digit 0 in the body font, the same unit as the column
// widths.
constexpr double kColumnGap = 1.0;
// A text is narrowed to fit its room down to this share of its width, then shortened.
constexpr double kNarrowest = 0.5;

// Position and width are in device pixels, measured from the left edge of the printable area.
struct ColumnPlace {
    double x = 0;
    double width = 0;
    TemplateColumn::Align align = TemplateColumn::Left;
};

// Fonts, columns and line positions for one page size.
struct Layout {
    QFont body, bold, title, subtitle;
    double paintWidth = 0, paintHeight = 0;
    double line = 0, titleLine = 0, subtitleLine = 0;
    // Distances from the top of a line down to its baseline, which is where Qt places text.
    double ascent = 0, titleAscent = 0, subtitleAscent = 0;
    double tableLeft = 0, tableWidth = 0;
    // A column gap is already taken off, so the label of a sum line does not touch the first sum.
    // Without number columns it is the table's right edge.
    double textRoomEnd = 0; // where the first number column starts
    std::vector<ColumnPlace> columns;
    double bodyTop = 0;
    // Counts body lines only; the heading and footer have their room taken off first.
    int linesPerPage = 0;
};

// The suite's Ming faces print with an installed Ming face that has no glyphs shared with the
// Kangxi radicals: with a shared glyph the PDF's text reads back as the radical (⽉ for 月), so
// copying and searching the report would fail. The screen's substitutes come after them.
QStringList PrintFamilies(const QString &family) {
    static const QStringList ming = {u"細明體"_s, u"MingLiU"_s, u"新細明體"_s, u"PMingLiU"_s};
    if (!ming.contains(family))
        return {family};
    // Qt tries the families in this order, so the requested one serves only where the first two
    // are not installed.
    return {u"AR PL UMing TW"_s, u"AR PL Mingti2L Big5"_s, family};
}

QFont SizedFont(const QString &family, double points, bool bold) {
    ui_fonts::InstallFontSubstitutions();
    QFont font;
    font.setFamilies(PrintFamilies(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Gaps lie only between columns: widths 8 and 6 with a cell of 10 pixels give 140 plus one gap of
// 10, so 150.
double ColumnsWidth(const std::vector<TemplateColumn> &columns, double cell) {
    double width = 0;
    for (const TemplateColumn &column : columns)
        width += column.width * cell;
    return width + kColumnGap * cell * double(columns.size() - 1);
}

Layout MakeLayout(const ReportTemplate &t, QPagedPaintDevice &device) {
    Layout layout;
    // The printable area is converted with the device's logical resolution, matching the font
    // metrics below, which are measured on the same device.
    const QRectF paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    layout.paintWidth = paint.width();
    layout.paintHeight = paint.height();
    double points = t.size;
    QFont body = SizedFont(t.font, points, false);
    double cell = QFontMetricsF(body, &device).horizontalAdvance(QLatin1Char('0'));
    const double wanted = ColumnsWidth(t.columns, cell);
    if (wanted > layout.paintWidth) {
        // The font shrinks in proportion to the missing room, with half a percent spare for
        // rounding. At 10 points, columns needing 1250 pixels in a width of 1000 give 10 * 0.8 *
        // 0.995 = 7.96 points. The cell must be measured again, because column positions depend on
        // it.
        points = points * layout.paintWidth / wanted * 0.995;
        body = SizedFont(t.font, points, false);
        cell = QFontMetricsF(body, &device).horizontalAdvance(QLatin1Char('0'));
    }
    layout.body = body;
    layout.bold = SizedFont(t.font, points, true);
    // Title and subtitle scale from the template's size, not the shrunken one, so a wide table
    // does not make the heading smaller.
    layout.title = SizedFont(t.font, t.size * 1.6, true);
    layout.subtitle = SizedFont(t.font, t.size * 1.1, false);
    const QFontMetricsF bodyMetrics(layout.body, &device);
    const QFontMetricsF titleMetrics(layout.title, &device);
    const QFontMetricsF subtitleMetrics(layout.subtitle, &device);
    layout.line = bodyMetrics.height() * kLineSpacing;
    // Half of the extra spacing goes above the text, which centres it in its line. A height of 20
    // and an ascent of 16 give a line of 26 and a baseline at 16 + 3 = 19.
    layout.ascent = bodyMetrics.ascent() + (layout.line - bodyMetrics.height()) / 2;
    layout.titleLine = titleMetrics.height() * kLineSpacing;
    layout.titleAscent = titleMetrics.ascent();
    layout.subtitleLine = subtitleMetrics.height() * kLineSpacing;
    layout.subtitleAscent = subtitleMetrics.ascent();

    // The minimum keeps the table inside the page if the shrunken font still measures slightly too
    // wide, so the left edge below cannot become negative.
    layout.tableWidth = std::min(ColumnsWidth(t.columns, cell), layout.paintWidth);
    layout.tableLeft = (layout.paintWidth - layout.tableWidth) / 2;
    double x = layout.tableLeft;
    // The value -1 means that no number column has been met yet; only the first one sets the
    // limit.
    layout.textRoomEnd = -1;
    for (const TemplateColumn &column : t.columns) {
        if (column.IsNumber() && layout.textRoomEnd < 0)
            layout.textRoomEnd = x - kColumnGap * cell;
        layout.columns.push_back({x, column.width * cell, column.align});
        x += (column.width + kColumnGap) * cell;
    }
    if (layout.textRoomEnd < 0)
        layout.textRoomEnd = layout.tableLeft + layout.tableWidth;

    // Title, subtitle, a half line, the column titles and their rule; the footer below.
    layout.bodyTop = layout.titleLine + layout.subtitleLine + layout.line * 1.5 + layout.line * 0.3;
    const double footer = layout.line * 1.5;
    // Rounded down so that a partial line never runs into the footer. A height of 1000, a body top
    // of 200 and a line of 30 leave 755 pixels, which is 25 lines.
    layout.linesPerPage =
        int(std::floor((layout.paintHeight - layout.bodyTop - footer) / layout.line));
    return layout;
}

// Draws a text in [x, x + width] on the baseline, aligned; a wider text is narrowed, and
// shortened only when narrowing alone would make it unreadable.
void DrawFitted(QPainter &painter, const QFontMetricsF &metrics, QString text, double x,
                double width, TemplateColumn::Align align, double baseline) {
    if (text.isEmpty())
        return;
    double advance = metrics.horizontalAdvance(text);
    if (advance <= width) {
        double left = x;
        if (align == TemplateColumn::Right)
            left = x + width - advance;
        else if (align == TemplateColumn::Center)
            left = x + (width - advance) / 2;
        painter.drawText(QPointF(left, baseline), text);
        return;
    }
    // With a width of 100, a text of 150 is only squeezed to two thirds. One of 300 is first
    // shortened to at most 200, so the scale below does not fall under one half.
    if (advance * kNarrowest > width) {
        text = metrics.elidedText(text, Qt::ElideRight, width / kNarrowest);
        advance = metrics.horizontalAdvance(text);
    }
    painter.save();
    // The origin moves to the text's start before scaling, so only the text is squeezed and its
    // position stays put. Save and restore keep the scale away from later drawing.
    painter.translate(x, baseline);
    painter.scale(width / advance, 1.0);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

// Detail lines are the bulk of a report: their texts go to the page as one run of glyphs per
// line, taken from the font's character map without shaping. A text with a character the font
// lacks, or one wider than its column, is left to DrawFitted.
class GlyphLine {
public:
    // The font is bound to the device first, so glyph advances come out in the device's pixels.
    GlyphLine(const QFont &font, QPaintDevice *device)
        : raw_(QRawFont::fromFont(QFont(font, device))) {}

    // False when the text needs the general road.
    bool Add(const QString &text, double x, double width, TemplateColumn::Align align) {
        if (text.isEmpty())
            return true;
        if (!raw_.isValid())
            return false;
        const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
        // Glyph index 0 stands for a missing character. DrawFitted uses ordinary text drawing,
        // where Qt can take the character from another font.
        if (glyphs.contains(0u))
            return false;
        const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
        double advance = 0;
        for (const QPointF &step : advances)
            advance += step.x();
        // Every refusal comes before anything is appended, so a text handed on to DrawFitted is
        // not also drawn in part here.
        if (advance > width)
            return false;
        double left = x;
        if (align == TemplateColumn::Right)
            left = x + width - advance;
        else if (align == TemplateColumn::Center)
            left = x + (width - advance) / 2;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            glyphs_.append(glyphs[i]);
            // The height is 0 because Draw supplies the baseline for the whole run; texts of
            // different baselines cannot share one run.
            positions_.append(QPointF(left, 0));
            left += advances[i].x();
        }
        return true;
    }

    void Draw(QPainter &painter, double baseline) {
        if (glyphs_.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(glyphs_);
        run.setPositions(positions_);
        painter.drawGlyphRun(QPointF(0, baseline), run);
        // Emptied for reuse, since the same object serves line after line; otherwise earlier texts
        // would be drawn again.
        glyphs_.clear();
        positions_.clear();
    }

private:
    QRawFont raw_;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
};

// A font with its metrics and its glyph line, as a page's texts use it.
struct TextStyle {
    TextStyle(const QFont &font, QPaintDevice *device)
        : font(font), metrics(font, device), line(font, device) {}
    QFont font;
    QFontMetricsF metrics;
    GlyphLine line;
};

class PagePainter {
public:
    // The painter must already be active, because the text styles measure on its device. Layout
    // and body are held by reference and must outlive this object.
    PagePainter(QPainter &painter, const Layout &layout, const ReportBody &body)
        : painter_(painter), layout_(layout), body_(body), plain_(layout.body, painter.device()),
          bold_(layout.bold, painter.device()) {}

    void Page(const PageSpan &span, int page, int pages) {
        Header();
        double top = layout_.bodyTop;
        // The repeated header takes one line of room, which Paginate has already set aside for
        // such a page.
        if (span.continuedGroup >= 0) {
            GroupHeader(body_.GroupHeaderText(span.continuedGroup, true), top);
            top += layout_.line;
        }
        for (int i = span.first; i < span.end; ++i) {
            Line(body_.Lines()[size_t(i)], top);
            top += layout_.line;
        }
        Footer(page, pages);
    }

private:
    // A text in its room on the current line; Flush puts the line's texts on the page.
    void Put(TextStyle &style, const QString &text, double x, double width,
             TemplateColumn::Align align, double baseline) {
        // An empty text also counts as added, so blank cells cost no drawing. The font is set only
        // on the slower path, as the glyph run carries its own.
        if (style.line.Add(text, x, width, align))
            return;
        painter_.setFont(style.font);
        DrawFitted(painter_, style.metrics, text, x, width, align, baseline);
    }
    void Flush(TextStyle &style, double baseline) { style.line.Draw(painter_, baseline); }

    void Header() {
        const double width = layout_.paintWidth;
        painter_.setFont(layout_.title);
        const QFontMetricsF title(layout_.title, painter_.device());
        DrawFitted(painter_, title, body_.TitleText(), 0, width, TemplateColumn::Center,
                   layout_.titleAscent);
        painter_.setFont(layout_.subtitle);
        const QFontMetricsF subtitle(layout_.subtitle, painter_.device());
        DrawFitted(painter_, subtitle, body_.SubtitleText(), 0, width, TemplateColumn::Center,
                   layout_.titleLine + layout_.subtitleAscent);
        const double top = layout_.titleLine + layout_.subtitleLine + layout_.line * 0.5;
        const std::vector<TemplateColumn> &columns = body_.Columns();
        for (size_t c = 0; c < columns.size(); ++c) {
            const ColumnPlace &place = layout_.columns[c];
            Put(bold_, columns[c].title, place.x, place.width, place.align, top + layout_.ascent);
        }
        Flush(bold_, top + layout_.ascent);
        // The rule lies 1.65 lines below the subtitle and the body starts at 1.8, which leaves a
        // small space under it.
        Rule(top + layout_.line + layout_.line * 0.15, 1.0);
    }

    void Footer(int page, int pages) {
        // The footer hangs from the bottom edge, so it stays in place on a page with few lines.
        const double baseline = layout_.paintHeight - layout_.line * 0.5;
        Put(plain_, body_.PageFooterText(page, pages), 0, layout_.paintWidth,
            TemplateColumn::Center, baseline);
        Flush(plain_, baseline);
    }

    void Line(const BodyLine &line, double top) {
        switch (line.kind) {
        case BodyLine::GroupHeader:
            GroupHeader(body_.GroupHeaderText(line.group, false), top);
            break;
        case BodyLine::Detail:
            for (size_t c = 0; c < layout_.columns.size(); ++c) {
                const ColumnPlace &place = layout_.columns[c];
                Put(plain_, body_.CellText(int(c), line.record), place.x, place.width, place.align,
                    top + layout_.ascent);
            }
            Flush(plain_, top + layout_.ascent);
            break;
        case BodyLine::GroupFooter:
            Rule(top, 0.5);
            Sums(plain_, body_.GroupFooterText(line.group), top,
                 [&](int c) { return body_.GroupSumText(line.group, c); });
            break;
        case BodyLine::GrandTotal:
            Rule(top, 1.0);
            // The second rule, just below the first, gives the total a double line and sets it
            // apart from a group's single, thinner one.
            Rule(top + layout_.line * 0.08, 1.0);
            Sums(bold_, body_.TotalText(), top, [&](int c) { return body_.TotalSumText(c); });
            break;
        // Nothing is drawn, but Page still moves down one line, which makes the space.
        case BodyLine::Gap:
            break;
        }
    }

    void GroupHeader(const QString &text, double top) {
        Put(bold_, text, layout_.tableLeft, layout_.tableWidth, TemplateColumn::Left,
            top + layout_.ascent);
        Flush(bold_, top + layout_.ascent);
    }

    template <typename SumText>
    void Sums(TextStyle &style, const QString &label, double top, SumText sumText) {
        // The baseline sits slightly lower than in a detail line, to clear the rules drawn at the
        // top of the line.
        const double baseline = top + layout_.ascent + layout_.line * 0.08;
        // When the first column is a number column, its label room would be negative; the maximum
        // holds it at 0.
        Put(style, label, layout_.tableLeft, std::max(layout_.textRoomEnd - layout_.tableLeft, 0.0),
            TemplateColumn::Left, baseline);
        const std::vector<TemplateColumn> &columns = body_.Columns();
        for (size_t c = 0; c < columns.size(); ++c) {
            if (!columns[c].IsNumber())
                continue;
            const ColumnPlace &place = layout_.columns[c];
            Put(style, sumText(int(c)), place.x, place.width, place.align, baseline);
        }
        Flush(style, baseline);
    }

    void Rule(double y, double weight) {
        QPen pen(Qt::black);
        // The thickness follows the line height, so it looks alike at different resolutions, but
        // is at least one pixel. A line of 100 pixels gives 4 at weight 1 and 2 at weight 0.5.
        pen.setWidthF(std::max(1.0, layout_.line * 0.04 * weight));
        painter_.setPen(pen);
        painter_.drawLine(QPointF(layout_.tableLeft, y),
                          QPointF(layout_.tableLeft + layout_.tableWidth, y));
    }

    QPainter &painter_;
    const Layout &layout_;
    const ReportBody &body_;
    TextStyle plain_;
    TextStyle bold_;
};

} // namespace

ReportPainter::ReportPainter(const ReportTemplate &reportTemplate, const ReportBody &body)
    : template_(reportTemplate), body_(body) {}

int ReportPainter::Paint(QPagedPaintDevice &device) const {
    // Layout comes before pagination because the lines per page depend on the device's fonts and
    // paper, so the same body can give different counts on different devices.
    const Layout layout = MakeLayout(template_, device);
    const std::vector<PageSpan> pages = body_.Paginate(layout.linesPerPage);
    QPainter painter;
    // A device that cannot be painted on gives 0 pages, which WritePdf turns into an error.
    if (!painter.begin(&device))
        return 0;
    PagePainter page(painter, layout, body_);
    const int count = int(pages.size());
    for (int i = 0; i < count; ++i) {
        // The device starts out on its first page, so a new one is asked for only between pages;
        // this avoids a blank sheet at either end.
        if (i > 0)
            device.newPage();
        page.Page(pages[size_t(i)], i + 1, count);
    }
    painter.end();
    return count;
}

} // namespace report_engine
