/*
 * Builds the five-page dialog for one layer's properties and moves them between a row of texts and
 * the fields. The constructor creates every page first, as the later steps use the fields.
 * LoadFromItem then fills them from a row, and StoreToItem writes them back; the form never calls
 * either itself, and OK only checks the name. List choices are stored as indexes, so the order of
 * the list entries is part of the stored format. The label font has no field of its own: it lives
 * in font_, with LabelView as its sample.
 */
#include "workstation/map/locallayers/LocMapEditUnit.h"

#include "workstation/core/Colors.h"
#include "workstation/core/MessageBoxMessenger.h"
#include "workstation/map/locallayers/LocalMapsFile.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace LocalMapsFile;

constexpr int ColourEntries = 141; // the 140 named colours and one more, shown as the first
// Character code shown when the row holds no number for it, and stored when the field is left
// empty.
constexpr int EmptyCharacter = 20;
// The row stores the index into this list, and PointFontName in LocalLayerStyle.cpp turns the same
// index back into a name; both must keep the same order.
const QStringList PointFonts{QStringLiteral("Webdings"), QStringLiteral("Wingdings"), QStringLiteral("Arial")};

// A text that is not a decimal number gives 0, so empty or missing cells load as 0 or as an
// unticked box.
int Number(const QString &text) { return text.toInt(); }

// The swatch list of the named colours: a 120 x 12 rectangle each.
QComboBox *ColourList(QWidget *parent) {
    auto *list = new QComboBox(parent);
    list->setIconSize(QSize(120, 12));
    for (int i = 0; i < ColourEntries; ++i) {
        QPixmap swatch(120, 12);
        swatch.fill(Qt::transparent);
        QPainter painter(&swatch);
        painter.setPen(Qt::black);
        // The mask drops the alpha byte, so the swatch is filled with the opaque colour.
        painter.setBrush(QColor::fromRgb(KnownColorToArgb(i) & 0xFFFFFF));
        // The one-pixel outline adds to the size given, so 119 x 11 fills the 120 x 12 swatch
        // exactly.
        painter.drawRect(0, 0, 119, 11);
        // The painter must let go of the pixmap before the icon takes it and before the pixmap is
        // destroyed.
        painter.end();
        list->addItem(QIcon(swatch), QString());
    }
    return list;
}

QComboBox *LinePatterns(QWidget *parent) {
    auto *list = new QComboBox(parent);
    list->setIconSize(QSize(60, 12));
    // The position here is the stored Line.Stipple value, while the entry's caption is one higher:
    // DashLine is stored as 1 and shown as 2.
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    for (int i = 0; i < 5; ++i) {
        QPixmap picture(60, 12);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::black, 2, styles[i]));
        painter.drawLine(2, 6, 58, 6);
        painter.end();
        list->addItem(QIcon(picture), QString::number(i + 1));
    }
    return list;
}

QSpinBox *NumberBox(int maximum, QWidget *parent) {
    auto *box = new QSpinBox(parent);
    // The box holds values to its range, so a row with a line width of 300 loads as 255 and is
    // stored back as 255.
    box->setRange(0, maximum);
    return box;
}

QSlider *TransparencyBar(QWidget *parent) {
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setRange(0, 255);
    return bar;
}

// A list index from the row: a text that is no index of the list selects the first entry.
void SelectIndex(QComboBox *list, const QString &text) {
    const int index = Number(text);
    // For example, with five line patterns 4 selects the last one, while 5, -1 and "abc" all
    // select the first.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

} // namespace

