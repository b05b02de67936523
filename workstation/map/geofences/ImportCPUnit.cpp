/*
 * Asks for the object, the period and the options of an import, and closes as accepted only when
 * the checks in Button1Click pass. The caller fills the dialog with FillObjectTree and SetPeriod,
 * then reads the choice back with ChosenObjectId, PeriodFrom and PeriodTo. The date boxes show
 * days only, so the times of day are kept beside them in two fields. Retranslate sets the
 * captions, at construction and again when the language changes.
 */
#include "workstation/map/geofences/ImportCPUnit.h"

#include "workstation/core/ObjectTreeCopy.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/PeriodEditors.h"
#include "workstation/core/RefusalNote.h"
#include "workstation/map/overlay/MapPictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Compared with the whole days of the period, so 10 days and 23 hours still pass and 11 days do
// not.
constexpr int MaxDays = 10;

// The fraction of a day: 45000.75 gives 0.75, that is 18:00. Rounding down keeps the result from
// going negative for values below zero.
TDateTime TimeOfDay(TDateTime value) { return value - std::floor(value); }

} // namespace

TImportCPForm::TImportCPForm(QWidget *owner)
    : QDialog(owner), ObjectsTree(new QTreeWidget(this)), ProgressBar(new QProgressBar(this)),
      SearchEdit(new QLineEdit(this)), SearchButton(new QPushButton(this)),
      DateFrom(NewDateEdit(this, "DateFrom", QStringLiteral("dd.MM.yyyy"))),
      DateTo(NewDateEdit(this, "DateTo", QStringLiteral("dd.MM.yyyy"))), SkipRadUpDown(new QSpinBox(this)), RadiusUpDown(new QSpinBox(this)),
      PictComb(new QComboBox(this)), NameComboBox(new QComboBox(this)), ClearListChk(new QCheckBox(this)),
      DoAddrFind(new QCheckBox(this)), Button1(new QPushButton(this)), Button2(new QPushButton(this)),
      search_(std::make_unique<TObjectTreeSearch>(*ObjectsTree, *ProgressBar)), queryGroup_(new QGroupBox(this)),
      createdGroup_(new QGroupBox(this)), actionsGroup_(new QGroupBox(this)), fromLabel_(new QLabel(this)),
      toLabel_(new QLabel(this)), skipLabel_(new QLabel(this)), radiusLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("ImportCPForm"));
    ObjectsTree->setHeaderHidden(true);
    ObjectsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ObjectsTree->setExpandsOnDoubleClick(true);
    ObjectsTree->setContextMenuPolicy(Qt::PreventContextMenu);
    // A right click selects as the left one does.
    connect(ObjectsTree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *node) {
        if (QApplication::mouseButtons() & Qt::RightButton)
            ObjectsTree->setCurrentItem(node);
    });
    connect(ObjectsTree, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (QTreeWidgetItem *node = ObjectsTree->currentItem())
            node->setExpanded(true);
    });
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximumHeight(6);
    // This radius belongs to the query and the next one to the objects created; both carry the
    // same caption, and only the group box tells them apart.
    SkipRadUpDown->setRange(50, 1000);
    SkipRadUpDown->setValue(50);
    RadiusUpDown->setRange(30, 5000);
    RadiusUpDown->setValue(30);
    const QList<QImage> icons = MapPictures::ZoneIcons();
    PictComb->setIconSize(QSize(18, 18));
    for (const QImage &icon : icons)
        PictComb->addItem(QIcon(QPixmap::fromImage(icon)), QString());
    if (PictComb->count() > 0)
        PictComb->setCurrentIndex(0);
    // Two empty entries hold the places that Retranslate fills by index, 0 for a serial number and
    // 1 for a time.
    NameComboBox->addItems({QString(), QString()});
    NameComboBox->setCurrentIndex(0);
    Button1->setDefault(true);
    TRefusalNote::MarkOkButton(*Button1);

    auto *search = new QHBoxLayout;
    search->addWidget(SearchEdit, 1);
    search->addWidget(SearchButton);
    auto *query = new QFormLayout(queryGroup_);
    query->addRow(ObjectsTree);
    query->addRow(ProgressBar);
    query->addRow(search);
    query->addRow(fromLabel_, DateFrom);
    query->addRow(toLabel_, DateTo);
    query->addRow(skipLabel_, SkipRadUpDown);
    auto *created = new QFormLayout(createdGroup_);
    created->addRow(radiusLabel_, RadiusUpDown);
    created->addRow(PictComb);
    created->addRow(NameComboBox);
    auto *actions = new QVBoxLayout(actionsGroup_);
    actions->addWidget(ClearListChk);
    actions->addWidget(DoAddrFind);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *form = new QVBoxLayout(this);
    form->addWidget(queryGroup_, 1);
    form->addWidget(createdGroup_);
    form->addWidget(actionsGroup_);
    form->addLayout(buttons);

    connect(SearchButton, &QPushButton::clicked, this, &TImportCPForm::SearchButtonClick);
    connect(Button1, &QPushButton::clicked, this, &TImportCPForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Retranslate();
}

