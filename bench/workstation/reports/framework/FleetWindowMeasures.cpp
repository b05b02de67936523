// What the dispatcher waits for: the trips report and the fleet summary of
// the whole scale fleet opened in the report window (its dialog answered,
// the status panel and the message pump as the window runs them) from the
// hour cache the computations left, then printed to a PDF and exported to
// .xlsx through the window's actions. Each stage with its time and the
// process's peak memory over it: preparing the pages (the dialog's OK to
// the build's end), the first page shown, the PDF and the .xlsx. A request
// to the server fails the measure.

#include "bench/workstation/reports/framework/FleetWindowMeasures.h"

#include "bench/support/PeakMemory.h"
#include "bench/support/QuietDesktop.h"
#include "bench/workstation/reports/framework/ScaleFleet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/theme/Theme.h"
#include "tests/workstation/reports/framework/DesktopSandbox.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/fleetsummary/SummRep.h"
#include "workstation/reports/framework/CommRepParamEdit.h"
#include "workstation/reports/framework/MarkedObjectTree.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/trips/RunStayPRep.h"
#include "workstation/reports/trips/RunStayRep.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

// The map window with no more than the fleet's objects.
class TFleetMap : public TIMapShowForm {
public:
    TFleetMap() : TIMapShowForm(nullptr, &menu_) {}

private:
    QMenu menu_;
};

// The clock of one opening: the dialog's OK, the build's end (progress -1).
struct TOpening {
    TClock::time_point Accepted{}, Prepared{};
    bool Running = false;
};

