/*
 * Checks how the keys of one ini section become the label and drawing settings of an open vector
 * layer. The fixture opens and loads a one-point KML file for each test. Its helper rewrites the
 * ini file and applies the section to that same layer, so a second call works on what the first
 * one left. The font text splitter is tested by itself.
 */
#include "platform/inifile/IniFile.h"
#include "platform/mapcontrol/VectorLayer.h"
#include "tests/platform/mapcontrol/LayerFixtures.h"
#include "workstation/map/locallayers/LocalLayerStyle.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LocalLayerStyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteLayerFile("KML", m_dir.filePath("stops.kml"), 4326, {{"POINT (30.3 59.9)", 7, "Stop"}});
        QString error;
        m_layer = TVectorLayer::Open(m_dir.filePath("stops.kml"), false, error);
        ASSERT_TRUE(m_layer) << error.toStdString();
        m_layer->Load(true);
        // Courier is a marker: a font name that is still Courier after a call shows that the call
        // left the label font alone.
        m_layer->Labels().fontName = "Courier";
    }

    void Apply(const QByteArray &section) {
        QFile file(m_dir.filePath("LMaps.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[LocalMaps]\nL=1\n[L]\nFileName=stops.kml\n" + section);
        file.close();
        TMemIniFile ini(m_dir.filePath("LMaps.ini"));
        ApplyLocalLayerStyle(ini, "L", *m_layer);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TVectorLayer> m_layer;
};

TEST_F(LocalLayerStyleTest, WithoutLabelKeyTheLabelsComeFromTheIdAndTheDefaultsHold) {
    Apply("");
    ASSERT_TRUE(m_layer->HasLabels());
    EXPECT_EQ(m_layer->Features().at(0).label, "7");
    EXPECT_EQ(m_layer->Labels().fontName, "Arial");
    EXPECT_EQ(m_layer->Labels().fontSize, 8);
    EXPECT_TRUE(m_layer->Labels().frameVisible);
    EXPECT_EQ(m_layer->Drawing().pointType, 1);
    EXPECT_EQ(m_layer->Drawing().pointFont, "Webdings");
    EXPECT_EQ(m_layer->Drawing().lineWidth, 10);
    EXPECT_EQ(m_layer->Drawing().lineTransparency, 200);
}

TEST_F(LocalLayerStyleTest, AnEmptyLabelReadsNeitherFontNorLabelKeys) {
    Apply("Label=\nFont=Times;20;255;1;1;\nLabel.FrameVisible=0\n");
    EXPECT_FALSE(m_layer->HasLabels());
    EXPECT_EQ(m_layer->Labels().fontName, "Courier");
    EXPECT_TRUE(m_layer->Labels().frameVisible);
}

TEST_F(LocalLayerStyleTest, FontTextsAndPointFonts) {
    // A font text of only two parts leaves the marker in place, while the six-part text below is
    // taken.
    Apply("Font=Arial;8\nPoint.Font=3\n");
    EXPECT_EQ(m_layer->Labels().fontName, "Courier");
    EXPECT_EQ(m_layer->Drawing().pointFont, "");
    Apply("Label=No [ID]\nFont=\"Times New Roman\";12;0xFF;1;0;\nLine.Width=0x3\n");
    EXPECT_EQ(m_layer->Features().at(0).label, "No 7");
    EXPECT_EQ(m_layer->Labels().fontName, "Times New Roman");
    EXPECT_EQ(m_layer->Labels().fontSize, 12);
    EXPECT_EQ(m_layer->Labels().fontColor, 0xFFu);
    EXPECT_TRUE(m_layer->Labels().bold);
    EXPECT_FALSE(m_layer->Labels().italic);
    EXPECT_EQ(m_layer->Drawing().lineWidth, 3);
}

TEST(SplitFontText, SplitsAtSemicolonsAndBlanksOutsideQuotes) {
    EXPECT_EQ(SplitFontText("Arial;8;0;0;0;"), QStringList({"Arial", "8", "0", "0", "0", ""}));
    EXPECT_EQ(SplitFontText("\"Courier New\";9;0;1;0"), QStringList({"Courier New", "9", "0", "1", "0"}));
    // Blanks outside quotes split as well: Times, New, Roman and 9 are four parts, so a family
    // name of several words needs quotes.
    EXPECT_EQ(SplitFontText("Times New Roman;9").size(), 4);
}

} // namespace
