/*
 * Prepares a master and detail report from two live database queries and checks it both as
 * prepared views and as the text of an exported PDF. The fixture connects and stores one JPEG,
 * then a card object ties together a read transaction, the queries, their dataset wrappers and the
 * report. The master query is opened first; the detail query gets its key from the current master
 * row when its dataset starts over. Hooks on the report replace a title, supply a value by name
 * and hide a child band for some objects.
 */
#include "platform/datetime/FloatFormat.h"
#include "tests/platform/report/OutputFixtures.h"
#include "tests/standin/StandinDatabase.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {

using TType = TReportBand::TType;

// Encodes a plain image of the given size. The buffer writes straight into data, and the size is
// what the test later recognises after the picture has gone through the database.
QByteArray JpegOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return data;
}

class DatabaseReportTest : public StandinDatabase {
protected:
    void SetUp() override {
        // The base fixture must be set up before its path is used for the connection.
        StandinDatabase::SetUp();
        connection.SetDatabaseName(path);
        connection.SetUserName("SYSDBA");
        connection.Connect();
        ASSERT_TRUE(connection.Connected());
        // The picture is written in a transaction of its own and committed here, because the card
        // reads through a separate read-committed transaction that would not see uncommitted
        // changes.
        DbTransaction write(&connection, DbIsolation::ReadWriteSnapshot);
        DbQuery picture(&connection, &write);
        picture.SetSQL("update GROUPS_TABLE set IMAGE = :IMAGE where GROUP_ID = 1001");
        picture.ParamByName("IMAGE").SetAsBytes(JpegOf(10, 6));
        ASSERT_TRUE(picture.Execute());
        ASSERT_TRUE(write.Commit());
    }

    DbConnection connection;
};

// The object card's shape over two queries: objects with their sensors.
class TObjectCard {
public:
    // Each member is handed the address of one declared before it, so the initialisers rely on the
    // declaration order below.
    explicit TObjectCard(DbConnection &connection)
        : read(&connection, DbIsolation::ReadOnlyReadCommitted), objects(&connection, &read),
          sensors(&connection, &read), objectsDS("ObjectDS", &objects), sensorsDS("SensorDS", &sensors) {
        objects.SetSQL("select GROUP_ID, GROUP_NAME, OBJECT_TYPE, IMAGE, RASH from GROUPS_TABLE"
                       " where G_ID = 166 order by GROUP_ID");
        sensors.SetSQL("select NAME from SENSORS where OBJ_ID = :OBJ_ID order by ID");
        // Binds the key of the object the master query stands on, so that each object lists its
        // own sensors. The master must already be on its row when this runs.
        sensorsDS.OnFirst = [&] { sensors.ParamByName("OBJ_ID").SetAsInt64(objects.FieldByName("GROUP_ID").AsInt64()); };

        report.AddDataset(&objectsDS);
        report.AddDataset(&sensorsDS);
        TReportView rash = Memo("Rash", 300, 0, 100, 20, "[ObjectDS.\"RASH\"]");
        // No separator is set on this view, so 1450 prints with the system's one, and the tests
        // build their expected text with SystemDecimalSeparator.
        rash.DisplayFormat = "0.0";
        TReportView picture = Memo("Picture1", 400, 0, 100, 60, {});
        picture.Kind = TReportView::TKind::Picture;
        picture.PictureDataset = "ObjectDS";
        picture.PictureField = "IMAGE";
        TReportBand object = Band(TType::MasterData, "Obj", 60, "ObjectDS",
                                  {Memo("Memo2", 0, 0, 300, 20, "template title"), rash, picture});
        // The link is by band name: renaming the child band means changing it here and in the
        // OnBeginBand hook as well.
        object.ChildBand = "Vehicle";
        report.Template.Pages << Page({
            Band(TType::PageFooter, "Footer", 20, {}, {Memo("Memo11", 0, 0, 100, 20, "Стр. [PAGE#]")}),
            object,
            Band(TType::Child, "Vehicle", 20, {}, {Memo("TypeMemo", 0, 0, 100, 20, "тип [ObjectDS.\"OBJECT_TYPE\"]")}),
            Band(TType::DetailHeader, "Head", 20, {}, {Memo("Memo12", 0, 0, 100, 20, "Датчики")}),
            Band(TType::DetailData, "Sensor", 20, "SensorDS",
                 {Memo("Memo13", 0, 0, 30, 20, "[LINE#]"), Memo("Memo9", 30, 0, 200, 20, "[SensorDS.\"NAME\"]")}),
            Band(TType::DetailFooter, "Foot", 4),
        });
        // Of the three objects just the first, with type 1, passes the test, so the type line is
        // printed once.
        report.OnBeginBand = [&](TReportBand &band, bool &visible) {
            if (band.Name == "Vehicle")
                visible = objects.FieldByName("OBJECT_TYPE").AsInteger() < 2;
        };
        // The new text still holds a bracketed name, which is expanded afterwards. That name lacks
        // the dot and quotes of a field reference, so its value comes from OnGetValue below.
        report.OnBeforePrint = [](QStringList &memo, TReportView &view) {
            if (view.Name == "Memo2")
                memo = QStringList{"Card of object: [GetObjQueryGROUP_NAME]"};
        };
        report.OnGetValue = [&](const QString &name, TReportValue &value) {
            if (name == "GetObjQueryGROUP_NAME")
                value = TReportValue::Text(objects.FieldByName("GROUP_NAME").AsString());
        };
    }

