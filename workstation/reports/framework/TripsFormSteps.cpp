/*
 * Holds the steps around a report build: choosing the hours' source, running the build and showing
 * its result, and cleaning up when a dialog step ends.
 */
#include "workstation/reports/framework/TripsFormSteps.h"

#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ReportHourSource.h"

#include <QApplication>

namespace TripsFormSteps {

std::unique_ptr<TReportHourSource> TrackCursorHours(DbQuery *trackQuery, DbTransaction *readTransaction) {
    if (!trackQuery || !readTransaction)
        return nullptr;
    return std::make_unique<TDbReportHourSource>(*trackQuery, *readTransaction);
}

void BuildAndShow(TReport &report, const std::function<void()> &build, const TStatusCallback &status,
                  TMessenger &messenger) {
    const auto end = [&status] {
        if (status)
            status(scEnd, QString());
    };
    try {
        build();
    } catch (const EDbError &error) {
        // The status panel ends before the message appears, and the return keeps a partly built
        // report from being shown.
        end();
        messenger.ShowError(QString::fromUtf8(error.what()));
        return;
    }
    report.ShowPreparedReport();
    end();
}

// The progress callback is held by reference, so it must outlive this object.
TBuildEnd::~TBuildEnd() {
    if (progress_)
        progress_(pcBuildEnded);
    if (waiting_)
        QApplication::restoreOverrideCursor();
}

void TBuildEnd::Wait() {
    // Qt stacks override cursors, so a second one would outlast the single restore in the
    // destructor.
    if (waiting_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waiting_ = true;
}

} // namespace TripsFormSteps
