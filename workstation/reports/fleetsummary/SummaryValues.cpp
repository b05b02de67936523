/*
 * Answers the named variables of the fleet reports. A vocabulary is an ordered list of names, each
 * with a function that makes its value from the sources; small factories build these functions for
 * the common cases. The constructor indexes the list by name, and GetValue runs the function found
 * against the current Sources. No answer is cached, so the sources can be changed between lookups,
 * for instance from one object to the next. Other reports derive their vocabularies with Without,
 * Answering and Inserting.
 */
#include "workstation/reports/fleetsummary/SummaryValues.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

#include <algorithm>

namespace {

using TAnswer = TSummaryVariables::TAnswer;
using S = const TSummarySources &;

const QString Dash = QStringLiteral("-");
// Patterns for FormatFloat: 12.34 reads "12" with the first and "12.3" with the second.
const char *const Whole = "0";
const char *const OneDecimal = "0.0";

TReportValue Text(const QString &text) { return TReportValue::Text(text); }

// FTYPE decides which fuel figures exist: 1 has the level sensor's, 2 the level's and the
// counter's, 3 the counter's alone. Anything else has neither and reads "-".
bool HasLevel(S s) { return s.Row().FTYPE == 1 || s.Row().FTYPE == 2; }

// A figure of the level sensor, or of the counter where the object has one.
TAnswer FuelByType(double TSummaryRow::*level) {
    // The field is chosen when the vocabulary is built, the object's type looked at on each
    // answer. The counter's figure is USED2 whatever `level` is.
    return [level](S s) {
        const TSummaryRow &row = s.Row();
        switch (row.FTYPE) {
        case 1:
            return Text(TSummaryVariables::Number(s, OneDecimal, row.*level));
        // Both figures in one text, the level's first: 12.34 and 13 give "12.3\13". The result is
        // no number, so a spreadsheet's number column keeps it as text.
        case 2:
            return Text(TSummaryVariables::Number(s, OneDecimal, row.*level) + u'\\' +
                        TSummaryVariables::Number(s, Whole, row.USED2));
        case 3:
            return Text(TSummaryVariables::Number(s, OneDecimal, row.USED2));
        default:
            return Text(Dash);
        }
    };
}

// A field in the given pattern where the rule holds, else "-".
TAnswer FieldWhen(bool (*rule)(S), double TSummaryRow::*field, const char *pattern) {
    // `rule` is a plain function pointer, so a lambda given for it must capture nothing. It is
    // asked on each answer, as the row changes with the object.
    return [rule, field, pattern](S s) {
        return Text(rule(s) ? TSummaryVariables::Number(s, pattern, s.Row().*field) : Dash);
    };
}

TAnswer Field(double TSummaryRow::*field, const char *pattern) {
    // Without a rule the field is printed whatever the object's type, and from the default row
    // when there are no values.
    return [field, pattern](S s) { return Text(TSummaryVariables::Number(s, pattern, s.Row().*field)); };
}

TAnswer FieldNumber(double TSummaryRow::*field) {
    // A number rather than text: it keeps its full precision and takes neither a pattern nor the
    // decimal separator.
    return [field](S s) { return TReportValue::Float(s.Row().*field); };
}

// Durations pass through single precision, as the row's times were kept.
TAnswer Duration(double (*days)(const TSummaryRow &)) {
    // `days` does any adding in double; only its result is narrowed. So PARK_TIME_TOT is one
    // rounded sum, and can differ from the sum of its two parts as they are shown.
    return [days](S s) { return Text(FormatHoursMinutes(float(days(s.Row())))); };
}

// Consumption per 100 km only over more than 5 km with some fuel measurement.
bool Per100Km(S s) { return s.Row().FTYPE != 0 && s.Row().RUN > 5.0; }

// The odometer at the period start, asked anew for each name; only for a
// period starting on the first day of a month. A failed lookup reads 0.
TAnswer Odometer(bool addRun) {
    return [addRun](S s) {
        const TDateTime start = UTCToLocal(s.PeriodStart);
        // The day is tested in local time: a period starting at 21:00 UTC on 31 March counts as 1
        // April in a zone three hours ahead. On any other day the answer is empty, not "-", and
        // the lookup is not made.
        if (DateOf(start).day() != 1)
            return Text(QString());
        const qint64 counter = s.Odometer ? s.Odometer(s.ObjectId, start).value_or(0) : 0;
        // The run is added before rounding: a counter of 15000 and a run of 320.4 km give "15320".
        // With a failed lookup the end reading is the run alone.
        return Text(TSummaryVariables::Number(s, Whole, double(counter) + (addRun ? s.Row().RUN : 0)));
    };
}

TAnswer MoveTime(TDateTime TSummaryValues::*time) {
    return [time](S s) {
        // Missing values and a zero time both mean no movement, and zero must be caught before it
        // is formatted as a date.
        const TDateTime utc = s.Values ? s.Values->*time : 0;
        return Text(utc == 0 ? Dash : TSummaryVariables::LocalTime(utc));
    };
}

TAnswer Member(double TSummaryValues::*member, double scale) {
    return [member, scale](S s) {
        // The scale turns units: durations are in days, so 0.5 with a scale of 24 reads "12.0"
        // hours, while a scale of 1 keeps the figure. `->*` binds tighter than `*`, so it is the
        // field's value that is multiplied.
        return Text(TSummaryVariables::Number(s, OneDecimal, s.Values ? s.Values->*member * scale : 0));
    };
}

TAnswer RecordText(QString TSMovePoint::*field) {
    return [field](S s) {
        // Two things can be absent, the lookup itself and the record it returns, and both give
        // "-". The pointer is used within this call only and not kept.
        const TSMovePoint *record = s.ObjectRecord ? s.ObjectRecord() : nullptr;
        return Text(record ? record->*field : Dash);
    };
}

} // namespace

