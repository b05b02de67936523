/*
 * Builds a dialog that asks for a year and the objects to report on. The constructor creates the
 * widgets in code and leaves their texts to Retranslate, which runs again on a language change. A
 * caller supplies the earliest date and the object tree, then loads the saved parameters, whose
 * marks are applied to the nodes the tree holds by then. After acceptance YearStart and YearEnd
 * derive the period from the text of the chosen year.
 */
#include "workstation/reports/periodsummaries/SummYearParamEdit.h"

#include "platform/folders/DataFolders.h"
#include "platform/inifile/IniFile.h"
#include "workstation/core/WindowTitleWidth.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString CommRep = QStringLiteral("CommRep");

} // namespace

// The clock must be callable, because the constructor already uses it through FillYearList; an
// empty function would throw there.
TSummYearRepPForm::TSummYearRepPForm(QWidget *owner, std::function<TDateTime()> clock)
    : QDialog(owner), UserFolder(FindDataFolders().user), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("SummYearRepPForm"));
    GroupBox3 = new QGroupBox(this);
    Label3 = new QLabel(GroupBox3);
    YearPicker = new QComboBox(GroupBox3);
    YearPicker->setObjectName(QStringLiteral("YearPicker"));
    YearPicker->setEditable(false);
    auto *period = new QHBoxLayout(GroupBox3);
    period->addWidget(Label3);
    period->addWidget(YearPicker, 1);

    GroupBox5 = new QGroupBox(this);
    ObjectsTree = new TMarkedObjectTree(GroupBox5);
    ObjectsTree->setMinimumSize(280, 320);
    ProgressBar = new QProgressBar(GroupBox5);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(9);
    SearchEdit = new QLineEdit(GroupBox5);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchButton = new QPushButton(GroupBox5);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    // Buttons in a dialog are auto-default and take over Enter when focused. Switching that off
    // here and for Button2 leaves Button1 as the default.
    SearchButton->setAutoDefault(false);
    auto *search = new QHBoxLayout;
    search->addWidget(SearchEdit);
    search->addWidget(SearchButton);
    auto *objects = new QVBoxLayout(GroupBox5);
    objects->addWidget(ObjectsTree);
    objects->addWidget(ProgressBar);
    objects->addLayout(search);
    // The search is given the tree and the progress bar themselves, so both have to exist before
    // it is made.
    search_ = std::make_unique<TObjectTreeSearch>(*ObjectsTree, *ProgressBar);
    search_->Reset();

    CustomButton = new QPushButton(this);
    CustomButton->setObjectName(QStringLiteral("CustomButton"));
    CustomButton->hide();
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox3);
    layout->addWidget(GroupBox5, 1);
    layout->addLayout(buttons);

    connect(SearchButton, &QPushButton::clicked, this, &TSummYearRepPForm::SearchButtonClick);
    connect(Button1, &QPushButton::clicked, this, &TSummYearRepPForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Gives the picker its years before the caller knows the earliest date; a later FillYearList
    // replaces them.
    FillYearList(0);
    Retranslate();
}

// Defined here because deleting what search_ owns needs its complete type, which this file has, as
// the constructor creates it.
TSummYearRepPForm::~TSummYearRepPForm() = default;

void TSummYearRepPForm::Retranslate() {
    setWindowTitle(tr("Report parameters"));
    GroupBox3->setTitle(tr("Reporting period:") + u' ');
    Label3->setText(tr("Year:"));
    GroupBox5->setTitle(tr("Objects: "));
    SearchButton->setText(tr("Find"));
    CustomButton->setText(tr("Report template"));
    Button1->setText(tr("OK"));
    Button2->setText(tr("Cancel"));
    // Comes after the title is set, since the width is measured for the window's current title and
    // changes with the language.
    setMinimumWidth(WindowTitleWidth(*this));
}

void TSummYearRepPForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TSummYearRepPForm::FillYears(const std::vector<int> &years) {
    YearPicker->clear();
    for (int year : years)
        YearPicker->addItem(QString::number(year));
    // The first year becomes the choice. An empty list leaves nothing selected and the current
    // text empty.
    YearPicker->setCurrentIndex(0);
}

void TSummYearRepPForm::FillYearList(TDateTime earliestDate) {
    // Kept for YearStart, which needs the same earliest date again when the period is read.
    earliestDate_ = earliestDate;
    FillYears(YearPeriod::Choices(earliestDate, DateOf(clock_()).year()));
}

void TSummYearRepPForm::SelectYearOf(TDateTime date) {
    const int found = YearPicker->findText(QString::number(DateOf(date).year()));
    // A year that is not in the list leaves the present choice as it was.
    if (found >= 0)
        YearPicker->setCurrentIndex(found);
}

void TSummYearRepPForm::FillObjectTree(const QTreeWidget &tree, const TSMovePointSet &objects) {
    ObjectTreeCopy::Copy(tree, *ObjectsTree, objects);
    // The search starts over, so that it does not continue from a place in the previous tree.
    search_->Reset();
}

void TSummYearRepPForm::LoadParams(const QString &fileName) {
    std::vector<quint64> marked;
    // Cleared before reading, so a file that cannot be read leaves no template from an earlier
    // load.
    OpenDialog1.FileName.clear();
    try {
        const TMemIniFile file(fileName);
        OpenDialog1.FileName = ReportSettingsFile::ExpandReportsFolder(
            file.ReadString(CommRep, QStringLiteral("Template"), QString()), UserFolder);
        marked = ReportSettingsFile::ReadMarkedNodes(file);
    } catch (const EIniFileException &) {
        // an unreadable file is no settings
    }
    // Runs after a failed read too: the list is then empty, and the dialog opens with no saved
    // marks.
    ObjectsTree->ApplyMarks(marked);
}

bool TSummYearRepPForm::SaveParams(const QString &fileName) const {
    TMemIniFile file(fileName);
    // Drops what was read from the existing file, so that marks of objects no longer chosen do not
    // survive beside the new ones.
    file.Clear();
    // Always written as 1, since this dialog offers no choice about the cache.
    file.WriteInteger(CommRep, QStringLiteral("UseCach"), 1);
    file.WriteString(CommRep, QStringLiteral("Template"), OpenDialog1.FileName);
    ReportSettingsFile::WriteMarkedNodes(file, ObjectsTree->MarkedIds());
    // The result tells the caller whether the file was replaced; no message is shown here.
    return ReportSettingsFile::ReplaceFile(file);
}

TDateTime TSummYearRepPForm::YearStart() const {
    // The start also depends on the earliest date, unlike the end, which follows from the year
    // alone.
    return YearPeriod::PeriodStart(YearPeriod::YearOfText(YearPicker->currentText()), earliestDate_);
}

TDateTime TSummYearRepPForm::YearEnd() const {
    // The period ends where the next year starts: a choice of 2023 gives the start of 2024, so the
    // last day is covered in full.
    return YearPeriod::YearStart(YearPeriod::YearOfText(YearPicker->currentText()) + 1);
}

void TSummYearRepPForm::SearchButtonClick() { search_->FindNext(SearchEdit->text()); }

// The dialog is accepted only with at least one object chosen; otherwise it stays open after the
// message, with all choices kept.
void TSummYearRepPForm::Button1Click() {
    if (ObjectsTree->HasChosenObject()) {
        accept();
        return;
    }
    ShowMessage(QMessageBox::Critical, tr("Choose an object in the list!"));
}

void TSummYearRepPForm::ShowMessage(QMessageBox::Icon icon, const QString &text) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
    box.exec();
}
