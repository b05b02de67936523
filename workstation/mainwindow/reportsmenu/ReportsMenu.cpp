/*
 * Builds the report entries of several menus and reports a choice by its index. Each action
 * carries its untranslated caption as a property, from which Retranslate derives the visible text
 * again after a language change.
 */
#include "workstation/mainwindow/reportsmenu/ReportsMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

constexpr char CaptionId[] = "CaptionId";

QString Translated(const QString &caption) {
    return QCoreApplication::translate("TMainFrm", caption.toUtf8().constData());
}

} // namespace

namespace ReportsMenu {

// Clearing also deletes the old actions, since each has its menu as parent.
void Fill(const std::vector<QMenu *> &menus, const std::vector<TReportEntry> &entries, const TChooser &choose) {
    for (QMenu *menu : menus) {
        menu->clear();
        for (const TReportEntry &entry : entries)
            AddReportMenuItem(menu, entry.Caption, entry.Kind, entry.HelpContext, choose);
    }
}

QAction *AddReportMenuItem(QMenu *menu, const QString &caption, int kind, int position, const TChooser &choose) {
    auto *item = new QAction(Translated(caption), menu);
    item->setProperty(CaptionId, caption);
    item->setData(kind);
    item->setProperty("HelpContext", position);
    menu->addAction(item);
    // The index is looked up at the moment of the click, so it reflects the menu's order then.
    QObject::connect(item, &QAction::triggered, menu, [item, choose] { choose(ShowRepClick(item)); });
    return item;
}

int ShowRepClick(QAction *item) {
    // Relies on the parent set in AddReportMenuItem; an action whose parent is not a menu gives
    // -1.
    const auto *menu = qobject_cast<const QMenu *>(item->parent());
    return menu ? static_cast<int>(menu->actions().indexOf(item)) : -1;
}

// Actions without the caption property keep their text.
void Retranslate(const std::vector<QMenu *> &menus) {
    for (QMenu *menu : menus)
        for (QAction *item : menu->actions())
            if (const QVariant id = item->property(CaptionId); id.isValid())
                item->setText(Translated(id.toString()));
}

} // namespace ReportsMenu
