/*
 * Writes the exports' tab-separated text files. An ExportTextFile goes through Create, WriteLine
 * for each line, Close, and then Remove once its workbook exists; Discard ends a failed run
 * instead. Opening uses the native path, while messages name the Windows path.
 */
#include "report_output/export_files.h"

#include "platform/system/code_page.h"
#include "platform/system/native_paths.h"
#include "report_output/export_error.h"

using namespace Qt::Literals::StringLiterals;

const QString kExportFolder = u"C:\\QEL_wk"_s;

QString ExportFilePath(const QString &fileName) {
    return kExportFolder + u'\\' + fileName;
}

ExportTextFile::ExportTextFile(QString windowsPath)
    : windowsPath_(std::move(windowsPath)), nativePath_(paths::NativePath(windowsPath_)) {}

ExportTextFile::~ExportTextFile() {
    if (file_.isOpen())
        file_.close();
}

void ExportTextFile::Create() {
    file_.setFileName(nativePath_);
    if (nativePath_.isEmpty() || !file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ExportError(u"無法建立匯出檔 "_s + windowsPath_ + u"："_s + file_.errorString());
    // Set after the open has succeeded, so Fail leaves alone a file this run did not make.
    created_ = true;
}

void ExportTextFile::WriteLine(const QStringList &fields) {
    line_.clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line_ += u'\t';
        line_ += fields.at(i);
    }
    line_ += u"\r\n"_s;
    const QByteArray bytes = codepage::Encode(line_);
    // Compared in encoded bytes, not characters: "月份" with CR LF is 4 characters but 6 bytes.
    if (file_.write(bytes) != bytes.size())
        throw ExportError(u"無法寫入匯出檔 "_s + windowsPath_ + u"："_s + file_.errorString());
}

void ExportTextFile::Close() {
    // QFile::close ignores flush errors, so the flush result is taken first.
    const bool flushed = file_.flush();
    file_.close();
    if (!flushed || file_.error() != QFileDevice::NoError)
        throw ExportError(u"無法寫入匯出檔 "_s + windowsPath_ + u"："_s + file_.errorString());
}

void ExportTextFile::Remove() {
    if (!QFile::remove(nativePath_))
        throw ExportError(u"無法刪除匯出檔 "_s + windowsPath_);
}

// Reports no failed deletion, since Fail calls it while handling another failure.
void ExportTextFile::Discard() {
    if (file_.isOpen())
        file_.close();
    if (QFile::exists(nativePath_))
        QFile::remove(nativePath_);
}
