#pragma once

#include "workstation/reports/framework/ParamEditBase.h"
#include "workstation/reports/safety/AccelScoring.h"

class QComboBox;
class QGroupBox;
class QLabel;

// "Report parameters" of the road safety report: the shared period, cache
// and object choice, and the three limits it scores against. OK takes no
// object but refuses limits that would make the scores meaningless.
class TAccParamEditForm : public TParamEditBase {
    Q_OBJECT

public:
    explicit TAccParamEditForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    QGroupBox *GroupBox1;
    QLabel *Label2;
    QComboBox *VelComboBox;
    QLabel *Label5;
    QComboBox *AccelComboBox;
    QLabel *Label6;
    QComboBox *DecelComboBox;

    // The report's limits into the boxes (before LoadSettings replaces them).
    void SetLimits(const TAccelLimits &limits);
    // The limits as typed; after OK every one is valid.
    TAccelLimits Limits() const;

protected:
    bool CheckOptions() override;
    void ReadOwnKeys(const TCustomIniFile &file) override;
    void WriteOwnKeys(TCustomIniFile &file) const override;

private:
    QString GText(float g) const;
    std::optional<float> ReadG(const QComboBox *box) const;

    const QChar decimalSeparator_;
};
