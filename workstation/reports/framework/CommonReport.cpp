/*
 * Gives the report operations empty bodies, so a derived form overrides just those it supports,
 * and reaches the owning window through the QObject parent. The window's values are looked up on
 * each call instead of being stored, with fallbacks when the parent is no report window.
 */
#include "workstation/reports/framework/CommonReport.h"

#include "platform/report/Report.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QWidget>

TComForm::TComForm(QWidget *owner, const TProgressEvent &, DbConnection *, TReportPreview *, const QString &,
                   const TStatusCallback &)
    : QObject(owner) {}

TComForm::~TComForm() = default;

void TComForm::ReportBeforePrint(QStringList &, TReportView &) {}
void TComForm::Build() {}
void TComForm::InitReport(quint64) {}
void TComForm::ShowBuilt(TReportPreview *, const TProgressEvent &) {}
void TComForm::ShowCached(TReportPreview *) {}
void TComForm::EditParams() {}
void TComForm::Print() {}
void TComForm::Export() {}
void TComForm::StopGeneration() {}
TReport *TComForm::GetReport() { return nullptr; }

QString TComForm::GetAddrFormat() const {
    if (const auto *window = qobject_cast<const TReportForm *>(parent()))
        return window->AddrFormatText;
    return QStringLiteral("1");
}

const TReportDataValues &TComForm::DataValues() const {
    // Static because a reference to it is returned and must outlive the call.
    static const TReportDataValues none;
    if (const auto *window = qobject_cast<const TReportForm *>(parent()))
        return window->DataValues;
    return none;
}

TPlaceCache::TLookup TComForm::AddressLookup(TIMapShowForm *mapWindow, bool mode) const {
    if (!mapWindow)
        return {};
    // Captures this form and the map window as plain pointers, so both must outlive the lookup.
    // The address format is read at each lookup, so a changed format applies from the next one.
    return [this, mapWindow, mode](double lat, double lon) {
        return mapWindow->GetAddressText(GetAddrFormat(), mode, lat, lon);
    };
}

void TComForm::Trace(const QString &) {}

QWidget *TComForm::Owner() const { return qobject_cast<QWidget *>(parent()); }

void TComForm::ResetStopAtBeginDoc(TReport &report) {
    // The handler already set is copied into the lambda before the assignment replaces it, and it
    // runs after the reset. The report is held by reference.
    report.OnBeginDoc = [&report, next = report.OnBeginDoc] {
        report.Tag = 0;
        if (next)
            next();
    };
}

// Counts up from the 0 set at the document's beginning: two requests leave 2.
void TComForm::RaiseStop(TReport &report) { ++report.Tag; }