    // Opens the master query only, since the detail query has no key until OnFirst binds one. If
    // opening fails, nothing is prepared and the caller gets false.
    bool Prepare() {
        if (!objects.Open())
            return false;
        report.PrepareReport();
        return true;
    }

    // The order of these members matters: construction runs downwards, and destruction upwards, so
    // the report goes first and the transaction last.
    DbTransaction read;
    DbQuery objects, sensors;
    TDbQueryDataset objectsDS, sensorsDS;
    TReport report;
};

} // namespace

TEST_F(DatabaseReportTest, MasterAndDetailQueriesPrepareInBandOrder) {
    TObjectCard card(connection);
    TReport &report = card.report;
    ASSERT_TRUE(card.Prepare());

    const QString sep = SystemDecimalSeparator();
    // The page footer stands first in the template but comes last in print. The third object has
    // no sensors, so its detail header is missing too.
    EXPECT_EQ(Printed(report), QStringList({
        "1:Memo2:Card of object: Газель А123ВС", "1:Rash:1450" + sep + "0", "1:Picture1:", "1:TypeMemo:тип 1",
        "1:Memo12:Датчики",
        "1:Memo13:1", "1:Memo9:Зажигание", "1:Memo13:2", "1:Memo9:Температура", "1:Memo13:3", "1:Memo9:Скрытый",
        "1:Memo13:4", "1:Memo9:Питание", "1:Memo13:5", "1:Memo9:Топливо",
        "1:Memo2:Card of object: КамАЗ 6520", "1:Rash:3500" + sep + "0", "1:Picture1:",
        "1:Memo12:Датчики", "1:Memo13:1", "1:Memo9:Топливо 2",
        "1:Memo2:Card of object: Трактор МТЗ", "1:Rash:", "1:Picture1:",
        "1:Memo11:Стр. 1"}));
    // Views are indexed in printed order. The first object takes 0 to 14, four views, the header
    // and five sensor pairs, so the second object's picture is at 15 + 2 = 17.
    const QList<TReportView> &views = report.Prepared().Pages[0].Views;
    EXPECT_EQ(views[2].Picture.size(), QSize(10, 6)) << "the JPEG from the BLOB";
    EXPECT_TRUE(views[17].Picture.isNull()) << "the fixture's second object has no picture";
}

TEST_F(DatabaseReportTest, TheCardWrittenAsPdfKeepsItsTextsInOrder) {
    TObjectCard card(connection);
    ASSERT_TRUE(card.Prepare());
    QTemporaryDir dir;
    const QString file = dir.filePath("card.pdf");
    card.report.ExportPdf(file);

    EXPECT_EQ(PdfPageCount(file), 1);
    const QStringList text = PdfPageText(file, 1);
    const QString sep = SystemDecimalSeparator();
    // Views side by side in a band come out as one line of text, such as the title with its
    // number, and pictures add none.
    EXPECT_EQ(text, QStringList({"Card of object: Газель А123ВС 1450" + sep + "0", "тип 1", "Датчики",
                                 "1 Зажигание", "2 Температура", "3 Скрытый", "4 Питание", "5 Топливо",
                                 "Card of object: КамАЗ 6520 3500" + sep + "0", "Датчики", "1 Топливо 2",
                                 "Card of object: Трактор МТЗ", "Стр. 1"}));
}
