#pragma once

#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/ReportDataValues.h"

#include <QCoreApplication>
#include <array>
#include <functional>
#include <utility>
#include <variant>

class DbQuery;
class DbTransaction;
class QTreeWidget;
class TIMapShowForm;

// Each report kind's constructor, with its arguments after the owner in the
// order the kind takes them; a report family registers one per kind.
namespace ReportCreator {
using ProgressFirst = std::function<TComForm *(QWidget *, TProgressEvent, DbConnection *, TReportPreview *,
                                               const QString &, TStatusCallback, QTreeWidget *)>;
// The trips reports: the flag given false, the object tree, the track cursor
// and the read transaction, the map window, the user folder, the three shift
// starts and ends, and the use-height switch.
using Trips = std::function<TComForm *(QWidget *, DbConnection *, TReportPreview *, const QString &, TProgressEvent,
                                       TStatusCallback, bool, QTreeWidget *, DbQuery *, DbTransaction *,
                                       TIMapShowForm *, const QString &, const TShiftMinutes &, const TShiftMinutes &,
                                       bool)>;
using Any = std::variant<std::monostate, ProgressFirst, Trips>;

// The creator of a trips form, whose constructor takes the trips list.
template <class Form>
Trips TripsForm() {
    return [](auto &&...arguments) -> TComForm * { return new Form(std::forward<decltype(arguments)>(arguments)...); };
}
} // namespace ReportCreator

// How a report's steps move the status bar: to the step's number, or one
// step on, running round.
enum class TStatusVariant { Numbered, Running };

// What the report window hands on to the report forms it creates.
struct TReportFactoryValues {
    QWidget *Owner = nullptr;
    DbConnection *Database = nullptr;
    TReportPreview *Preview = nullptr;
    QString FileName;
    TProgressEvent Progress;
    TStatusCallback NumberedStatus;
    TStatusCallback RunningStatus;
    QTreeWidget *ObjectTree = nullptr;
    DbQuery *TrackQuery = nullptr;
    DbTransaction *ReadTransaction = nullptr;
    TIMapShowForm *MapWindow = nullptr;
    QString UserFolder;
    TShiftMinutes ShiftStarts{};
    TShiftMinutes ShiftEnds{};
    bool UseHeight = false;
};

// One report kind: its class, its status variant and the shape of its
// constructor (the index of its creator type in ReportCreator::Any).
struct TReportKind {
    const char *ClassName;
    TStatusVariant Status;
    std::size_t Shape;
    int Mode; // the variant of the cargo-haulage and technology summaries, which their creators pass on
};

// The factory: report kinds 0 to 18, each made by the creator its family
// registered.
class TReportFactory {
    Q_DECLARE_TR_FUNCTIONS(TReportFactory)

public:
    static constexpr int KindCount = 19;
    static const TReportKind &Kind(int kind);

    // Throws std::logic_error when the creator does not take the kind's arguments.
    void Register(int kind, ReportCreator::Any creator);
    bool Has(int kind) const;

    // None for a kind out of range or without a creator.
    TComForm *Create(int kind, const TReportFactoryValues &values) const;
    // Why Create gives none for the kind.
    static QString MissingReason(int kind);

    // The creators the report families register at start.
    static TReportFactory &Registered();

private:
    std::array<ReportCreator::Any, KindCount> creators_;
};
