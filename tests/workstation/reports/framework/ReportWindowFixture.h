#pragma once

// The report window over the stand-in database with the
// fixture fleet's day (embedded engine): the fixture's objects in one group of
// the tree and on the map, the forms made over the fixture's database with
// their status watched.

#include "tests/standin/FleetTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/DesktopSandbox.h"

#include "platform/report/Report.h"
#include "platform/theme/Theme.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/MarkedObjectTree.h"
#include "workstation/reports/framework/ReportFactory.h"
#include "workstation/reports/framework/ReportSequences.h"
#include "workstation/reports/framework/ReportStatusPanel.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace TripsReportTest {

// The map window with no more than its objects.
class TBareMap : public TIMapShowForm {
public:
    TBareMap() : TIMapShowForm(nullptr, &menu_) {}

private:
    QMenu menu_;
};

// Places as "lat lon", each asked once; with `Composed` as the map window
// composes them (its zones, no address found, the coordinates).
class TPlacesMap : public TIMapShowForm {
public:
    TPlacesMap() : TIMapShowForm(nullptr, &menu_) {}
    QString GetAddressText(const QString &pattern, bool fallBack, double lat, double lon) override {
        ++Lookups;
        if (Composed)
            return TIMapShowForm::GetAddressText(pattern, fallBack, lat, lon);
        return QStringLiteral("place %1 %2").arg(lat, 0, 'f', 4).arg(lon, 0, 'f', 4);
    }
    int Lookups = 0;
    bool Composed = false;

private:
    QMenu menu_;
};

template <class Map = TBareMap>
class TReportWindowFixture : public ::testing::Test {
protected:
    // `recordSheets`: spreadsheets go to a recorder.
    explicit TReportWindowFixture(bool recordSheets = false) : desktop{recordSheets} {}

