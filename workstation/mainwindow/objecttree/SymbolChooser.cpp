/*
 * Lets the user pick how something is shown on the map and, for the first display type, which
 * picture it uses. The widget works on its own picture list: SetPictures replaces it, the picture
 * editor may change it, and FillSymbolCombo must follow each change so that combo rows and list
 * indexes stay equal. ChosenPicture then reads the result back as an index into that list.
 */
#include "workstation/mainwindow/objecttree/SymbolChooser.h"

#include "workstation/mainwindow/objecttree/ImgListRForm.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TSymbolChooser::TSymbolChooser(TMessenger &messenger, QWidget *parent)
    : QWidget(parent), ImageList(VehiclePictures::Standard().mid(0, 15)), ImageTypeLabel(new QLabel(this)),
      ImageTypeComboBox(new QComboBox(this)), SymbolLabel(new QLabel(this)), SelectMapSymbol(new QComboBox(this)),
      MapImage(new QPushButton(this)), messenger_(messenger) {
    ImageTypeComboBox->setObjectName(QStringLiteral("ImageTypeComboBox"));
    SelectMapSymbol->setObjectName(QStringLiteral("SelectMapSymbol"));
    MapImage->setObjectName(QStringLiteral("MapImage"));
    // The two rows are added empty because Retranslate sets their texts by index, which has an
    // effect only on rows that exist.
    ImageTypeComboBox->addItems({QString(), QString()});
    SelectMapSymbol->setIconSize(QSize(VehiclePictures::Side, VehiclePictures::Side));
    MapImage->setFixedWidth(32);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImageTypeLabel, 0, 0);
    layout->addWidget(ImageTypeComboBox, 0, 1, 1, 2);
    layout->addWidget(SymbolLabel, 1, 0);
    layout->addWidget(SelectMapSymbol, 1, 1);
    layout->addWidget(MapImage, 1, 2);
    // The activated signal comes from the user's choice, not from setCurrentIndex. Code that sets
    // the type itself must call ImageTypeComboBoxClick to update the visible controls.
    connect(ImageTypeComboBox, &QComboBox::activated, this, &TSymbolChooser::ImageTypeComboBoxClick);
    connect(MapImage, &QPushButton::clicked, this, &TSymbolChooser::MapImageClick);
    FillSymbolCombo();
    ImageTypeComboBox->setCurrentIndex(0);
    Retranslate();
}

void TSymbolChooser::SetPictures(const TPictureList &pictures, int index) {
    ImageList = pictures;
    FillSymbolCombo();
    // An index past the end clears the selection: with 15 pictures, index 15 becomes -1, and
    // ChosenPicture then gives 0.
    SelectMapSymbol->setCurrentIndex(index < SelectMapSymbol->count() ? index : -1);
}

void TSymbolChooser::FillSymbolCombo() {
    // Taken before clear(), which loses the selection. If the new list is too short, say 10
    // pictures with row 12 kept, the combo stays on row 0, which it selects itself when the first
    // item is added.
    const int kept = SelectMapSymbol->currentIndex();
    SelectMapSymbol->clear();
    for (const QImage &picture : ImageList)
        SelectMapSymbol->addItem(QIcon(QPixmap::fromImage(picture)), QString());
    if (kept < SelectMapSymbol->count())
        SelectMapSymbol->setCurrentIndex(kept);
}

void TSymbolChooser::ImageTypeComboBoxClick() {
    const bool ownSymbol = ImageTypeComboBox->currentIndex() == 0;
    SymbolLabel->setVisible(ownSymbol);
    SelectMapSymbol->setVisible(ownSymbol);
    MapImage->setVisible(ownSymbol);
}

void TSymbolChooser::MapImageClick() {
    TImgListRForm editor(messenger_, this);
    editor.SetPictures(ImageList, SelectMapSymbol->currentIndex());
    // The editor gets the list and hands back its own ImageList1, so a cancelled dialog leaves the
    // list and the selection here as they were.
    if (editor.exec() != QDialog::Accepted)
        return;
    ImageList = editor.ImageList1;
    FillSymbolCombo();
}

int TSymbolChooser::ChosenPicture() const {
    const int index = SelectMapSymbol->currentIndex();
    return index < 0 || index >= ImageList.size() ? 0 : index;
}

void TSymbolChooser::Retranslate() {
    ImageTypeLabel->setText(tr("How to display on the map"));
    ImageTypeComboBox->setItemText(0, tr("Objects icon"));
    ImageTypeComboBox->setItemText(1, tr("Status icon"));
    SymbolLabel->setText(tr("Map symbol"));
    MapImage->setText(QStringLiteral("..."));
}

void TSymbolChooser::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}
