/*
 * Checks the KML texts built for objects and groups, and the file names made for them. Documents
 * are written by WriteKmlFile into a temporary folder and read back as raw bytes, then compared
 * with a golden document or given to ogrinfo, which has to be installed. The network link is
 * parsed with an XML reader instead. The fixture sets a locale with a decimal comma, so a
 * coordinate formatted by the locale would show up as a difference.
 */
#include "tests/support/ToolOutput.h"
#include "workstation/paths/ObjectsKml.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace ObjectsKml;

namespace {

class ObjectsKmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QLocale::setDefault(QLocale(QLocale::Russian)); // a comma locale
    }
    // The default locale belongs to the whole program, so it is set to the C locale for whatever
    // test runs next.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The Coord folder is not created here, so WriteKmlFile has to make it. The file is opened
    // without text mode, which keeps the CR LF pairs for the comparison.
    QByteArray WrittenBytes(const QString &name, const QString &text) {
        const QString path = dir.filePath(QStringLiteral("Coord/") + name);
        EXPECT_TRUE(WriteKmlFile(path, text));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
    // The values are name, description, longitude and latitude. The name holds characters that XML
    // has to escape.
    const TPlacemark truck{QStringLiteral("Грузовик & <прицеп>"), QStringLiteral("ул. Мира"), 37.617635, 55.755814};
    const TPlacemark bus{QStringLiteral("Автобус"), QString(), -0.5, 1.25};
};

// The objects document as it must stand byte for byte: the name and
// placemark lines between the template's fixed lines.
QByteArray GoldenDocument(const char *name, const char *placemarks) {
    // The icon path is part of the fixed text, so a test comparing with this document must pass
    // the same path to DocumentText.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                             "\r\n<Document>\r\n<name>") +
           name +
           QByteArrayLiteral(
               "</name>\r\n\t<open>1</open>\r\n\t<StyleMap id=\"msn_cabs\">\r\n"
               "\t\t<Pair>\r\n\t\t\t<key>normal</key>\r\n\t\t\t<styleUrl>#sn_cabs</styleUrl>\r\n\t\t</Pair>\r\n"
               "\t\t<Pair>\r\n\t\t\t<key>highlight</key>\r\n\t\t\t<styleUrl>#sh_cabs</styleUrl>\r\n\t\t</Pair>\r\n"
               "\t</StyleMap>\r\n\t<Style id=\"sn_cabs\">\r\n\t\t<IconStyle>\r\n\t\t\t<scale>0.6</scale>\r\n\t\t\t<Icon>\r\n"
               "<href>/opt/k/Export/car.bmp</href>\r\n\t\t\t</Icon>\r\n"
               "\t\t\t<hotSpot x=\"0.5\" y=\"0\" xunits=\"fraction\" yunits=\"fraction\"/>\r\n\t\t</IconStyle>\r\n"
               "\t\t<ListStyle>\r\n\t\t</ListStyle>\r\n\t</Style>\r\n") +
           placemarks + QByteArrayLiteral("\r\n</Document>\r\n</kml>");
}

// Longitude comes first, then latitude and a height of 0. The last digit 1 of the latitude is no
// slip: 55.755814 has no exact double, and fifteen decimals show the difference.
const char *const TruckPlacemark =
    "<Placemark><name>Грузовик &amp; &lt;прицеп&gt;</name><description>ул. Мира</description>"
    "<styleUrl>#sn_cabs</styleUrl><Point><coordinates>37.617635000000000,55.755814000000001,0</coordinates>"
    "</Point></Placemark>";

TEST_F(ObjectsKmlTest, ObjectNodeDocumentIsEscapedWithFifteenDecimalsAndCrLf) {
    const QByteArray bytes =
        WrittenBytes(QStringLiteral("a.kml"), DocumentText(truck.Name, QStringLiteral("/opt/k/Export/car.bmp"), {truck}));
    EXPECT_EQ(bytes.toStdString(), GoldenDocument("Грузовик &amp; &lt;прицеп&gt;", TruckPlacemark).toStdString());
}

