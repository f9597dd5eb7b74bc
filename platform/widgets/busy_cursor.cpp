#include "platform/widgets/busy_cursor.h"

#include <QApplication>

namespace {

// Each hourglass shown is taken back once, so the window's own pointer changes stay paired.
class OverrideCursor : public pointer::Backend {
public:
    void setBusy(bool busy) override {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ++shown_;
        } else if (shown_ > 0) {
            QApplication::restoreOverrideCursor();
            --shown_;
        }
    }

private:
    int shown_ = 0;
};

} // namespace

pointer::Backend &OverrideCursorBackend() {
    static OverrideCursor backend;
    return backend;
}
