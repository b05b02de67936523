/*
 * Sends HTTP requests to a geocoder running on a loopback port and checks the replies, the request
 * count and the failure modes; the last test checks address tile files on disk and needs no
 * server. Expected houses and crossings come from the same street lines the service indexes. Each
 * service test has its own geocoder and client, while the lines and houses are static and built on
 * first use. Get leaves the outcome in client, so status and error text have to be read before the
 * next request.
 */
#include "tests/standin/GeocoderServerFixture.h"

#include "platform/http/SwinHttp.h"
#include "standin/generator/AddressTiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QXmlStreamReader>

namespace {

class GeocoderServiceTest : public ::testing::Test {
protected:
    QByteArray Get(const QString &pathAndQuery) {
        // With the request kept out of a thread, the content can be read as soon as the call
        // returns.
        client.InThread = false;
        client.Silent = true;
        client.Get(QString("http://%1%2").arg(geocoder.HostAndPort(), pathAndQuery));
        return client.Content();
    }
    // The text of every element of that name, in document order.
    static QStringList Texts(const QByteArray &xml, const QString &name) {
        QStringList texts;
        QXmlStreamReader reader(xml);
        // readNextStartElement also returns false at an end tag, so atEnd decides when the
        // document is over. A parse error counts as the end too, so broken XML cannot hold the
        // loop.
        while (reader.readNextStartElement() || !reader.atEnd())
            if (reader.isStartElement() && reader.name() == name)
                texts << reader.readElementText();
        return texts;
    }
    static const HousePoint &SomeHouse() {
        static const std::vector<HousePoint> houses = StreetAddresses::Houses(GeocoderServer::Lines());
        // A house a third of the way through the list; at() throws if the list is empty.
        return houses.at(houses.size() / 3);
    }

    // Declared before client, so the client is destroyed first, while the server still exists.
    GeocoderServer geocoder;
    TSwinHttp client;
};

} // namespace

TEST_F(GeocoderServiceTest, ReverseGivesTheNearestHouseAndIntersectionTheNearestCrossing) {
    const HousePoint &house = SomeHouse();
    // Seven decimals keep the point to about a centimetre, so rounding does not move it to another
    // house.
    const QString at = QString("lat=%1&lon=%2").arg(house.At.Lat, 0, 'f', 7).arg(house.At.Lon, 0, 'f', 7);
    const QByteArray reverse = Get("/reverse?format=xml&zoom=18&addressdetails=1&" + at);
    EXPECT_EQ(client.StatusCode(), 200);
    const QStringList road = Texts(reverse, "road"), number = Texts(reverse, "house_number");
    ASSERT_EQ(road.size(), 1);
    // value(0) gives an empty string when there is no house number, so that case fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(road[0] + ", " + number.value(0), house.Address);
    EXPECT_EQ(Texts(reverse, "result"), QStringList{house.Address});
    EXPECT_EQ(Texts(reverse, "country_code"), QStringList{"ru"});

    // A line's end shared with a differently named line is a crossing at distance 0.
    const NamedLine *street = nullptr;
    // The loop does not stop at a match, so the last line of that name is used. The pointer stays
    // valid because the lines are static.
    for (const NamedLine &line : GeocoderServer::Lines())
        if (line.Name == "ул. Садовая")
            street = &line;
    ASSERT_NE(street, nullptr);
    const GeoPoint end = street->Points.back();
    const QByteArray crossing = Get(
        QString("/findNearestIntersectionOSM?username=u&lat=%1&lng=%2").arg(end.Lat, 0, 'f', 7).arg(end.Lon, 0, 'f', 7));
    const QStringList streets = Texts(crossing, "street1") + Texts(crossing, "street2");
    EXPECT_TRUE(streets.contains("ул. Садовая")) << streets.join('|').toStdString();
    EXPECT_EQ(streets.size(), 2);
    EXPECT_EQ(Texts(crossing, "distance"), QStringList{"0.00"});
    EXPECT_EQ(geocoder.service.Requests(), 2);
    // Asking for the count does not add to it: the reply is still 2 after the two lookups above.
    EXPECT_EQ(Get("/geocoder/requests"), "2\n");
}

