/*
 * Checks that a template survives being written to XML and read back, and that a file which can't
 * be read is refused with a message telling where it fails. FullTemplate supplies a template with
 * many values set, which serves both as the data to write and as the state a report must still
 * hold after a failed load. The failing cases go through real files in a temporary folder.
 */
#include "platform/report/TemplateXml.h"
#include "tests/platform/report/ReportFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TType = TReportBand::TType;

// A template that uses every band type, view kind and property.
TReportTemplate FullTemplate() {
    // The line break, the quotes, the angle brackets and the ampersand have to be escaped or
    // otherwise kept by the XML, and the Cyrillic text depends on the encoding.
    TReportView memo = Memo("Memo1", 10, 2, 300, 20, "Карточка: [NAME]\n[Objects.\"GROUP_NAME\"] <&> \"q\"");
    memo.Tag = "30.1;59.9";
    memo.Font = {"Times New Roman", 11, true, true, true, 0x0000FF, 204};
    memo.Frame = {TReportFrame::Left | TReportFrame::Bottom, 1.5, 0x808080};
    memo.FillColor = clSilver;
    memo.HAlign = THAlign::Right;
    memo.VAlign = TVAlign::Center;
    memo.WordWrap = false;
    memo.Stretch = true;
    memo.DisplayFormat = "dd.mm.yy hh:nn:ss";
    TReportView run = Memo("Memo4", 0, 20, 80, 15, "[SUM([MOVER2])]");
    run.DisplayFormat = "0.0";
    run.DecimalSeparator = u',';
    TReportView embedded = Memo("Picture1", 400, 0, 281, 141, {});
    embedded.Kind = TReportView::TKind::Picture;
    embedded.Memo.clear();
    embedded.Picture = QImage(3, 2, QImage::Format_ARGB32);
    embedded.Picture.fill(Qt::red);
    // A copy of the embedded picture with the image taken out again: this one names a dataset and
    // a field instead.
    TReportView field = embedded;
    field.Name = "Picture2";
    field.Picture = QImage();
    field.PictureDataset = "Objects";
    field.PictureField = "IMAGE";
    TReportView line = Memo("Line1", 0, 0, 700, 0, {});
    line.Kind = TReportView::TKind::Line;
    line.Memo.clear();
    line.Visible = false;
    TReportView box = Memo("Shape1", 0, 0, 50, 20, "[PAGE#]");
    box.Kind = TReportView::TKind::RoundRectangle;

    TReportTemplate tpl;
    QList<TReportBand> bands;
    // Each band lands at the index of its type's number, which the lookups by TType below rely on.
    // This needs the types to run from 0 without holes and ReportSummary to be the last. Heights
    // differ from band to band, so two swapped bands would not compare equal.
    for (int type = 0; type <= int(TType::ReportSummary); ++type)
        bands << Band(TType(type), QString("Band%1").arg(type), 10 + type, type % 3 == 1 ? "Objects" : "");
    bands[int(TType::MasterData)].Views = {memo, run, embedded, field, line, box};
    bands[int(TType::MasterData)].Stretch = true;
    // This has to be the name of a band that exists, as loading refuses a child that is not found.
    bands[int(TType::MasterData)].ChildBand = QString("Band%1").arg(int(TType::Child));
    tpl.Pages << Page(bands) << Page({}, true);
    tpl.Pages[1].LeftMargin = 20.5;
    return tpl;
}

// Each call overwrites the same t.tpl. The file is closed when the function returns, so the
// content is written out before a caller loads it.
QString WriteFile(const QTemporaryDir &dir, const QByteArray &content) {
    const QString path = dir.filePath("t.tpl");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

// A file that loads gives "loaded", which holds neither a position nor the file's name, so the
// checks on the message fail for it.
QString LoadError(const QString &path) {
    try {
        TemplateXml::LoadFile(path);
    } catch (const EReportError &error) {
        return error.Message();
    }
    return "loaded";
}

} // namespace

