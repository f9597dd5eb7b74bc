#pragma once

#include "data_access/receivables/result_rows.h"
#include "query_screen/frm_rv40613_1_design.h"
#include "query_screen/screen_host.h"

#include <QMainWindow>
#include <QString>

class CriteriaKeys;
class QComboBox;

// The program's one window: criteria, result grid, commands, status line and busy indicator.
// StartProgram (program_start.h) runs its start-up; closing it ends the program. Its controls are
// those of its design; what the outputs use of it they get through Host().
class frmRV40613_1 : public QMainWindow, private frmRV40613_1Design {
    Q_OBJECT
public:
    explicit frmRV40613_1(QWidget *parent = nullptr);

    // Start-up, in this order, before the window is shown.
    void Form_Initialize();
    void Form_Load();

    // What printing, the exports and the help document use of the window.
    ScreenHost &Host() { return host_; }

    // Re-creates the print work table at load.
    void Make_Print_Work_Table();

    // The suite's own title, from its branch row "AA", restored through Text2. A failing lookup
    // is thrown as DbError.
    QString GetDecodedBranchDesc();

public slots:
    void cmdQuery_Click();
    void cmdSel_All_Click();
    void cmdSel_None_Click();
    void cmdSELECT_Click();

    // The class picker.
    void grdBrn_MouseUp();
    void cmdAll_Click();
    void cmdNo_Click();
    void cmdOk_Click();
    void cmdCANCEL_Click();
    // The picker's marking rule for any grid and mark column; a single row toggles whether or not
    // it has a key. No event or command calls it.
    void ToggleGridMark(FlexGrid &grid, qint16 &markCol);

    void Toolbar1_ButtonClick(const QString &key);
    void Toolbar2_ButtonClick(const QString &key);
    void mnuQuery_Click();
    void mnuClear_Click();
    void mnuHome_Click();
    void mnuEnd_Click();
    void mnuPrint_Click();
    void mnuExample_Click();
    void ExportSummaryToExcel();
    void ExportDetailToExcel();
    void OpenHelpDocument();

    void PlaceholderProc();
    void CallPlaceholderProc();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void Timer1_Timer();
    void grdRV40613_MouseUp();

private:
    // What the controls do: the window's handlers, the criteria boxes' keys.
    void connectControls();
    void createKeyboardHandling();

    void CloseClassPicker();
    void ShowQueryFailure(const QString &reason);

    void FillMonthLists();
    void FillMonthList(QComboBox *list);
    void Form_Resize();
    void Form_Unload();

    void HideResultColumns();
    void AddResultRow(ResultRowFormatter &formatter, QStringList &cells, bool unpaidOnly);
    void RestoreIdleGrid();

    ScreenHost host_;
    CriteriaKeys *criteriaKeys_ = nullptr;

    bool busy_ = false;
};