TLocalEditForm::TLocalEditForm(QWidget *parent)
    : QDialog(parent), ownMessenger_(std::make_unique<TMessageBoxMessenger>()) {
    // Messenger is a plain pointer that can be set to another messenger; ownMessenger_ keeps this
    // default alive as long as the form.
    Messenger = ownMessenger_.get();
    setWindowTitle(tr("Layer properties"));
    PageControl = new QTabWidget(this);
    // This page must stay first: accept turns to page 0 to show the name field.
    PageControl->addTab(CommonPage(), tr("Common"));
    PageControl->addTab(OutlinePage(), tr("Outline"));
    PageControl->addTab(PointsPage(), tr("Points"));
    PageControl->addTab(FillPage(), tr("Fill"));
    PageControl->addTab(LabelsPage(), tr("Labels"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TLocalEditForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TLocalEditForm::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(buttons);
    // Comes after the pages, because it styles LabelView, which LabelsPage creates. It also gives
    // font_ a usable value for a row whose font text cannot be read.
    SetLabelFont({QStringLiteral("Arial"), 8, 0, false, false});
    setMinimumWidth(460);
}

// Defined here because the header only declares TMessenger, and the unique_ptr needs the whole
// type to delete it.
TLocalEditForm::~TLocalEditForm() = default;

QWidget *TLocalEditForm::CommonPage() {
    // The page starts without a parent; the tab widget takes ownership of it in addTab.
    auto *page = new QWidget;
    NameEdit = new QLineEdit(page);
    FileName = new QLineEdit(page);
    FileButton = new QToolButton(page);
    FileButton->setText(QStringLiteral("..."));
    connect(FileButton, &QToolButton::clicked, this, &TLocalEditForm::ChooseFile);
    auto *file = new QHBoxLayout;
    file->addWidget(FileName, 1);
    file->addWidget(FileButton);
    auto *form = new QFormLayout(page);
    form->addRow(tr("Name"), NameEdit);
    form->addRow(tr("File name"), file);
    return page;
}

QWidget *TLocalEditForm::OutlinePage() {
    auto *page = new QWidget;
    ShowLinesCB = new QCheckBox(tr("Show lines"), page);
    LineType = LinePatterns(page);
    LineWidth = NumberBox(255, page);
    LineColor = ColourList(page);
    LineTransparency = TransparencyBar(page);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("Min"), page));
    bar->addWidget(LineTransparency, 1);
    bar->addWidget(new QLabel(tr("Max"), page));
    auto *form = new QFormLayout(page);
    form->addRow(ShowLinesCB);
    form->addRow(tr("Line type"), LineType);
    form->addRow(tr("Line width"), LineWidth);
    form->addRow(tr("Line color"), LineColor);
    form->addRow(tr("Transparency"), bar);
    return page;
}

QWidget *TLocalEditForm::PointsPage() {
    auto *page = new QWidget;
    PointType = new QComboBox(page);
    PointType->addItems({tr("Standard symbol"), tr("Font character")});
    PointCharacter = new QLineEdit(page);
    // One character is all that StoreToItem keeps, as it stores only the first one's code.
    PointCharacter->setMaxLength(1);
    PointCharacter->setMaximumWidth(60);
    FontSelector = new QComboBox(page);
    FontSelector->addItems(PointFonts);
    PointShape = new QComboBox(page);
    PointShape->addItems({tr("Regular"), tr("Cross"), tr("Star"), tr("Circle"), tr("Arrow"), tr("Flag")});
    CharRotation = NumberBox(360, page);
    PointSize = NumberBox(255, page);
    auto *form = new QFormLayout(page);
    form->addRow(tr("Point type"), PointType);
    form->addRow(tr("Character"), PointCharacter);
    form->addRow(tr("Font"), FontSelector);
    form->addRow(tr("Point shape"), PointShape);
    form->addRow(tr("Rotation"), CharRotation);
    form->addRow(tr("Point size"), PointSize);
    // Connected after the lists are filled, since adding the first entry already changes the
    // current index and would call the slots too early.
    connect(PointType, &QComboBox::currentIndexChanged, this, &TLocalEditForm::PointTypeChange);
    connect(FontSelector, &QComboBox::currentIndexChanged, this, &TLocalEditForm::FontSelectorChange);
    // Sets the first visibility by hand. It has to follow the addRow calls, because the slot finds
    // the captions through the page's form layout.
    PointTypeChange();
    return page;
}

QWidget *TLocalEditForm::FillPage() {
    auto *page = new QWidget;
    ShowFill = new QCheckBox(tr("Show fill"), page);
    FillColor = ColourList(page);
    FillTransparency = TransparencyBar(page);
    auto *form = new QFormLayout(page);
    form->addRow(ShowFill);
    form->addRow(tr("Fill color"), FillColor);
    form->addRow(tr("Fill transparency"), FillTransparency);
    return page;
}

