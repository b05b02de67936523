/*
 * Drives a report window's export button and menu and checks which program runs, which picture the
 * button shows and what number is kept in the registry. TExportBench sets up a desktop, then lets
 * a test fill the registry, and only then builds the window, because the window reads the
 * remembered program as it is made. Exports are followed through the bench's log and failures
 * through a recording messenger. The choice is written back when the window goes, so the last test
 * destroys it before reading the registry.
 */
#include "tests/support/Eventually.h"
#include "tests/support/QtPrinters.h"
#include "DesktopSandbox.h"
#include "ReportBench.h"

#include "platform/registry/Registry.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString ReportsKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Reports");
const QList<int> BuiltInKinds{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Creates the key if it is missing. A failed ASSERT leaves only this helper, not the test that
// called it.
void WriteExportType(RegistryRoot root, int value) {
    TRegistry registry(root);
    ASSERT_TRUE(registry.OpenKey(ReportsKey, true));
    registry.WriteInteger(QStringLiteral("ExportType"), value);
}

// Keeps a missing key or value apart from a stored 0, which stands for Calc.
std::optional<int> UserExportType() {
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(ReportsKey) || !registry.ValueExists(QStringLiteral("ExportType")))
        return std::nullopt;
    return registry.ReadInteger(QStringLiteral("ExportType"));
}

// A report window over a desktop with an application for the types given.
struct TExportBench {
    // An empty list of types makes a desktop without any application. The callback runs in the
    // middle of the initialisers: after the desktop exists and before the window reads the
    // registry.
    explicit TExportBench(const QStringList &types = {TDesktopSandbox::OdsType, TDesktopSandbox::XlsxType},
                          const std::function<void()> &before = {})
        : Desktop(!types.isEmpty(), types), Prepared((before ? before() : void(), true)),
          Bench(BuiltInKinds, Desktop.Folder() + QStringLiteral("/config")) {
        Bench.Window->Messenger = &Messages;
    }
    // Opens report 2 for object 7 and waits until it is shown.
    void OpenReport() {
        Bench.Window->OpenReport(2, 7);
        ASSERT_EVENTUALLY(!Bench.Window->IsBusy());
    }
    QStringList Exports() const { return Bench.Log.filter(QStringLiteral("Export")); }

    TDesktopSandbox Desktop;
    // Exists only to run the callback at the right moment. Members are initialised in the order of
    // declaration, so moving this above Desktop or below Bench would break the tests that fill the
    // registry.
    bool Prepared;
    // Declared before Bench, so it outlives the window that points to it.
    TRecordingMessenger Messages;
    TReportBench Bench;
};

