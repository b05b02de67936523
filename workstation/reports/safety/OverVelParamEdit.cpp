/*
 * Builds the speed-limit row of the over-speed dialog from an editable box and a pair of arrows.
 * The limit that is loaded and saved is the arrows' position; the box shows and feeds it. Text
 * changes go through FollowText into SetPosition, which emits nothing, and arrow clicks go through
 * Step back into the box, so the two cannot set each other off without end.
 */
#include "workstation/reports/safety/OverVelParamEdit.h"

#include "platform/inifile/IniFile.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/framework/ZoneFilterBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int MinVel = 5;
constexpr int MaxVel = 300;
constexpr int DefaultVel = 60;

} // namespace

TUpDown::TUpDown(int minimum, int maximum, int position, QWidget *parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), position_(std::clamp(position, minimum, maximum)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto &[arrow, by] : {std::pair{Qt::LeftArrow, -1}, std::pair{Qt::RightArrow, 1}}) {
        auto *button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        // The binding is copied under a new name because C++17 does not let a lambda capture a
        // structured binding itself.
        connect(button, &QToolButton::clicked, this, [this, step = by] { Step(step); });
        layout->addWidget(button);
    }
}

void TUpDown::SetPosition(int position) { position_ = std::clamp(position, minimum_, maximum_); }

// Emits even when the clamp leaves the position as it was: at 300 a right step sends 300 again,
// which puts the number back over unreadable text in the box.
void TUpDown::Step(int by) {
    SetPosition(position_ + by);
    emit Stepped(position_);
}

TParamEditForm2::TParamEditForm2(QWidget *owner, TPeriodPresets::TClock clock)
    : TParamEditBase(TParamEditKind::OverSpeed, owner, std::move(clock)) {
    GroupBox1 = new QGroupBox(tr("Maximum allowable speed, km/h:") + QStringLiteral(" "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    VelComboBox = new QComboBox(GroupBox1);
    VelComboBox->setObjectName(QStringLiteral("VelComboBox"));
    VelComboBox->setEditable(true);
    VelComboBox->setInsertPolicy(QComboBox::NoInsert);
    for (int v = 10; v <= 100; v += 5)
        VelComboBox->addItem(QString::number(v));
    VelComboBox->addItem(QStringLiteral("110"));
    VelComboBox->addItem(QStringLiteral("120"));
    VelComboBox->setCurrentText(QString::number(DefaultVel));
    VelUpDown = new TUpDown(MinVel, MaxVel, DefaultVel, GroupBox1);
    VelUpDown->setObjectName(QStringLiteral("VelUpDown"));
    auto *row = new QHBoxLayout(GroupBox1);
    row->addWidget(VelComboBox, 1);
    row->addWidget(VelUpDown);
    connect(VelComboBox, &QComboBox::currentTextChanged, this, &TParamEditForm2::FollowText);
    connect(VelUpDown, &TUpDown::Stepped, this,
            [this](int position) { VelComboBox->setCurrentText(QString::number(position)); });
    AddOption(GroupBox1);

    sGroupBox1 = ZoneBox;
    PopupMenu2 = ObjectsTree->PopupMenu2;
    // N9 is just moved: removing an action from a menu neither deletes it nor cuts its
    // connections.
    PopupMenu2->removeAction(ObjectsTree->N9);
    PopupMenu2->insertAction(ObjectsTree->N8, ObjectsTree->N9);
}

// Half-typed numbers pass through here: typing 30 first gives 3, which is below 5 and ignored,
// then 30, which is taken.
void TParamEditForm2::FollowText(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok && VelUpDown->InRange(value))
        VelUpDown->SetPosition(value);
}

void TParamEditForm2::ReadOwnKeys(const TCustomIniFile &file) {
    // The position is set first so that it clamps a stored number, say 500 to 300, before the box
    // shows it.
    VelUpDown->SetPosition(
        file.ReadInteger(ReportSettingsFile::CommonSection, QStringLiteral("MaxVel"), DefaultVel));
    VelComboBox->setCurrentText(QString::number(VelUpDown->Position()));
}

void TParamEditForm2::WriteOwnKeys(TCustomIniFile &file) const {
    file.WriteInteger(ReportSettingsFile::CommonSection, QStringLiteral("MaxVel"), VelUpDown->Position());
}
