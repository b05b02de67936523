// The trips and parking report through the report window when the database
// server stops answering during a build (the private server frozen).

#include "tests/workstation/reports/trips/RunStayFixture.h"

#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace RunStayTest;

class RunStayFrozenServer : public TRunStayFixture {};

// A report shown, then configured again against a frozen server: neither
// while the build waits nor under the box of its failure does the earlier
// report's page show, nor its count under the box, and what is refused after
// the failure (export, print) names the server's silence, on the link the
// bound cut and once the link has been let go as the data module does.
TEST_F(RunStayFrozenServer, AFailedBuildShowsNoEarlierPageAndItsRefusalsNameTheSilence) {
    FirebirdSandbox &sandbox = ThroughTheServer(1000);
    const auto noCache = [](TRunStayRepPForm &dialog) { dialog.UseCach->setChecked(false); };
    Open({TruckIndex}, noCache);
    ASSERT_GT(window->frPreview1->PageCount(), 0);
    ASSERT_TRUE(window->PNumPanel->text().startsWith(QStringLiteral("1/")));

    // What the window shows: pages in the preview and the page panel's text.
    const auto shown = [this] {
        return QStringLiteral("%1 %2").arg(window->frPreview1->PageCount()).arg(window->PNumPanel->text());
    };
    // While the build waits, the page panel counts the pages it prepares.
    QStringList whileWaiting, underTheBox;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (window->ActionStopGen->isEnabled())
            whileWaiting << QStringLiteral("%1 %2").arg(window->frPreview1->PageCount()).arg(window->frPreview1->Text());
    });
    watch.start(20);
    messages.WhileShown = [&] { underTheBox << shown(); };
    sandbox.FreezeServer(true);
    const auto thaw = qScopeGuard([&sandbox] { sandbox.FreezeServer(false); });
    Configure({TruckIndex}, noCache);
    watch.stop();
    ASSERT_EQ(messages.Errors.size(), 1);
    const QString silence = DbConnection::tr("The database server did not answer within %1 s").arg(1);
    EXPECT_EQ(messages.Errors[0], silence);
    ASSERT_FALSE(whileWaiting.isEmpty());
    whileWaiting.removeDuplicates();
    EXPECT_EQ(whileWaiting, QStringList{QStringLiteral("0 ") + TReportForm::tr("Wait a minute...")});
    EXPECT_EQ(underTheBox, QStringList{QStringLiteral("0 0/0")});

    const QString stillSilent = DbConnection::tr("%1, and the connection has not been restored since").arg(silence);
    messages.WhileShown = nullptr;
    messages.Errors.clear();
    window->ActionExportOOffice->trigger();
    EXPECT_EQ(messages.Errors, QStringList{stillSilent}) << "export, on the link the bound cut";

    session.Abandon(); // the data module lets a lost link go
    messages.Errors.clear();
    const QString pdf = PrintToPdf(Form().PrintDesk, QStringLiteral("after.pdf"));
    EXPECT_EQ(messages.Errors, QStringList{stillSilent}) << "print, with no link";
    EXPECT_FALSE(QFile::exists(pdf));
    messages.Errors.clear();
    window->ActionExport->trigger();
    EXPECT_EQ(messages.Errors, QStringList{stillSilent}) << "export, with no link";
    EXPECT_EQ(shown(), QStringLiteral("0 0/0"));
}

} // namespace
