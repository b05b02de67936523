#include "workstation/core/Colors.h"

#include <QColor>
#include <QStringList>
#include <gtest/gtest.h>

// Qt knows the same web colours; without the "grey" spellings and
// "transparent" its list is the table, in the same order.
TEST(Colors, TableIsTheWebColoursInAlphabeticalOrder) {
    QStringList names = QColor::colorNames();
    names.removeIf([](const QString &name) { return name.contains(u"grey") || name == u"transparent"; });
    ASSERT_EQ(names.size(), 140);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(KnownColorToArgb(i), QColor::fromString(names[i]).rgba())
            << i << " " << names[i].toStdString();
}

TEST(Colors, IndexesOutsideTheTableGiveTheFirst) {
    EXPECT_EQ(KnownColorToArgb(0), 0xFFF0F8FFu);
    EXPECT_EQ(KnownColorToArgb(139), 0xFF9ACD32u);
    for (int index : {-1, 140, 559, INT_MIN, INT_MAX})
        EXPECT_EQ(KnownColorToArgb(index), 0xFFF0F8FFu) << index;
}

TEST(Colors, ContrastTurnsDarkChannelsFullAndLightOnesOff) {
    const struct {
        quint32 background, text;
    } cases[] = {
        {0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x0000FF, 0xFFFF00},   {0x7F7F7F, 0xFFFFFF},
        {0x808080, 0x000000}, {0xFF7F80, 0x00FF00}, {0xAB000000, 0xFFFFFF}, {0xFFFFFFFF, 0x000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ContrastColor(c.background), c.text) << std::hex << c.background;
}

// Yellow (0x00FFFF) on the skins' edit and highlight colours: kept where it
// reads, the background's contrast colour where it does not.
TEST(Colors, AChosenTextColourStaysWhereItReads) {
    const struct {
        quint32 background, text;
    } cases[] = {
        {0xFFFFFF, 0x000000}, // white edit colour: 1.07 : 1
        {0xF0F0F0, 0x000000}, // light grey
        {0x303030, 0x00FFFF}, // a dark skin's edit colour
        {0x000000, 0x00FFFF},
        {0xC68C30, 0x00FFFF}, // a blue highlight
        {0x80FFFF, 0x000000}, // pale yellow
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadableTextColor(0x00FFFF, c.background), c.text) << std::hex << c.background;
}

// Where neither the chosen colour nor the background's contrast colour reads
// (a middle blue or teal turns its contrast colour into red), black or white
// does, whichever reads better.
TEST(Colors, AMidToneBackgroundGetsBlackOrWhite) {
    const struct {
        quint32 chosen, background, text;
    } cases[] = {
        {0x0000FF, 0xC68C30, 0x000000}, // red on a middle blue: 1.08 : 1
        {0x0000FF, 0x808000, 0xFFFFFF}, // red on teal
        {0x0000FF, 0x00FF00, 0x000000}, // red on green: the contrast colour, magenta, reads no better
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadableTextColor(c.chosen, c.background), c.text) << std::hex << c.background;
}
