#include "platform/report/PdfJoin.h"
#include "platform/files/SystemReason.h"
#include "tests/platform/report/OutputFixtures.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One part as a thread of the export paints it: each page's heading on a
// sheet of its own size and orientation.
struct TPartPlan {
    QStringList Headings;
    QPageSize::PageSizeId Size = QPageSize::A4;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
};

// Each page: its heading in Liberation Sans, a total in Liberation Serif
// bold, a rule, a filled box and a picture.
void WritePart(const QString &file, const TPartPlan &plan, const QString &title = "Рейсы за смену") {
    QPdfWriter writer(file);
    writer.setTitle(title);
    writer.setCreator(title);
    writer.setPageLayout(QPageLayout(QPageSize(plan.Size), plan.Orientation, QMarginsF()));
    QPainter painter(&writer);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QFont bold("Liberation Serif", 12);
    bold.setBold(true);
    for (qsizetype i = 0; i < plan.Headings.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.setFont(QFont("Liberation Sans", 14));
        painter.drawText(300, 400, plan.Headings[i]);
        painter.setFont(bold);
        painter.drawText(300, 800, "Итого за смену");
        painter.drawLine(300, 900, 2000, 900);
        painter.fillRect(300, 1000, 600, 200, Qt::yellow);
        painter.drawImage(QRect(300, 1300, 300, 300), picture);
    }
}

// The join's error, empty when it succeeded.
QString JoinInto(const QStringList &parts, const QString &file) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    QString error;
    return PdfJoin::Join(parts, out, &error) ? QString() : error;
}

// Each page's size and text, as the readers of poppler see them.
QStringList PagesOf(const QString &file) {
    QStringList pages;
    for (int page = 1; page <= PdfPageCount(file); ++page)
        pages << PdfPageSize(file, page) + ": " + PdfPageText(file, page).join(" / ");
    return pages;
}

// The names of the embedded font subsets ("ABCDEF+Family"), as qpdf reads them.
QStringList SubsetNamesOf(const QString &file) {
    const QJsonDocument json =
        QJsonDocument::fromJson(ToolOutput("qpdf", {"--json=2", "--json-key=qpdf", file}).toUtf8());
    QStringList names;
    for (const QJsonValue &object : json["qpdf"][1].toObject()) {
        const QJsonObject value = object["value"].toObject();
        if (value["/Type"] == "/FontDescriptor")
            names << value["/FontName"].toString();
    }
    return names;
}

// The names of the fonts as pdffonts lists them, from their /BaseFont.
QStringList FontNamesOf(const QString &file) {
    QStringList names;
    for (const QString &line : ToolOutput("pdffonts", {file}).split('\n').mid(2))
        names << line.section(' ', 0, 0);
    return names;
}

QString QpdfCheck(const QString &file) {
    return ToolOutput("qpdf", {"--check", file});
}

// Qt's writer tags a subset by where its objects fall, so the first and the
// last part, alike in shape, tag their different subsets alike, as runs of
// one report of equal length do.
class PdfJoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QList<TPartPlan> plans = {
            {{"Часть 1, лист 1"}, QPageSize::A4, QPageLayout::Portrait},
            {{"Часть 2, лист 1", "Часть 2, лист 2", "Часть 2, лист 3"}, QPageSize::A5, QPageLayout::Landscape},
            {{"Часть 3, итог"}, QPageSize::Letter, QPageLayout::Portrait},
        };
        for (const TPartPlan &plan : plans) {
            parts << dir.filePath(QString("part%1.pdf").arg(parts.size() + 1));
            WritePart(parts.last(), plan);
        }
    }

    QTemporaryDir dir;
    QStringList parts;
    const QString joined = dir.filePath("joined.pdf");
};

} // namespace

TEST_F(PdfJoinTest, ThePagesOfAllPartsFollowInOrderInAFileWithoutFaults) {
    ASSERT_EQ(JoinInto(parts, joined), "");

    QStringList expected;
    for (const QString &part : parts)
        expected << PagesOf(part);
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(PagesOf(joined), expected);
    EXPECT_TRUE(expected[4].contains("Часть 3, итог / Итого за смену")) << expected[4].toStdString();
    EXPECT_TRUE(QpdfCheck(joined).contains("No syntax or stream encoding errors found")) << QpdfCheck(joined).toStdString();
}

