#pragma once

#include "platform/report_engine/report_body.h"
#include "platform/report_engine/report_template.h"

class QPagedPaintDevice;

namespace report_engine {

// Lays a report body out on the pages of a paint device (a printer, a PDF file) and paints
// them: on every page the title, the subtitle and the column titles, then the page's lines,
// then the page footer. The font shrinks when the columns are wider than the page; a text
// wider than its column is narrowed to fit, never cut.
class ReportPainter {
public:
    ReportPainter(const ReportTemplate &reportTemplate, const ReportBody &body);

    // Paints every page; returns the number of pages, 0 when the device cannot be painted.
    int Paint(QPagedPaintDevice &device) const;

private:
    const ReportTemplate &template_;
    const ReportBody &body_;
};

} // namespace report_engine
