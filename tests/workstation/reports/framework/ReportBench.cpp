/*
 * Sets up a report window whose factory makes recording forms for every kind, so tests can see
 * what the window asks of its reports. When the window creates a report, the registered creator
 * notes a description of each argument under the kind and calls Made, which builds the form, logs
 * it and lets the test adjust it. The creators have different signatures, so templates pick the
 * matching recorder and find the shared arguments by type.
 */
#include "ReportBench.h"

#include "platform/report/ReportPreview.h"

#include <QFileInfo>
#include <QListWidget>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

const char *const BuiltInCaptions[] = {
    "Trips and parking", "Loading", "Events", "Use of aggregates", "Report on Fuel", "Card of object",
    "Exceedings of speed", "Safety driving", "Geofences", "Report on car park", "Fleet workload report",
    "Shifts", "Cargo haulage report", "Machinery report", "Bowser", "По дням",
};

QString Describe(DbConnection *) { return QStringLiteral("database"); }
QString Describe(TReportPreview *) { return QStringLiteral("preview"); }
// Keeps the file name alone, so expectations do not depend on the temporary folder.
QString Describe(const QString &text) { return QFileInfo(text).fileName(); }
QString Describe(const TProgressEvent &) { return QStringLiteral("progress"); }
QString Describe(const TStatusCallback &) { return QStringLiteral("status"); }
QString Describe(QTreeWidget *tree) { return tree ? QStringLiteral("tree") : QStringLiteral("no tree"); }
QString Describe(DbQuery *) { return QStringLiteral("track query"); }
QString Describe(DbTransaction *) { return QStringLiteral("read transaction"); }
QString Describe(TIMapShowForm *map) { return map ? QStringLiteral("map") : QStringLiteral("no map"); }
// A pointer whose type fits no other overload would convert to bool and land here, so a new
// pointer argument needs an overload of its own.
QString Describe(bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); }
QString Describe(const TShiftMinutes &) { return QStringLiteral("shifts"); }

// Walks the tuple at compile time and returns the first element of type T. The types are decayed
// because the tuple holds references. If no element fits, the index runs past the end and
// compilation fails.
template <class T, class Tuple, std::size_t I = 0>
const T &FirstOf(const Tuple &values) {
    if constexpr (std::is_same_v<std::decay_t<std::tuple_element_t<I, Tuple>>, T>)
        return std::get<I>(values);
    else
        return FirstOf<T, Tuple, I + 1>(values);
}

template <class Creator>
struct Recorder;

template <class... Args>
struct Recorder<std::function<TComForm *(QWidget *, Args...)>> {
    static std::function<TComForm *(QWidget *, Args...)> Make(TReportBench &bench, int kind) {
        // Holds the bench by reference, so the creator may only be called while the bench lives.
        return [&bench, kind](QWidget *owner, Args... args) -> TComForm * {
            const auto values = std::forward_as_tuple(args...);
            bench.Arguments[kind] = QStringList{Describe(args)...};
            return bench.Made(owner, FirstOf<TProgressEvent>(values), FirstOf<TReportPreview *>(values),
                              FirstOf<QString>(values), FirstOf<TStatusCallback>(values));
        };
    }
};

// Turns a shape known at run time into a variant type: shape 3 matches at I = 2 and takes
// alternative 3. A shape that matches nothing leaves the creator at alternative 0.
template <std::size_t... I>
ReportCreator::Any RecorderOfShape(std::size_t shape, TReportBench &bench, int kind, std::index_sequence<I...>) {
    ReportCreator::Any creator;
    ((shape == I + 1 ? (creator = Recorder<std::variant_alternative_t<I + 1, ReportCreator::Any>>::Make(bench, kind),
                        0)
                     : 0),
     ...);
    return creator;
}

} // namespace

TReportBench::TReportBench() : TReportBench(QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {}

TReportBench::TConfigHome::TConfigHome(const QString &folder) : saved_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", (folder.isEmpty() ? own_.path() : folder).toUtf8());
}

TReportBench::TConfigHome::~TConfigHome() {
    // A null value means the variable was not set before, so it is removed again; one that was set
    // but empty is put back as empty.
    if (saved_.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved_);
}

// Config is a member, so the configuration folder is already switched when the body creates the
// window.
TReportBench::TReportBench(const QList<int> &kinds, const QString &configHome) : Config(configHome) {
    for (int position = 0; position < kinds.size(); ++position) {
        const int kind = kinds[position];
        // The built-in captions are used only with a full set of sixteen entries; a shorter menu
        // numbers its entries by position, whatever their kinds.
        const QString caption = kind < 16 && kinds.size() == 16 ? QString::fromUtf8(BuiltInCaptions[kind])
                                                                 : QStringLiteral("Report %1").arg(position);
        QAction *entry = Menu.addAction(caption);
        entry->setData(kind);
        entry->setProperty("HelpContext", position);
    }
    Window = std::make_unique<TReportForm>(nullptr, &Skins, nullptr, Folder.path(), QStringLiteral("%ZONE%"));
    Window->ReportsFolder = Folder.path() + QStringLiteral("/");
    Window->ObjectTree = &Tree;
    Window->Factory = TReportFactory();
    // Covers every kind, not just those in the menu. The menu is handed over last, when its
    // entries carry their kinds and the creators are in place.
    for (int kind = 0; kind < TReportFactory::KindCount; ++kind)
        RegisterRecording(kind);
    Window->AddReportsMenu(&Menu);
}

void TReportBench::RegisterRecording(int kind) {
    // Alternative 0 is left out, so the index sequence covers shapes 1 and up.
    constexpr std::size_t shapes = std::variant_size_v<ReportCreator::Any> - 1;
    Window->Factory.Register(kind, RecorderOfShape(TReportFactory::Kind(kind).Shape, *this, kind,
                                                   std::make_index_sequence<shapes>()));
}

TRecordingReport *TReportBench::Made(QWidget *owner, const TProgressEvent &progress, TReportPreview *preview,
                                     const QString &fileName, const TStatusCallback &status) {
    auto *form = new TRecordingReport(owner, progress, preview, fileName, status, Log);
    // baseName stops at the first dot, so a file "r1.tmp" names the form "r1".
    form->Name = QFileInfo(fileName).baseName();
    Log << QStringLiteral("%1 made while \"%2\", %3 pages").arg(form->Name, preview->Text()).arg(preview->PageCount());
    // Runs before the window gets the form, so a test can set the row count or a throw in time for
    // the first call.
    if (Prepare)
        Prepare(*form);
    return form;
}

TRecordingReport *TReportBench::Form(int index) const {
    // Gives null when the entry's form is not a recording one.
    return dynamic_cast<TRecordingReport *>(Window->EntryForm(index));
}
