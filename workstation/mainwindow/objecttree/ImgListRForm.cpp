/*
 * Lets the user edit a list of vehicle pictures in a dialog. SetPictures loads a list and selects
 * one picture; adding files or restoring the standard set changes ImageList1, and FillList then
 * rebuilds the visible icons from it. The working list is changed at once and is not rolled back
 * on Cancel, so the caller has to look at the dialog result before taking it.
 */
#include "workstation/mainwindow/objecttree/ImgListRForm.h"

#include "workstation/core/Messenger.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TImgListRForm::TImgListRForm(TMessenger &messenger, QWidget *owner)
    : QDialog(owner), StandartVehicklesImage(VehiclePictures::Standard()), CarImages(new QListWidget(this)),
      OkButton(new QPushButton(this)), CancelButton(new QPushButton(this)), AddButton(new QPushButton(this)),
      StandartButton(new QPushButton(this)), messenger_(messenger) {
    setObjectName(QStringLiteral("ImgListRForm"));
    CarImages->setObjectName(QStringLiteral("CarImages"));
    CarImages->setViewMode(QListView::IconMode);
    CarImages->setIconSize(QSize(VehiclePictures::Side, VehiclePictures::Side));
    CarImages->setGridSize(QSize(48, 48));
    CarImages->setMovement(QListView::Static);
    CarImages->setResizeMode(QListView::Adjust);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AddButton);
    buttons->addWidget(StandartButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CarImages, 1);
    layout->addLayout(buttons);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(AddButton, &QPushButton::clicked, this, &TImgListRForm::ActionAdd);
    connect(StandartButton, &QPushButton::clicked, this, &TImgListRForm::ActionStandart);
    // Held as a function so that the file dialog can be replaced without changing ActionAdd.
    ChoosePictureFiles = [this] {
        return QFileDialog::getOpenFileNames(this, QString(), QString(),
                                             tr("Portable Network Graphics (*.png)") + QStringLiteral(";;"));
    };
    resize(420, 320);
    // The captions are set in one place, which also serves a later change of language.
    Retranslate();
}

void TImgListRForm::SetPictures(const TPictureList &pictures, int index) {
    ImageList1 = pictures;
    // Filling clears the widget and with it the current row, so the row is selected afterwards.
    FillList();
    CarImages->setCurrentRow(index);
}

void TImgListRForm::FillList() {
    CarImages->clear();
    // The label counts from 1 while rows and list indexes count from 0: the picture at index 0 is
    // labelled "1".
    for (int i = 0; i < ImageList1.size(); ++i)
        CarImages->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(ImageList1[i])), QString::number(i + 1)));
}

void TImgListRForm::ActionAdd() {
    QStringList unreadable;
    for (const QString &file : ChoosePictureFiles()) {
        const QImage picture(file);
        // A null image means the file could not be decoded. Such files are collected and reported
        // in one message, after the readable ones have been added.
        if (picture.isNull())
            unreadable << file;
        else
            ImageList1 << VehiclePictures::Fit(picture);
    }
    FillList();
    if (!unreadable.isEmpty())
        messenger_.ShowError(tr("These files are not pictures that can be read:") + u'\n' + unreadable.join(u'\n'));
    CarImages->setFocus();
    // New pictures are appended, so the last row is the newest one.
    CarImages->setCurrentRow(CarImages->count() - 1);
    CarImages->scrollToItem(CarImages->currentItem());
}

void TImgListRForm::ActionStandart() {
    if (!messenger_.Ask(tr("All non-standard pictures will be removed from the list. You really wish to reset images list?")))
        return;
    // Nothing in this class clears the flag again, so it stays set even when pictures are added
    // after the reset.
    StandardPicturesReset = true;
    ImageList1 = StandartVehicklesImage;
    FillList();
}

void TImgListRForm::Retranslate() {
    setWindowTitle(tr("Car images"));
    OkButton->setText(tr("OK"));
    CancelButton->setText(tr("Cancel"));
    AddButton->setText(tr("Add"));
    StandartButton->setText(tr("Standard"));
}

void TImgListRForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}
