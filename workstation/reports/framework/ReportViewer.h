#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/ReportFactory.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMouseEvent;
class QProgressBar;
class QTimer;
class QToolButton;
class TReportStatusPanel;
class TMessenger;
class TThemeManager;

// The report window: the list of reports the main window's reports menu
// offers, the report forms made for them by the factory, the preview of
// their prepared reports, paging, zoom, printing, configuration and the stop
// of a running build. It floats above the main window or fills its client area.
//
// While an operation of a report form runs (a build, a print, an export),
// nothing else starts here: the window is busy, and the shutdown asks it to
// stop the running build first.
class TReportForm : public QWidget {
    Q_OBJECT

public:
    // Throws EWorkstationError "No SkinManager!" without a skin manager.
    TReportForm(QWidget *owner, TThemeManager *skinManager, TIMapShowForm *mapWindow, const QString &userFolder,
                const QString &addrFormat);
    ~TReportForm() override;

    QTreeWidget *ObjectTree = nullptr;
    QPointer<TComForm> CurrentReport;
    QString ReportsFolder; // with the final separator
    QString AddrFormatText;
    // The data module's values the forms use; set by the main window.
    TReportDataValues DataValues;
    TDateTime EarliestDateValue = 0;
    TIMapShowForm *MapWindowForm;
    QString UserFolder;
    QPointer<TComForm> OpenedReport;
    // The creators of the report forms; the registered ones unless replaced.
    TReportFactory Factory;
    // Where a failed build, print, configuration or export is reported: in
    // boxes over this window unless replaced.
    TMessenger *Messenger = nullptr;
    // What the report forms report through: the messenger above, the last
    // error kept so that a build that failed can say why in the preview.
    TMessenger &FormMessenger();

    TReportPreview *frPreview1;
    QListWidget *ReportList; // hidden; an entry's form is kept beside it
    QMenu *ReportsPopupMenu;
    QLineEdit *ReportEdit;
    QToolButton *ReportButton; // opens the report choice beside ReportEdit
    QLabel *PNumPanel;
    TReportStatusPanel *VPanel;
    QLabel *MsgLabel;
    QProgressBar *ProgressBar;
    QToolButton *ZoomButton;
    QMenu *ZoomPopupMenu;
    QToolButton *ExportButton; // split: the left 30 pixels run the remembered program
    QMenu *ExportMenu;
    QToolButton *ToolButton1; // exit
    QTimer *Timer1;

    QAction *ActionToFirst;
    QAction *ActionPriorPage;
    QAction *ActionNextPage;
    QAction *ActionToLastPage;
    QAction *ActionPrint;
    QAction *ActionAdjustReport;
    QAction *ActionOpen;
    QAction *ActionClose;
    QAction *ActionOpenClose;
    QAction *ActionExit;
    QAction *ActionStopGen;
    QAction *ActionExport;        // through Excel
    QAction *ActionExportOOffice; // through Calc

    // The remembered program of exports (registry value ExportType).
    void LoadExportType();
    void SaveExportType();
    // The export button's image: 3 for Excel, 4 for Calc.
    void SetExportButton(bool excel);
    int ExportButtonImage() const { return exportImage_; }
    void ShowExportMenu();

    void SetEarliestDate(TDateTime value);
    // One list entry and one radio item per report entry of the menu, in
    // order: an entry's data() is its report kind, its "HelpContext"
    // property its position in the report list file.
    void AddReportsMenu(QMenu *menu);
    void AddReport(const QString &caption, int kind, int position);
    // Opens the report of list entry `index` for the object; errors show in
    // the preview. While the window is busy it does nothing.
    void OpenReport(int index, quint64 objectId);
    // The factory: the form with its progress event hooked, or none.
    TComForm *CreateReportForm(int kind, int index, const QString &fileName);
    QString GetTempFileName(int index) const;

