#include "platform/fonts/FontFaces.h"
#include "platform/report/MemoLayout.h"
#include "tests/platform/report/OutputFixtures.h"

#include <QFontInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TFace {
    const char *named;
    const char *family;
    const char *pdfName; // as pdffonts names the family's regular face
};

// Every face the built-in templates and pictures name, and the usual others.
const TFace Faces[] = {
    {"Arial", "Liberation Sans", "LiberationSans"},
    {"Times New Roman", "Liberation Serif", "LiberationSerif"},
    {"Times", "Liberation Serif", "LiberationSerif"},
    {"Courier New", "Liberation Mono", "LiberationMono"},
    {"Tahoma", "DejaVu Sans Condensed", "DejaVuSansCondensed"},
    {"Verdana", "DejaVu Sans", "DejaVuSans"},
};

// The fonts a PDF embeds, by name without the subset prefix.
QSet<QString> PdfFonts(const QString &file) {
    QSet<QString> fonts;
    const QStringList lines = ToolOutput("pdffonts", {file}).split('\n');
    for (const QString &line : lines.mid(2))
        fonts << line.section(' ', 0, 0).remove(QRegularExpression("^[A-Z]{6}\\+"));
    return fonts;
}

} // namespace

// Measurement and drawing go through one font per named face, and the PDF
// carries exactly the families the table gives, in both weights, with no
// substitute of the font configuration's mixed in.
TEST(FontFacesTest, EachNamedFaceIsOneFamilyInMeasurementAndInThePdf) {
    QList<TReportView> views;
    QSet<QString> expected;
    double y = 0;
    for (const TFace &face : Faces) {
        EXPECT_EQ(FontFaces::Family(face.named), face.family) << face.named;
        for (const bool bold : {false, true}) {
            TReportView memo = Memo(QString("Memo%1").arg(views.size()), 0, y, 600, 20,
                                    QString("%1: Конечный объем 0123456789").arg(face.named));
            memo.Font.Name = face.named;
            memo.Font.Size = 9;
            memo.Font.Bold = bold;
            EXPECT_EQ(QFontInfo(TMemoLayout::FontOf(memo.Font)).family(), face.family) << face.named;
            expected << QString(face.pdfName) + (bold ? "-Bold" : "");
            views << memo;
            y += 20;
        }
    }
    TReport report;
    report.Template.Pages << Page({Band(TReportBand::TType::ReportTitle, "Title", y, {}, views)});
    report.PrepareReport();
    QTemporaryDir dir;
    const QString file = dir.filePath("faces.pdf");
    report.ExportPdf(file);
    EXPECT_EQ(PdfFonts(file), expected);
}

TEST(FontFacesTest, AnUnknownFaceStandsForItselfWhenInstalledElseForTheSansFamily) {
    EXPECT_EQ(FontFaces::Family("DejaVu Serif"), "DejaVu Serif");
    EXPECT_EQ(FontFaces::Family("No Such Face"), "Liberation Sans");
    EXPECT_EQ(FontFaces::Family(" times new roman "), "Liberation Serif");
}
