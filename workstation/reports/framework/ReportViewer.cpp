#include "workstation/reports/framework/ReportViewer.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/i18n/Translation.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "workstation/core/MessageBoxMessenger.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportStatusPanel.h"
#include "workstation/reports/framework/ReportWindowLayout.h"
#include "workstation/reports/framework/StoppedReport.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

// A Russian message id, which the catalogue check's extractor would garble,
// so it reaches tr() by name.
const char *const ReportErrorId = "Ошибка в отчете:";

// Captions show as they are written: an "&" is no mnemonic.
QString MenuText(const QString &caption) { return QString(caption).replace(u'&', QStringLiteral("&&")); }

QString ExceptionText(const std::exception &error) { return QString::fromUtf8(error.what()); }

TThemeManager *RequireSkins(TThemeManager *skinManager) {
    if (!skinManager)
        throw EWorkstationError(TReportForm::tr("No SkinManager!"));
    return skinManager;
}

// A build that ended without pages: print, export and a re-opening would
// otherwise give the form's earlier report as if it were this build's.
void DropEarlierReport(TComForm *form) {
    if (TReport *report = form ? form->GetReport() : nullptr)
        report->DropPrepared();
}

} // namespace

class TReportForm::TFormMessenger : public TMessenger {
public:
    explicit TFormMessenger(TReportForm &window) : window_(window) {}
    // The page panel counts what the preview shows while the box stands,
    // not the pages the failed build had begun.
    void ShowError(const QString &text) override {
        LastError = text;
        window_.ShowPageNumber();
        window_.Messenger->ShowError(text);
    }
    void ShowMessage(const QString &text) override { window_.Messenger->ShowMessage(text); }
    bool Ask(const QString &text) override { return window_.Messenger->Ask(text); }

    QString LastError;

private:
    TReportForm &window_;
};

TReportForm::TReportForm(QWidget *owner, TThemeManager *skinManager, TIMapShowForm *mapWindow,
                         const QString &userFolder, const QString &addrFormat)
    : QWidget((RequireSkins(skinManager), owner), Qt::Window | Qt::WindowStaysOnTopHint), AddrFormatText(addrFormat),
      MapWindowForm(mapWindow), UserFolder(userFolder), Factory(TReportFactory::Registered()),
      boxes_(std::make_unique<TMessageBoxMessenger>(this)), formMessenger_(std::make_unique<TFormMessenger>(*this)) {
    Messenger = boxes_.get();
    TReportWindowLayout::Build(*this);
    connect(Timer1, &QTimer::timeout, this, &TReportForm::Timer1Timer);
    connect(ActionOpen, &QAction::triggered, this, &TReportForm::ActionOpenExecute);
    connect(ActionAdjustReport, &QAction::triggered, this, &TReportForm::ActionAdjustReportExecute);
    connect(ActionPrint, &QAction::triggered, this, &TReportForm::ActionPrintExecute);
    connect(ActionStopGen, &QAction::triggered, this, &TReportForm::ActionStopGenExecute);
    connect(ActionExit, &QAction::triggered, this, &QWidget::close);
    connect(ActionToFirst, &QAction::triggered, frPreview1, &TReportPreview::First);
    connect(ActionPriorPage, &QAction::triggered, frPreview1, &TReportPreview::Prior);
    connect(ActionNextPage, &QAction::triggered, frPreview1, &TReportPreview::Next);
    connect(ActionToLastPage, &QAction::triggered, frPreview1, &TReportPreview::Last);
    connect(frPreview1, &TReportPreview::PageChanged, this, &TReportForm::ShowPageNumber);
    connect(frPreview1, &TReportPreview::ReportShown, this, [this] { buildShown_ = true; });
    connect(reportGroup_, &QActionGroup::triggered, this, &TReportForm::SelectRepClick);
    connect(zoomGroup_, &QActionGroup::triggered, this, &TReportForm::ZoomItemClick);
    connect(ReportButton, &QToolButton::clicked, this, &TReportForm::ShowReportChoice);
    connect(ZoomButton, &QToolButton::clicked, this,
            [this] { ZoomPopupMenu->popup(ZoomButton->mapToGlobal(QPoint(0, ZoomButton->height()))); });
    connect(ActionExport, &QAction::triggered, this, &TReportForm::ActionExportExecute);
    connect(ActionExportOOffice, &QAction::triggered, this, &TReportForm::ActionExportOOfficeExecute);
    ReportEdit->installEventFilter(this);
    ExportButton->installEventFilter(this);
    Retranslate();
    LoadExportType();
    UpdateActions();
}

