/*
 * Moves the main window's interface settings between a settings structure and the registry.
 * Loading treats each value on its own, so one that cannot be read gets its fallback and the rest
 * still load. Saving writes the same value names, so a name changed on one side must be changed on
 * the other. A small helper also corrects a remembered panel height that is too low to use.
 */
#include "workstation/mainwindow/options/InterfaceSettings.h"

#include "platform/registry/Registry.h"
#include "workstation/mainwindow/options/OptionValues.h"
#include "workstation/mainwindow/options/QuietWriter.h"

namespace {

QString HeadName(std::size_t index) { return QStringLiteral("Head") + QString::number(index); }

// Runs the reader and takes the fallback if it throws a registry exception; other exceptions pass
// through. Target and fallback must have the same type, as both decide Value.
template <typename Read, typename Value> void ReadInto(Value &target, Read read, Value fallback) {
    try {
        target = read();
    } catch (const ERegistryException &) {
        target = fallback;
    }
}

} // namespace

void LoadInterfaceSettings(TInterfaceSettings &settings) {
    TRegistry registry(TRegistry::ReadingRoot(OptionsInterfaceKey));
    if (!registry.OpenKeyReadOnly(OptionsInterfaceKey)) {
        // Without the key only these three settings are set, and the others keep what the caller
        // put in. With the key present, most missing values are replaced by fallbacks instead.
        settings.Language = QStringLiteral("ru");
        settings.HoldInView = true;
        settings.ViewMessagesWin = true;
        return;
    }
    const TInterfaceSettings fresh;
    // Each helper returns a reader that ReadInto runs at once, inside its try block. The reader
    // refers to the local registry object, so it must not be kept beyond this function.
    const auto integer = [&](const char *name) { return [&registry, name] { return registry.ReadInteger(name); }; };
    const auto flag = [&](const char *name) { return [&registry, name] { return registry.ReadBool(name); }; };
    ReadInto(settings.Language, [&] {
        // A missing value is turned into the exception ReadInto expects, so that it gives "ru" and
        // does not depend on what ReadString does without one.
        if (!registry.ValueExists(QStringLiteral("Language")))
            throw ERegistryException(QStringLiteral("Language"));
        return registry.ReadString(QStringLiteral("Language"));
    }, QStringLiteral("ru"));
    ReadInto(settings.HoldInView, flag("HoldInView"), true);
    ReadInto(settings.ViewMessagesWin, flag("ViewMessagesWin"), true);
    ReadInto(settings.WinPanel, integer("WinPanel"), fresh.WinPanel);
    ReadInto(settings.ObjectsTreeH, integer("ObjectsTreeH"), fresh.ObjectsTreeH);
    ReadInto(settings.TripsPanelH, integer("TripsPanelH"), fresh.TripsPanelH);
    // The widths are read from Head0, Head1 and so on. Each falls back to its own present value,
    // not to the one in fresh, so the caller's widths survive a missing entry.
    for (std::size_t i = 0; i < settings.HeadWidths.size(); ++i)
        ReadInto(settings.HeadWidths[i], [&] { return registry.ReadInteger(HeadName(i)); }, settings.HeadWidths[i]);
    ReadInto(settings.MessagesPanelH, integer("MessagesPanelH"), fresh.MessagesPanelH);
    ReadInto(settings.SelPage, integer("SelPage"), fresh.SelPage);
    ReadInto(settings.RefreshCash, flag("RefreshCash"), false);
    ReadInto(settings.Maximized, flag("Maximized"), fresh.Maximized);
    ReadInto(settings.Width, integer("Width"), fresh.Width);
    ReadInto(settings.Height, integer("Height"), fresh.Height);
}

void SaveInterfaceSettings(const TInterfaceSettings &settings) {
    TRegistry registry(HKEY_CURRENT_USER);
    // The key is created if it is missing; if it cannot be opened, nothing is saved and the caller
    // is not told.
    if (!registry.OpenKey(OptionsInterfaceKey, true))
        return;
    TQuietWriter write(registry);
    write.Text(QStringLiteral("Language"), settings.Language);
    // The flags are stored as the integers 0 and 1 and read back through ReadBool.
    write.Integer(QStringLiteral("HoldInView"), settings.HoldInView);
    write.Integer(QStringLiteral("RefreshCash"), settings.RefreshCash);
    write.Integer(QStringLiteral("ViewMessagesWin"), settings.ViewMessagesWin);
    write.Integer(QStringLiteral("WinPanel"), settings.WinPanel);
    write.Integer(QStringLiteral("ObjectsTreeH"), settings.ObjectsTreeH);
    write.Integer(QStringLiteral("MessagesPanelH"), settings.MessagesPanelH);
    write.Integer(QStringLiteral("TripsPanelH"), settings.TripsPanelH);
    write.Integer(QStringLiteral("SelPage"), settings.SelPage);
    write.Integer(QStringLiteral("Maximized"), settings.Maximized);
    write.Integer(QStringLiteral("Width"), settings.Width);
    write.Integer(QStringLiteral("Height"), settings.Height);
    // The header widths stop at the first that cannot be written.
    try {
        // The widths come last, so a failure here cannot keep the values above from being written.
        for (std::size_t i = 0; i < settings.HeadWidths.size(); ++i)
            registry.WriteInteger(HeadName(i), settings.HeadWidths[i]);
    } catch (const ERegistryException &) {
    }
}

// A height must exceed the status bar by more than 10 to be kept. With a status bar of 20, a
// remembered 30 gives 120, while 31 stays 31.
int MessagesPanelShownHeight(int remembered, int statusBarHeight) {
    return remembered <= statusBarHeight + 10 ? 120 : remembered;
}
