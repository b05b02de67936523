#pragma once

#include "tests/workstation/reports/framework/DesktopSandbox.h"

#include "platform/db/DbConnection.h"
#include "platform/theme/Theme.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/objectcard/ObjectCardUnit.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <memory>

// The report window over the stand-in database (embedded engine), its
// list the object card at position 0 and 3, and the object tree of the
// card objects of the fixture; `database` names another copy of it (through
// the private server, say).
class TCardBench {
public:
    static constexpr quint64 Vehicle = 3001, Van = 3018, Trailer = 3008, Person = 3009, BadPicture = 1001;
    static constexpr quint64 Tractor = 9007199254740993ULL; // 2^53 + 1, no fuel norms

    explicit TCardBench(const QString &database = {});
    ~TCardBench();

    TDesktopSandbox Desktop{true};
    QTemporaryDir Folder;
    TThemeManager Skins;
    QMenu Menu;
    QTreeWidget Tree;
    DbConnection Database;
    TRecordingMessenger Messages;
    std::unique_ptr<TReportForm> Window;

    // Opens the card of entry `index` for the object; the picker is accepted
    // as it shows, with the node of `choose` selected first when given. The
    // identifier the picker preselected is returned.
    quint64 Open(int index, quint64 objectId, quint64 choose = 0);
    // Configure on the selected entry, accepting the picker the same way.
    quint64 Configure(quint64 choose = 0);
    // Chooses entry `index` in the window's own list and waits for its
    // opening, accepting the picker the same way when it shows; false when
    // it had not opened in time.
    bool Choose(int index);
    TObjReportForm *Card(int index) const;
    // The texts of the card's PDF, as pdftotext reads them.
    QString PdfText(int index);
    QString NodeText(quint64 id) const;

private:
    quint64 AcceptPickerWhenShown(quint64 choose, const std::function<void()> &open);
};
