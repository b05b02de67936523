/*
 * Extends the shared parameters dialog with a choice of report type and a second tree, that of the
 * geofences. The constructor puts a tab widget where the objects' box was, makes that box the
 * first page and the geofences the second, and gives both trees one context menu that acts on the
 * page in view. The controls are created without captions; Retranslate fills them in, at the end
 * of construction and after a change of language. The type and the marked geofences are kept in
 * the settings file.
 */
#include "workstation/reports/geofencevisits/CPConfigCFG.h"

#include "platform/inifile/IniFile.h"
#include "workstation/core/ObjectTreeCopy.h"
#include "workstation/reports/framework/ReportSettingsFile.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString Zones = QStringLiteral("Zones");
// Rules both the number of entries created and the range accepted from the settings file; a new
// type also needs its text in Retranslate.
constexpr int TypeCount = 5;

} // namespace

TCPRepParams::TCPRepParams(QWidget *owner, TPeriodPresets::TClock clock)
    : TParamEditBase(TParamEditKind::GeofenceVisits, owner, std::move(clock)) {
    TypeGroupBox = new QGroupBox(this);
    TypeRepCBox = new QComboBox(TypeGroupBox);
    TypeRepCBox->setObjectName(QStringLiteral("TypeRepCBox"));
    TypeRepCBox->setEditable(false);
    // Empty entries hold the places, since setItemText in Retranslate changes existing items and
    // adds none.
    for (int i = 0; i < TypeCount; ++i)
        TypeRepCBox->addItem(QString());
    TypeRepCBox->setCurrentIndex(0);
    (new QVBoxLayout(TypeGroupBox))->addWidget(TypeRepCBox);
    AddOption(TypeGroupBox);

    // The objects' box becomes the first page; its caption is the page's.
    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sTabSheet1 = ObjectsBox();
    // Done before addTab: that call gives the box a new parent, after which this layout would no
    // longer hold it and there would be nothing to replace.
    delete Panels()->replaceWidget(sTabSheet1, sPageControl1); // the layout hands back the box's old item
    sPageControl1->addTab(sTabSheet1, QString());
    BuildZonesPage();
    sPageControl1->addTab(sTabSheet2, QString());

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    // The order of the two actions matters: Retranslate finds them by position, 0 to mark and 1 to
    // unmark.
    PopupMenu3->addAction(QString(), this, &TCPRepParams::MenuItem17Click);
    PopupMenu3->addAction(QString(), this, &TCPRepParams::N9Click);
    for (TMarkedObjectTree *tree : {ObjectsTree, ZonesTree}) {
        // Drops whatever was connected to this signal before, so that a right click opens this
        // menu and no other.
        disconnect(tree, &QWidget::customContextMenuRequested, nullptr, nullptr);
        // For a scrolling widget the position is given in viewport coordinates, so it is mapped
        // through the viewport.
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this, tree](const QPoint &at) { PopupMenu3->popup(tree->viewport()->mapToGlobal(at)); });
        // A double click is OK, with OK's checks.
        connect(tree, &QTreeWidget::itemDoubleClicked, this, &TReportParamsDialog::Button1Click);
    }
    // Comes last because it touches the type list, both pages and the menu actions, which must
    // exist by then.
    Retranslate();
}

TCPRepParams::~TCPRepParams() = default;

void TCPRepParams::BuildZonesPage() {
    sTabSheet2 = new QWidget(this);
    ZonesTree = new TMarkedObjectTree(sTabSheet2);
    ZonesTree->setObjectName(QStringLiteral("ZonesTree"));
    ZonesTree->setRootIsDecorated(false);
    ProgressBar2 = new QProgressBar(sTabSheet2);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setFixedHeight(9);
    SearchEdit2 = new QLineEdit(sTabSheet2);
    SearchEdit2->setObjectName(QStringLiteral("SearchEdit2"));
    ZonesFindBtn = new QPushButton(sTabSheet2);
    ZonesFindBtn->setObjectName(QStringLiteral("ZonesFindBtn"));
    // Buttons in a dialog are auto-default; without this the find button could take the Enter key
    // from the dialog's default button.
    ZonesFindBtn->setAutoDefault(false);
    auto *search = new QHBoxLayout;
    search->addWidget(SearchEdit2);
    search->addWidget(ZonesFindBtn);
    auto *column = new QVBoxLayout(sTabSheet2);
    column->addWidget(ZonesTree);
    column->addWidget(ProgressBar2);
    column->addLayout(search);
    // The search works on this tree and progress bar for its whole life, so it is made after both.
    // They are child widgets, deleted by the base destructor after the members are gone.
    zoneSearch_ = std::make_unique<TObjectTreeSearch>(*ZonesTree, *ProgressBar2);
    zoneSearch_->Reset();
    connect(ZonesFindBtn, &QPushButton::clicked, this, &TCPRepParams::ZonesFindBtnClick);
}

