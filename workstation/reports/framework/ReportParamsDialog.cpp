/*
 * Creates the controls the report dialogs share and leaves their arrangement to LayOutPanels,
 * which derived dialogs can call. Settings go in through ShowPeriod and CopyObjectsTree, and the
 * period comes back through KeepPeriod. Each showing hands the shift times to the period pages
 * first. OK reads the typed fields, then checks the period, the options and the objects in that
 * order, and accepts only when none refuses. Control texts are set in Retranslate, which a
 * language change runs again.
 */
#include "workstation/reports/framework/ReportParamsDialog.h"

#include "platform/folders/DataFolders.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/PeriodEditors.h"
#include "workstation/core/RefusalNote.h"
#include "workstation/reports/framework/TemplateCopy.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

TReportParamsDialog::TReportParamsDialog(QWidget *owner, TPeriodPresets::TClock clock)
    : QDialog(owner), UserFolder(FindDataFolders().user) {
    TimePageControl = new TReportPeriodPages(this, std::move(clock));
    // Copies the pages' TPeriodFields part into the dialog's own, so the pages must have been
    // created by now.
    TPeriodFields::operator=(*TimePageControl);
    UseCach = new QCheckBox(this);
    UseCach->setObjectName(QStringLiteral("UseCach"));
    UseCach->setChecked(true);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    TRefusalNote::MarkOkButton(*Button1);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // An auto-default button takes over as the dialog's default while it has the focus; with this
    // off, Button1 keeps that role.
    Button2->setAutoDefault(false);
    BuildObjectsBox();
    // The search holds on to the tree and the progress bar, so BuildObjectsBox has to run before
    // it is made.
    search_ = std::make_unique<TObjectTreeSearch>(*ObjectsTree, *ProgressBar);
    search_->Reset();
    connect(SearchButton, &QPushButton::clicked, this, &TReportParamsDialog::SearchButtonClick);
    connect(Button1, &QPushButton::clicked, this, &TReportParamsDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Runs after all the controls exist, since it uses them without a null test; only CustomButton
    // may still be missing.
    Retranslate();
}

TReportParamsDialog::~TReportParamsDialog() = default;

void TReportParamsDialog::BuildObjectsBox() {
    objectsBox_ = new QGroupBox(this);
    ObjectsTree = new TMarkedObjectTree(objectsBox_);
    ObjectsTree->setMinimumSize(280, 320);
    SearchEdit = new QLineEdit(objectsBox_);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchButton = new QPushButton(objectsBox_);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    SearchButton->setAutoDefault(false);
    ProgressBar = new QProgressBar(objectsBox_);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(9);
    auto *search = new QHBoxLayout;
    search->addWidget(SearchEdit);
    search->addWidget(SearchButton);
    auto *column = new QVBoxLayout(objectsBox_);
    column->addWidget(ObjectsTree);
    column->addWidget(ProgressBar);
    column->addLayout(search);
}

// Installs the dialog's top layout, so it is to be called once: Qt refuses a second layout on the
// same widget. The objects box has stretch 1 and takes the spare width from panels added with
// stretch 0.
QHBoxLayout *TReportParamsDialog::LayOutPanels() {
    auto *panels = new QHBoxLayout;
    panels->addWidget(ObjectsBox(), 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panels);
    layout->addLayout(buttons);
    return panels;
}

void TReportParamsDialog::ShowPeriod(const TReportPeriodSettings &period) {
    TimePageControl->setCurrentIndex(period.TimeSelect);
    SetTimeFrom(period.TimeFrom);
    SetTimeTo(period.TimeTo);
}

void TReportParamsDialog::KeepPeriod(TReportPeriodSettings &period) const {
    period.TimeSelect = TimePageControl->currentIndex();
    // The getters are virtual, so a dialog that overrides them decides both the times kept here
    // and the times OK checks.
    period.TimeFrom = GetTimeFrom();
    period.TimeTo = GetTimeTo();
}

void TReportParamsDialog::AddTemplateButton() {
    CustomButton = new QPushButton(this);
    CustomButton->setObjectName(QStringLiteral("CustomButton"));
    CustomButton->setAutoDefault(false);
    connect(CustomButton, &QPushButton::clicked, this, &TReportParamsDialog::CustomButtonClick);
    // The constructor's pass found no template button, so the texts are set again to give the new
    // one its caption.
    Retranslate();
}

// The exceptions are left without the filter, so Enter keeps its usual effect in them. The flag
// alone does nothing: only the fields that get the filter here send their keys to eventFilter.
void TReportParamsDialog::EnterPressesOk(const QList<QWidget *> &except) {
    enterPressesOk_ = true;
    for (QWidget *field : TimePageControl->Fields())
        if (!except.contains(field))
            field->installEventFilter(this);
}

void TReportParamsDialog::SearchRestartsOnEdit() {
    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { search_->Reset(); });
}

void TReportParamsDialog::Retranslate() {
    setWindowTitle(tr("Report parameters"));
    objectsBox_->setTitle(tr("Objects: "));
    SearchButton->setText(tr("Find"));
    UseCach->setText(tr("Use cache"));
    UseCach->setToolTip(tr("When checked, the data loaded earlier is used; when unchecked, the data is loaded "
                           "from the server again."));
    if (CustomButton)
        CustomButton->setText(tr("Report template"));
    Button1->setText(tr("OK"));
    Button2->setText(tr("Cancel"));
}