const TSummaryRow &TSummarySources::Row() const {
    // Static, so that the reference returned stays valid. Thanks to it the answers can read the
    // row without testing Values. Otherwise the reference points into Values and lasts no longer
    // than they do.
    static const TSummaryRow none;
    return Values ? Values->ResultSet : none;
}

TSummaryVariables::TAnswer TSummaryVariables::Label(const char *messageId) {
    // Translated on each answer, not when the vocabulary is built, so a label follows the
    // translator installed at that time. Only the pointer is kept: pass a string literal, marked
    // with QT_TR_NOOP so that the translation tools find it.
    return [messageId](S) { return Text(tr(messageId)); };
}

TSummaryVariables::TAnswer TSummaryVariables::Constant(const QString &text) {
    return [text](S) { return Text(text); };
}

QString TSummaryVariables::Number(const TSummarySources &sources, const char *pattern, double value) {
    // The separator is taken from the sources on each call, so figures in one report agree and a
    // change of the setting needs no new vocabulary.
    return FormatFloat(QString::fromLatin1(pattern), value, TextDecimalSeparator(sources.DecimalSeparator));
}

QString TSummaryVariables::LocalTime(TDateTime utc) {
    return FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), UTCToLocal(utc));
}

// The base list that SummaryByDays starts from too: a name added here also appears there unless it
// is taken out there. The order counts for Inserting, which places new entries before a named one,
// and for a name listed twice, where the first wins. REPTIME prints the clock as given, while the
// period's ends are converted from UTC by LocalTime.
TSummaryVariables::TVocabulary TSummaryVariables::FleetSummary() {
    using R = TSummaryRow;
    const QString percent = QStringLiteral("%");
    // One answer copied into the three duration headings, so they cannot drift apart.
    const TAnswer hoursMinutes = Label(QT_TR_NOOP("h.\\m."));
    return {
        {QStringLiteral("REPORTNAME"), Label(QT_TR_NOOP("Fleet summary report"))},
        {QStringLiteral("REPTIME"),
         [](S s) { return Text(FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), s.Clock())); }},
        {QStringLiteral("L_PERIOD_BEGIN"), Label(QT_TR_NOOP("Period start:"))},
        {QStringLiteral("PERIOD_BEGIN"), [](S s) { return Text(LocalTime(s.PeriodStart)); }},
        {QStringLiteral("L_PERIOD_END"), Label(QT_TR_NOOP("Period end:"))},
        {QStringLiteral("PERIOD_END"), [](S s) { return Text(LocalTime(s.PeriodEnd)); }},
        {QStringLiteral("L_GROUPNAME"), Label(QT_TR_NOOP("Division:"))},
        {QStringLiteral("GROUPNAME"), [](S s) { return Text(s.GroupName ? s.GroupName() : QString()); }},
        {QStringLiteral("SPENT_NORM"), Field(&R::NORM, OneDecimal)},
        {QStringLiteral("L_SPENT_NORM"), Label(QT_TR_NOOP("Fuel norm, l"))},
        {QStringLiteral("DESCRIPTION"), RecordText(&TSMovePoint::Description)},
        {QStringLiteral("REGNUM"), RecordText(&TSMovePoint::RegNum)},
        {QStringLiteral("L_NAME"), Label(QT_TR_NOOP("Name"))},
        {QStringLiteral("NAME"), [](S s) { return Text(s.ObjectName ? s.ObjectName() : QString()); }},
        {QStringLiteral("L_VOLUME"), Label(QT_TR_NOOP("Tank volume, l"))},
        {QStringLiteral("VOLUME"), Field(&R::FUELVOL, Whole)},
        {QStringLiteral("L_INITVOLUME"), Label(QT_TR_NOOP("Init. volume"))},
        {QStringLiteral("INITVOLUME"), FieldWhen(HasLevel, &R::FROMLEV, Whole)},
        {QStringLiteral("L_FINALVOLUME"), Label(QT_TR_NOOP("Final volume"))},
        {QStringLiteral("FINALVOLUME"), FieldWhen([](S s) { return s.Row().FTYPE == 1; }, &R::TOLEV, Whole)},
        {QStringLiteral("L_FUELED"), Label(QT_TR_NOOP("Fuel filled, l"))},
        {QStringLiteral("FUELED"), FieldWhen(HasLevel, &R::CHARGED, Whole)},
        {QStringLiteral("L_ODO_BEGIN"), Label(QT_TR_NOOP("Odometer at departure"))},
        {QStringLiteral("L_ODO_END"), Label(QT_TR_NOOP("Odometer at return"))},
        {QStringLiteral("ODO_BEGIN"), Odometer(false)},
        {QStringLiteral("ODO_END"), Odometer(true)},
        {QStringLiteral("L_SPENT"), Label(QT_TR_NOOP("Fuel used, l"))},
        {QStringLiteral("L_PARK_SPENT"), Label(QT_TR_NOOP("while parked"))},
        {QStringLiteral("PARK_SPENT"), FuelByType(&R::USEDONSTAY)},
        {QStringLiteral("SPENT"), FuelByType(&R::USED)},
        {QStringLiteral("SPENT_F"), FieldNumber(&R::USED)},
        {QStringLiteral("L_MOV_SPENT"), Label(QT_TR_NOOP("in motion"))},
        {QStringLiteral("MOV_SPENT"), FuelByType(&R::USEDONRUN)},
        {QStringLiteral("L_NORM_SPENT"), Label(QT_TR_NOOP("Fuel norm"))},
        {QStringLiteral("L_NORM_SPENT2"), Label(QT_TR_NOOP("Fuel used by the norm"))},
        {QStringLiteral("NORM_SPENT"), Field(&R::USED_BY_NORM, Whole)},
        {QStringLiteral("NORM_SPENT_F"), FieldNumber(&R::USED_BY_NORM)},
        {QStringLiteral("L_EXP_ON_100"), Label(QT_TR_NOOP("Fuel used per 100 km"))},
        {QStringLiteral("EXP_ON_100"), FieldWhen(Per100Km, &R::RASH_ON100, OneDecimal)},
        {QStringLiteral("EXPTOT_ON_100"),
         [](S s) {
             // Worked out here from USED, where EXP_ON_100 prints the ready RASH_ON100: 30 l over
             // 250 km give "12.0". The rule also keeps the division from a zero run.
             return Text(Per100Km(s) ? Number(s, OneDecimal, s.Row().USED * 100 / s.Row().RUN) : Dash);
         }},
        {QStringLiteral("L_WASTED"), Label(QT_TR_NOOP("Fuel drained, l"))},
        {QStringLiteral("WASTED"), FieldWhen(HasLevel, &R::SPENTF, OneDecimal)},
        {QStringLiteral("L_MOV_TIME"), Label(QT_TR_NOOP("Moving time"))},
        {QStringLiteral("L_MOV_TIME_H"), hoursMinutes},
        {QStringLiteral("MOV_TIME_H"), Duration([](const R &r) { return r.MOTORRUNTIME; })},
        {QStringLiteral("L_MOV_TIME_%"), Constant(percent)},
        {QStringLiteral("MOV_TIME_%"), Field(&R::MOVETIME_PROC, OneDecimal)},
        {QStringLiteral("L_PARK_TIME"), Label(QT_TR_NOOP("Parking (engine off)"))},
        {QStringLiteral("PARK_TIME_TOT"),
         Duration([](const R &r) { return r.MOTORONTIMESTAY + r.MOTOROFFTIMESTAY; })},
        {QStringLiteral("PARK_TIME_TOT%"),
         [](S s) { return Text(Number(s, OneDecimal, s.Row().ONTIME_PROC + s.Row().OFFTIME_PROC)); }},
        {QStringLiteral("L_PARK_TIME_H"), hoursMinutes},
        {QStringLiteral("PARK_TIME_H"), Duration([](const R &r) { return r.MOTOROFFTIMESTAY; })},
        {QStringLiteral("L_PARK_TIME_%"), Constant(percent)},
        {QStringLiteral("PARK_TIME_%"), Field(&R::OFFTIME_PROC, OneDecimal)},
        {QStringLiteral("L_PARK_ON_TIME"), Label(QT_TR_NOOP("Parking (engine on)"))},
        {QStringLiteral("L_PARK_ON_TIME_H"), hoursMinutes},
        {QStringLiteral("PARK_ON_TIME_H"), Duration([](const R &r) { return r.MOTORONTIMESTAY; })},
        {QStringLiteral("L_PARK_ON_TIME_%"), Constant(percent)},
        {QStringLiteral("PARK_ON_TIME_%"), Field(&R::ONTIME_PROC, OneDecimal)},
        {QStringLiteral("L_MILEAGE"), Label(QT_TR_NOOP("Mileage, km"))},
        {QStringLiteral("MILEAGE"), Field(&R::RUN, Whole)},
        {QStringLiteral("L_MAXVEL"), Label(QT_TR_NOOP("Max. speed"))},
        {QStringLiteral("MAXVEL"), [](S s) { return Text(Number(s, Whole, s.Values ? s.Values->MaxSpeed : 0)); }},
        {QStringLiteral("L_BEGINMOVE"), Label(QT_TR_NOOP("Start of motion"))},
        {QStringLiteral("BEGINMOVE"), MoveTime(&TSummaryValues::FirstMoveTime)},
        {QStringLiteral("L_ENDMOVE"), Label(QT_TR_NOOP("End of motion"))},
        {QStringLiteral("ENDMOVE"), MoveTime(&TSummaryValues::LastMoveTime)},
        {QStringLiteral("L_WORKTIME0"), Label(QT_TR_NOOP("Engine hours"))},
        {QStringLiteral("WORKTIME0"), Member(&TSummaryValues::EngineOnTime, 24)},
        {QStringLiteral("L_EXP_ON_MH"), Label(QT_TR_NOOP("Fuel used per engine hour"))},
        {QStringLiteral("EXP_ON_MH"), Member(&TSummaryValues::FuelPerEngineHour, 1)},
        {QStringLiteral("L_WORKTIME1"), Label(QT_TR_NOOP("Unit 1 operating time"))},
        {QStringLiteral("WORKTIME1"), Member(&TSummaryValues::Unit1Time, 24)},
        {QStringLiteral("L_WORKTIME2"), Label(QT_TR_NOOP("Unit 2 operating time"))},
        {QStringLiteral("WORKTIME2"), Member(&TSummaryValues::Unit2Time, 24)},
        {QStringLiteral("SPENT_NORM_F"),
         [](S s) {
             // The lookup is tested before it is called. Without a record the answer is the
             // integer 0, whatever the row holds; SPENT_NORM makes no such test.
             const bool known = s.ObjectRecord && s.ObjectRecord();
             return known ? TReportValue::Float(s.Row().NORM) : TReportValue::Integer(0);
         }},
        {QStringLiteral("L_FIRMNAME"), Label(QT_TR_NOOP("Firm Name"))},
        {QStringLiteral("FIRMNAME"), [](S s) { return Text(s.FirmName); }},
    };
}

