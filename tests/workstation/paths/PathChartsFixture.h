#pragma once

#include "workstation/core/DescriptionRecords.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/paths/PathCharts.h"

#include <QLabel>
#include <QListWidget>
#include <QStringList>

#include <memory>

// The stand-in fixture truck as the workstation lists it (its sensors and the
// catalogue's reactions) and its day loaded by the track loader from the
// stand-in database: the speed, sending, ignition and fuel charts are asked for.
struct TFixtureTruck {
    TSMovePoint Object;
    TReactionInfoMap Reactions;
    std::shared_ptr<TTrackContainer> Path;
    QString Error; // empty when the day loaded
    // The chart mask bit of a sensor in the path dialog's list.
    static quint32 MaskBit(const TSMovePoint &object, unsigned sensorId);

    // Loaded once for the test program.
    static const TFixtureTruck &Instance();
};

// A copy of the truck's path that charts more or fewer sensors.
std::shared_ptr<TTrackContainer> PathWith(const TFixtureTruck &truck, quint32 mask);

class TRecordedMessages : public TMessenger {
public:
    void ShowError(const QString &text) override { Errors << text; }
    void ShowMessage(const QString &text) override { Messages << text; }
    bool Ask(const QString &) override { return true; }
    QStringList Errors;
    QStringList Messages;
};

// The charts page on a panel of the given size, with its summary list,
// filled with a path of an object.
struct TChartsPage {
    TChartsPage(QSize size, const TTrackContainer &path, const TSMovePoint &object, const TReactionInfoMap &reactions)
        : InfoBox(new QListWidget(&Panel)), Charts(Slots, Panel, *InfoBox, Messages) {
        Panel.resize(size);
        Charts.CreateCharts(path, &object, reactions);
        Charts.FillGraphics(path, &object);
    }
    QLabel Panel;
    QListWidget *InfoBox;
    TPathCharts::TSlots Slots;
    TRecordedMessages Messages;
    TPathCharts Charts;
};
