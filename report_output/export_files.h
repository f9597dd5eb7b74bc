#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// The export text files: in the folder "C:\QEL_wk" (a fixed path, mapped to this machine's drive
// C), made anew for each export, written line by line in code page 950, every line ending with
// CR LF, fields separated by one TAB, nothing quoted or escaped; deleted once the spreadsheet
// application has saved them as workbooks.
extern const QString kExportFolder;

// "C:\QEL_wk\" followed by the file name.
QString ExportFilePath(const QString &fileName);

class ExportTextFile {
public:
    // windowsPath: the file's path as the exports name it ("C:\QEL_wk\rn40613_1.txt").
    explicit ExportTextFile(QString windowsPath);
    ~ExportTextFile();

    const QString &WindowsPath() const { return windowsPath_; }
    const QString &NativePath() const { return nativePath_; }
    // True once this run has made the file.
    bool WasCreated() const { return created_; }

    // Makes the file anew (an existing one is overwritten). Throws ExportError when it cannot be
    // made: a missing folder, a folder that may not be written.
    void Create();
    // One line: the fields joined by TAB, then CR LF. Throws ExportError when writing fails.
    void WriteLine(const QStringList &fields);
    // Throws ExportError when the file's bytes did not all reach the disk.
    void Close();
    // Deletes the file once its workbook is saved; throws ExportError when it cannot.
    void Remove();
    // For the failure handler: closes the file if open and deletes it if it exists.
    void Discard();

private:
    QString windowsPath_;
    QString nativePath_;
    QFile file_;
    QString line_;
    bool created_ = false;
};