TEST(ReportWindowExport, TheRememberedProgramComesFromTheUsersStoreOrTheMachinesElseCalc) {
    struct TCase {
        std::optional<int> User, Machine;
        int Image;
        std::optional<int> Stored;
    };
    const TCase cases[] = {
        {5, std::nullopt, 3, 5},           // any number but 0 is Excel, and stays as it is
        {0, 1, 4, 0},                      // the user's own store first
        {std::nullopt, 1, 3, 1},           // the machine's value, written back for the user
        {std::nullopt, std::nullopt, 4, 0}, // no key: Calc, written at once
    };
    // Each round has a bench of its own and must begin without the values of earlier rounds: the
    // last case expects no key, though the one before it wrote one.
    for (const TCase &c : cases) {
        TExportBench bench(QStringList(), [&] {
            if (c.User) {
                WriteExportType(HKEY_CURRENT_USER, *c.User);
                TRegistry interface(HKEY_CURRENT_USER);
                interface.OpenKey(QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface"), true);
            }
            if (c.Machine)
                WriteExportType(HKEY_LOCAL_MACHINE, *c.Machine);
        });
        EXPECT_EQ(bench.Bench.Window->ExportButtonImage(), c.Image);
        // Read while the window still exists, so the value was stored at the start and not on
        // closing.
        EXPECT_EQ(UserExportType(), c.Stored);
    }
}

TEST(ReportWindowExport, BothProgramsExportWithoutAnyApplicationAndAFailureLeavesTheItems) {
    for (const QStringList &types : {QStringList(), QStringList{TDesktopSandbox::OdsType}}) {
        TExportBench bench(types);
        TReportForm &window = *bench.Bench.Window;
        ASSERT_NO_FATAL_FAILURE(bench.OpenReport());
        window.ActionExport->trigger();
        window.ActionExportOOffice->trigger();
        EXPECT_EQ(bench.Exports(), QStringList({"r2 Export Excel", "r2 Export Calc"}));
        EXPECT_TRUE(bench.Messages.Errors.isEmpty());

        // The error goes to the messenger instead of leaving trigger(), and the same item must
        // work again once the form stops throwing.
        bench.Bench.Form(2)->ThrowOnExport = true;
        window.ActionExport->trigger();
        EXPECT_EQ(bench.Messages.Errors, QStringList{"the disk is full"});
        EXPECT_TRUE(window.ActionExport->isEnabled()) << "a failure does not disable the item";
        EXPECT_TRUE(window.ActionExportOOffice->isEnabled());
        bench.Bench.Form(2)->ThrowOnExport = false;
        window.ActionExport->trigger();
        // Two exports at first, the failed one, which is logged as well, and the repeat.
        EXPECT_EQ(bench.Exports().size(), 4);

        // The menu opens whatever the desktop has.
        window.show();
        // At x = 31 the press falls on the arrow part of the button, which opens the menu; x = 30
        // still belongs to the main part.
        QTest::mousePress(window.ExportButton, Qt::LeftButton, {}, QPoint(31, 5));
        EXPECT_TRUE(window.ExportMenu->isVisible());
        window.ExportMenu->hide();
    }
}

TEST(ReportWindowExport, TheSplitButtonOpensTheMenuOrRunsTheRememberedProgramWhichIsKeptAtTheEnd) {
    // Declared outside the block, so the value can be checked after the bench has gone.
    std::optional<int> stored;
    {
        TExportBench bench;
        TReportForm &window = *bench.Bench.Window;
        window.show();
        ASSERT_NO_FATAL_FAILURE(bench.OpenReport());
        EXPECT_EQ(window.ExportButtonImage(), 4);
        QTest::mousePress(window.ExportButton, Qt::LeftButton, {}, QPoint(31, 5));
        EXPECT_TRUE(window.ExportMenu->isVisible());
        EXPECT_EQ(window.ExportMenu->actions(), (QList<QAction *>{window.ActionExport, window.ActionExportOOffice}));
        window.ExportMenu->hide();
        EXPECT_TRUE(bench.Exports().isEmpty());

        QTest::mousePress(window.ExportButton, Qt::LeftButton, {}, QPoint(30, 5));
        QTest::mouseRelease(window.ExportButton, Qt::LeftButton, {}, QPoint(30, 5));
        EXPECT_FALSE(window.ExportMenu->isVisible());
        EXPECT_EQ(bench.Exports(), QStringList{"r2 Export Calc"});

        window.ActionExport->trigger();
        EXPECT_EQ(window.ExportButtonImage(), 3);
        // A release alone is enough: the main part runs the remembered program on release, now
        // Excel since the menu choice above.
        QTest::mouseRelease(window.ExportButton, Qt::LeftButton, {}, QPoint(10, 5));
        EXPECT_EQ(bench.Exports(), QStringList({"r2 Export Calc", "r2 Export Excel", "r2 Export Excel"}));
        EXPECT_EQ(UserExportType(), 0) << "written when the window goes";
        // Destroys the window while the rest of the bench is still there, so the stored choice can
        // be read straight after: 0 becomes 1 for Excel.
        bench.Bench.Window.reset();
        stored = UserExportType();
    }
    EXPECT_EQ(stored, 1);
}

} // namespace