// A form still inside a build is left to finish on its own: it is stopped
// and freed once control is back in the event loop.
TReportForm::~TReportForm() {
    SaveExportType();
    *self_ = nullptr;
    for (QPointer<TComForm> &form : forms_) {
        if (!form)
            continue;
        if (buildRunning_ && form == building_) {
            form->StopGeneration();
            form->setParent(nullptr);
            form->deleteLater();
        } else {
            delete form;
        }
    }
}

void TReportForm::SetEarliestDate(TDateTime value) { EarliestDateValue = value; }

TMessenger &TReportForm::FormMessenger() { return *formMessenger_; }

// The menu's owner translates its entries when the language changes; the
// list, the choice menu and the chosen caption follow them.
void TReportForm::AddReportsMenu(QMenu *menu) {
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator() || entry->menu())
            continue;
        QAction *item = ReportsPopupMenu->addAction(MenuText(entry->text()));
        item->setCheckable(true);
        item->setData(entry->data());
        item->setProperty("HelpContext", entry->property("HelpContext"));
        reportGroup_->addAction(item);
        AddReport(entry->text(), entry->data().toInt(), entry->property("HelpContext").toInt());
        connect(entry, &QAction::changed, this,
                [this, entry, index = ReportList->count() - 1] { ShowCaption(index, entry->text()); });
    }
}

void TReportForm::ShowCaption(int index, const QString &caption) {
    if (ReportList->item(index)->text() == caption)
        return;
    ReportList->item(index)->setText(caption);
    ReportsPopupMenu->actions().at(index)->setText(MenuText(caption));
    if (ReportList->currentRow() == index)
        ReportEdit->setText(caption);
}

void TReportForm::AddReport(const QString &caption, int, int) {
    ReportList->addItem(caption);
    forms_.emplace_back();
    shownIn_.emplace_back();
}

QString TReportForm::GetTempFileName(int index) const {
    return ReportsFolder + QStringLiteral("r") + QString::number(index) + QStringLiteral(".tmp");
}

TReportFactoryValues TReportForm::FactoryValues(const QString &fileName,
                                                const std::shared_ptr<QPointer<TComForm>> &sender) {
    const std::shared_ptr<TReportForm *> window = self_;
    TReportFactoryValues values;
    values.Owner = this;
    values.Preview = frPreview1;
    values.FileName = fileName;
    values.Progress = [window, sender](int number) {
        if (*window)
            (*window)->ProgressCallback(number, *sender);
    };
    values.NumberedStatus = [window](int code, const QString &text) {
        if (*window)
            (*window)->StatusCallback(code, text);
    };
    values.RunningStatus = [window](int code, const QString &text) {
        if (*window)
            (*window)->StatusCallback2(code, text);
    };
    values.ObjectTree = ObjectTree;
    values.MapWindow = MapWindowForm;
    values.UseHeight = MapWindowForm && MapWindowForm->UseHeight;
    values.UserFolder = UserFolder;
    values.Database = DataValues.Database;
    values.TrackQuery = DataValues.TrackQuery;
    values.ReadTransaction = DataValues.ReadTransaction;
    values.ShiftStarts = DataValues.ShiftStarts;
    values.ShiftEnds = DataValues.ShiftEnds;
    return values;
}

// Each form's progress event names the form, so that a stop reaches the
// one whose build runs.
TComForm *TReportForm::CreateReportForm(int kind, int, const QString &fileName) {
    auto sender = std::make_shared<QPointer<TComForm>>();
    const TReportFactoryValues values = FactoryValues(fileName, sender);
    TComForm *form = Factory.Create(kind, values);
    *sender = form;
    if (form) {
        if (TReport *report = form->GetReport())
            report->OnProgress = values.Progress;
    }
    return form;
}