TEST_F(GeocoderServiceTest, SearchesFindAHouseAndKeepTheTextWhole) {
    const HousePoint &house = SomeHouse();
    // Unencoded, "&" would end the parameter and "#" would start the fragment, so a text cut at
    // either one shows up below.
    const QString find = house.Address + " & #1";
    const QByteArray search = Get("/search?format=xml&polygon=0&addressdetails=1&q=" +
                                  QUrl::toPercentEncoding(find + ", Демоград"));
    EXPECT_EQ(geocoder.service.LastSearch(), find + ", Демоград");
    QXmlStreamReader reader(search);
    // The first start element is the root, which carries the query text; the second is its first
    // child, the place found.
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.attributes().value("querystring"), find + ", Демоград");
    ASSERT_TRUE(reader.readNextStartElement());
    ASSERT_EQ(reader.name(), QString("place"));
    EXPECT_NEAR(reader.attributes().value("lat").toDouble(), house.At.Lat, 1e-6);
    EXPECT_NEAR(reader.attributes().value("lon").toDouble(), house.At.Lon, 1e-6);
    EXPECT_TRUE(Texts(Get("/search?format=xml&q=Nowhere%2C%20x"), "place").isEmpty());

    // Here the town stands before the address, while the search above has it after.
    const QByteArray csv = Get("/maps/geo?&output=csv&key=k&q=" + QUrl::toPercentEncoding("Демоград " + house.Address));
    const QStringList items = QString(csv).split(',');
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], "200");
    EXPECT_NEAR(items[2].toDouble(), house.At.Lat, 1e-6);
    // A text that is not found still gets four fields, with 602 in place of 200 and zeros after
    // it.
    EXPECT_EQ(Get("/maps/geo?output=csv&q=Nowhere"), "602,0,0,0");
}

TEST_F(GeocoderServiceTest, FailureModesAnswerEveryRequestTheirWayAndAreCounted) {
    geocoder.service.SetFailure(GeocoderService::Failure::Status500);
    Get("/reverse?lat=55.16&lon=61.4");
    EXPECT_EQ(client.StatusCode(), 500);
    geocoder.service.SetFailure(GeocoderService::Failure::EmptyBody);
    EXPECT_EQ(Get("/search?q=x"), "");
    EXPECT_EQ(client.StatusCode(), 200);
    geocoder.service.SetFailure(GeocoderService::Failure::MalformedXml);
    QXmlStreamReader reader(Get("/findNearestIntersectionOSM?lat=55.16&lng=61.4"));
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_TRUE(reader.hasError());
    geocoder.service.SetFailure(GeocoderService::Failure::Slow);
    geocoder.service.SetSlowDelayMs(1000);
    // The client gives up after 300 ms, well before the 1000 ms delay ends, so the request has to
    // finish with an error text.
    client.TimeoutMs = 300;
    Get("/reverse?lat=55.16&lon=61.4");
    EXPECT_NE(client.ErrorText(), "");
    // One request was sent in each of the four modes, and the one the client gave up on counts
    // too.
    EXPECT_EQ(geocoder.service.Requests(), 4);
}

TEST(AddressTilesTest, EachHouseIsInTheFileOfItsTileEndedByCrLf) {
    QTemporaryDir dir;
    const std::vector<HousePoint> houses = StreetAddresses::Houses(GeocoderServer::Lines());
    ASSERT_GT(houses.size(), 1000u);
    ASSERT_EQ(AddressTiles::Write(houses, dir.filePath("address")), QString());
    const QStringList files = QDir(dir.filePath("address")).entryList(QDir::Files);
    EXPECT_TRUE(files.filter(QRegularExpression("^\\d+_\\d+\\.txt$")).size() == files.size());
    // Listing hidden files as well must give the same number, so none was left beside the tiles.
    EXPECT_EQ(QDir(dir.filePath("address")).entryList(QDir::Hidden | QDir::Files).size(), files.size());
    std::size_t lines = 0;
    for (const QString &name : files) {
        QFile file(dir.filePath("address/" + name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.endsWith(";\r\n"));
        // Splitting at the line feed leaves the carriage return on each line and one empty piece
        // after the last, which is skipped.
        for (const QByteArray &line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            ++lines;
            ASSERT_TRUE(line.endsWith(";\r")) << line.toStdString();
            const QList<QByteArray> fields = line.split(';');
            // The first two fields are longitude and latitude, and the tile worked out from them
            // must give the name of the file holding the line.
            const AddressTiles::Tile tile = AddressTiles::TileOf({fields[0].toDouble(), fields[1].toDouble()});
            EXPECT_EQ(QString("%1_%2.txt").arg(tile.Column).arg(tile.Row), name);
        }
    }
    // Equal totals show that no house was dropped; the tile check alone would not.
    EXPECT_EQ(lines, houses.size());
    // Level 18 of the grid: 2^17 tiles round the world, 0.00275° each.
    const AddressTiles::Tile a = AddressTiles::TileOf({61.4, 55.16}), b = AddressTiles::TileOf({61.4 + 0.00275, 55.16});
    // One tile is 360 / 131072, about 0.002747°, so a step of 0.00275° goes just over one column.
    EXPECT_EQ(b.Column - a.Column, 1);
}
