#pragma once

#include "workstation/core/VehiclePictures.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class TMessenger;

// The map display of the group and object dialogs: the icon type, and the
// map symbol chosen from the dialog's own copy of the picture list, which
// the "..." button edits.
class TSymbolChooser : public QWidget {
    Q_OBJECT

public:
    TSymbolChooser(TMessenger &messenger, QWidget *parent);

    TPictureList ImageList;
    QLabel *ImageTypeLabel;
    QComboBox *ImageTypeComboBox;
    QLabel *SymbolLabel;
    QComboBox *SelectMapSymbol;
    QPushButton *MapImage;

    void SetPictures(const TPictureList &pictures, int index);
    void FillSymbolCombo();
    void ImageTypeComboBoxClick();
    void MapImageClick();
    // The chosen picture; 0 when none or outside the list.
    int ChosenPicture() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();
    TMessenger &messenger_;
};
