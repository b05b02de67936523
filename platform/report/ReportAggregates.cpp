/*
 * Recognises COUNT and SUM calls in report texts, checks them and keeps their running totals. The
 * constructor collects the distinct calls of the footers, AddRow feeds each row to the entries
 * that take it, and Value looks a total up by the call's text. Collecting, checking and looking up
 * all parse through TAggregateCall::Of, so a call means the same in each. Restart zeroes the
 * totals but keeps the collected calls.
 */
#include "platform/report/ReportAggregates.h"

#include "platform/report/ReportExpression.h"

#include <QRegularExpression>

namespace {

// Texts sum as the numbers they show, whichever decimal separator they use.
double NumberOf(const TReportValue &value) {
    if (value.Type() != TReportValue::Kind::Text)
        return value.AsFloat();
    return QString(value.AsText()).replace(u',', u'.').trimmed().toDouble();
}

bool IsBandName(const QString &text) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(text).hasMatch();
}

// The comma outside brackets and quotes that ends a SUM's expression, -1 when none.
qsizetype TopLevelComma(const QString &arguments) {
    // A later comma at depth 0 replaces an earlier one, so the last wins. In SUM([Price] * (1, 2),
    // Band1) the comma between 1 and 2 sits at depth 1 and is passed over.
    int depth = 0;
    bool quoted = false;
    qsizetype comma = -1;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QChar c = arguments[i];
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'[' || c == u'('))
            ++depth;
        else if (!quoted && (c == u']' || c == u')'))
            --depth;
        else if (!quoted && depth == 0 && c == u',')
            comma = i;
    }
    return comma;
}

} // namespace

// Gives no value for a plain reference, for another function and for wrong arguments alike; Check
// tells these cases apart for its messages. Function names match in any letter case, while the
// band name is kept as written.
std::optional<TAggregateCall> TAggregateCall::Of(const QString &name) {
    QString function, arguments;
    if (!ReportExpression::FunctionCall(name, &function, &arguments))
        return std::nullopt;
    TAggregateCall call;
    if (function.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0) {
        call.Kind = TKind::Count;
        call.Band = arguments;
        // COUNT has to name a band, since an empty text is not a band name.
        return IsBandName(call.Band) ? std::optional(call) : std::nullopt;
    }
    if (function.compare(QLatin1String("SUM"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    call.Argument = arguments;
    // SUM([Price], Band1) splits into the argument [Price] and the band Band1. Without a comma the
    // band stays empty, which AddRow takes to mean the aggregates' own bands.
    if (const qsizetype comma = TopLevelComma(arguments); comma >= 0) {
        call.Argument = arguments.left(comma).trimmed();
        call.Band = arguments.mid(comma + 1).trimmed();
        if (!IsBandName(call.Band))
            return std::nullopt;
    }
    return call.Argument.isEmpty() ? std::nullopt : std::optional(call);
}

namespace ReportFunctions {

// Returns the first fault found, or an empty text. Band names are added as they are met, so
// `bands` may hold repeats, and also names found before a fault.
QString Check(const QString &text, QStringList *bands) {
    for (const QString &name : ReportExpression::References(text)) {
        QString function, arguments;
        if (!ReportExpression::FunctionCall(name, &function, &arguments))
            continue;
        const std::optional<TAggregateCall> call = TAggregateCall::Of(name);
        if (!call) {
            const bool known = function.compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0
                            || function.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0;
            return known ? TReportText::tr("the function call %1 has wrong arguments").arg(name)
                         : TReportText::tr("the function %1 is not known").arg(function);
        }
        if (!call->Band.isEmpty())
            *bands << call->Band;
        // A SUM's expression can hold calls of its own, whose faults and bands count as well.
        if (const QString fault = Check(call->Argument, bands); !fault.isEmpty())
            return fault;
    }
    return {};
}

} // namespace ReportFunctions

// One entry serves equal calls in several views or footers, so the expression is evaluated once
// per row however often the total is shown.
TReportAggregates::TReportAggregates(const QList<const TReportBand *> &footers, QStringList ownBands)
    : ownBands_(std::move(ownBands)) {
    for (const TReportBand *footer : footers)
        for (const TReportView &view : footer->Views)
            for (const QString &name : ReportExpression::References(view.Memo.join(u'\n')))
                if (const std::optional<TAggregateCall> call = TAggregateCall::Of(name); call && !Find(*call))
                    entries_.push_back({*call, 0, 0});
}

void TReportAggregates::AddRow(const QString &band, const TEvaluate &evaluate) {
    for (TEntry &entry : entries_) {
        // A call with a band takes the rows of that band alone, one without takes those of any own
        // band. Both comparisons are case-sensitive.
        const bool takes = entry.Call.Band.isEmpty() ? ownBands_.contains(band) : entry.Call.Band == band;
        if (!takes)
            continue;
        ++entry.Count;
        // The expression is evaluated here and only its number is kept, so `evaluate` must answer
        // for the row being added at the time of the call.
        if (entry.Call.Kind == TAggregateCall::TKind::Sum)
            entry.Sum += NumberOf(evaluate(entry.Call.Argument));
    }
}

// A call that was not among the footers' has no entry and gives no value, whereas a collected call
// that has met no rows gives 0.
std::optional<TReportValue> TReportAggregates::Value(const QString &name) const {
    const std::optional<TAggregateCall> call = TAggregateCall::Of(name);
    const TEntry *entry = call ? Find(*call) : nullptr;
    if (!entry)
        return std::nullopt;
    return entry->Call.Kind == TAggregateCall::TKind::Sum ? TReportValue::Float(entry->Sum)
                                                           : TReportValue::Integer(entry->Count);
}

void TReportAggregates::Restart() {
    for (TEntry &entry : entries_) {
        entry.Sum = 0;
        entry.Count = 0;
    }
}

// The result points into entries_, so it holds only while that list does not grow.
const TReportAggregates::TEntry *TReportAggregates::Find(const TAggregateCall &call) const {
    for (const TEntry &entry : entries_)
        if (entry.Call == call)
            return &entry;
    return nullptr;
}
