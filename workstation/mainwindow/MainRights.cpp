/*
 * Shows or hides the main window's elements by comparing the dispatcher's rights with each
 * element's mask, going through an action where the element's own visibility would not do.
 */
#include "workstation/mainwindow/MainRights.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

namespace {

// A tool bar shows its widgets through actions of its own; only those hide them.
QAction *ToolBarAction(QWidget *widget) {
    auto *bar = qobject_cast<QToolBar *>(widget->parentWidget());
    if (!bar)
        return nullptr;
    for (QAction *action : bar->actions())
        if (bar->widgetForAction(action) == widget)
            return action;
    return nullptr;
}

} // namespace

void ApplyRights(const TRightsTable &table, int rights) {
    for (const auto &[mask, element] : table) {
        // Mask 6 with rights 4 gives 4, so the element is hidden; mask 0 is shown to everyone.
        const bool shown = (rights & mask) == mask;
        // Menus are tested first because a QMenu is also a QWidget: made visible as one, it would
        // pop up instead of showing its entry.
        if (auto *menu = qobject_cast<QMenu *>(element))
            menu->menuAction()->setVisible(shown);
        else if (auto *widget = qobject_cast<QWidget *>(element)) {
            if (QAction *action = ToolBarAction(widget))
                action->setVisible(shown);
            else
                widget->setVisible(shown);
        }
        else if (auto *action = qobject_cast<QAction *>(element))
            action->setVisible(shown);
    }
}