QWidget *TLocalEditForm::LabelsPage() {
    auto *page = new QWidget;
    LabelFrame = new QCheckBox(tr("Show label frame"), page);
    LabelHalo = new QCheckBox(tr("Show label halo"), page);
    HaloSize = NumberBox(100, page);
    Expression = new QLineEdit(page);
    LabelView = new QLabel(tr("Label view"), page);
    LabelView->setMinimumHeight(40);
    FontButton = new QToolButton(page);
    FontButton->setText(QStringLiteral("..."));
    connect(FontButton, &QToolButton::clicked, this, [this] {
        // The dialog works on a copy, so cancelling leaves both font_ and the sample as they were.
        TFontText font = font_;
        if (ChooseFont(font))
            SetLabelFont(font);
    });
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(tr("Font "), page));
    fontRow->addWidget(LabelView, 1);
    fontRow->addWidget(FontButton);
    auto *form = new QFormLayout(page);
    form->addRow(LabelFrame);
    form->addRow(LabelHalo);
    form->addRow(tr("Halo size"), HaloSize);
    form->addRow(tr("Expression"), Expression);
    form->addRow(fontRow);
    return page;
}

// Shows the character and font fields only for the type "Font character", entry 1. Their captions
// are separate widgets of the form layout and have to be hidden along with them, or they would
// stand alone. Hidden fields keep their values and are still stored.
void TLocalEditForm::PointTypeChange() {
    const bool character = PointType->currentIndex() == 1;
    for (QWidget *field : {static_cast<QWidget *>(PointCharacter), static_cast<QWidget *>(FontSelector)}) {
        field->setVisible(character);
        if (auto *form = qobject_cast<QFormLayout *>(field->parentWidget()->layout()))
            if (QWidget *label = form->labelForField(field))
                label->setVisible(character);
    }
}

// Shows the typed character in the chosen symbol font, so that the user sees the sign and not the
// plain letter.
void TLocalEditForm::FontSelectorChange() {
    QFont font = PointCharacter->font();
    font.setFamily(FontSelector->currentText());
    PointCharacter->setFont(font);
}

// Keeps the font as given for storing and shows it on the sample label. The sample may differ from
// it: a size of 0 or less is shown as 1, since Qt takes only positive point sizes, while font_
// keeps the original number.
void TLocalEditForm::SetLabelFont(const TFontText &font) {
    font_ = font;
    QFont shown(font.name);
    shown.setPointSize(qMax(1, font.size));
    shown.setBold(font.bold);
    shown.setItalic(font.italic);
    LabelView->setFont(shown);
    // The colour has red in its lowest byte: 0x0080FF is red 255, green 128, blue 0.
    const QColor colour(font.bgr & 0xFF, (font.bgr >> 8) & 0xFF, (font.bgr >> 16) & 0xFF);
    LabelView->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
}

// Fills the fields from a row. A row that is too short is no error: value() gives an empty text
// for a missing cell, which loads as 0, an unticked box or the first list entry.
void TLocalEditForm::LoadFromItem(const QStringList &row) {
    // A style's column is its key's position in StyleKeys after FirstStyle. A key missing from
    // that list would give position -1 and so read the column before the styles.
    const auto style = [&row](const char *key) { return row.value(FirstStyle + StyleKeys().indexOf(key)); };
    const auto tick = [&style](QCheckBox *box, const char *key) { box->setChecked(Number(style(key)) != 0); };
    NameEdit->setText(row.value(Name));
    FileName->setText(row.value(File));
    tick(ShowLinesCB, "Line.Visible");
    SelectIndex(LineType, style("Line.Stipple"));
    LineWidth->setValue(Number(style("Line.Width")));
    SelectIndex(LineColor, style("Line.Color"));
    LineTransparency->setValue(Number(style("Line.Transparency")));
    SelectIndex(FillColor, style("Fill.Color"));
    FillTransparency->setValue(Number(style("Fill.Transparency")));
    SelectIndex(PointType, style("Point.Type"));
    bool isCode = false;
    const int code = style("Point.Character").toInt(&isCode);
    // The row holds the character as a decimal code, so "42" shows an asterisk.
    PointCharacter->setText(QString(QChar(isCode ? code : EmptyCharacter)));
    SelectIndex(PointShape, style("Point.Shape"));
    CharRotation->setValue(Number(style("Point.Rotation")));
    PointSize->setValue(Number(style("Point.Size")));
    tick(LabelFrame, "Label.FrameVisible");
    tick(LabelHalo, "Label.HaloVisible");
    HaloSize->setValue(Number(style("Label.HaloSize")));
    tick(ShowFill, "Fill.Visible");
    Expression->setText(style("Label"));
    // Starts from the present font, so a font text with too few parts leaves the sample unchanged.
    TFontText font = font_;
    if (ParseFontText(style("Font"), font))
        SetLabelFont(font);
    SelectIndex(FontSelector, style("Point.Font"));
    // Called directly because a list sends no change signal when the loaded index equals the one
    // already selected.
    PointTypeChange();
    FontSelectorChange();
}

