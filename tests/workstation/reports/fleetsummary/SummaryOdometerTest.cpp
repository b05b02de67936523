// The fleet summary's odometer columns read through the data module's
// lookup, over the stand-in fixture fleet through the server.

#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/core/SessionFakes.h"

#include "platform/db/DbBackground.h"
#include "platform/db/DbConnection.h"
#include "standin/generator/FixtureFleet.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/DispDM.h"
#include "workstation/reports/fleetsummary/SummaryValues.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The data module logging in as the fixture's dispatcher without asking.
class TLoggedInDM : public TDM {
public:
    using TDM::TDM;

protected:
    bool AskLogin(bool) override {
        DispatcherLogin = QStringLiteral("NORTH");
        DispatcherPwd = QStringLiteral("Север-1");
        return true;
    }
};

TEST(SummaryOdometer, ReadThroughTheDataModuleFromTheFirstOfAMonth) {
    qputenv("KALVISTO_DEFAULTS_FILE", KALVISTO_SOURCE_DIR "/config/kalvisto-defaults.ini");
    // Moscow is UTC+3, so 1 March 00:00 local is 29 February 21:00 in UTC. The fixed zone makes
    // the first-of-the-month check depend on local time, whatever zone the machine runs in.
    const TScopedLocalZone zone(QTimeZone(QByteArrayLiteral("Europe/Moscow")));
    QTemporaryDir folder;
    TScopedUserRegistry registry;
    TRecordingMessenger messenger;
    TMemoryPasswordStore keyring;
    {
        // The inner block destroys the QFile, which flushes and closes it, before the module is
        // given the path. Without the block the text could still sit in the write buffer.
        QFile settings(folder.filePath(QStringLiteral("settings.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Common]\nBaseName=" +
                       FirebirdSandbox::Instance().ThroughServer(WriteFixtureDatabase()).toUtf8() + "\n");
    }
    TLoggedInDM module(folder.filePath(QStringLiteral("settings.ini")), folder.path(), messenger, keyring);
    ASSERT_TRUE(module.DataModuleCreate()) << messenger.errors.join(u'|').toStdString();

    // As the main window hands it to the reports.
    TReportDataValues session;
    // The lambda holds the module by reference, so the module has to outlive every copy of it,
    // including the one in variables.Sources below.
    session.OdometerCorrection = [&module](quint64 objectId, TDateTime date) {
        return module.GetOdometerCorrection(objectId, date);
    };
    TSummaryValues values;
    values.ResultSet.RUN = 123.6;
    TSummaryVariables variables(TSummaryVariables::FleetSummary());
    variables.Sources.Values = &values;
    variables.Sources.ObjectId = FixtureTrack::Truck().Id;
    variables.Sources.Odometer = session.OdometerCorrection;
    const auto text = [&variables](const char *name) {
        TReportValue value;
        variables.GetValue(QString::fromLatin1(name), value);
        return value.AsText();
    };

    variables.Sources.PeriodStart = LocalToUTC(EncodeDate(2024, 3, 1));
    // The stored counter is the begin value. The end value adds the run before rounding: 48210 +
    // 123.6 = 48333.6, shown as 48334.
    EXPECT_EQ(text("ODO_BEGIN"), QStringLiteral("48210"));
    EXPECT_EQ(text("ODO_END"), QStringLiteral("48334"));
    variables.Sources.PeriodStart = LocalToUTC(EncodeDate(2024, 3, 2));
    EXPECT_EQ(text("ODO_BEGIN"), QString());
    EXPECT_EQ(text("ODO_END"), QString());

    // The server gone: the counter reads 0 and the link shows lost.
    variables.Sources.PeriodStart = LocalToUTC(EncodeDate(2024, 3, 1));
    // With no counter to be had, the run is still added to the 0: 0 + 123.6 gives 124.
    module.HesperBase->Disconnect();
    EXPECT_EQ(text("ODO_BEGIN"), QStringLiteral("0"));
    EXPECT_EQ(text("ODO_END"), QStringLiteral("124"));
    EXPECT_TRUE(module.LinkLost());
    // Background database work gets up to 30 seconds to finish before the module and the folder
    // are destroyed.
    DbBackground::WaitIdle(QDeadlineTimer(30000));
}

} // namespace
