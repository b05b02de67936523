#pragma once

class QIcon;
class TReportForm;

// The report window's widgets, actions and menus, and their texts.
class TReportWindowLayout {
public:
    static void Build(TReportForm &window);
    static void Translate(TReportForm &window);
    // The export button's images: a sheet marked for Excel (3) or Calc (4).
    static QIcon SpreadsheetIcon(bool excel);
};