// Writes each field back to the column that LoadFromItem reads it from; a setting added to one of
// them needs its counterpart in the other.
void TLocalEditForm::StoreToItem(QStringList &row) const {
    // Writing by index needs the cell to exist, so a short or empty row is first filled up with
    // empty texts. A longer row keeps its extra cells.
    while (row.size() < RowSize)
        row.append(QString());
    const auto set = [&row](const char *key, const QString &value) {
        row[FirstStyle + StyleKeys().indexOf(key)] = value;
    };
    const auto number = [&set](const char *key, int value) { set(key, QString::number(value)); };
    row[Name] = NameEdit->text();
    row[File] = FileName->text();
    // A tick box is stored as "1" or "0".
    number("Line.Visible", ShowLinesCB->isChecked());
    number("Line.Stipple", LineType->currentIndex());
    number("Line.Width", LineWidth->value());
    number("Line.Color", LineColor->currentIndex());
    number("Line.Transparency", LineTransparency->value());
    number("Fill.Color", FillColor->currentIndex());
    number("Fill.Transparency", FillTransparency->value());
    number("Point.Type", PointType->currentIndex());
    const QString character = PointCharacter->text();
    // Stores the code of the character, not the character itself: "A" becomes 65.
    number("Point.Character", character.isEmpty() ? EmptyCharacter : character.at(0).unicode());
    number("Point.Shape", PointShape->currentIndex());
    number("Point.Rotation", CharRotation->value());
    number("Point.Size", PointSize->value());
    number("Label.FrameVisible", LabelFrame->isChecked());
    number("Label.HaloVisible", LabelHalo->isChecked());
    number("Label.HaloSize", HaloSize->value());
    number("Fill.Visible", ShowFill->isChecked());
    set("Label", Expression->text());
    set("Font", FormatFontText(font_));
    number("Point.Font", FontSelector->currentIndex());
}

// Closes the dialog only when NameProblem has no objection. It compares with Rows and OwnRow, so
// the caller has to set both before the dialog runs. On a problem the message comes first, then
// the form stays open at the name.
void TLocalEditForm::accept() {
    const QString problem = NameProblem(NameEdit->text(), Rows, OwnRow);
    if (!problem.isEmpty()) {
        Messenger->ShowError(problem);
        // The name's page must be in front before its field can take the focus.
        PageControl->setCurrentIndex(0);
        NameEdit->setFocus();
        return;
    }
    QDialog::accept();
}

void TLocalEditForm::ChooseFile() {
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("Shape files (*.shp)"), tr("KML files (*.kml)"), tr("GPX files (*.gpx)")});
    // Needs at least one selected file, which RunDialog promises by returning true; an override
    // has to keep that promise. On false the old file name stays.
    if (RunDialog(dialog))
        FileName->setText(dialog.selectedFiles().constFirst());
}

bool TLocalEditForm::RunDialog(QFileDialog &dialog) {
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}

// Asks for the font and then for its colour. Cancelling the first dialog changes nothing and skips
// the second; cancelling the second keeps the old colour but still takes the new font.
bool TLocalEditForm::ChooseFont(TFontText &font) {
    QFont current(font.name);
    current.setPointSize(qMax(1, font.size));
    current.setBold(font.bold);
    current.setItalic(font.italic);
    bool chosen = false;
    const QFont picked = QFontDialog::getFont(&chosen, current, this, tr("Label font"));
    if (!chosen)
        return false;
    const QColor colour = QColorDialog::getColor(QColor(font.bgr & 0xFF, (font.bgr >> 8) & 0xFF, (font.bgr >> 16) & 0xFF),
                                                 this, tr("Label colour"));
    font.name = picked.family();
    font.size = picked.pointSize();
    font.bold = picked.bold();
    font.italic = picked.italic();
    // A cancelled colour dialog returns an invalid colour. A valid one is packed with red lowest,
    // the order that SetLabelFont unpacks.
    if (colour.isValid())
        font.bgr = quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
    return true;
}
