/*
 * Checks how the window layout and the language are loaded from and saved to the registry, and how
 * a stored panel height is turned into a shown one. LoadInterfaceSettings fills a struct that
 * already has values, so the tests put telling values there first and see which are kept, replaced
 * or set to a default. The load and save calls take no store as an argument, so tests that use
 * them create TScopedRegistries first.
 */
#include "tests/workstation/mainwindow/options/OptionsFixture.h"
#include "workstation/mainwindow/options/InterfaceSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(InterfaceSettingsTest, NothingStoredGivesRussianHoldAndThePanelAndKeepsTheRest) {
    TScopedRegistries registries;
    TInterfaceSettings settings;
    // Both flags start as the opposite of what an empty store gives, so the checks see them set by
    // the load and not merely left alone.
    settings.ViewMessagesWin = false;
    settings.HoldInView = false;
    settings.WinPanel = 333;
    LoadInterfaceSettings(settings);
    EXPECT_EQ(settings.Language, "ru");
    EXPECT_TRUE(settings.HoldInView);
    EXPECT_TRUE(settings.ViewMessagesWin);
    EXPECT_EQ(settings.WinPanel, 333);
}

TEST(InterfaceSettingsTest, LayoutRoundTripsAndFailedValuesTakeDefaults) {
    TScopedRegistries registries;
    TInterfaceSettings saved;
    saved.Language = "en";
    saved.HoldInView = false;
    saved.RefreshCash = true;
    saved.ViewMessagesWin = false;
    saved.WinPanel = 410;
    saved.ObjectsTreeH = 150;
    saved.MessagesPanelH = 22;
    saved.TripsPanelH = 90;
    saved.SelPage = 2;
    saved.HeadWidths = {200, 70};
    SaveInterfaceSettings(saved);

    TInterfaceSettings loaded;
    // Five widths meet two stored ones: the first two become 200 and 70, and 3, 4 and 5 stay.
    loaded.HeadWidths = {1, 2, 3, 4, 5};
    LoadInterfaceSettings(loaded);
    EXPECT_EQ(loaded.Language, "en");
    EXPECT_FALSE(loaded.HoldInView);
    EXPECT_TRUE(loaded.RefreshCash);
    EXPECT_EQ(loaded.WinPanel, 410);
    EXPECT_EQ(loaded.SelPage, 2);
    // Sections beyond the stored ones keep their widths.
    EXPECT_EQ(loaded.HeadWidths, (std::vector<int>{200, 70, 3, 4, 5}));

    // Three ways to fail: text where a number belongs, a number where text belongs, and no value.
    // A WinPanel of the wrong type gives 295, not the 410 already in the struct, whereas in the
    // test above a missing one kept the caller's 333.
    WriteOptions(HKEY_CURRENT_USER, "\\Interface", [](TRegistry &r) {
        r.WriteString("WinPanel", "wide");
        r.WriteInteger("Language", 1);
        r.DeleteValue("HoldInView");
    });
    LoadInterfaceSettings(loaded);
    EXPECT_EQ(loaded.WinPanel, 295);
    EXPECT_EQ(loaded.Language, "ru");
    EXPECT_TRUE(loaded.HoldInView);
    EXPECT_EQ(loaded.ObjectsTreeH, 150);
}

TEST(InterfaceSettingsTest, HiddenPanelAtCloseComesBackAt120) {
    const int statusBar = 22;
    // Up to ten pixels above the status bar counts as hidden: with a bar of 22, heights 22 and 32
    // give 120, while 33 is kept as it is.
    EXPECT_EQ(MessagesPanelShownHeight(statusBar, statusBar), 120);
    EXPECT_EQ(MessagesPanelShownHeight(statusBar + 10, statusBar), 120);
    EXPECT_EQ(MessagesPanelShownHeight(statusBar + 11, statusBar), statusBar + 11);
    EXPECT_EQ(MessagesPanelShownHeight(300, statusBar), 300);
}

TEST(InterfaceSettingsTest, MachineCopyIsReadWhenTheUserHasNone) {
    TScopedRegistries registries;
    // Only the machine's key has a value and the user's has none; the language is in neither, so
    // it still takes its default.
    WriteOptions(HKEY_LOCAL_MACHINE, "\\Interface", [](TRegistry &r) { r.WriteInteger("SelPage", 3); });
    TInterfaceSettings settings;
    LoadInterfaceSettings(settings);
    EXPECT_EQ(settings.SelPage, 3);
    EXPECT_EQ(settings.Language, "ru");
}

} // namespace