void TCPRepParams::FillZonesTree(const QTreeWidget &source) {
    ZonesTree->clear();
    // An item can belong to one tree only, so each top-level item is cloned together with its
    // children and the source stays as it was. The former items are deleted by clear, with
    // whatever was set on them.
    for (int i = 0; i < source.topLevelItemCount(); ++i)
        ZonesTree->addTopLevelItem(source.topLevelItem(i)->clone());
    // Starts the search afresh, as a position from before would refer to deleted items.
    zoneSearch_->Reset();
}

std::vector<quint32> TCPRepParams::CheckedZones() const {
    std::vector<quint32> zones;
    // The tree keeps 64-bit ids and the report takes 32-bit ones, so geofence ids must fit into 32
    // bits.
    for (const quint64 id : ZonesTree->MarkedIds())
        zones.push_back(quint32(id));
    return zones;
}

void TCPRepParams::ZonesFindBtnClick() { zoneSearch_->FindNext(SearchEdit2->text()); }

TMarkedObjectTree *TCPRepParams::ActiveTree() const {
    return sPageControl1->currentWidget() == sTabSheet2 ? ZonesTree : ObjectsTree;
}

void TCPRepParams::MenuItem17Click() { ActiveTree()->MarkAll(TMarkedObjectTree::Marked); }

void TCPRepParams::N9Click() { ActiveTree()->MarkAll(TMarkedObjectTree::Unmarked); }

void TCPRepParams::ReadOwnKeys(const TCustomIniFile &file) {
    const int type = file.ReadInteger(ReportSettingsFile::CommonSection, QStringLiteral("Type"), 0);
    // A stored type outside 0 to 4, such as -1 or 7, falls back to the first one, as does an
    // absent key.
    TypeRepCBox->setCurrentIndex(type >= 0 && type < TypeCount ? type : 0);
    ZonesTree->ApplyMarks(ReportSettingsFile::ReadMarkedNodes(file, Zones));
}

// Writes just the type; the marked geofences go to a section of their own in WriteOwnSections.
void TCPRepParams::WriteOwnKeys(TCustomIniFile &file) const {
    file.WriteInteger(ReportSettingsFile::CommonSection, QStringLiteral("Type"), TypeRepCBox->currentIndex());
}

void TCPRepParams::WriteOwnSections(TCustomIniFile &file) const {
    ReportSettingsFile::WriteMarkedNodes(file, ZonesTree->MarkedIds(), Zones);
}

void TCPRepParams::changeEvent(QEvent *event) {
    // The base goes first so that Retranslate has the last word, for one on the title of the
    // objects' box, which must stay empty because the tab carries the caption.
    TParamEditBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

void TCPRepParams::Retranslate() {
    TypeGroupBox->setTitle(tr("Type of report: "));
    // The position in this list is the number saved under "Type", so reordering the entries would
    // change what existing settings files mean.
    TypeRepCBox->setItemText(0, tr("Visits to geofences"));
    TypeRepCBox->setItemText(1, tr("Visits to each geofence"));
    TypeRepCBox->setItemText(2, tr("Number of visits to geofences"));
    TypeRepCBox->setItemText(3, tr("Visits to geofences and segments"));
    TypeRepCBox->setItemText(4, tr("Посещение зон объектами"));
    sPageControl1->setTabText(0, tr("Objects: "));
    sPageControl1->setTabText(1, tr("Geofences") + QLatin1Char(':'));
    ObjectsBox()->setTitle(QString());
    ZonesFindBtn->setText(tr("Find"));
    PopupMenu3->actions().at(0)->setText(tr("Mark all"));
    PopupMenu3->actions().at(1)->setText(tr("Unmark all"));
}
