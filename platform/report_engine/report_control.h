#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The window's report control: it runs a report template file. The template names its own
// database and table and reads the records itself; the program passes nothing else. A report
// opens in a print preview window, from which the user prints on any installed printer or saves
// a PDF. With the environment setting RV40613_REPORT_PDF naming a file, the report is written to
// that PDF file instead and nothing is shown (tests, scripts).
namespace report_engine {

class ReportControl : public QObject {
    Q_OBJECT
public:
    // The state of the preview window, the setting with dispatch number 67.
    enum WindowStates { WindowNormal = 0, WindowMinimized = 1, WindowMaximized = 2 };

    explicit ReportControl(QWidget *window);

    // The template file (dispatch number 3): a native path, or a Windows-style one that goes
    // through the path mapping.
    QString ReportFileName() const { return reportFileName_; }
    void SetReportFileName(const QString &fileName) { reportFileName_ = fileName; }
    int WindowState() const { return windowState_; }
    void SetWindowState(int state) { windowState_ = state; }
    // The action (dispatch number 17): 1 runs the template. A failure raises ReportError and
    // shows nothing.
    void SetAction(int action);

    // The number of pages of the last report run.
    int LastPageCount() const { return lastPageCount_; }

private:
    void RunReport();

    QWidget *window_;
    QString reportFileName_;
    int windowState_ = WindowNormal;
    int lastPageCount_ = 0;
};

// The file named by RV40613_REPORT_PDF, or the empty text when reports go to the preview.
QString ReportPdfSetting();

} // namespace report_engine
