/*
 * Runs a report template and delivers the result either to a PDF file or to a preview window.
 * RunReport has Prepare load the template, then its records, then build the body over both, and
 * the named PDF file decides which output follows. Both outputs paint through ReportPainter, and
 * the preview shares ownership of the report because it repaints after RunReport has returned. A
 * ReportError reaches the caller of SetAction, except while saving from the preview, where it
 * becomes a message.
 */
#include "platform/report_engine/report_control.h"

#include "platform/report_engine/report_body.h"
#include "platform/report_engine/report_data.h"
#include "platform/report_engine/report_error.h"
#include "platform/report_engine/report_painter.h"
#include "platform/report_engine/report_template.h"
#include "platform/system/message_seam.h"
#include "platform/system/native_paths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace report_engine {

namespace {

// One report made ready: its template, its records and its lines, kept while it is shown.
struct PreparedReport {
    ReportTemplate reportTemplate;
    ReportData data;
    // ReportBody keeps references to the two members above, so it is built after them and,
    // declared last, destroyed before them. Moving a PreparedReport would leave those references
    // on the old object.
    std::unique_ptr<ReportBody> body;
};

// A paper name other than the three tested gives A4, and the match is case-sensitive. The margins
// follow Qt's order: left, top, right, bottom.
QPageLayout PageLayoutOf(const ReportTemplate &t) {
    QPageSize::PageSizeId size = QPageSize::A4;
    if (t.paper == u"A3"_s)
        size = QPageSize::A3;
    else if (t.paper == u"B4"_s)
        size = QPageSize::B4;
    else if (t.paper == u"LETTER"_s)
        size = QPageSize::Letter;
    return QPageLayout(
        QPageSize(size), t.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(t.margins[0], t.margins[1], t.margins[2], t.margins[3]), QPageLayout::Millimeter);
}

std::shared_ptr<PreparedReport> Prepare(const QString &fileName) {
    auto report = std::make_shared<PreparedReport>();
    const QString native = paths::NativePath(fileName);
    report->reportTemplate = LoadReportTemplate(native, native.isEmpty() ? fileName : native);
    report->data = LoadReportData(report->reportTemplate);
    report->body = std::make_unique<ReportBody>(report->reportTemplate, report->data);
    return report;
}

int WritePdf(const PreparedReport &report, const QString &pdfFile) {
    int pages = 0;
    {
        // The inner block destroys the writer before the check below, so the PDF is closed when
        // its existence is tested. Layout and resolution are set before Paint, which measures the
        // page in the device's pixels.
        QPdfWriter writer(pdfFile);
        writer.setPageLayout(PageLayoutOf(report.reportTemplate));
        writer.setResolution(600);
        writer.setTitle(report.body->TitleText());
        writer.setCreator(u"RV40613_1"_s);
        pages = ReportPainter(report.reportTemplate, *report.body).Paint(writer);
    }
    // Paint returns 0 when it cannot begin on the device; the count catches that even where an
    // older file of the same name exists.
    if (pages == 0 || !QFile::exists(pdfFile))
        throw ReportError(u"無法寫入報表檔案 '%1'。"_s.arg(pdfFile));
    return pages;
}

// The preview window owns its printer and the report it shows.
struct PrinterHolder {
    QPrinter ownPrinter{QPrinter::HighResolution};
};

// Bases are constructed in the order listed, so the printer exists before the dialog receives its
// address and outlives the dialog.
class ReportPreview : private PrinterHolder, public QPrintPreviewDialog {
public:
    ReportPreview(std::shared_ptr<PreparedReport> report, QWidget *parent)
        : QPrintPreviewDialog(&ownPrinter, parent), report_(std::move(report)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(report_->body->TitleText());
        ownPrinter.setPageLayout(PageLayoutOf(report_->reportTemplate));
        ownPrinter.setDocName(report_->body->TitleText());
        // Each request lays the report out again for the given printer, so a changed paper or
        // orientation gives new page breaks.
        connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) {
            pages_ = ReportPainter(report_->reportTemplate, *report_->body).Paint(*target);
        });
        // Saving a PDF straight from the preview, besides the print dialog's file printer.
        if (auto *bar = findChild<QToolBar *>()) {
            bar->addSeparator();
            QAction *save = bar->addAction(u"存成 PDF"_s, this, &ReportPreview::SavePdf);
            save->setObjectName(u"savePdf"_s);
        }
    }
    int Pages() const { return pages_; }

private:
    void SavePdf() {
        const QString suggested = QDir::home().filePath(report_->body->TitleText() + u".pdf"_s);
        const QString file =
            QFileDialog::getSaveFileName(this, u"存成 PDF"_s, suggested, u"PDF (*.pdf)"_s);
        if (file.isEmpty())
            return;
        // The file gets the template's page layout, not one chosen in the preview. The error is
        // caught here because this runs as a slot, and Qt does not support exceptions passing
        // through its event loop.
        try {
            WritePdf(*report_, file);
        } catch (const ReportError &error) {
            seam::ShowMessage(error.Text(), seam::IconExclamation);
        }
    }

    std::shared_ptr<PreparedReport> report_;
    int pages_ = 0;
};

} // namespace

QString ReportPdfSetting() {
    return qEnvironmentVariable("RV40613_REPORT_PDF");
}

ReportControl::ReportControl(QWidget *window) : QObject(window), window_(window) {
    setObjectName(u"CrystalReport1"_s);
}

void ReportControl::SetAction(int action) {
    if (action == 1)
        RunReport();
}

void ReportControl::RunReport() {
    // Cleared first, so a run that throws leaves 0 and not the previous report's count.
    lastPageCount_ = 0;
    if (reportFileName_.isEmpty())
        throw ReportError(u"沒有指定報表檔。"_s);
    const std::shared_ptr<PreparedReport> report = Prepare(reportFileName_);
    const QString pdfFile = ReportPdfSetting();
    if (!pdfFile.isEmpty()) {
        lastPageCount_ = WritePdf(*report, pdfFile);
        return;
    }
    auto *preview = new ReportPreview(report, window_);
    // Large, also where no window manager maximises it.
    if (QScreen *screen = window_ ? window_->screen() : QGuiApplication::primaryScreen())
        preview->resize(screen->availableGeometry().size() * 0.9);
    if (windowState_ == WindowMaximized)
        preview->showMaximized();
    else if (windowState_ == WindowMinimized)
        preview->showMinimized();
    else
        preview->show();
    lastPageCount_ = preview->Pages();
}

} // namespace report_engine