TComForm *TReportForm::NewEntryForm(int index) {
    TComForm *form = CreateReportForm(ReportKindAt(index), index, GetTempFileName(index));
    // The dispatcher's earliest day holds however the report was chosen.
    if (form)
        form->EarliestDate = EarliestDateValue;
    delete forms_[index];
    forms_[index] = form;
    shownIn_[index].clear();
    return form;
}

// A stopped, failed or never built report would otherwise be built again
// from values the dispatcher does not see, and that build could not be
// stopped: the parameter dialog shows them first. So does a report built in
// another language, whose pages would read in that language.
void TReportForm::ReopenEntry(int index, TComForm &form) {
    if (shownIn_[index] == Translation::Language()) {
        form.ShowCached(frPreview1);
        return;
    }
    form.EarliestDate = EarliestDateValue;
    form.EditParams();
}

void TReportForm::NoteBuildEnd(const TComForm *form, bool finished) {
    if (!form)
        return;
    for (std::size_t index = 0; index < forms_.size(); ++index)
        if (forms_[index] == form)
            shownIn_[index] = finished ? Translation::Language() : QString();
}

// The window may go while the operation lets the message loop run; then
// nothing here touches it any more. A build ends with its operation, also
// when the form failed to say so.
template <class Operation, class OnError>
void TReportForm::RunOperation(Operation &&operation, OnError &&onError) {
    const QPointer<TReportForm> window(this);
    ++operations_;
    UpdateActions();
    QString failure;
    try {
        operation();
    } catch (const std::exception &error) {
        if (window) {
            failure = ExceptionText(error);
            ShowPageNumber();
            onError(failure);
        }
    }
    if (!window)
        return;
    if (--operations_ == 0) {
        if (buildRunning_)
            ProgressCallback(pcBuildEnded);
        // Nothing works any more: a status the report left (a failure
        // that skipped its end, a query's last step) would hide the result.
        VPanel->hide();
        EndWaiting();
        if (buildUnshown_)
            ShowUnbuilt(failure.isEmpty() ? formMessenger_->LastError : failure);
        // The page panel follows the preview again: an output's page
        // progress counted pages the preview may not show.
        ShowPageNumber();
    }
    UpdateActions();
    if (!IsBusy())
        emit Idle();
}

void TReportForm::RunReported(const std::function<void()> &operation) {
    RunOperation(operation, [this](const QString &message) { Messenger->ShowError(message); });
}

void TReportForm::OpenReport(int index, quint64 objectId) {
    if (IsBusy())
        return;
    RunOperation(
        [&] {
            if (index < 0 || index >= ReportList->count())
                throw EWorkstationError(tr("there is no report at position %1.").arg(index));
            ClearPreview();
            SelectReport(index);
            frPreview1->SetText(tr("Wait a minute..."));
            CurrentReport = NewEntryForm(index);
            if (!CurrentReport)
                throw EWorkstationError(TReportFactory::MissingReason(ReportKindAt(index)));
            CurrentReport->InitReport(objectId);
        },
        [this](const QString &message) { ShowOpeningError(message); });
}

// A build that ended without pages (its failure shown in a box, or
// stopped) leaves no "wait" behind.
void TReportForm::EndWaiting() {
    if (frPreview1->PageCount() == 0 && frPreview1->Text() == tr("Wait a minute..."))
        frPreview1->SetText(QString());
}

void TReportForm::ShowOpeningError(const QString &message) {
    buildUnshown_ = false;
    ClearPreview();
    frPreview1->SetText(tr(ReportErrorId) + message);
}

// The form stays the entry's, so that it can be configured again.
void TReportForm::ShowUnbuilt(const QString &reason) {
    buildUnshown_ = false;
    frPreview1->Clear();
    if (buildStopAsked_)
        frPreview1->SetText(tr("The report was stopped before its first page was prepared."));
    else if (reason.isEmpty())
        frPreview1->SetText(tr("The report could not be built."));
    else
        frPreview1->SetText(tr("The report could not be built:") + u'\n' + reason);
}

TComForm *TReportForm::EntryForm(int index) const {
    return index >= 0 && index < int(forms_.size()) ? forms_[index].data() : nullptr;
}

TComForm *TReportForm::SelectedReport() const { return EntryForm(ReportList->currentRow()); }

