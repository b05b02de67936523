/*
 * Runs the theme manager and the skin loader on the shipped skins and on damaged files written to
 * a temporary folder. The manager is given a folder, then a skin name, then switched on, and the
 * effect is read from its colours and from the application's style. Style and palette belong to
 * the whole application, so the starting look is noted before a manager exists.
 */
#include "platform/theme/Theme.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/MemoryBound.h"

namespace {

// A failed ASSERT leaves only this helper, so the calling test reports the failure and still goes
// on.
void WriteFile(const QString &path, const QByteArray &text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(ThemeTest, ShippedSkinsAreListedSortedAndBrokenFilesLeftOut) {
    QTemporaryDir dir;
    for (const char *name : {"graphite", "marine", "steppe"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KALVISTO_SKINS_DIR "/%1.skin").arg(name),
                                dir.filePath(QStringLiteral("%1.skin").arg(name))));
    // The first three files each break one thing: an unknown role, a colour that cannot be parsed,
    // a missing name. The last has a name but not the .skin ending.
    WriteFile(dir.filePath("bad-role.skin"), "[Skin]\nName=Bad\n[Palette]\nNoSuchRole=#ffffff\n");
    WriteFile(dir.filePath("bad-colour.skin"), "[Skin]\nName=Worse\n[Palette]\nBase=not-a-colour\n");
    WriteFile(dir.filePath("nameless.skin"), "[Palette]\nBase=#ffffff\n");
    WriteFile(dir.filePath("notes.txt"), "[Skin]\nName=Text\n");

    TThemeManager theme;
    theme.SetSkinsFolder(dir.path());
    EXPECT_EQ(theme.SkinNames(), (QStringList{"Graphite", "Marine", "Steppe"}));
}

TEST(ThemeTest, ActivatingASkinShowsItsColoursAndDeactivatingRestoresTheStartingLook) {
    const QString startStyle = QApplication::style()->name();
    const QColor startBase = QApplication::palette().color(QPalette::Base);
    TThemeManager theme;
    theme.SetSkinsFolder(QStringLiteral(KALVISTO_SKINS_DIR));

    // Choosing a name does not switch the skin on; the colours stay as they were until
    // SetActive(true).
    theme.SetSkinName("Graphite");
    EXPECT_FALSE(theme.Active());
    EXPECT_EQ(theme.GetActiveEditColor(), startBase);

    theme.SetActive(true);
    EXPECT_TRUE(theme.Active());
    EXPECT_EQ(theme.GetActiveEditColor(), QColor("#262626"));
    EXPECT_EQ(theme.GetActiveEditFontColor(), QColor("#e6e6e6"));
    EXPECT_EQ(theme.GetHighlightColor(), QColor("#3d7ab8"));
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");

    // While a skin is active, a new name takes effect at once, without another SetActive.
    theme.SetSkinName("Steppe");
    EXPECT_EQ(theme.GetActiveEditColor(), QColor("#fffaf0"));

    theme.SetSkinName("");
    EXPECT_FALSE(theme.Active());
    EXPECT_EQ(theme.GetActiveEditColor(), startBase);
    EXPECT_EQ(QApplication::style()->name(), startStyle);

    theme.SetSkinName("Marine");
    theme.SetActive(false);
    EXPECT_EQ(theme.GetActiveEditColor(), startBase);
}

// Hostile skin files are a skin or none, in memory of their size.
TEST(ThemeTest, HostileSkinFilesAreASkinOrNoneInBoundedMemory) {
    QTemporaryDir dir;
    QFile shipped(QStringLiteral(KALVISTO_SKINS_DIR "/graphite.skin"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray valid = shipped.readAll();
    // The last field says whether Load must return a skin. The headless text starts just after the
    // opening bracket, so its section line is broken. The repeated role makes 100000 lines of 13
    // bytes, about 1.3 MB, and still counts as a skin.
    const struct {
        const char *name;
        QByteArray text;
        bool skin;
    } cases[] = {
        {"empty", "", false},
        {"valid", valid, true},
        {"shifted", "\x01\x02" + valid, true}, // only the comment line is hit
        {"headless", valid.mid(valid.indexOf("[Skin]") + 1), false},
        {"binary", QByteArray(4096, '\xff'), false},
        {"huge colour", "[Skin]\nName=A\n[Palette]\nBase=#" + QByteArray(1 << 20, 'f') + "\n", false},
        {"many roles", "[Skin]\nName=A\n[Palette]\n" + QByteArray("Base=#ffffff\n").repeated(100000), true},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString("%1.skin").arg(c.name));
        WriteFile(path, c.text);
        // The lambda gives 0 for the expected answer and 10 for the wrong one, so another outcome
        // comes from the bounded run itself.
        const int outcome = MemoryBound::Run(128 << 20, [&] { return TSkin::Load(path).has_value() == c.skin ? 0 : 10; });
        EXPECT_EQ(outcome, 0) << c.name;
    }
}
