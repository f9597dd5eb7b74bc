// libgsf before Qt: its GLib headers name struct members the way Qt's keywords are spelled.
#include <gsf/gsf-infile.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include "platform/spreadsheet/compound_file.h"

#include "platform/spreadsheet/spreadsheet_error.h"

#include <memory>

namespace spreadsheet {
namespace {

// The local static runs gsf_init once, at the first call, even when threads arrive together.
void EnsureGsf() {
    static const bool ready = [] {
        gsf_init();
        return true;
    }();
    (void)ready;
}

struct Unref {
    void operator()(gpointer object) const {
        if (object)
            g_object_unref(object);
    }
};

} // namespace

// The smart pointers are released in reverse order: stream, container, then the sink that receives
// the bytes.
QByteArray CompoundFileWithWorkbook(const QByteArray &workbookStream) {
    EnsureGsf();
    std::unique_ptr<GsfOutput, Unref> sink(gsf_output_memory_new());
    std::unique_ptr<GsfOutfile, Unref> container(gsf_outfile_msole_new(sink.get()));
    if (!container)
        throw SpreadsheetError(QStringLiteral("無法建立活頁簿的檔案結構"));
    std::unique_ptr<GsfOutput, Unref> stream(
        gsf_outfile_new_child(container.get(), "Workbook", FALSE));
    // The first failure skips the steps after it. The stream is closed before its container, which
    // completes the file's structure when it is closed itself.
    const bool written =
        stream &&
        gsf_output_write(stream.get(), size_t(workbookStream.size()),
                         reinterpret_cast<const guint8 *>(workbookStream.constData())) &&
        gsf_output_close(stream.get());
    // The container is closed even after a failed write, and both results are judged together
    // afterwards.
    const bool closed = gsf_output_close(GSF_OUTPUT(container.get()));
    if (!written || !closed)
        throw SpreadsheetError(QStringLiteral("無法寫入活頁簿的檔案結構"));
    auto *memory = GSF_OUTPUT_MEMORY(sink.get());
    const gsf_off_t size = gsf_output_size(sink.get());
    // The bytes are copied out, because the buffer belongs to the sink and goes with it on return.
    return QByteArray(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(memory)),
                      qsizetype(size));
}

} // namespace spreadsheet