int TReportForm::ReportKindAt(int index) const {
    const QList<QAction *> items = ReportsPopupMenu->actions();
    return index >= 0 && index < items.size() ? items[index]->data().toInt() : -1;
}

bool TReportForm::IsBusy() const { return buildRunning_ || operations_ > 0; }

bool TReportForm::IsReportIdle() const { return SelectedReport() && !IsBusy(); }

void TReportForm::StopRunningBuild() {
    TComForm *target = building_ ? building_.data() : CurrentReport.data();
    if (buildRunning_ && target) {
        buildStopAsked_ = true;
        target->StopGeneration();
    }
    ActionStopGen->setEnabled(false);
}

void TReportForm::ClearPreview() {
    frPreview1->Clear();
    frPreview1->SetText(QString());
    CurrentReport = nullptr;
}

void TReportForm::SelectReport(int index) {
    ReportList->setCurrentRow(index);
    const QList<QAction *> items = ReportsPopupMenu->actions();
    if (index >= 0 && index < items.size()) {
        items[index]->setChecked(true);
        ReportEdit->setText(ReportList->item(index)->text());
    }
}

void TReportForm::UpdateActions() {
    const bool idle = IsReportIdle();
    ActionAdjustReport->setEnabled(idle);
    ActionPrint->setEnabled(idle);
    ExportButton->setEnabled(idle);
    ActionExport->setEnabled(idle);
    ActionExportOOffice->setEnabled(idle);
    ActionClose->setEnabled(!IsBusy());
    ActionOpenClose->setEnabled(!IsBusy());
    // While busy too: its close says why the window stays.
    ActionExit->setEnabled(!dockHost_);
    ReportButton->setEnabled(!IsBusy());
    ActionStopGen->setEnabled(buildRunning_);
}

void TReportForm::ShowReportChoice() {
    if (IsBusy())
        return;
    ReportsPopupMenu->popup(ReportEdit->mapToGlobal(QPoint(0, ReportEdit->height())));
}

void TReportForm::SelectRepClick(QAction *item) {
    if (IsBusy())
        return;
    SelectReport(int(ReportsPopupMenu->actions().indexOf(item)));
    ClearPreview();
    UpdateActions();
    Timer1->start();
}

void TReportForm::Timer1Timer() {
    Timer1->stop();
    ActionOpen->trigger();
}

void TReportForm::ActionOpenExecute() {
    const int index = ReportList->currentRow();
    if (IsBusy() || index < 0)
        return;
    RunOperation(
        [&] {
            frPreview1->SetText(tr("Wait a minute..."));
            if (TComForm *form = EntryForm(index)) {
                OpenedReport = form;
                ReopenEntry(index, *form);
                return;
            }
            OpenedReport = NewEntryForm(index);
            if (!OpenedReport)
                throw EWorkstationError(TReportFactory::MissingReason(ReportKindAt(index)));
            OpenedReport->InitReport(0);
        },
        [this](const QString &message) { ShowOpeningError(message); });
}

void TReportForm::ActionAdjustReportExecute() {
    TComForm *form = SelectedReport();
    if (!form || IsBusy())
        return;
    RunReported([&] {
        repaint();
        form->EarliestDate = EarliestDateValue;
        form->EditParams();
    });
}

void TReportForm::ActionPrintExecute() {
    TComForm *form = SelectedReport();
    if (!form || IsBusy())
        return;
    RunReported([&] {
        repaint();
        form->Print();
    });
}

void TReportForm::ActionStopGenExecute() { StopRunningBuild(); }

void TReportForm::StatusCallback(int code, const QString &text) {
    VPanel->Status(code, text, TStatusVariant::Numbered);
}

void TReportForm::StatusCallback2(int code, const QString &text) {
    VPanel->Status(code, text, TStatusVariant::Running);
}

