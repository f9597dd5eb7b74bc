#pragma once

#include <QMainWindow>

// The program's one window.
class frmRV40613_1 : public QMainWindow {
    Q_OBJECT
public:
    explicit frmRV40613_1(QWidget *parent = nullptr);
};
