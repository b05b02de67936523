/*
 * Offers a colour list made of one user-defined entry, the standard colours and the web colours,
 * in that order. Each entry keeps its colour as item data, which Selected reads and Select
 * searches. Picking the user entry by hand opens a colour dialog, while setting the index from
 * code does not, since activated is sent for user actions only.
 */
#include "workstation/paths/PathColorBox.h"

#include "workstation/core/Colors.h"
#include "workstation/core/StandardColors.h"

#include <QColorDialog>

namespace {

// The web colour names in the order of KnownColorToArgb: Qt's list without
// its "grey" spellings and "transparent".
QStringList WebColorNames() {
    QStringList names = QColor::colorNames();
    names.removeIf([](const QString &name) { return name.contains(u"grey") || name == u"transparent"; });
    return names;
}

} // namespace

TPathColorBox::TPathColorBox(QWidget *parent) : QComboBox(parent) {
    // Names that need translation start empty; Retranslate fills them in at the end. Web names
    // stay as Qt gives them.
    addItem(ColorSwatch(0xFF0000), QString(), TColor(0xFF0000));
    for (const TStandardColor &named : StandardColors)
        addItem(ColorSwatch(named.Color), QString(), named.Color);
    const QStringList webNames = WebColorNames();
    for (int i = 0; i < webNames.size(); ++i) {
        // Name and colour are paired by index alone, so the filtered names must keep the order of
        // KnownColorToArgb.
        const TColor color = FromQColor(QColor::fromRgb(KnownColorToArgb(i)));
        addItem(ColorSwatch(color), webNames[i], color);
    }
    setCurrentIndex(BlueEntry);
    connect(this, &QComboBox::activated, this, &TPathColorBox::AskUserColor);
    Retranslate();
}

TColor TPathColorBox::Selected() const { return currentData().toUInt(); }

void TPathColorBox::Select(TColor color) {
    const int entry = findData(color, Qt::UserRole);
    // No match (-1) or a match on the user entry itself both end in the user entry, with the
    // colour stored there.
    if (entry > UserEntry) {
        setCurrentIndex(entry);
        return;
    }
    SetUserColor(color);
    setCurrentIndex(UserEntry);
}

void TPathColorBox::Retranslate() {
    setItemText(UserEntry, tr("User"));
    for (int i = 0; i < int(StandardColors.size()); ++i)
        setItemText(i + 1, tr(StandardColors[size_t(i)].Name));
}

void TPathColorBox::AskUserColor(int entry) {
    if (entry != UserEntry)
        return;
    // The user entry is already current here, so the dialog starts from its last colour;
    // cancelling gives an invalid colour and keeps it.
    const QColor chosen = QColorDialog::getColor(ToQColor(Selected()), this);
    if (chosen.isValid())
        SetUserColor(FromQColor(chosen));
}

// Data and swatch change together, so the picture shows the colour that Selected returns.
void TPathColorBox::SetUserColor(TColor color) {
    setItemData(UserEntry, color, Qt::UserRole);
    setItemIcon(UserEntry, ColorSwatch(color));
}