// Defined here, where the type behind search_ is complete, as the unique pointer needs it to be
// for deletion.
TImportCPForm::~TImportCPForm() = default;

void TImportCPForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TImportCPForm::Retranslate() {
    setWindowTitle(tr("Parameters of import"));
    queryGroup_->setTitle(tr("Query parameters "));
    createdGroup_->setTitle(tr("Parameters of the objects created "));
    actionsGroup_->setTitle(tr("Additional actions "));
    SearchButton->setText(tr("Find"));
    fromLabel_->setText(tr("Initial time"));
    toLabel_->setText(tr("Final time"));
    skipLabel_->setText(tr("Radius, m"));
    radiusLabel_->setText(tr("Radius, m"));
    // Changing the texts in place keeps the user's selection through a language switch.
    NameComboBox->setItemText(0, tr("Use a serial number"));
    NameComboBox->setItemText(1, tr("Use a time"));
    ClearListChk->setText(tr("Clear the list"));
    DoAddrFind->setText(tr("Find addresses"));
    Button1->setText(tr("OK"));
    Button2->setText(tr("Cancel"));
}

// Copies the nodes and preselects the first one, parents before children, whose data or overlay
// index is not zero. Without such a node nothing is selected and ChosenObjectId gives 0.
void TImportCPForm::FillObjectTree(const QTreeWidget &tree, const TSMovePointSet &objects) {
    ObjectTreeCopy::Copy(tree, *ObjectsTree, objects);
    ObjectsTree->clearSelection();
    for (QTreeWidgetItemIterator node(ObjectsTree); *node; ++node) {
        if (ObjectTreeNodes::NodeData(**node) != 0 || ObjectTreeNodes::OverlayIndex(**node) != 0) {
            ObjectsTree->setCurrentItem(*node);
            break;
        }
    }
    search_->Reset();
    // Selecting a node may have scrolled the tree, so it is brought back to its top.
    if (ObjectsTree->topLevelItemCount() > 0)
        ObjectsTree->scrollToItem(ObjectsTree->topLevelItem(0), QAbstractItemView::PositionAtTop);
}

// Zero means no choice. A node can stay current after clearSelection, so being current is not
// enough and it must be selected too; a top-level node does not count as an object.
quint64 TImportCPForm::ChosenObjectId() const {
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    if (!node || !node->isSelected() || !node->parent())
        return 0;
    return ObjectTreeNodes::NodeId(*node);
}

// Ignores case by raising both sides; an empty search text is found in every text.
bool TImportCPForm::TextContains(const QString &search, const QString &text) {
    return text.toUpper().contains(search.toUpper());
}

// The boxes take the days and the fields keep the times. A start of 45000.25 leaves 0.25 in the
// field, so PeriodFrom returns 45000.25 again, or 45001.25 when the user moves the date one day
// on.
void TImportCPForm::SetPeriod(TDateTime from, TDateTime to) {
    fromTimeOfDay_ = TimeOfDay(from);
    toTimeOfDay_ = TimeOfDay(to);
    DateFrom->setDate(DateOf(from));
    DateTo->setDate(DateOf(to));
}

TDateTime TImportCPForm::PeriodFrom() const { return EncodeDateTime(DateFrom->date()) + fromTimeOfDay_; }
TDateTime TImportCPForm::PeriodTo() const { return EncodeDateTime(DateTo->date()) + toTimeOfDay_; }

void TImportCPForm::SearchButtonClick() { search_->FindNext(SearchEdit->text()); }

void TImportCPForm::Button1Click() {
    if (!ReadTypedFields(*this))
        return;
    // A period that ends before it starts is negative, so the first check catches it as well as
    // one shorter than a minute. The checks form a chain: one warning at a time, and the dialog
    // stays open for a correction.
    const TDateTime days = PeriodTo() - PeriodFrom();
    if (days < OneMinute)
        ShowWarning(tr("Please check the time settings!"));
    else if (std::trunc(days) > MaxDays)
        ShowWarning(tr("Sorry, but you asked too much time! Please reduce the number \n"
                       "of days requested and repeat the request with the new parameters."));
    else if (ChosenObjectId() == 0)
        ShowWarning(tr("Not specified the object whose data you want to import!"));
    else
        accept();
}

void TImportCPForm::ShowWarning(const QString &text) {
    QMessageBox::warning(this, QApplication::applicationDisplayName(), text);
}
