#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDM;

// The problem report about one object, filed in the server's troubles table.
class TProblemForm : public QDialog {
    Q_OBJECT

public:
    explicit TProblemForm(QWidget *owner);

    static constexpr int MaxDescription = 512;

    QComboBox *CatComboBox;  // the index is the category
    QComboBox *ImpComboBox;  // the index is the time to repair
    QLineEdit *ObjectNameEdit;
    QPlainTextEdit *InfMemo;
    QPushButton *sButton1; // "Add"
    QPushButton *sButton2; // "Cancel"
    quint64 ObjectId = 0;

    // Shows the dialog for the object; on "Add" files the report.
    static void Run(QWidget *owner, const QString &objectName, quint64 objectId, TDM &dm);

private:
    void LimitDescription();
};
