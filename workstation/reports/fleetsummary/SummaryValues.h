#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportTypes.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/reports/framework/ReportDataValues.h"
#include "workstation/reports/objectsummary/SummaryPass.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// What the summaries' variables read: the current object's row and values,
// the period, the walk's group and object, the object's live record and the
// session's firm name and odometer.
struct TSummarySources {
    const TSummaryValues *Values = nullptr;
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    quint64 ObjectId = 0; // the object computed last
    std::function<QString()> GroupName;
    std::function<QString()> ObjectName;
    // The live record of the object in print; none when the map has none.
    std::function<const TSMovePoint *()> ObjectRecord;
    QString FirmName;
    TReportDataValues::TOdometerLookup Odometer;
    std::function<TDateTime()> Clock = Now; // local
    // The summary by days: the day's local date and its drivers text.
    int DayNumber = 0;
    QString DriversText;
    // The yearly summary: the month in print (UTC start) and its name.
    TDateTime MonthStart = 0;
    QString MonthName;
    QChar DecimalSeparator; // none: the page language's, at print

    const TSummaryRow &Row() const;
};

// The variables a summary template names, answered in the order of a
// vocabulary: the first equal name (exact, case-sensitive) gives the value,
// a name the vocabulary does not hold leaves the value as it was. The
// summaries differ only in their vocabularies, made from the fleet
// summary's by leaving names out, answering some otherwise and adding their
// own.
class TSummaryVariables {
    Q_DECLARE_TR_FUNCTIONS(TSummReportFrm)

public:
    using TAnswer = std::function<TReportValue(const TSummarySources &)>;
    struct TVariable {
        QString Name;
        TAnswer Answer;
    };
    using TVocabulary = std::vector<TVariable>;

    // The fleet summary's 78 names in their order.
    static TVocabulary FleetSummary();
    // The summary by days' 74 names in their order.
    static TVocabulary SummaryByDays();
    static TVocabulary Without(TVocabulary vocabulary, const QStringList &names);
    // The named variable answered otherwise, in its place.
    static TVocabulary Answering(TVocabulary vocabulary, const QString &name, TAnswer answer);
    // The added variables just before the named one, or last when `name` is empty.
    static TVocabulary Inserting(TVocabulary vocabulary, const QString &name, TVocabulary added);

    explicit TSummaryVariables(TVocabulary vocabulary);

    TSummarySources Sources;

    void GetValue(const QString &name, TReportValue &value) const;

    // The shared answers the vocabularies are made of.
    static TAnswer Label(const char *messageId);
    static TAnswer Constant(const QString &text);
    static QString Number(const TSummarySources &sources, const char *pattern, double value);
    static QString LocalTime(TDateTime utc);

private:
    TVocabulary vocabulary_;
    QHash<QString, int> first_; // each name's first place
};
