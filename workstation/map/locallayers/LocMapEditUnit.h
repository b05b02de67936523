#pragma once

#include "workstation/map/locallayers/LocalLayerStyle.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TMessenger;

// The properties of one local layer: the editor's row of 21 texts moved
// into the fields and back.
class TLocalEditForm : public QDialog {
    Q_OBJECT

public:
    explicit TLocalEditForm(QWidget *parent = nullptr);
    ~TLocalEditForm() override;

    void LoadFromItem(const QStringList &row);
    void StoreToItem(QStringList &row) const;

    // The editor's rows and the edited one's index: OK refuses a name that
    // another row has.
    QList<QStringList> Rows;
    int OwnRow = -1;
    TMessenger *Messenger;

    QTabWidget *PageControl;
    QLineEdit *NameEdit;
    QLineEdit *FileName;
    QToolButton *FileButton;
    QCheckBox *ShowLinesCB;
    QComboBox *LineType;
    QSpinBox *LineWidth;
    QComboBox *LineColor;
    QSlider *LineTransparency;
    QComboBox *PointType;
    QLineEdit *PointCharacter;
    QComboBox *FontSelector;
    QComboBox *PointShape;
    QSpinBox *CharRotation;
    QSpinBox *PointSize;
    QCheckBox *ShowFill;
    QComboBox *FillColor;
    QSlider *FillTransparency;
    QCheckBox *LabelFrame;
    QCheckBox *LabelHalo;
    QSpinBox *HaloSize;
    QLineEdit *Expression;
    QLabel *LabelView;
    QToolButton *FontButton;

    // The sample label's font, stored as the layer's font text.
    TFontText LabelFont() const { return font_; }
    void SetLabelFont(const TFontText &font);

public slots:
    void accept() override;

protected:
    // Run the file and font dialogs; false when cancelled.
    virtual bool RunDialog(QFileDialog &dialog);
    virtual bool ChooseFont(TFontText &font);

private:
    QWidget *CommonPage();
    QWidget *OutlinePage();
    QWidget *PointsPage();
    QWidget *FillPage();
    QWidget *LabelsPage();
    void PointTypeChange();
    void FontSelectorChange();
    void ChooseFile();

    std::unique_ptr<TMessenger> ownMessenger_;
    TFontText font_;
};
