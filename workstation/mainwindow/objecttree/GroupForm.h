#pragma once

#include "workstation/core/Color.h"
#include "workstation/core/VehiclePictures.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TMessenger;
class TSymbolChooser;

// The group dialog: name, label colour, icon type and map symbol of a new
// group or of a group being edited. Names are keys of the groups file, so
// the dialog refuses names that such a key cannot hold, and names of other
// groups in any letter case.
class TGroupForm : public QDialog {
    Q_OBJECT

public:
    TGroupForm(TMessenger &messenger, const QTreeWidget &tree, QWidget *owner);

    QLineEdit *NameEdit;
    QComboBox *ColorBox;
    TSymbolChooser *Symbols;
    QLineEdit *MapTextTemplate; // hidden: the template passes through
    QPushButton *Button1;
    QPushButton *Button2;
    QString NameAtOpen;

    void SetPictures(const TPictureList &pictures, int index);
    void FillSymbolCombo();
    TColor Color() const;
    void SetColor(TColor color);
    QString GroupName() const;
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The refusal of a name, or empty when it will do.
    QString NameProblem(const QString &name) const;
    void Retranslate();

    TMessenger &messenger_;
    const QTreeWidget &tree_;
    QLabel *nameLabel_;
    QLabel *colorLabel_;
};
