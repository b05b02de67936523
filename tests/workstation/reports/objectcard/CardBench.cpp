/*
 * Sets up a report window over a test database, with its own object tree and reports menu, and
 * drives the object card report in it as a user would. Opening or configuring a card may bring up
 * a modal object picker, which blocks the caller, so these calls go through one helper that
 * answers the picker from a timer. The opened card can then be reached as a form or read as text
 * by way of a PDF. The window works on the bench's own members and must go before them.
 */
#include "CardBench.h"

#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"

#include "platform/db/ServiceSettings.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/objectcard/ObjectCardCFG.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// One table feeds both the tree and NodeText, so the names a test expects match the nodes shown.
const std::pair<quint64, const char *> Objects[] = {
    {TCardBench::Vehicle, "УАЗ О777ОО"},   {TCardBench::Van, "Фургон Х018"},   {TCardBench::Trailer, "Прицеп 8"},
    {TCardBench::Person, "Охранник"},      {TCardBench::BadPicture, "Газель А123ВС"},
    {TCardBench::Tractor, "Трактор МТЗ"},
};

} // namespace

TCardBench::TCardBench(const QString &database) {
    Database.SetDatabaseName(database.isEmpty() ? FirebirdSandbox::Instance().StandinDatabase() : database);
    Database.SetAccount(ServiceSettings::Load().Workstation());
    Database.Connect();
    auto *group = new QTreeWidgetItem(&Tree, QStringList(QStringLiteral("Карточки")));
    ObjectTreeNodes::SetGroupNode(*group, 1, true);
    for (const auto &[id, name] : Objects)
        ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList(QString::fromUtf8(name))), id, 1);
    // Entries 0 and 3 both carry report code 5, the one registered below, and share a caption;
    // HelpContext holds the position that tells them apart.
    for (int position : {0, 1, 2, 3}) {
        QAction *entry = Menu.addAction(position == 0 || position == 3 ? QStringLiteral("Card of object")
                                                                      : QStringLiteral("Events"));
        entry->setData(position == 0 || position == 3 ? 5 : 2);
        entry->setProperty("HelpContext", position);
    }
    Window = std::make_unique<TReportForm>(nullptr, &Skins, nullptr, Folder.path(), QStringLiteral("%ZONE%"));
    Window->Messenger = &Messages;
    Window->ReportsFolder = Folder.path() + u'/';
    Window->ObjectTree = &Tree;
    Window->Factory = TReportFactory();
    // The card as registered, but over the test's database.
    Window->Factory.Register(5, ReportCreator::ProgressFirst([this](QWidget *owner, TProgressEvent progress,
                                                                    DbConnection *, TReportPreview *preview,
                                                                    const QString &file, TStatusCallback status,
                                                                    QTreeWidget *tree) -> TComForm * {
        // The connection handed in by the factory is left unnamed and the bench's own Database is
        // used in its place.
        return new TObjReportForm(owner, progress, &Database, preview, file, status, tree);
    }));
    Window->AddReportsMenu(&Menu);
    Window->resize(900, 700);
}

// The window holds pointers to the tree, messages, skins and database, so it is destroyed first,
// whatever the order of the members.
TCardBench::~TCardBench() { Window.reset(); }

// open() may block in the picker's own event loop, so the timer has to run before it is called.
// Returns the id selected when the picker appeared, before choose is applied, or ~0 if no picker
// came up. A choose of 0 keeps that selection.
quint64 TCardBench::AcceptPickerWhenShown(quint64 choose, const std::function<void()> &open) {
    quint64 preselected = ~0ULL;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *picker = qobject_cast<TObjectRepParams *>(QApplication::activeModalWidget());
        if (!picker)
            return;
        // Stopped before the click, so that a later tick cannot answer the picker a second time.
        watch.stop();
        preselected = picker->SelectedId();
        if (choose)
            for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*picker->ObjectsTree))
                if (ObjectTreeNodes::NodeId(*node) == choose)
                    picker->ObjectsTree->setCurrentItem(node);
        picker->Button1->click();
    });
    watch.start();
    open();
    return preselected;
}

bool TCardBench::Choose(int index) {
    bool opened = false;
    AcceptPickerWhenShown(0, [&] {
        Window->ReportsPopupMenu->actions()[index]->trigger();
        // The wait stays inside the callback, so the picker is still answered if it appears only
        // after the trigger has returned. After 5 seconds without the window coming to rest the
        // result is false.
        opened = QTest::qWaitFor([&] { return !Window->Timer1->isActive() && !Window->IsBusy(); }, 5000);
    });
    return opened;
}

quint64 TCardBench::Open(int index, quint64 objectId, quint64 choose) {
    return AcceptPickerWhenShown(choose, [&] { Window->OpenReport(index, objectId); });
}

quint64 TCardBench::Configure(quint64 choose) {
    return AcceptPickerWhenShown(choose, [&] { Window->ActionAdjustReport->trigger(); });
}

TObjReportForm *TCardBench::Card(int index) const { return qobject_cast<TObjReportForm *>(Window->EntryForm(index)); }

// The entry at index must hold an object card, as Card() gives null for any other form. The "-"
// argument sends the text to standard output, and the wait has no time limit.
QString TCardBench::PdfText(int index) {
    const QString pdf = Folder.filePath(QStringLiteral("card%1.pdf").arg(index));
    Card(index)->Report.ExportPdf(pdf);
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    reader.waitForFinished(-1);
    return QString::fromUtf8(reader.readAllStandardOutput());
}

QString TCardBench::NodeText(quint64 id) const {
    for (const auto &[object, name] : Objects)
        if (object == id)
            return QString::fromUtf8(name);
    return {};
}