TSummaryVariables::TVocabulary TSummaryVariables::Without(TVocabulary vocabulary, const QStringList &names) {
    // Takes out every entry with a listed name and keeps the order of the rest. A listed name that
    // is not there is ignored.
    std::erase_if(vocabulary, [&names](const TVariable &variable) { return names.contains(variable.Name); });
    return vocabulary;
}

TSummaryVariables::TVocabulary TSummaryVariables::Answering(TVocabulary vocabulary, const QString &name,
                                                            TAnswer answer) {
    // Goes through the whole list, so entries sharing the name all get the answer; hence it is
    // copied, not moved. An unknown name changes nothing and adds nothing.
    for (TVariable &variable : vocabulary)
        if (variable.Name == name)
            variable.Answer = answer;
    return vocabulary;
}

TSummaryVariables::TVocabulary TSummaryVariables::Inserting(TVocabulary vocabulary, const QString &name,
                                                            TVocabulary added) {
    // The new entries go before the first one of that name, in their own order. If there is none,
    // find_if returns the end and they are appended.
    const auto at = std::find_if(vocabulary.begin(), vocabulary.end(),
                                 [&name](const TVariable &variable) { return variable.Name == name; });
    vocabulary.insert(at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    return vocabulary;
}

TSummaryVariables::TSummaryVariables(TVocabulary vocabulary) : vocabulary_(std::move(vocabulary)) {
    // Runs backwards so that the first of equal names wins: with a name at 3 and 7, 7 is stored
    // and then replaced by 3. The index must be signed to pass below 0. The positions hold only
    // while vocabulary_ keeps its order.
    for (int i = int(vocabulary_.size()) - 1; i >= 0; --i)
        first_.insert(vocabulary_[std::size_t(i)].Name, i);
}

void TSummaryVariables::GetValue(const QString &name, TReportValue &value) const {
    const auto found = first_.constFind(name);
    // An unknown name leaves `value` as the caller set it, so the caller can tell that nothing was
    // answered or supply a default beforehand.
    if (found != first_.constEnd())
        value = vocabulary_[std::size_t(*found)].Answer(Sources);
}
