#pragma once

#include "platform/report/ReportTemplate.h"

#include <functional>
#include <optional>
#include <vector>

// An aggregate a footer prints: "SUM(expression)" or "SUM(expression, band)"
// adds the expression over printed rows, "COUNT(band)" counts the printed
// rows of a data band.
struct TAggregateCall {
    enum class TKind { Sum, Count };
    TKind Kind = TKind::Sum;
    QString Argument;  // the expression a SUM adds
    QString Band;      // the data band whose rows it takes; none: the footer's own rows
    bool operator==(const TAggregateCall &) const = default;

    // None for a name that is no aggregate or names one with wrong arguments.
    static std::optional<TAggregateCall> Of(const QString &name);
};

namespace ReportFunctions {

// The fault of the functions a memo text calls (also inside the arguments
// of others), empty when there is none; the data bands they name are added
// to `bands`, for the caller to look up.
QString Check(const QString &text, QStringList *bands);

} // namespace ReportFunctions

// The aggregates of one footer level (a section's footer, the page footer or
// the report summary) over the rows printed since the level began.
class TReportAggregates {
public:
    // The value of an expression in the row just printed.
    using TEvaluate = std::function<TReportValue(const QString &argument)>;

    // `footers`: the bands whose views print the aggregates (a footer and its
    // child bands); `ownBands`: the data bands a SUM without band takes.
    TReportAggregates(const QList<const TReportBand *> &footers, QStringList ownBands);

    // A row of the data band `band` has printed.
    void AddRow(const QString &band, const TEvaluate &evaluate);
    // None when this level does not print the aggregate `name`.
    std::optional<TReportValue> Value(const QString &name) const;
    void Restart();

private:
    struct TEntry {
        TAggregateCall Call;
        double Sum = 0;
        qint64 Count = 0;
    };
    const TEntry *Find(const TAggregateCall &call) const;

    std::vector<TEntry> entries_;
    QStringList ownBands_;
};
