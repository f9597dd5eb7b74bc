// The window's branch title lookup: the suite's own branch row "AA" holds its title scrambled;
// the hidden box Text2 tells which restored characters the system code page can hold.

#include "data_access/branch_title_code.h"
#include "data_access/query.h"
#include "query_screen/frm_rv40613_1.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

QString frmRV40613_1::GetDecodedBranchDesc() {
    const QString stored = LookupValues(u"BRANCH_DESC"_s, u"RYM00"_s, u"BRANCH"_s, u"AA"_s);
    return RestoreBranchTitle(stored, [this](const QString &candidate) {
        // Text2 keeps its text in the system code page, as the suite's text boxes do.
        Text2->setText(HeldInCodePage(candidate));
        return Text2->text();
    });
}