TEST(TemplateXmlTest, ATemplateWrittenAndReadBackIsIdentical) {
    QTemporaryDir dir;
    const TReportTemplate tpl = FullTemplate();
    const QString path = dir.filePath("card.tpl");
    TemplateXml::SaveFile(tpl, path);
    const TReportTemplate back = TemplateXml::LoadFile(path);
    ASSERT_EQ(back.Pages.size(), 2);
    EXPECT_TRUE(back == tpl);
    // The comparison above only tells that the templates differ; this one prints the memo's lines
    // if they do.
    EXPECT_EQ(back.Pages[0].Bands[int(TType::MasterData)].Views[0].Memo, tpl.Pages[0].Bands[int(TType::MasterData)].Views[0].Memo);
    EXPECT_DOUBLE_EQ(back.Pages[1].Width, 1123);
}

TEST(TemplateXmlTest, ADefectiveFileIsRefusedWithItsLineAndColumn) {
    QTemporaryDir dir;
    // The position is where the reader stood when it gave up: the band tag with the bad height is
    // 37 characters long, so column 37 is its end and not the attribute. A child band found
    // nowhere is reported at the band that names it.
    const struct {
        QByteArray Content;
        QString Where;
    } cases[] = {
        {"<report-template version=\"1\">\n<page>\n<band type=\"master-data\" height=\"x\"/>\n</page>\n</report-template>",
         "line 3, column 37"},
        {"<report-template version=\"1\">\n<page>\n  <band type=\"odd\"/>\n</page></report-template>", "line 3"},
        {"<report-template version=\"1\">\n<page>\n<band type=\"child\" name=\"A\"><view kind=\"memo\"><font/></view>\n"
         "<table/>\n</band></page></report-template>", "line 4"},
        {"<report-template version=\"1\">\n<page>\n<band type=\"master-data\" child=\"Nowhere\"/>\n</page>\n"
         "</report-template>", "line 3"},
        {"<report-template version=\"1\">\n<page>\n<band type=\"master-data\">\n<view kind=\"memo\"><line>cut",
         "line 4"},
        {"<report-template version=\"9\"/>", "line 1"},
    };
    for (const auto &c : cases) {
        const QString message = LoadError(WriteFile(dir, c.Content));
        EXPECT_TRUE(message.contains(c.Where)) << message.toStdString() << " / " << c.Where.toStdString();
        EXPECT_TRUE(message.contains("t.tpl")) << message.toStdString();
    }
}

TEST(TemplateXmlTest, AFileOfAnotherFormatIsRefusedAndTheReportKeepsItsTemplate) {
    QTemporaryDir dir;
    TReport report;
    report.Template = FullTemplate();
    // The length of 19 is given because the second byte is zero, where a plain C string would end.
    for (const QByteArray &content : {QByteArray("\x11\x00\x02TfrReport binary", 19),
                                      QByteArray("<?xml version=\"1.0\"?><Report><Page/></Report>"), QByteArray()}) {
        const QString path = WriteFile(dir, content);
        try {
            report.LoadTemplate(path);
            ADD_FAILURE() << "loaded a foreign file";
        } catch (const EReportError &error) {
            EXPECT_TRUE(error.Message().contains("is not a report template")) << error.Message().toStdString();
        }
        EXPECT_TRUE(report.Template == FullTemplate());
    }
    // A damaged file late in the text changes nothing either.
    QByteArray broken;
    {
        TemplateXml::SaveFile(FullTemplate(), dir.filePath("good.tpl"));
        QFile good(dir.filePath("good.tpl"));
        good.open(QIODevice::ReadOnly);
        broken = good.readAll();
    }
    // ReportSummary is the last band of the first page, so the reader has taken in all the other
    // bands before it meets the unknown type. A load that filled the report as it read would leave
    // it half changed here.
    broken.replace("report-summary", "report-summery");
    EXPECT_THROW(report.LoadTemplate(WriteFile(dir, broken)), EReportError);
    EXPECT_TRUE(report.Template == FullTemplate());
}
