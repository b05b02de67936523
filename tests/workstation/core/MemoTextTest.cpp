/*
 * Checks how memo lines are joined into one text, and that the program's version is the build's
 * and has four numeric parts.
 */
#include "workstation/core/ExeVersion.h"
#include "workstation/core/MemoText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// An empty line still brings its separating space, so a, empty, b gives two. Character 1 is
// dropped where it ends a line but kept inside one.
TEST(MemoText, JoinsTheLinesBySpacesWithoutTheParagraphMark) {
    const struct {
        QStringList memo;
        QString text;
    } cases[] = {
        {{"a", "", "b"}, "a  b"},
        {{QStringLiteral("Total") + QChar(1)}, "Total"},
        {{}, ""},
        {{"", ""}, " "},
        {{QString(QChar(1)), QStringLiteral("x") + QChar(1) + "y"}, QStringLiteral(" x") + QChar(1) + "y"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FrViewMemoText(c.memo), c.text) << c.memo.join('|').toStdString();
}

TEST(ExeVersion, IsTheBuildsFourPartVersion) {
    EXPECT_EQ(GetExeVersion(), QStringLiteral(KALVISTO_VERSION));
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+\.\d+$)").match(GetExeVersion()).hasMatch());
}

} // namespace