    // Connects, fills the tree and the map, and makes the window with a
    // reports menu entry for each text and kind; over the fixture's
    // database unless another is given.
    void MakeWindow(const std::vector<std::pair<QString, int>> &entries, const QString &database = QString()) {
        SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Moscow"))); // UTC+3 all year
        FuelDeltaSmoothing = true; // as the main window leaves it from its start
        session.SetDatabaseName(database.isEmpty() ? Database() : database);
        session.SetAccount(ServiceSettings::Load().Workstation());
        session.Connect();
        trackQuery.SetSQL(QString::fromLatin1(ServerSql::TrackOfReports));
        auto *group = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Fixture")));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        for (const FleetObject &object : FixtureTrack::Model().Catalogue().Objects) {
            map.Objects[object.Id] = ObjectRecord(object);
            map.Objects[object.Id].MapText = object.Name;
            ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList(object.Name)), object.Id, 1);
        }
        for (const auto &[text, kind] : entries) {
            QAction *entry = menu.addAction(text);
            entry->setData(kind);
            entry->setProperty("HelpContext", 0);
        }
        window = std::make_unique<TReportForm>(nullptr, &skins, &map, folder.path(), QStringLiteral("%ZONE%"));
        windowBoxes = window->Messenger;
        window->Messenger = &messages;
        window->ReportsFolder = folder.path() + u'/';
        window->ObjectTree = &tree;
        window->DataValues.Database = &session;
        window->DataValues.TrackQuery = &trackQuery;
        window->DataValues.ReadTransaction = &read;
        window->DataValues.FirmName = QStringLiteral("Fixture haulage");
        window->DataValues.DriverMap = &drivers;
        window->DataValues.OdometerCorrection = [this](quint64 objectId, TDateTime date) -> std::optional<qint64> {
            odometerAsked.emplace_back(objectId, date);
            return qint64(objectId % 1000) * 10;
        };
        window->Factory = TReportFactory();
    }
    // The menu in the window, at the given size.
    void ShowMenu(int width, int height) {
        window->AddReportsMenu(&menu);
        window->resize(width, height);
    }
    // The form over the fixture's database, its status recorded and watched;
    // `made` may change the new form; `extra` follows the trips arguments.
    template <class Form, class... Extra>
    ReportCreator::Trips Creator(std::function<void(Form &)> made = {}, Extra... extra) {
        return [this, made, extra...](QWidget *owner, DbConnection *, TReportPreview *preview, const QString &file,
                            TProgressEvent progress, TStatusCallback status, bool, QTreeWidget *objects, DbQuery *,
                            DbTransaction *, TIMapShowForm *mapWindow, const QString &userFolder,
                            const TShiftMinutes &starts, const TShiftMinutes &ends, bool) -> TComForm * {
            const TStatusCallback watched = [this, status](int code, const QString &text) {
                statuses << qMakePair(code, text);
                if (OnStatus)
                    OnStatus(code);
                status(code, text);
            };
            auto *form = new Form(owner, &session, preview, file, progress, watched, false, objects, &trackQuery,
                                  &read, mapWindow, userFolder, starts, ends, false, extra...);
            if (made)
                made(*form);
            return form;
        };
    }
    void TearDown() override {
        window.reset();
        SetLocalTimeZone(QTimeZone::systemTimeZone());
        FuelDeltaSmoothing = false;
    }

    // Prints the window's report through `desk` into the named PDF in the
    // test's folder, the given pages (all when empty); returns the file.
    QString PrintToPdf(TPrintDesk &desk, const QString &name, const QString &pages = QString()) {
        const QString pdf = folder.filePath(name);
        desk.HasPrinter = [] { return true; };
        desk.Dialog = [pdf, pages](TReport &report, QWidget *) -> std::optional<TPrintChoice> {
            report.Printer().setOutputFormat(QPrinter::PdfFormat);
            report.Printer().setOutputFileName(pdf);
            return TPrintChoice{pages, 1, true};
        };
        window->ActionPrint->trigger();
        return pdf;
    }

    // Exports the open report through the window's action for the program
    // and returns the file the desktop was asked to open; no message came
    // and the status panel is hidden again.
    QString ExportThroughWindow(bool excel) {
        const qsizetype before = desktop.Opened().size();
        (excel ? window->ActionExport : window->ActionExportOOffice)->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.Opened().size() > before; }, 20000)) << "nothing opened";
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
        EXPECT_FALSE(window->VPanel->isVisible());
        return desktop.Opened().value(before);
    }
    // The open report exported where no file can be written: the one
    // message, the status panel hidden, nothing half-written opened.
    void ExpectExportWriteFailureShown() {
        const QStringList opened = desktop.Opened();
        {
            TFileSizeLimit limit(1024);
            ASSERT_TRUE(limit.Active());
            window->ActionExportOOffice->trigger();
        }
        ASSERT_EQ(messages.Errors.size(), 1);
        EXPECT_TRUE(messages.Errors[0].contains(QStringLiteral("could not be written")))
            << messages.Errors[0].toStdString();
        EXPECT_FALSE(window->VPanel->isVisible());
        EXPECT_EQ(desktop.Opened(), opened);
    }

    static QString Database() {
        static const QString path = WriteFixtureDatabase();
        return path;
    }
    static quint64 Id(int index) { return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Id; }
    // Only the objects of the given indexes marked in a dialog's tree.
    static void MarkOnly(TMarkedObjectTree &objectTree, const std::vector<int> &objects) {
        objectTree.MarkAll(TMarkedObjectTree::Unmarked);
        for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(objectTree))
            for (int index : objects)
                if (ObjectTreeNodes::NodeId(*node) == Id(index))
                    objectTree.SetMark(*node, TMarkedObjectTree::Marked);
    }

    QTemporaryDir folder;
    TDesktopSandbox desktop;
    TThemeManager skins;
    DbConnection session;
    DbTransaction read{&session, DbIsolation::ReadOnlyReadCommitted};
    DbQuery trackQuery{&session, &read};
    Map map;
    QTreeWidget tree;
    QMenu menu;
    TRecordingMessenger messages;
    std::unique_ptr<TReportForm> window;
    TMessenger *windowBoxes = nullptr; // the window's own, real boxes
    QList<QPair<int, QString>> statuses;
    std::function<void(int code)> OnStatus;
    // The data module's values the window hands to its forms.
    TDriverInfoMap drivers{{7, TDriverInfo{70, QStringLiteral("Ivanov"), {}, {}, {}, {}, {}, {}}}};
    std::vector<std::pair<quint64, TDateTime>> odometerAsked;
};

} // namespace TripsReportTest
