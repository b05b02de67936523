/*
 * Computes the workload report's rows on demand for one group at a time. BeginGroup sets the
 * objects and clears the totals; each Compute then loads one object-day, leaves it in the current
 * row and adds it to the totals. The record number alone decides day and object, so count, date,
 * name and row agree as long as the group and the period stay unchanged.
 */
#include "workstation/reports/workload/WorkloadComputation.h"

#include "workstation/core/TimeConversion.h"

// Both arguments are kept as references and must outlive this object.
TWorkloadComputation::TWorkloadComputation(TReportHourSource &source, const TSMovePointSet &objects)
    : source_(source), objects_(objects) {}

void TWorkloadComputation::Report(int code, const QString &text) const {
    if (Hooks.Status)
        Hooks.Status(code, text);
}

void TWorkloadComputation::BeginGroup(const QString &name, std::vector<TWorkloadObject> objects) {
    group_ = std::move(objects);
    totals_ = {};
    row_ = {};
    Report(-5, tr("Loading the data of group:") + QStringLiteral(" '") + name + QStringLiteral("'..."));
}

int TWorkloadComputation::RecordCount() const {
    return WorkloadRecordCount(int(group_.size()), Period.DayCount);
}

TDateTime TWorkloadComputation::RecordDate(int record) const {
    return Period.DayDate(WorkloadRecordAt(record, int(group_.size())).Day);
}

QString TWorkloadComputation::RecordName(int record) const {
    const TWorkloadRecord at = WorkloadRecordAt(record, int(group_.size()));
    return at.Object < int(group_.size()) ? group_[std::size_t(at.Object)].Name : QString();
}

// Each call adds to the totals, so a record computed twice counts twice.
void TWorkloadComputation::Compute(int record) {
    // Clearing first means that a record out of range or an unknown object shows zeros, not the
    // previous row, and adds nothing to the totals.
    row_ = {};
    if (record < 0 || record >= RecordCount())
        return;
    Hooks.Pump();
    const TWorkloadRecord at = WorkloadRecordAt(record, int(group_.size()));
    const auto found = objects_.find(group_[std::size_t(at.Object)].Id);
    if (found == objects_.end())
        return;
    const TSMovePoint &object = found->second;
    const TDateTime dayFrom = Period.DayFrom(at.Day);
    const TDateTime dayTo = Period.DayTo(at.Day);
    // The hooks are copied so that the clock derived from NowLocal is set for this load only.
    TReportHourHooks hooks = Hooks;
    hooks.NowUtc = [this] { return LocalToUTC(NowLocal()); };
    TReportHourLoader loader(source_, THourStatusTexts::Loading, std::move(hooks));
    TReportHourResult hours =
        loader.Load({found->first, object.MapText, dayFrom, dayTo, IgnoreCache, CacheFolder, true});
    row_ = ComputeObjectDay(hours.Points, &object, dayFrom, dayTo, NowLocal(), UseHeight, hours.Fixes);
    totals_.Add(row_);
}
