#pragma once

#include "workstation/reports/framework/ParamEditBase.h"

class QComboBox;

// "Report parameters" of the fuel report: the shared period, cache and
// object choice (nothing marked at first, the dispatcher marks what he
// wants), the fuel system analysed and how the report shows it. The fuel
// system is the report's to keep between runs, not the settings file's.
class TFullChDRepPForm : public TParamEditBase {
    Q_OBJECT

public:
    explicit TFullChDRepPForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    QComboBox *SelectSystemComboBox; // 0 the main, 1 the additional fuel system
    QCheckBox *ShowFuelChart;
    QCheckBox *CalcFuelCheckBox; // only offered with the chart, its mark kept
    QCheckBox *ShowOnlyFuelLoss;
    QCheckBox *UseMHtime;

    // The expected level is offered exactly while the chart is.
    void ShowFuelChartClick();

protected:
    void ReadOwnKeys(const TCustomIniFile &file) override;
    void WriteOwnKeys(TCustomIniFile &file) const override;
};
