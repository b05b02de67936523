/*
 * Builds three editable boxes for the speed, acceleration and braking limits and keeps no copy of
 * the limits besides the boxes' text. SetLimits and ReadOwnKeys turn numbers into that text;
 * ReadVelocity and ReadG parse it again for Limits, CheckOptions and WriteOwnKeys. CheckOptions
 * has to pass before Limits is relied on, as it is the step that turns unusable text away.
 */
#include "workstation/reports/safety/AcclParamEdit.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/inifile/IniFile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

// ReadOwnKeys and WriteOwnKeys share this section and its key names; changing either makes limits
// saved earlier fall back to the defaults.
const QString Section = QStringLiteral("AccelRep");
constexpr int DefaultVelocity = 60;
constexpr double DefaultG = 0.1;

// None means the text is no whole number: " 60 " gives 60, while "60.5" and an empty box give
// none.
std::optional<int> ReadVelocity(const QComboBox *box) {
    bool ok = false;
    const int value = box->currentText().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// The separator is taken once, so GText and ReadG agree for as long as the form lives.
TAccParamEditForm::TAccParamEditForm(QWidget *owner, TPeriodPresets::TClock clock)
    : TParamEditBase(TParamEditKind::RoadSafety, owner, std::move(clock)),
      decimalSeparator_(SystemDecimalSeparator()) {
    GroupBox1 = new QGroupBox(tr("Limits: "), this);
    auto *form = new QFormLayout(GroupBox1);
    const auto addBox = [this, form](QLabel *&label, QComboBox *&box, const QString &caption) {
        label = new QLabel(caption, GroupBox1);
        box = new QComboBox(GroupBox1);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        label->setBuddy(box);
        form->addRow(label, box);
    };
    addBox(Label2, VelComboBox, tr("Maximum speed, km/h:"));
    addBox(Label5, AccelComboBox, tr("Max. acceleration, g:"));
    addBox(Label6, DecelComboBox, tr("Max. deceleration, g:"));
    for (int v = 10; v <= 100; v += 5)
        VelComboBox->addItem(QString::number(v));
    for (int v = 110; v <= 140; v += 10)
        VelComboBox->addItem(QString::number(v));
    VelComboBox->setCurrentText(QString::number(DefaultVelocity));
    // Twenty entries from 0.5 to 10.0 g. The default of 0.1 is not among them and shows just
    // because the boxes are editable.
    for (int i = 0; i < 20; ++i) {
        AccelComboBox->addItem(GText(float((i + 1) * 0.5)));
        DecelComboBox->addItem(GText(float((i + 1) * 0.5)));
    }
    AddOption(GroupBox1);
}

// One decimal is kept: 0.125 put into a box reads back as 0.1.
QString TAccParamEditForm::GText(float g) const {
    return FormatFloat(QStringLiteral("0.0"), g, decimalSeparator_);
}

std::optional<float> TAccParamEditForm::ReadG(const QComboBox *box) const {
    double value = 0;
    if (!TryStrToFloat(box->currentText().trimmed(), decimalSeparator_, &value))
        return std::nullopt;
    return float(value);
}

void TAccParamEditForm::SetLimits(const TAccelLimits &limits) {
    VelComboBox->setCurrentText(QString::number(limits.MaxVelocity));
    AccelComboBox->setCurrentText(GText(limits.MaxAcceleration));
    DecelComboBox->setCurrentText(GText(limits.MaxDeceleration));
}

// Text that does not parse becomes 0, a value CheckOptions refuses.
TAccelLimits TAccParamEditForm::Limits() const {
    TAccelLimits limits;
    limits.MaxVelocity = ReadVelocity(VelComboBox).value_or(0);
    limits.MaxAcceleration = ReadG(AccelComboBox).value_or(0);
    limits.MaxDeceleration = ReadG(DecelComboBox).value_or(0);
    return limits;
}

// A speed of 0 would divide the score by zero and count every moving point;
// a limit of 0 g would count every change of speed.
bool TAccParamEditForm::CheckOptions() {
    if (!TParamEditBase::CheckOptions())
        return false;
    // Returns false so that a check can leave with it, the cursor already in the box to correct.
    const auto refuse = [this](QComboBox *box, const QString &text) {
        ShowMessage(QMessageBox::Critical, text);
        box->setFocus();
        return false;
    };
    const std::optional<int> velocity = ReadVelocity(VelComboBox);
    if (!velocity || *velocity < 1)
        return refuse(VelComboBox, tr("\"%1\" needs a whole number from 1 up.").arg(Label2->text()));
    for (const auto &[label, box] : {std::pair{Label5, AccelComboBox}, std::pair{Label6, DecelComboBox}}) {
        const std::optional<float> g = ReadG(box);
        // Written as a negated comparison so that a NaN is refused too.
        if (!g || !(*g > 0))
            return refuse(box, tr("\"%1\" needs a number above 0.").arg(label->text()));
    }
    return true;
}

void TAccParamEditForm::ReadOwnKeys(const TCustomIniFile &file) {
    VelComboBox->setCurrentText(QString::number(file.ReadInteger(Section, QStringLiteral("Velocity"), DefaultVelocity)));
    AccelComboBox->setCurrentText(GText(float(file.ReadFloat(Section, QStringLiteral("Accel"), DefaultG))));
    DecelComboBox->setCurrentText(GText(float(file.ReadFloat(Section, QStringLiteral("Decel"), DefaultG))));
}

void TAccParamEditForm::WriteOwnKeys(TCustomIniFile &file) const {
    // Unreadable speed text is stored as the default of 60, unlike the two g limits, whose keys
    // are then not written.
    file.WriteInteger(Section, QStringLiteral("Velocity"), ReadVelocity(VelComboBox).value_or(DefaultVelocity));
    // Kept in single precision, as the report holds it; a text that is no number is left out.
    if (const std::optional<float> accel = ReadG(AccelComboBox))
        file.WriteFloat(Section, QStringLiteral("Accel"), *accel);
    if (const std::optional<float> decel = ReadG(DecelComboBox))
        file.WriteFloat(Section, QStringLiteral("Decel"), *decel);
}
