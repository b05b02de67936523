#pragma once

#include <QDialog>

class QLineEdit;

// The name of a group of maps in the catalogue editor; any name, also empty.
class TGroupPropFrm : public QDialog {
    Q_OBJECT

public:
    explicit TGroupPropFrm(QWidget *parent = nullptr);

    QLineEdit *NameEdit;
};
