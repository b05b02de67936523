#include "workstation/reports/framework/CommRepParamEdit.h"

#include "platform/folders/DataFolders.h"
#include "workstation/reports/framework/ReportPeriodCheck.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/framework/TemplateCopy.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TCommRepPForm::TCommRepPForm(QWidget *owner, TPeriodPresets::TClock clock)
    : QDialog(owner), UserFolder(FindDataFolders().user) {
    setObjectName(QStringLiteral("CommRepPForm"));
    TimePageControl = new TReportPeriodPages(this, std::move(clock));
    DateFrom1 = TimePageControl->DateFrom1;
    TimeFrom1 = TimePageControl->TimeFrom1;
    DateTo1 = TimePageControl->DateTo1;
    TimeTo1 = TimePageControl->TimeTo1;
    DateFrom1d = TimePageControl->DateFrom1d;
    TimeFrom2 = TimePageControl->TimeFrom2;
    TimeTo2 = TimePageControl->TimeTo2;
    UseCach = new QCheckBox(this);
    UseCach->setObjectName(QStringLiteral("UseCach"));
    UseCach->setChecked(true);
    CustomButton = new QPushButton(this);
    CustomButton->setObjectName(QStringLiteral("CustomButton"));
    CustomButton->setAutoDefault(false);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);

    auto *settings = new QVBoxLayout;
    settings->addWidget(TimePageControl);
    settings->addWidget(UseCach);
    settings->addWidget(CustomButton, 0, Qt::AlignLeft);
    settings->addStretch();
    auto *panels = new QHBoxLayout;
    panels->addWidget(BuildObjectPanel(), 1);
    panels->addLayout(settings);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panels);
    layout->addLayout(buttons);

    search_ = std::make_unique<TObjectTreeSearch>(*ObjectsTree, *ProgressBar);
    search_->Reset();
    connect(SearchButton, &QPushButton::clicked, this, &TCommRepPForm::SearchButtonClick);
    connect(CustomButton, &QPushButton::clicked, this, &TCommRepPForm::CustomButtonClick);
    connect(Button1, &QPushButton::clicked, this, &TCommRepPForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *field : TimePageControl->Fields())
        field->installEventFilter(this);
    Retranslate();
}

TCommRepPForm::~TCommRepPForm() = default;

QWidget *TCommRepPForm::BuildObjectPanel() {
    auto *panel = new QWidget(this);
    objectsLabel_ = new QLabel(panel);
    ObjectsTree = new TMarkedObjectTree(panel);
    ObjectsTree->setMinimumSize(280, 320);
    SearchEdit = new QLineEdit(panel);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchButton = new QPushButton(panel);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    SearchButton->setAutoDefault(false);
    ProgressBar = new QProgressBar(panel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(4);
    auto *search = new QHBoxLayout;
    search->addWidget(SearchEdit);
    search->addWidget(SearchButton);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(objectsLabel_);
    column->addWidget(ObjectsTree);
    column->addWidget(ProgressBar);
    column->addLayout(search);
    return panel;
}

void TCommRepPForm::Retranslate() {
    setWindowTitle(tr("Report parameters"));
    objectsLabel_->setText(tr("Objects: "));
    SearchButton->setText(tr("Find"));
    UseCach->setText(tr("Use cache"));
    UseCach->setToolTip(tr("If the check is enabled, use the loaded data. If you checked off, the data is loaded "
                           "from the server again."));
    CustomButton->setText(tr("Report template"));
    Button1->setText(tr("OK"));
    Button2->setText(tr("Cancel"));
}

void TCommRepPForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TCommRepPForm::SetTimeFrom(TDateTime value) { TimePageControl->SetTimeFrom(value); }

void TCommRepPForm::SetTimeTo(TDateTime value) { TimePageControl->SetTimeTo(value); }

TDateTime TCommRepPForm::GetTimeFrom() const { return TimePageControl->GetTimeFrom(); }

TDateTime TCommRepPForm::GetTimeTo() const { return TimePageControl->GetTimeTo(); }

void TCommRepPForm::SetMinDate(TDateTime date) { TimePageControl->SetMinDate(date); }

void TCommRepPForm::FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects) {
    ObjectTreeCopy::Copy(tree, *ObjectsTree, objects);
    search_->Reset();
}

void TCommRepPForm::LoadSettings(const QString &fileName) {
    const TCommRepSettings settings = TCommRepSettings::Read(fileName, TimePageControl->Today(), UserFolder);
    UseCach->setChecked(settings.UseCach);
    TimePageControl->setCurrentIndex(settings.TimeSelect);
    SetTimeFrom(settings.TimeFrom);
    SetTimeTo(settings.TimeTo);
    OpenDialog1.FileName = settings.Template;
    ObjectsTree->ApplyMarks(settings.Marked);
}

bool TCommRepPForm::SaveSettings(const QString &fileName) const {
    TCommRepSettings settings;
    settings.TimeSelect = TimePageControl->currentIndex();
    settings.TimeFrom = GetTimeFrom();
    settings.TimeTo = GetTimeTo();
    settings.UseCach = UseCach->isChecked();
    settings.Template = OpenDialog1.FileName;
    settings.Marked = ObjectsTree->MarkedIds();
    return settings.Write(fileName);
}

void TCommRepPForm::FormShow() {
    TimePageControl->ShiftStarts = ShiftStarts;
    TimePageControl->ShiftEnds = ShiftEnds;
    TimePageControl->PrepareShow();
}

void TCommRepPForm::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

void TCommRepPForm::SearchButtonClick() { search_->FindNext(SearchEdit->text()); }

void TCommRepPForm::CustomButtonClick() {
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

QString TCommRepPForm::ChooseTemplateFile() {
    QFileDialog dialog(this, CustomButton->text(), OpenDialog1.InitialDir, tr("Report templates (*.tpl)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("tpl"));
    if (!OpenDialog1.FileName.isEmpty())
        dialog.selectFile(OpenDialog1.FileName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void TCommRepPForm::Button1Click() {
    if (const QString refusal = ReportPeriodRefusal({GetTimeFrom(), GetTimeTo()}); !refusal.isEmpty()) {
        ShowMessage(QMessageBox::Warning, refusal);
        return;
    }
    if (!ObjectsTree->HasChosenObject()) {
        ShowMessage(QMessageBox::Critical, tr("Choose in the list one of objects!"));
        return;
    }
    accept();
}

bool TCommRepPForm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1->setFocus();
            Button1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCommRepPForm::ShowMessage(QMessageBox::Icon icon, const QString &text) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
    box.exec();
}
