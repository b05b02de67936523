#pragma once

#include "workstation/core/Color.h"
#include "workstation/mainwindow/link/EventLogRec.h"

#include <QtGlobal>

class QTreeWidgetItem;
struct TSMovePoint;

// What the live updates need of the main window and its event log.
class TLiveUpdatesSink {
public:
    virtual ~TLiveUpdatesSink() = default;

    // The object on show in the state list, 0 for none.
    virtual quint64 SelectedId() const = 0;
    virtual void RefreshSelectedState(quint64 id) = 0;
    virtual void ShowDriverPhoto(TSMovePoint &object) = 0;
    virtual void AddEvent(const TEventLogRec &event) = 0;
    virtual void PlayEventSound() = 0;
    // The state icon of an object's node in the object tree.
    virtual int NodeStateImage(QTreeWidgetItem *node) const = 0;
    virtual void SetNodeStateImage(QTreeWidgetItem *node, int image) = 0;
    // The colours of an edit field in the current theme: an output that is
    // off is shown in them.
    virtual TColor ActiveEditColor() const = 0;
    virtual TColor ActiveEditFontColor() const = 0;
};
