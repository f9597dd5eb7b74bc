#include "query_screen/frm_rv40613_1.h"

using namespace Qt::Literals::StringLiterals;

frmRV40613_1::frmRV40613_1(QWidget *parent) : QMainWindow(parent) {
    setObjectName(u"frmRV40613_1"_s);
    setWindowTitle(u"Wendrel"_s);
}
