/*
 * Paints the small letter tiles of the state list and the event log at run time, so no image files
 * are needed. Each set is built on the first call of its accessor and then handed out by reference
 * until the program ends. A tile's position in its table is its number, so reordering or inserting
 * entries changes the picture that a stored number shows. QPixmap needs the GUI application
 * object, so the first call must come after that exists.
 */
#include "workstation/mainwindow/statelist/ListIcons.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {

// A rounded tile in the colour with a one- or two-letter mark.
QIcon Tile(const QColor &colour, const QString &mark) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(150), 1));
    painter.setBrush(colour);
    // A 1 px pen is centred on the outline, so the half-pixel offset makes it cover whole pixels:
    // the edges at 1.5 and 14.5 fill pixels 1 and 14 and leave one transparent pixel around the
    // tile.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont font = painter.font();
    // Two letters at 10 px would crowd the tile, so longer marks drop to 7 px.
    font.setPixelSize(mark.size() > 1 ? 7 : 10);
    font.setBold(true);
    painter.setFont(font);
    // Keeps the mark readable on its tile: the grey 0xd0 has lightness 208 and gets black text,
    // the dark 0x3c has 60 and gets white.
    painter.setPen(colour.lightness() > 150 ? Qt::black : Qt::white);
    painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, mark);
    return QIcon(picture);
}

// Keeps the order given, since callers address the icons by position.
std::vector<QIcon> MakeIcons(const std::vector<std::pair<QColor, QString>> &tiles) {
    std::vector<QIcon> icons;
    for (const auto &[colour, mark] : tiles)
        icons.push_back(Tile(colour, mark));
    return icons;
}

} // namespace

namespace ListIcons {

// The index is TStateRow::Icon. Several rows may share a number, as the outputs and the driver do
// with 9.
const std::vector<QIcon> &StateRowIcons() {
    // group, identity, type, model, description, plate, navigator, time,
    // speed, outputs and driver, address, sensors
    static const std::vector<QIcon> icons = MakeIcons({{QColor(0x5b, 0x7d, 0xb1), QStringLiteral("G")},
                                                       {QColor(0x4a, 0x90, 0xd9), QStringLiteral("i")},
                                                       {QColor(0x7b, 0x61, 0xc4), QStringLiteral("T")},
                                                       {QColor(0x8e, 0x8e, 0x8e), QStringLiteral("M")},
                                                       {QColor(0xb0, 0xa0, 0x80), QStringLiteral("D")},
                                                       {QColor(0xf2, 0xd0, 0x3b), QStringLiteral("N")},
                                                       {QColor(0x2e, 0xa0, 0x43), QStringLiteral("S")},
                                                       {QColor(0x3c, 0x3c, 0x3c), QStringLiteral("t")},
                                                       {QColor(0xe0, 0x8a, 0x1e), QStringLiteral("v")},
                                                       {QColor(0x20, 0x9c, 0x9c), QStringLiteral("o")},
                                                       {QColor(0xc0, 0x39, 0x2b), QStringLiteral("A")},
                                                       {QColor(0x6a, 0xa8, 0x4f), QStringLiteral("s")}});
    return icons;
}

// Entry 0 has no mark and stays a plain grey tile. Entries 2 and 3 carry the same mark and differ
// in colour alone.
const std::vector<QIcon> &EventIcons() {
    static const std::vector<QIcon> icons = MakeIcons({{QColor(0xd0, 0xd0, 0xd0), QString()},
                                                       {QColor(0x2e, 0xa0, 0x43), QStringLiteral("i")},
                                                       {QColor(0xf2, 0xd0, 0x3b), QStringLiteral("!")},
                                                       {QColor(0xc0, 0x39, 0x2b), QStringLiteral("!")},
                                                       {QColor(0x4a, 0x90, 0xd9), QStringLiteral("N")},
                                                       {QColor(0xe0, 0x8a, 0x1e), QStringLiteral("v")},
                                                       {QColor(0x20, 0x9c, 0x9c), QStringLiteral("o")},
                                                       {QColor(0x7b, 0x61, 0xc4), QStringLiteral("I")},
                                                       {QColor(0x3c, 0x3c, 0x3c), QStringLiteral("R")},
                                                       {QColor(0x5b, 0x7d, 0xb1), QStringLiteral("Z")},
                                                       {QColor(0xb0, 0x60, 0x30), QStringLiteral("F")},
                                                       {QColor(0x8e, 0x8e, 0x8e), QStringLiteral("P")}});
    return icons;
}

const QIcon &EventIcon(int index) {
    const std::vector<QIcon> &icons = EventIcons();
    // The bound follows the table's length: with twelve tiles -1 gives tile 0 and 40 gives tile
    // 11. The table must not be empty, as std::clamp needs its upper bound to be no lower than its
    // lower one.
    return icons[size_t(std::clamp(index, 0, int(icons.size()) - 1))];
}

} // namespace ListIcons
