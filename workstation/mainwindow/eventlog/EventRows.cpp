/*
 * Turns one log record into the texts, colours and place that the event log shows. ForRecord first
 * rejects an impossible time or place, then looks up the object for the source and the reaction
 * for the description and colours. A failed lookup falls back to the bare number, so an unknown
 * object or reaction still gives a row.
 */
#include "workstation/mainwindow/eventlog/EventRows.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/Color.h"
#include "workstation/core/PlaceRange.h"
#include "workstation/core/TimeConversion.h"

#include <QCoreApplication>

namespace EventRows {

namespace {

// Inside the namespace, so that it is the one its functions find.
QString tr(const char *text) { return QCoreApplication::translate("EventRows", text); }

using Colors::Red;

} // namespace

QString SourceText(quint32 eventCode, const TSMovePoint &object) {
    // In these ranges the code is one less than the sensor's key: code 5 looks up sensor 6, and
    // 999 looks up 1000. A sensor the object lacks gives an empty text.
    if (eventCode < 100 || (eventCode >= 999 && eventCode <= 2004)) {
        const auto sensor = object.Sensors.find(eventCode + 1);
        return sensor == object.Sensors.end() ? QString() : sensor->second.Name;
    }
    switch (eventCode) {
    case 100:
        return tr("Navigator");
    case 200:
        return tr("Velocity sensor");
    case 300:
        return tr("Output");
    case 400:
        return tr("Input");
    case 500:
        return tr("Control route");
    case 600:
        return tr("Input zone");
    case 700:
        return tr("Output zone");
    default:
        return {};
    }
}

TEventRow ForRecord(const TEventLogRec &record, const TSMovePointSet *objects, const TReactionInfoMap &reactions) {
    TEventRow row;
    // Checked before the time is converted or anything is looked up. A damaged row keeps an empty
    // time and the place 0, 0.
    if (!PlaceRange::IsRecordTime(record.Time) || !PlaceRange::IsWorldPlace(record.X, record.Y)) {
        row.Source = tr("Damaged record");
        row.Description = tr("The record in the log file is damaged");
        row.Background = Red;
        row.Damaged = true;
        return row;
    }
    row.Time = DateTimeToStr(UTCToLocal(record.Time));
    const QString id = QString::number(record.ObjectId);
    // Without objects the iterator is a mere placeholder; the condition below tests the pointer
    // first, so it is never compared.
    const auto object = objects ? objects->find(record.ObjectId) : TSMovePointSet::const_iterator();
    if (objects && object != objects->end()) {
        // Object 17 with the map text "Truck" and a sensor "Fuel" gives "<17> Truck , Fuel".
        row.Source = u'<' + id + QStringLiteral("> ") + object->second.MapText;
        const QString source = SourceText(record.EventCode, object->second);
        if (!source.isEmpty())
            row.Source += QStringLiteral(" , ") + source;
    } else {
        row.Source = tr("Object ") + id;
    }
    const auto reaction = reactions.find(unsigned(record.ReactionId));
    if (reaction != reactions.end()) {
        row.Description = reaction->second.DispMsgText;
        row.Background = reaction->second.DispMsgBgColor;
        row.TextColor = reaction->second.DispMsgFontColor;
        row.Icon = reaction->second.StateIcon;
    } else {
        row.Description = tr("Reaction ") + QString::number(record.ReactionId);
        row.Background = Red;
        row.TextColor = clWindowText;
    }
    row.X = record.X;
    row.Y = record.Y;
    return row;
}

} // namespace EventRows