void TReportParamsDialog::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TReportParamsDialog::SetTimeFrom(TDateTime value) { TimePageControl->SetTimeFrom(value); }

void TReportParamsDialog::SetTimeTo(TDateTime value) { TimePageControl->SetTimeTo(value); }

TDateTime TReportParamsDialog::GetTimeFrom() const { return TimePageControl->GetTimeFrom(); }

TDateTime TReportParamsDialog::GetTimeTo() const { return TimePageControl->GetTimeTo(); }

void TReportParamsDialog::SetMinDate(TDateTime date) { TimePageControl->SetMinDate(date); }

void TReportParamsDialog::CopyObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects, int mark) {
    // The order matters: the copy brings the nodes, a nonzero mark then overrides their state, and
    // the search starts over because its last position belonged to the earlier contents.
    ObjectTreeCopy::Copy(tree, *ObjectsTree, objects);
    if (mark != 0)
        ObjectsTree->MarkAll(mark);
    search_->Reset();
}

// Walks the tree from its first node, parents before their children. With a group holding two
// objects, index 0 is the group and 2 its second object; a negative index gives the first node.
QTreeWidgetItem *TReportParamsDialog::NodeAt(int index) const {
    QTreeWidgetItemIterator it(ObjectsTree);
    for (int i = 0; *it && i < index; ++i)
        ++it;
    return *it;
}

void TReportParamsDialog::SelectNode(QTreeWidgetItem *node) {
    ObjectsTree->clearSelection();
    ObjectsTree->setCurrentItem(node);
}

// The loop does not stop at a match, so when an object stands in several groups its last node
// wins. With no match the null node clears both the selection and the current item.
void TReportParamsDialog::SelectObjectNode(quint64 objectId) {
    QTreeWidgetItem *chosen = nullptr;
    for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*ObjectsTree))
        if (ObjectTreeNodes::NodeId(*node) == objectId)
            chosen = node;
    SelectNode(chosen);
}

quint64 TReportParamsDialog::SelectedObjectId() const {
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    // The current item can remain after its selection is cleared, hence the separate test. A node
    // without a parent is a group and gives 0.
    return node && node->isSelected() && node->parent() ? ObjectTreeNodes::NodeId(*node) : 0;
}

bool TReportParamsDialog::CheckSelectedObject() {
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    if (node && node->isSelected() && node->parent())
        return true;
    ShowMessage(QMessageBox::Critical, tr("Choose an object in the list!"));
    return false;
}

void TReportParamsDialog::FormShow() {
    // Handed over on each showing rather than in the constructor, because the shift pointers are
    // public fields set after construction; PrepareShow comes last so that it finds them in place.
    TimePageControl->ShiftStarts = ShiftStarts;
    TimePageControl->ShiftEnds = ShiftEnds;
    TimePageControl->PrepareShow();
}

void TReportParamsDialog::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

void TReportParamsDialog::SearchButtonClick() { search_->FindNext(SearchEdit->text()); }

// The choice changes only after a successful copy: a cancelled dialog or a failed copy leaves the
// earlier template in place, and the failure is shown. What is kept is the name the copy returned,
// not the file picked.
void TReportParamsDialog::CustomButtonClick() {
    const QString chosen = ChooseTemplateFile();
    if (chosen.isEmpty())
        return;
    const TTemplateCopy copy = CopyTemplate(chosen, OpenDialog1.InitialDir);
    if (copy.FileName.isEmpty()) {
        ShowMessage(QMessageBox::Critical, copy.Error);
        return;
    }
    OpenDialog1.FileName = copy.FileName;
}

QString TReportParamsDialog::ChooseTemplateFile() {
    QFileDialog dialog(this, CustomButton->text(), OpenDialog1.InitialDir, tr("Report templates (*.xml)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (!OpenDialog1.FileName.isEmpty())
        dialog.selectFile(OpenDialog1.FileName);
    // An accepted dialog with an empty selection also gives an empty string, which the caller
    // takes as cancelled.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// Typed text is read into the fields first, because the period check works on their values. Each
// refusal ends the handler, so the dispatcher sees one message at a time, and the objects are not
// checked when the options fail.
void TReportParamsDialog::Button1Click() {
    if (!ReadTypedFields(*this))
        return;
    if (const QString refusal = ReportPeriodRefusal({GetTimeFrom(), GetTimeTo()}, PeriodCheckOrder);
        !refusal.isEmpty()) {
        ShowMessage(QMessageBox::Warning, refusal);
        return;
    }
    if (CheckOptions() && CheckObjects())
        accept();
}

bool TReportParamsDialog::CheckObjects() {
    if (ObjectsTree->HasChosenObject())
        return true;
    ShowMessage(QMessageBox::Critical, tr("Choose an object in the list!"));
    return false;
}

// Handles both the main Enter key and the keypad's. The focus leaves the field before the click,
// so the field is no longer being edited when OK reads it. Returning true consumes the key;
// otherwise it could travel on to the dialog and press the default button a second time.
bool TReportParamsDialog::eventFilter(QObject *watched, QEvent *event) {
    if (enterPressesOk_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1->setFocus();
            Button1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TReportParamsDialog::ShowMessage(QMessageBox::Icon icon, const QString &text) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
    box.exec();
}
