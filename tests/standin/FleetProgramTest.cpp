// The standin-fleet program end to end on a copy of the stand-in database.

#include "StandinDatabase.h"

#include "standin/generator/FleetModel.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gdal/ogr_api.h>

namespace {

class FleetProgramTest : public StandinDatabase {
protected:
    int Run(const QStringList &args) {
        QProcess program;
        program.start(STANDIN_FLEET_PROGRAM, args);
        EXPECT_TRUE(program.waitForFinished(120000));
        output = QString::fromUtf8(program.readAllStandardOutput());
        errors = QString::fromUtf8(program.readAllStandardError());
        return program.exitCode();
    }

    QString output, errors;
};

} // namespace

TEST_F(FleetProgramTest, WritesTheFixtureFleetTheRoadsAndATimingLine) {
    QTemporaryDir folder;
    const QString roads = folder.filePath("roads.shp");
    ASSERT_EQ(Run({"--fixture", "--database", path, "--roads", roads}), 0) << errors.toStdString();
    EXPECT_TRUE(output.contains("rows/s")) << output.toStdString();
    EXPECT_TRUE(errors.contains("writing object 4 of 4")) << errors.toStdString();
    EXPECT_FALSE(output.contains("demo") || errors.contains("demo")) << "no password is printed";

    auto session = Connect(settings.Workstation());
    DbTransaction read(session.get(), DbIsolation::ReadOnlyReadCommitted);
    DbQuery count(session.get(), &read);
    count.SetSQL("select count(*) from GROUPTRACK t join GROUPS_TABLE o on o.GROUP_ID = t.GROUP_ID where o.G_ID = 1");
    ASSERT_TRUE(count.Open());
    const FleetModel model = FleetModel::Fixture();
    qint64 rows = 0;
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i)
        rows += qint64(model.Track(i).Rows.size());
    EXPECT_EQ(count.Field(0).AsInt64(), rows);
    count.Close();
    read.Commit();

    OGRRegisterAll();
    OGRDataSourceH source = OGROpen(roads.toLocal8Bit().constData(), FALSE, nullptr);
    ASSERT_NE(source, nullptr);
    OGRLayerH layer = OGR_DS_GetLayer(source, 0);
    EXPECT_GT(OGR_L_GetFeatureCount(layer, TRUE), 100);
    OGRFeatureH feature = OGR_L_GetNextFeature(layer);
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(OGR_G_GetGeometryType(OGR_F_GetGeometryRef(feature)), wkbLineString);
    EXPECT_GT(OGR_F_GetFieldAsInteger(feature, OGR_F_GetFieldIndex(feature, "SPEED")), 0);
    OGR_F_Destroy(feature);
    OGR_DS_Destroy(source);
}

TEST_F(FleetProgramTest, RefusesBadOptionsWithAClearMessage) {
    struct Case {
        QStringList args;
        const char *message;
    };
    for (const Case &c : {Case{{"--objects", "0"}, "--objects must be"}, Case{{"--days", "x"}, "--days must be"},
                          Case{{"--centre", "37.6"}, "--centre must be"}, Case{{"--seed", "-1"}, "--seed must be"}}) {
        EXPECT_EQ(Run(c.args + QStringList{"--database", path}), 2);
        EXPECT_TRUE(errors.contains(c.message)) << errors.toStdString();
    }
    EXPECT_EQ(Run({"--database", FirebirdSandbox::Instance().Folder() + "/missing/none.fdb", "--objects", "1", "--days", "1"}), 1);
    EXPECT_FALSE(errors.isEmpty());
}