TEST_F(PdfJoinTest, EveryFontSubsetOfTheJoinedFileHasANameOfItsOwn) {
    QSet<QString> tagged;
    qsizetype subsets = 0;
    for (const QString &part : parts) {
        const QStringList names = SubsetNamesOf(part);
        subsets += names.size();
        tagged.unite(QSet<QString>(names.begin(), names.end()));
    }
    ASSERT_LT(tagged.size(), subsets) << "the parts share no subset name, so the case is not shown";
    ASSERT_EQ(JoinInto(parts, joined), "");

    const QStringList names = SubsetNamesOf(joined);
    EXPECT_EQ(names.size(), subsets);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), subsets) << names.join(", ").toStdString();
    // A font's own name is its subset's, tag included.
    QSet<QString> named;
    for (const QString &name : names)
        named << name.mid(1);
    const QStringList fonts = FontNamesOf(joined);
    EXPECT_EQ(QSet<QString>(fonts.begin(), fonts.end()), named) << fonts.join(", ").toStdString();
    EXPECT_EQ(fonts.size(), subsets);
}

TEST_F(PdfJoinTest, OnePartJoinsToTheSameDocumentWithItsTextsAsTheyWere) {
    // Strings that read like a reference, with parentheses a reader must find escaped.
    const QString single = dir.filePath("single.pdf");
    WritePart(single, {{"Лист 1"}}, "Рейсы ((1 0 R) \\ 2 0 R)");
    ASSERT_EQ(JoinInto({single}, joined), "");

    const auto information = [](const QString &file) {
        QStringList lines = ToolOutput("pdfinfo", {file}).split('\n');
        lines.removeIf([](const QString &line) { return line.startsWith("File size:"); });
        return lines;
    };
    EXPECT_TRUE(information(joined).contains("Title:           Рейсы ((1 0 R) \\ 2 0 R)"))
        << information(joined).join('\n').toStdString();
    EXPECT_EQ(information(joined), information(single));
    EXPECT_EQ(PagesOf(joined), PagesOf(single));
    EXPECT_TRUE(QpdfCheck(joined).contains("No syntax or stream encoding errors found")) << QpdfCheck(joined).toStdString();
}

TEST_F(PdfJoinTest, APartThatIsNoWholePdfOfQtsWriterIsRefusedNamingIt) {
    QFile good(parts[1]);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    const qsizetype table = bytes.lastIndexOf("\nxref\n") + 1;
    const qsizetype tail = bytes.lastIndexOf("startxref\n") + 10;
    ASSERT_GT(table, 0);
    // Objects 4 and 5, the first the join copies from a later part, each at the other's place.
    const qsizetype entry = bytes.indexOf('\n', table + 5) + 1 + 4 * 20;
    const QByteArray swapped = bytes.mid(entry + 20, 20) + bytes.mid(entry, 20);
    const struct {
        const char *name;
        std::function<QByteArray()> bytes;
        QString reason;
    } cases[] = {
        {"empty", [] { return QByteArray(); }, "it is not a PDF file"},
        {"a text", [] { return QByteArray("Рейсы за март\n"); }, "it is not a PDF file"},
        {"cut short", [&] { return bytes.first(bytes.size() / 2); }, "it is cut short"},
        {"swapped objects", [&] { return QByteArray(bytes).replace(entry, 40, swapped); }, "object 5 is damaged"},
        {"a cross-reference stream", [&] { return bytes.first(tail) + "15\n%%EOF\n"; },
         "it has no cross-reference table"},
        {"an earlier revision", [&] { return QByteArray(bytes).replace("/Size", "/Prev 9\n/Size"); },
         "it holds /Prev, which the join does not handle"},
    };
    for (const auto &damage : cases) {
        SCOPED_TRACE(damage.name);
        const QString bad = dir.filePath(QString(damage.name) + ".pdf");
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage.bytes());
        file.close();
        EXPECT_EQ(JoinInto({parts[0], bad}, joined),
                  QString("The PDF part %1 cannot be joined: %2").arg(QDir::toNativeSeparators(bad), damage.reason));
    }
}

TEST_F(PdfJoinTest, AFullDiskFailsTheJoinWithItsReason) {
    QFile fullDisk("/dev/full");
    ASSERT_TRUE(fullDisk.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QString error;
    EXPECT_FALSE(PdfJoin::Join(parts, fullDisk, &error));
    EXPECT_EQ(error, "The joined PDF cannot be written: " + SystemReason::OfError(ENOSPC));
}