TEST_F(ObjectsKmlTest, GroupNodeDocumentHoldsItsObjectsInTreeOrderOnOneLine) {
    const QByteArray bytes = WrittenBytes(
        QStringLiteral("group.kml"),
        DocumentText(QStringLiteral("Группа \"Север\" & <1>"), QStringLiteral("/opt/k/Export/car.bmp"), {truck, bus}));
    // The placemarks follow each other without a line break, and an empty description still gets
    // its element. -0.5 and 1.25 are exact doubles, so their decimals end in zeros.
    const QByteArray placemarks =
        QByteArray(TruckPlacemark) +
        "<Placemark><name>Автобус</name><description></description><styleUrl>#sn_cabs</styleUrl><Point>"
        "<coordinates>-0.500000000000000,1.250000000000000,0</coordinates></Point></Placemark>";
    EXPECT_EQ(bytes.toStdString(),
              GoldenDocument("Группа &quot;Север&quot; &amp; &lt;1&gt;", placemarks.constData()).toStdString());
}

TEST_F(ObjectsKmlTest, GroupNodeDocumentReadsBackInOgr) {
    const QString text = DocumentText(QStringLiteral("Группа"), QStringLiteral("/k/car.bmp"), {truck, bus});
    const QByteArray bytes = WrittenBytes(QStringLiteral("group.kml"), text);
    // The file must start with the XML declaration, with no UTF-8 byte order mark before it.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // ogrinfo reads the file written above and returns the name unescaped, which shows that the
    // escaping can be undone by another reader.
    const QString features = ToolOutput(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"),
                                                             dir.filePath(QStringLiteral("Coord/group.kml"))});
    EXPECT_TRUE(features.contains(QStringLiteral("Feature Count: 2"))) << features.toStdString();
    EXPECT_TRUE(features.contains(QStringLiteral("Name (String) = Грузовик & <прицеп>")));
    EXPECT_TRUE(features.contains(QStringLiteral("POINT Z (-0.5 1.25 0)")));
}

TEST_F(ObjectsKmlTest, GroupWithoutObjectsLeavesAnEmptyPlacemarkLine) {
    const QStringList lines = DocumentText(QStringLiteral("Пусто"), QString(), {}).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.at(26), QString());
    EXPECT_EQ(lines.at(27), QStringLiteral("</Document>"));
}

TEST_F(ObjectsKmlTest, NetworkLinkNamesTheDocument) {
    const QString document = dir.filePath(QStringLiteral("Coord/Иванов_Группа & Ко.kml"));
    // Parsing leaves the layout of the link free. The ampersand in both texts would stop the
    // reader with an error if it were not escaped.
    QXmlStreamReader xml(NetworkLinkText(QStringLiteral("Группа & Ко"), document));
    QString href, name;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("href"))
            href = xml.readElementText();
        else if (xml.name() == QLatin1String("name"))
            name = xml.readElementText();
    }
    // The loop also ends on a parse error, so the error has to be checked apart from the values.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(href, document);
    EXPECT_EQ(name, QStringLiteral("Группа & Ко"));
}

TEST(CoordFileNameTest, TextsBecomeOneFileNameComponent) {
    EXPECT_EQ(CoordFileStem(QStringLiteral("Иванов"), QStringLiteral("Группа 1")), QStringLiteral("Иванов_Группа 1"));
    // The slash, the backslash and the line break each become an underscore. Dots are kept when
    // other characters stand beside them.
    EXPECT_EQ(CoordFileStem(QStringLiteral("a/b"), QStringLiteral("..\\x\ny")), QStringLiteral("a_b_.._x_y"));
    // A part that is just "." or ".." gives an empty stem, while an empty first part is accepted
    // below.
    EXPECT_EQ(CoordFileStem(QStringLiteral("a"), QStringLiteral("..")), QString());
    EXPECT_EQ(CoordFileStem(QStringLiteral("."), QStringLiteral("b")), QString());
    EXPECT_EQ(CoordFileStem(QString(), QStringLiteral("b")), QStringLiteral("_b"));
}

} // namespace
