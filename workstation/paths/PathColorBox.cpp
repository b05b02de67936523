#include "workstation/paths/PathColorBox.h"

#include <QColorDialog>
#include <QPainter>

#include "workstation/core/Colors.h"

namespace {

struct TStandardColor {
    const char *name;
    TColor color;
};

const TStandardColor StandardColors[] = {
    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Black"), 0x000000},   {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Maroon"), 0x000080},
    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Green"), 0x008000},   {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Olive"), 0x008080},
    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Navy"), 0x800000},    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Purple"), 0x800080},
    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Teal"), 0x808000},    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Gray"), 0x808080},
    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Silver"), 0xC0C0C0},  {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Red"), 0x0000FF},
    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Lime"), 0x00FF00},    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Yellow"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Blue"), 0xFF0000},    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Fuchsia"), 0xFF00FF},
    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "Aqua"), 0xFFFF00},    {QT_TRANSLATE_NOOP("TTrackParamsFrm", "White"), 0xFFFFFF},
};

QColor ToQColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

TColor FromQColor(const QColor &color) {
    return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

QIcon Swatch(TColor color) {
    QPixmap swatch(16, 12);
    swatch.fill(ToQColor(color));
    QPainter(&swatch).drawRect(0, 0, 15, 11);
    return QIcon(swatch);
}

// The web colour names in the order of KnownColorToArgb: Qt's list without
// its "grey" spellings and "transparent".
QStringList WebColorNames() {
    QStringList names = QColor::colorNames();
    names.removeIf([](const QString &name) { return name.contains(u"grey") || name == u"transparent"; });
    return names;
}

} // namespace

TPathColorBox::TPathColorBox(QWidget *parent) : QComboBox(parent) {
    addItem(Swatch(0xFF0000), QString(), TColor(0xFF0000));
    for (const TStandardColor &named : StandardColors)
        addItem(Swatch(named.color), QString(), named.color);
    const QStringList webNames = WebColorNames();
    for (int i = 0; i < webNames.size(); ++i) {
        const TColor color = FromQColor(QColor::fromRgb(KnownColorToArgb(i)));
        addItem(Swatch(color), webNames[i], color);
    }
    setCurrentIndex(BlueEntry);
    connect(this, &QComboBox::activated, this, &TPathColorBox::AskUserColor);
    Retranslate();
}

TColor TPathColorBox::Selected() const { return currentData().toUInt(); }

void TPathColorBox::Select(TColor color) {
    const int entry = findData(color, Qt::UserRole);
    if (entry > UserEntry) {
        setCurrentIndex(entry);
        return;
    }
    SetUserColor(color);
    setCurrentIndex(UserEntry);
}

void TPathColorBox::Retranslate() {
    setItemText(UserEntry, tr("User"));
    for (int i = 0; i < int(std::size(StandardColors)); ++i)
        setItemText(i + 1, tr(StandardColors[i].name));
}

void TPathColorBox::AskUserColor(int entry) {
    if (entry != UserEntry)
        return;
    const QColor chosen = QColorDialog::getColor(ToQColor(Selected()), this);
    if (chosen.isValid())
        SetUserColor(FromQColor(chosen));
}

void TPathColorBox::SetUserColor(TColor color) {
    setItemData(UserEntry, color, Qt::UserRole);
    setItemIcon(UserEntry, Swatch(color));
}
