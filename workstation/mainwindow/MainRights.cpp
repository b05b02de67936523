#include "workstation/mainwindow/MainRights.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

void ApplyRights(const TRightsTable &table, int rights) {
    for (const auto &[mask, element] : table) {
        const bool shown = (rights & mask) == mask;
        if (auto *menu = qobject_cast<QMenu *>(element))
            menu->menuAction()->setVisible(shown);
        else if (auto *widget = qobject_cast<QWidget *>(element))
            widget->setVisible(shown);
        else if (auto *action = qobject_cast<QAction *>(element))
            action->setVisible(shown);
    }
}
