#pragma once

#include "workstation/core/VehiclePictures.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TMessenger;
class TSymbolChooser;

// The object dialog: label template, description, type and map display.
class TEdObjForm : public QDialog {
    Q_OBJECT

public:
    TEdObjForm(TMessenger &messenger, QWidget *owner);

    QLineEdit *MapTextTemplate;
    QToolButton *sButton1; // the placeholders' menu
    QMenu *TemplateMenu;
    QPlainTextEdit *DescrEdit;
    QComboBox *TypeBox;
    TSymbolChooser *Symbols;
    QLineEdit *NameEdit; // hidden: carried through
    QPushButton *Button1;
    QPushButton *Button2;

    void SetPictures(const TPictureList &pictures, int index);
    void FillSymbolCombo();
    // The description's lines joined by single blanks.
    QString DescriptionText() const;
    void SelectType(int typeCode);
    void Button1Click();

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    TMessenger &messenger_;
    QLabel *templateLabel_;
    QLabel *descrLabel_;
    QLabel *typeLabel_;
};
