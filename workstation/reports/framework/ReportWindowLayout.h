#pragma once

class TReportForm;

// The report window's widgets, actions and menus, and their texts.
class TReportWindowLayout {
public:
    static void Build(TReportForm &window);
    static void Translate(TReportForm &window);
};
