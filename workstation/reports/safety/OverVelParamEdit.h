#pragma once

#include "workstation/reports/framework/ParamEditBase.h"

class QComboBox;
class QGroupBox;
class QToolButton;

// Arrows that step a whole number within a range, kept apart from the text
// of the box they serve.
class TUpDown : public QWidget {
    Q_OBJECT

public:
    TUpDown(int minimum, int maximum, int position, QWidget *parent = nullptr);

    int Position() const { return position_; }
    // Clamped to the range.
    void SetPosition(int position);
    bool InRange(int value) const { return value >= minimum_ && value <= maximum_; }

signals:
    // The arrows moved the position.
    void Stepped(int position);

private:
    void Step(int by);

    const int minimum_;
    const int maximum_;
    int position_;
};

// "Report parameters" of the over-speed report: the shared period, cache
// and object choice, the speed limit and the geofence filter. The limit is
// the up-down's position: it follows a number in its range typed or picked
// in the box and keeps its last value otherwise.
class TParamEditForm2 : public TParamEditBase {
    Q_OBJECT

public:
    explicit TParamEditForm2(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    QGroupBox *GroupBox1;
    QComboBox *VelComboBox;
    TUpDown *VelUpDown;
    QGroupBox *sGroupBox1;
    QMenu *PopupMenu2; // the objects' menu: "Unmark all" above "Mark all"

protected:
    void ReadOwnKeys(const TCustomIniFile &file) override;
    void WriteOwnKeys(TCustomIniFile &file) const override;

private:
    void FollowText(const QString &text);
};