// The report window over the scale fleet with one entry, the report of
// `kind` made by `Form`; its forms read the cache alone.
class TFleetWindow {
public:
    TFleetWindow(TServedFleet &fleet, const QString &caption, int kind) : fleet_(fleet) {
        auto *group = new QTreeWidgetItem(&tree_, QStringList(QStringLiteral("Fleet")));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        for (const auto &[id, object] : fleet.objects) {
            map_.Objects[id] = object;
            ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList(object.MapText)), id, 1);
        }
        QAction *entry = menu_.addAction(caption);
        entry->setData(kind);
        entry->setProperty("HelpContext", 0);
        window = std::make_unique<TReportForm>(nullptr, &skins_, &map_, fleet.UserFolder(), QStringLiteral("%ZONE%"));
        window->Messenger = &messages;
        window->ReportsFolder = fleet.UserFolder() + u'/';
        window->ObjectTree = &tree_;
        window->DataValues.Database = &fleet.session;
        window->DataValues.TrackQuery = &fleet.trackQuery;
        window->DataValues.ReadTransaction = &fleet.read;
        window->DataValues.FirmName = QStringLiteral("Fleet");
        window->DataValues.DriverMap = &drivers_;
        window->DataValues.OdometerCorrection = [](quint64, TDateTime) -> std::optional<qint64> { return 0; };
        window->Factory = TReportFactory();
        window->AddReportsMenu(&menu_);
        window->resize(1280, 900);
        window->show();
    }

    // The creator of `Form` whose build's end is timed, whose hours come
    // from the cache alone and whose print goes to a PDF file.
    template <class Form>
    ReportCreator::Trips Creator() {
        return [this](QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &file,
                      TProgressEvent progress, TStatusCallback status, bool unused, QTreeWidget *objects,
                      DbQuery *query, DbTransaction *read, TIMapShowForm *mapWindow, const QString &userFolder,
                      const TShiftMinutes &starts, const TShiftMinutes &ends, bool useHeight) -> TComForm * {
            const TProgressEvent timed = [this, progress](int number) {
                if (number == -1 && opening.Running) {
                    opening.Prepared = TClock::now();
                    opening.Running = false;
                }
                progress(number);
            };
            auto *form = new Form(owner, database, preview, file, timed, status, unused, objects, query, read,
                                  mapWindow, userFolder, starts, ends, useHeight);
            auto server = std::make_unique<TCacheOnly>(fleet_.Now() - OneHour);
            server_ = server.get();
            form->HourSource = std::move(server);
            form->PrintDesk.HasPrinter = [] { return true; };
            form->PrintDesk.Dialog = [pdf = Pdf()](TReport &report, QWidget *) -> std::optional<TPrintChoice> {
                report.Printer().setOutputFormat(QPrinter::PdfFormat);
                report.Printer().setOutputFileName(pdf);
                return TPrintChoice{QString(), 1, true};
            };
            return form;
        };
    }

    // Opens the report over the fleet's period from the cache with every
    // object marked, until its first page is shown.
    template <class Dialog>
    void Open() {
        QTimer::singleShot(0, [this] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(UTCToLocal(fleet_.from));
            dialog->SetTimeTo(UTCToLocal(fleet_.to));
            dialog->UseCach->setChecked(true);
            dialog->ObjectsTree->MarkAll(TMarkedObjectTree::Marked);
            ResetPeakMemory();
            opening = {TClock::now(), {}, true};
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        WaitWhileBusy();
        window->frPreview1->grab();
    }

    void WaitWhileBusy() {
        while (window->IsBusy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
    }
    // Runs the action as a click would and waits for its end.
    void Trigger(QAction *action) {
        action->trigger();
        WaitWhileBusy();
    }

    QString Pdf() const { return fleet_.UserFolder() + QStringLiteral("/fleet.pdf"); }
    int ServerRequests() const { return server_ ? server_->Requests : 0; }

    TOpening opening;
    TRecordingMessenger messages;
    std::unique_ptr<TReportForm> window;

private:
    TServedFleet &fleet_;
    TThemeManager skins_;
    TFleetMap map_;
    QTreeWidget tree_;
    QMenu menu_;
    TDriverInfoMap drivers_;
    TCacheOnly *server_ = nullptr;
};

double Elapsed(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

// Opens, prints and exports the report once.
template <class Form, class Dialog>
void OpenPrintExport(benchmark::State &state, const QString &caption, int kind) {
    static TQuietDesktop desktop;
    TServedFleet &fleet = Fleet();
    fleet.EnsureCached(TServedFleet::TSpan::Period);
    for (auto _ : state) {
        TFleetWindow run(fleet, caption, kind);
        run.window->Factory.Register(kind, run.Creator<Form>());
        run.Open<Dialog>();
        const auto shown = TClock::now();
        const double openPeak = PeakMegabytes();
        const int pages = run.window->frPreview1->PageCount();
        const TStage pdf = MeasureStage([&] { run.Trigger(run.window->ActionPrint); });
        const TStage xlsx = MeasureStage([&] { run.Trigger(run.window->ActionExport); });
        state.SetIterationTime(Elapsed(shown - run.opening.Accepted));
        if (run.ServerRequests() > 0 || !run.messages.Errors.isEmpty() || pages == 0 ||
            !QFileInfo(run.Pdf()).size()) {
            state.SkipWithError(("server requests " + std::to_string(run.ServerRequests()) + ", pages " +
                                 std::to_string(pages) + ", messages: " + run.messages.Errors.join(u'\n').toStdString())
                                    .c_str());
            return;
        }
        state.counters["pages"] = pages;
        state.counters["prepare_s"] = Elapsed(run.opening.Prepared - run.opening.Accepted);
        state.counters["shown_s"] = Elapsed(shown - run.opening.Accepted);
        state.counters["open_peak_MB"] = openPeak;
        state.counters["pdf_s"] = pdf.Seconds;
        state.counters["pdf_peak_MB"] = pdf.PeakMb;
        state.counters["xlsx_s"] = xlsx.Seconds;
        state.counters["xlsx_peak_MB"] = xlsx.PeakMb;
        state.counters["pdf_per_prepare"] = pdf.Seconds / Elapsed(run.opening.Prepared - run.opening.Accepted);
    }
}

void WindowTrips(benchmark::State &state) {
    OpenPrintExport<TRunStayReportFrm, TRunStayRepPForm>(state, QStringLiteral("Trips and parking"), 0);
}

void WindowFleetSummary(benchmark::State &state) {
    OpenPrintExport<TSummReportFrm, TCommRepPForm>(state, QStringLiteral("Fleet summary"), 9);
}

} // namespace

void RegisterWindowMeasures() {
    benchmark::RegisterBenchmark("Window/Trips", WindowTrips)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
    benchmark::RegisterBenchmark("Window/FleetSummary", WindowFleetSummary)
        ->Unit(benchmark::kSecond)
        ->UseManualTime()
        ->Iterations(1);
}
