#pragma once

#include "workstation/mainwindow/reportsmenu/ReportListFile.h"

#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;

// The Reports menus of the main window: the same entries in the same order
// in each, so that an entry's index in its own menu is also its position in
// the report window's list. An entry's data() is its report kind, its
// "HelpContext" property its help context.
namespace ReportsMenu {

using TChooser = std::function<void(int position)>;

// Empties the menus and appends the entries to each.
void Fill(const std::vector<QMenu *> &menus, const std::vector<TReportEntry> &entries, const TChooser &choose);
// One entry, appended; choosing it passes its index within the menu.
QAction *AddReportMenuItem(QMenu *menu, const QString &caption, int kind, int position, const TChooser &choose);
// The index of a chosen entry within its own menu.
int ShowRepClick(QAction *item);
// Captions in the current language.
void Retranslate(const std::vector<QMenu *> &menus);

} // namespace ReportsMenu
