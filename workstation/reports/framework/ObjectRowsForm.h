#pragma once

#include "workstation/reports/framework/ReportFormFrame.h"

#include <type_traits>
#include <utility>

// The frame of the reports that print one row for each chosen object of
// each chosen group, the row computed as the template reaches the object.
// An object stopped while its hours loaded prints no row.
class TObjectRowsForm : public TReportFormFrame {
    Q_OBJECT

public:
    quint64 CurrentObjectId = 0; // the object in print
    int Tag = 0;                 // the page in preparation

protected:
    // The frame's arguments, passed on as they come.
    template <class... FrameArguments>
        requires std::is_constructible_v<TReportFormFrame, FrameArguments...>
    explicit TObjectRowsForm(FrameArguments &&...arguments)
        : TReportFormFrame(std::forward<FrameArguments>(arguments)...) {
        WireObjectRows();
    }

    // Empties the row before the next object.
    virtual void ClearRow() = 0;
    // Computes the object's row; false when it was stopped while its hours loaded.
    virtual bool ComputeObjectRow(quint64 objectId) = 0;
    // Nothing in print: where a build begins.
    void ClearObjectInPrint();

    QString groupName_;  // the group in print
    QString objectName_; // the object in print

private:
    void WireObjectRows();

    bool objectStopped_ = false;
};
