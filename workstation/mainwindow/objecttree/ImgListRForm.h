#pragma once

#include "workstation/core/VehiclePictures.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;
class TMessenger;

// The editor of the object pictures: adds PNG files, restores the standard
// pictures, and hands the list back on OK.
class TImgListRForm : public QDialog {
    Q_OBJECT

public:
    TImgListRForm(TMessenger &messenger, QWidget *owner);

    TPictureList ImageList1;
    const TPictureList StandartVehicklesImage;
    bool StandardPicturesReset = false;
    QListWidget *CarImages;
    QPushButton *OkButton;
    QPushButton *CancelButton;
    QPushButton *AddButton;
    QPushButton *StandartButton;
    // The files to add; the open-picture dialog unless replaced.
    std::function<QStringList()> ChoosePictureFiles;

    void SetPictures(const TPictureList &pictures, int index);
    void ActionAdd();
    void ActionStandart();

protected:
    void changeEvent(QEvent *event) override;

private:
    void FillList();
    void Retranslate();

    TMessenger &messenger_;
};
