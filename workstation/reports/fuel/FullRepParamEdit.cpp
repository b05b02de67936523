/*
 * Adds the fuel report's own options to the shared parameters dialog and carries its four check
 * marks to and from the common section of the settings file. The constructor makes the controls
 * and hands them to the base as options; ReadOwnKeys and WriteOwnKeys must use the same key names.
 * The choice of fuel system is not among those keys. ShowFuelChartClick ties the projected
 * consumption to the chart, after a click as well as after a load.
 */
#include "workstation/reports/fuel/FullRepParamEdit.h"

#include "platform/inifile/IniFile.h"
#include "workstation/reports/framework/ReportSettingsFile.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

QCheckBox *NewCheckBox(QWidget *parent, const char *name, const QString &caption) {
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    // The mark set here lasts until the settings are read: ReadOwnKeys takes false for a key that
    // is absent.
    box->setChecked(true);
    return box;
}

} // namespace

TFullChDRepPForm::TFullChDRepPForm(QWidget *owner, TPeriodPresets::TClock clock)
    : TParamEditBase(TParamEditKind::Fuel, owner, std::move(clock)) {
    SelectSystemComboBox = new QComboBox(this);
    SelectSystemComboBox->setObjectName(QStringLiteral("SelectSystemComboBox"));
    SelectSystemComboBox->addItems({tr("Main fuel system"), tr("Additional fuel system")});
    SelectSystemComboBox->setCurrentIndex(0);
    ShowFuelChart = NewCheckBox(this, "ShowFuelChart", tr("Fuel level chart"));
    CalcFuelCheckBox = NewCheckBox(this, "CalcFuelCheckBox", tr("Show the projected fuel consumption"));
    // Starts disabled although the chart box starts marked; the call at the end of ReadOwnKeys
    // brings the two into line.
    CalcFuelCheckBox->setEnabled(false);
    ShowOnlyFuelLoss = NewCheckBox(this, "ShowOnlyFuelLoss", tr("Показывать только сливы (отчет по потерям)"));
    ShowOnlyFuelLoss->setToolTip(tr("Show only fuel drains"));
    UseMHtime = NewCheckBox(this, "UseMHtime", tr("Шкала времени - моточасы"));
    for (QWidget *option : {static_cast<QWidget *>(SelectSystemComboBox), static_cast<QWidget *>(ShowFuelChart),
                            static_cast<QWidget *>(CalcFuelCheckBox), static_cast<QWidget *>(ShowOnlyFuelLoss),
                            static_cast<QWidget *>(UseMHtime)})
        AddOption(option);
    // `toggled` also fires when code changes the mark, `clicked` just for the user. The slot looks
    // at ShowFuelChart whichever box sent the signal, so a click on UseMHtime does not alter the
    // outcome.
    connect(ShowFuelChart, &QCheckBox::toggled, this, &TFullChDRepPForm::ShowFuelChartClick);
    connect(UseMHtime, &QCheckBox::clicked, this, &TFullChDRepPForm::ShowFuelChartClick);
}

void TFullChDRepPForm::ShowFuelChartClick() { CalcFuelCheckBox->setEnabled(ShowFuelChart->isChecked()); }

void TFullChDRepPForm::ReadOwnKeys(const TCustomIniFile &file) {
    ShowFuelChart->setChecked(
        file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowFuelChart"), false));
    CalcFuelCheckBox->setChecked(
        file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowCalcFuelChart"), false));
    ShowOnlyFuelLoss->setChecked(
        file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowOnlyFuelLoss"), false));
    UseMHtime->setChecked(
        file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("UseMHtime"), false));
    // Needed because setChecked emits `toggled` only on a change: with the chart box marked by the
    // constructor and true in the file, no signal comes and CalcFuelCheckBox would stay disabled.
    ShowFuelChartClick();
}

void TFullChDRepPForm::WriteOwnKeys(TCustomIniFile &file) const {
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowFuelChart"),
                   ShowFuelChart->isChecked());
    // The mark is saved even while the box is disabled, so hiding the chart does not lose it.
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowCalcFuelChart"),
                   CalcFuelCheckBox->isChecked());
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowOnlyFuelLoss"),
                   ShowOnlyFuelLoss->isChecked());
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("UseMHtime"), UseMHtime->isChecked());
}