void TReportForm::ProgressCallback(int number, TComForm *sender) {
    if (number == pcBuildStarted) {
        building_ = sender;
        buildRunning_ = true;
        buildShown_ = false;
        buildStopAsked_ = false;
        formMessenger_->LastError.clear();
        // The earlier report is not the one asked for: while this build runs,
        // and under the box of its failure, neither its pages nor its count show.
        frPreview1->Clear();
        frPreview1->SetText(tr("Wait a minute..."));
        ShowPageNumber();
        UpdateActions();
        repaint();
        return;
    }
    if (number == pcBuildEnded) {
        if (buildRunning_ && !buildShown_) {
            buildUnshown_ = true;
            DropEarlierReport(building_);
        }
        if (buildRunning_)
            NoteBuildEnd(building_, buildShown_ && !buildStopAsked_);
        buildRunning_ = false;
        building_ = nullptr;
        UpdateActions();
        repaint();
        return;
    }
    PNumPanel->setText(QStringLiteral("1/") + QString::number(number));
    PNumPanel->repaint();
    if (number == 1) {
        for (QAction *action : {ActionAdjustReport, ActionPrint, ActionClose, ActionOpenClose})
            action->setEnabled(false);
    }
    // The pages of a long report are prepared on this thread: the stop
    // button works through this pump.
    if (number % 8 == 0) {
        const QPointer<TReportForm> window(this);
        QCoreApplication::processEvents();
        if (!window)
            return;
    }
}

// A stopped report says so beside its page count, in red, as long as it is shown.
void TReportForm::ShowPageNumber() {
    const QString pages = QStringLiteral("%1/%2").arg(frPreview1->Page()).arg(frPreview1->PageCount());
    const bool stopped = TStoppedReport::IsMarked(frPreview1->Shown());
    PNumPanel->setText(stopped ? tr("%1, stopped: incomplete").arg(pages) : pages);
    PNumPanel->setStyleSheet(stopped ? QStringLiteral("QLabel { color: #c00000; font-weight: bold; }") : QString());
    PNumPanel->setToolTip(stopped ? TStoppedReport::NoteText() : QString());
    ShowZoom();
}

void TReportForm::Dock(QWidget *host) {
    if (dockHost_)
        dockHost_->removeEventFilter(this);
    dockHost_ = host;
    setParent(host, Qt::Widget | Qt::FramelessWindowHint);
    host->installEventFilter(this);
    setGeometry(host->rect());
    ToolButton1->hide();
    UpdateActions();
}

void TReportForm::Float() {
    if (dockHost_) {
        dockHost_->removeEventFilter(this);
        dockHost_ = nullptr;
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        setParent(owner, Qt::Window | Qt::WindowStaysOnTopHint);
    }
    ToolButton1->show();
    UpdateActions();
}

bool TReportForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == dockHost_ && event->type() == QEvent::Resize)
        setGeometry(dockHost_->rect());
    if (watched == ReportEdit && event->type() == QEvent::MouseButtonPress)
        ShowReportChoice();
    if (watched == ExportButton &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        ExportButtonMouse(*static_cast<QMouseEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// The window cannot go under a running operation; a close that did nothing
// without a word (Alt+F4, the title bar's button) would look like a hang.
void TReportForm::closeEvent(QCloseEvent *event) {
    if (IsBusy()) {
        event->ignore();
        Messenger->ShowMessage(buildRunning_ ? tr("The report is still being built, so the window stays open. Press "
                                                  "\"%1\" to end the build, then close the window.")
                                                   .arg(ActionStopGen->text())
                                             : tr("The report window is still busy with the report; it can be "
                                                  "closed once that has ended."));
        return;
    }
    QWidget::closeEvent(event);
}

// The preview lays its pages out after the window's resize: the caption
// follows once that is done.
void TReportForm::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    QMetaObject::invokeMethod(this, &TReportForm::ShowZoom, Qt::QueuedConnection);
}

void TReportForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void TReportForm::ZoomItemClick(QAction *item) {
    zoomTag_ = item->data().toInt();
    item->setChecked(true);
    frPreview1->SetZoomMode(TReportPreview::TZoomMode(zoomTag_));
    ShowZoom();
}

void TReportForm::ShowZoom() {
    const double zoom = frPreview1->Zoom();
    ZoomButton->setText(zoom == 0 ? QStringLiteral("100%") : FormatFloat(QStringLiteral("###%"), zoom, u'.'));
}

void TReportForm::Retranslate() {
    TReportWindowLayout::Translate(*this);
    ShowZoom();
}
