// Two starts of the main window over the stand-in: what the state list shows
// of a parked van after the restart, before its next frame, is what it
// showed before the close or "no data", never a figure made up.

#include "MainWindowLinkFixture.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/MapWindow2.h"

#include <QCoreApplication>
#include <QTableWidget>
#include <QTreeWidget>

#include <map>

namespace {

QString StateTr(const char *text) { return QCoreApplication::translate("StateRows", text); }

// The van's rows that a frame sets: its output, supply voltage, tank level,
// temperature probe and ignition.
std::map<QString, QString> VanRows(TMainFrm &window) {
    for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*window.ObjectsTree))
        if (ObjectTreeNodes::NodeId(*node) == kVan)
            window.ObjectsTree->setCurrentItem(node);
    std::map<QString, QString> rows;
    const QStringList captions{StateTr("Outp.") + " 0", "Питание", "Топливо", "Температура", "Зажигание"};
    for (int row = 0; row < window.StateList->rowCount(); ++row)
        if (captions.contains(window.StateList->item(row, 0)->text()))
            rows[window.StateList->item(row, 0)->text()] = window.StateList->item(row, 1)->text();
    EXPECT_EQ(rows.size(), size_t(captions.size()));
    return rows;
}

} // namespace

class MainWindowRestart : public MainWindowLink {};

TEST_F(MainWindowRestart, TheStateListShowsWhatWasSavedOrNoDataUntilTheNextFrame) {
    LinkPosition parked = At(1, 30.0f, 0);
    parked.Output = 0;
    parked.Voltage1 = 3.9f;
    parked.Level1 = 0.4f, parked.Level2 = 0.2f; // "1" in the tank's format "0"
    parked.Analog[1] = 0.96f;                   // "1.0" in the probe's "0.0"
    const int port = StartLink(SendLine(LinkFrames::Position(dtPositionExt, kVan, parked)));
    ASSERT_NE(port, 0) << output.toStdString();

    std::map<QString, QString> before;
    {
        auto window = Start({North});
        ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
        window->FormCreate();
        OpenLink(*window, port);
        const TSMovePoint &van = window->MapWindow->Objects.at(kVan);
        ASSERT_TRUE(QTest::qWaitFor([&] { return van.Sensors.at(1000).Value == 3.9f; }, kWaitMs));
        before = VanRows(*window);
        EXPECT_EQ(before[StateTr("Outp.") + " 0"], QCoreApplication::translate("LiveUpdates", "It is off"));
    } // the close writes the object-state file
    link.terminate();
    ASSERT_TRUE(link.waitForFinished(kWaitMs));

    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    window->FormCreate();
    window->show();
    const std::map<QString, QString> after = VanRows(*window);
    for (const auto &[caption, value] : after)
        EXPECT_TRUE(value == before[caption] || value == StateTr("no data"))
            << caption.toStdString() << ": " << before[caption].toStdString() << " before, " << value.toStdString()
            << " after";
    EXPECT_EQ(after.at("Питание"), before["Питание"]) << "the file keeps the voltage's fraction";
    EXPECT_EQ(after.at(StateTr("Outp.") + " 0"), StateTr("no data")) << "the file holds no output";
}
