/*
 * Tests the session frame against a settings file written to a temporary folder. Each test builds
 * a data module from that file, hands it to a frame, and checks the link label, the check boxes,
 * the timer or the recorded errors. The settings must be on disk before the module is made.
 */
#include "workstation/app/SessionFrame.h"

#include "../core/SessionFakes.h"
#include "workstation/core/DispDM.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QColor FontColour(const QLabel *label) {
    return label->palette().color(QPalette::WindowText);
}

// The frame over an offline session and over one whose link comes and goes.
class SessionFrameTest : public ::testing::Test {
protected:
    // The local file object closes as SetUp returns, which flushes the text before a test calls
    // Module().
    void SetUp() override {
        QFile settings(folder.filePath("settings.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Common]\nBaseName=127.0.0.1:None\n");
    }

    // The caller passes the result to a frame, among whose children the offline test finds it, so
    // no test deletes it.
    TDM *Module() { return new TDM(folder.filePath("settings.ini"), folder.path(), messenger, keyring); }

    QStringList CheckedRights(const TSessionFrame &frame) const {
        QStringList checked;
        // The search takes in nested children, so one extra ticked box anywhere in the frame
        // breaks an exact comparison.
        for (const QCheckBox *box : frame.findChildren<QCheckBox *>())
            if (box->isChecked())
                checked << box->text();
        return checked;
    }

    QTemporaryDir folder;
    TScopedUserRegistry registry;
    TRecordingMessenger messenger;
    TMemoryPasswordStore keyring;
};

TEST_F(SessionFrameTest, OfflineItShowsMonitoringOnlyAndNoLink) {
    TSessionFrame frame(Module());
    ASSERT_TRUE(frame.Start());
    EXPECT_EQ(DM, frame.findChild<TDM *>());
    EXPECT_EQ(CheckedRights(frame), QStringList{"Monitoring"});
    EXPECT_EQ(frame.DispatcherName->text(), "");
    EXPECT_EQ(FontColour(frame.ConnLabel), QColor(Qt::gray));
    EXPECT_TRUE(frame.Timer3->isActive());
    EXPECT_EQ(frame.Timer3->interval(), 3000);
}

TEST_F(SessionFrameTest, ConnLabelFollowsTheLinkState) {
    QFile settings(folder.filePath("settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Common]\nBaseName=127.0.0.1/1:/nowhere.fdb\n");
    // Still in scope here, the file must be closed by hand, or the buffered text might not be
    // there for the module.
    settings.close();
    TDM *module = Module();
    TSessionFrame frame(module);
    // Start is not called: the signal alone drives the label, true meaning the link is lost.
    emit module->LinkStateChanged(true);
    EXPECT_EQ(FontColour(frame.ConnLabel), QColor(Qt::red));
    EXPECT_EQ(frame.ConnLabel->toolTip(), "Connection with base is absent!");
    emit module->LinkStateChanged(false);
    EXPECT_EQ(FontColour(frame.ConnLabel), QColor(0x00, 0xff, 0x00));
}

TEST_F(SessionFrameTest, AFailedStartClosesTheLoginFormAndTheProgramEnds) {
    // Takes away the file SetUp wrote, so that Start fails and reports exactly one error.
    QFile::remove(folder.filePath("settings.ini"));
    TSessionFrame frame(Module());
    EXPECT_FALSE(frame.Start());
    EXPECT_EQ(messenger.errors.size(), 1);
    EXPECT_EQ(SplForm, nullptr);
    EXPECT_FALSE(frame.Timer3->isActive());
}

} // namespace