    void StatusCallback(int code, const QString &text);
    void StatusCallback2(int code, const QString &text);
    // A report form's progress; the form that sends 0 is the one a stop reaches.
    void ProgressCallback(int number, TComForm *sender = nullptr);

    // Fills the host's client area, frameless, without the exit button.
    void Dock(QWidget *host);
    // A window of its own above its owner, with the exit button.
    void Float();

    // The report form of a list entry; none before it is first opened.
    TComForm *EntryForm(int index) const;

    // True while a report form's build, print or export runs.
    bool IsBusy() const;
    // Asks the running build to stop; it ends after the row in progress.
    void StopRunningBuild();

signals:
    // A build, print or export ended and nothing else runs.
    void Idle();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TReportWindowLayout;

    TComForm *SelectedReport() const;
    int ReportKindAt(int index) const;
    bool IsReportIdle() const;
    void ClearPreview();
    void SelectReport(int index);
    // The caption of list entry `index`, in the list, the choice menu and,
    // when it is the chosen one, the caption field.
    void ShowCaption(int index, const QString &caption);

    // Creates the entry's form, freeing an earlier one; none for a kind
    // without a report form.
    TComForm *NewEntryForm(int index);
    // Choosing an entry again: its finished report, else its parameters.
    void ReopenEntry(int index, TComForm &form);
    void NoteBuildEnd(const TComForm *form, bool finished);
    void ShowOpeningError(const QString &message);
    void EndWaiting();
    // A build that ended without pages: the earlier report's pages go, and
    // the preview says the build failed or was stopped.
    void ShowUnbuilt(const QString &reason);
    // Runs an operation of a report form, the window busy meanwhile; its
    // failure goes to onError.
    template <class Operation, class OnError>
    void RunOperation(Operation &&operation, OnError &&onError);
    // An operation whose failure goes to the messenger.
    void RunReported(const std::function<void()> &operation);
    void UpdateActions();

    void SelectRepClick(QAction *item);
    void ShowReportChoice();
    void Timer1Timer();
    void ActionOpenExecute();
    void ActionAdjustReportExecute();
    void ActionPrintExecute();
    void ActionStopGenExecute();
    void ActionExportExecute();
    void ActionExportOOfficeExecute();
    // Probes the program once per window life, then exports through it.
    void ExportThrough(bool excel);
    // A press right of the first 30 pixels opens the menu; a release within
    // them runs the remembered program. True when the press is taken.
    bool ExportButtonMouse(const QMouseEvent &event);
    void ShowPageNumber();
    void ZoomItemClick(QAction *item);
    void ShowZoom();
    void Retranslate();

    TReportFactoryValues FactoryValues(const QString &fileName, const std::shared_ptr<QPointer<TComForm>> &sender);

    QActionGroup *reportGroup_;
    QActionGroup *zoomGroup_;
    int zoomTag_ = 2;
    int exportImage_ = 3;
    std::vector<QPointer<TComForm>> forms_; // by list entry
    // By list entry: the language its form's last build was shown whole in,
    // neither stopped nor failed; empty for any other. A form not shown
    // whole in the program's language asks for its parameters when chosen
    // again, and builds anew.
    std::vector<QString> shownIn_;
    QPointer<TComForm> building_;             // sent progress 0 last
    bool buildRunning_ = false;               // between progress 0 and -1
    bool buildShown_ = false;                 // the running build's pages reached the preview
    bool buildStopAsked_ = false;
    bool buildUnshown_ = false;               // a build ended without pages; its operation's end says so
    int operations_ = 0;
    QWidget *dockHost_ = nullptr;
    // What the callbacks handed to report forms reach; empty once the window is gone.
    std::shared_ptr<TReportForm *> self_ = std::make_shared<TReportForm *>(this);
    std::unique_ptr<TMessenger> boxes_;
    class TFormMessenger;
    std::unique_ptr<TFormMessenger> formMessenger_;
};
