#pragma once

#include "platform/report/ReportDatasets.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/ReportObjectLists.h"

#include <QCoreApplication>
#include <functional>
#include <optional>

class QTreeWidget;
class TReport;

// The group and object walk of the report forms with groups and objects:
// the groups dataset's rows are the chosen groups of the form's tree copy,
// the objects dataset's rows the chosen objects of the group in print, each
// handed to the form's computation as its turn comes. Both end once the
// report's stop counter (its Tag) is raised.
//
// A stop while an object's hours load ends the hour loop after the current
// hour, and the next object ends the report; what the object stopped during
// its hours shows is the form's choice.
class TReportObjectWalk {
    Q_DECLARE_TR_FUNCTIONS(TReportObjectWalk)

public:
    explicit TReportObjectWalk(TReport &report);

    TReportObjectLists Lists;
    TUserDataset GroupsDataSet{QStringLiteral("GroupsDataSet"), 0};
    TUserDataset ObjectsDataset{QStringLiteral("ObjectsDataset"), 0};
    TStatusCallback Status;
    std::function<void()> Pump = [] { QCoreApplication::processEvents(); };

    // A group's turn, before its status.
    std::function<void(int index, const QString &text)> OnGroup;
    // Every object record's turn, first of all: the form empties its
    // per-object values.
    std::function<void()> OnObjectRecord;
    // The object of a record; none past the last. The lists' objects unless
    // a form walks records of its own.
    std::function<std::optional<quint64>(int index)> ObjectOfRecord;
    // The object's computation.
    std::function<void(quint64 objectId, int index)> OnObject;

    // The groups chosen in the dialog's tree (marks copied as they are).
    void ChooseGroups(const QTreeWidget &tree);
    // A build begins with no stop pending.
    void BeginBuild() { stopAfterObject_ = false; }
    // The dispatcher's stop.
    void Stop();
    bool Stopped() const;

    // While it lives, the object's hours are loading: a stop then ends the
    // hour loop (HoursStopped) rather than the datasets.
    class THoursLoading {
    public:
        explicit THoursLoading(TReportObjectWalk &walk) : walk_(walk) { walk_.loadingHours_ = true; }
        ~THoursLoading() { walk_.loadingHours_ = false; }
        THoursLoading(const THoursLoading &) = delete;
        THoursLoading &operator=(const THoursLoading &) = delete;

    private:
        TReportObjectWalk &walk_;
    };
    // The hour loader's stop test.
    bool HoursStopped() const { return stopAfterObject_ || Stopped(); }

private:
    void GroupAt(int index);
    void ObjectAt(int index);

    TReport &report_;
    bool loadingHours_ = false;
    bool stopAfterObject_ = false;
};
