/*
 * Opens object cards through the report window and checks what comes of it: the prepared pages,
 * the text of the PDF, the prepared file on disk, the object picker and printing. Each test builds
 * its own TCardBench, and the steps of a test share its window and database, so a later step sees
 * what the earlier ones left. Two tests reach the database through the sandbox's server and freeze
 * it to run into the statement timeout. The server, the language and the application's display
 * name outlive a test, so scope guards put them back.
 */
#include "CardBench.h"

#include "tests/support/DecimalText.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/TimerGapWatch.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetFit.h"

#include "platform/i18n/Translation.h"
#include "platform/report/ReportPreview.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/framework/ReportSequences.h"
#include "workstation/reports/objectcard/ObjectCardCFG.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The PDF's lines with their runs of blanks made one.
QStringList Lines(const QString &text) {
    QStringList lines;
    // Lines without text are dropped, so last() is the last text on the page, as the check of the
    // page number needs.
    for (const QString &line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines;
}

// The part has to lie within one line, so a label and its value are found together only if the
// PDF's text has them side by side. It may stand anywhere in that line.
bool HasLine(const QStringList &lines, const QString &part) {
    return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(part); });
}

// Searches the prepared pages by view name, since a picture leaves nothing to find in the PDF's
// text.
bool PreparedHasView(const TObjReportForm &card, const QString &name) {
    for (const TPreparedPage &page : card.Report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            if (view.Name == name)
                return true;
    return false;
}

// Present and Absent hold parts of lines for HasLine, not whole lines; an empty Absent checks
// nothing.
struct TCardCase {
    quint64 Id;
    QStringList Present;
    QStringList Absent;
};

TEST(ObjectCard, PrintsThePassportByTypeWithItsDriversThroughTheReportWindow) {
    TCardBench bench;
    // The trailer's absent "1 " is the start of a first driver's row. The closing page number does
    // not match it, because Lines leaves no blank after that 1.
    const TCardCase cases[] = {
        {TCardBench::Vehicle,
         {"Object card: УАЗ О777ОО", "Служебный", "Identifier: 3001", "Year of manufacture: 2015",
          "SIM card number: 79005550101", "Model: УАЗ Патриот", "Registration number: О777ОО 77",
          "Engine number: ЗМЗ-409", "VIN: XTT~3163^0012", "Fuel cons. (summer), l/100 km: 11.5",
          "Fuel cons. (winter), l/100 km: 12.3", "Drivers:", "# Name Phone 1 Phone 2",
          "1 Иванов Пётр Ильич 79001112233", "2 Сидоров Иван Сергеевич 79004445566 79007778899"},
         {}},
        {TCardBench::Van,
         {"Object card: Фургон Х018", "Type of object: Van", "Year of manufacture: 2020", "Model: ГАЗ 3302",
          "Registration number: Х018РУ 50", "Engine number: 4216-018", "VIN: X96330200K0001818",
          "Fuel cons. (summer), l/100 km: 13.0", "Fuel cons. (winter), l/100 km: 14.5"},
         {"Year of birth:"}},
        {TCardBench::Trailer, {"Object card: Прицеп 8", "Year of manufacture: 2012"}, {"Model:", "VIN:", "1 "}},
        {TCardBench::Person, {"Object card: Охранник", "Year of birth: 1980"}, {"Model:", "Fuel cons."}},
        {TCardBench::Tractor,
         {"Identifier: 9007199254740993", "Model: МТЗ 82", "Fuel cons. (winter), l/100 km: 0.0",
          "Fuel cons. (summer), l/100 km: 0.0"},
         {}},
    };
    for (const TCardCase &c : cases) {
        // The cards are built one after another in the same window, so the absent parts also show
        // that nothing of the previous card stays: the trailer, without a model or VIN, comes
        // right after the van, which has a model and a VIN.
        bench.Open(0, c.Id);
        TObjReportForm *card = bench.Card(0);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->ObjectId, c.Id);
        EXPECT_EQ(bench.Window->frPreview1->PageCount(), 1) << c.Id;
        const QStringList lines = Lines(bench.PdfText(0));
        // Only the present parts contain decimals such as 11.5, so only they go through
        // InTextSeparator.
        for (const QString &present : c.Present)
            EXPECT_TRUE(HasLine(lines, InTextSeparator(present))) << c.Id << " lacks " << present.toStdString() << "\n"
                                                 << lines.join(u'\n').toStdString();
        for (const QString &absent : c.Absent)
            EXPECT_FALSE(HasLine(lines, absent)) << c.Id << " shows " << absent.toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("1")) << "the page number closes the page";
    }
    EXPECT_TRUE(bench.Messages.Errors.isEmpty()) << bench.Messages.Errors.join(u'\n').toStdString();
}

TEST(ObjectCard, AnUndecodablePictureLeavesTheCardWithoutIt) {
    TCardBench bench;
    bench.Open(0, TCardBench::Vehicle);
    // Shows that the view is found under this name when the card has its picture. Without this
    // check, the false expected below would also hold for a wrong name.
    EXPECT_TRUE(PreparedHasView(*bench.Card(0), QStringLiteral("Picture1")));
    bench.Open(0, TCardBench::BadPicture);
    EXPECT_FALSE(PreparedHasView(*bench.Card(0), QStringLiteral("Picture1")));
    EXPECT_TRUE(HasLine(Lines(bench.PdfText(0)), QStringLiteral("Object card: Газель А123ВС")));
}

// The card against a database server that stops answering ends with the
// statement bound's error while the window's timers keep time.
TEST(ObjectCard, AFrozenServerEndsTheCardWithinTheStatementBound) {
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    TCardBench bench(sandbox.ThroughServer(sandbox.StandinDatabase()));
    // The bound is in milliseconds; 2000 becomes the "2 s" of the message expected below.
    bench.Database.SetStatementTimeout(2000);
    // Frozen only after the bench stands, so that it is the opening of the card that meets the
    // silent server.
    sandbox.FreezeServer(true);
    // Declared after the bench and so destroyed before it: the server answers again by the time
    // the bench is taken down, also when a check ends the test early.
    const auto thaw = qScopeGuard([&sandbox] { sandbox.FreezeServer(false); });
    TTimerGapWatch gaps;
    QElapsedTimer took;
    took.start();
    bench.Open(0, TCardBench::Vehicle);
    EXPECT_LT(took.elapsed(), 8000);
    // An opening that blocked the event loop while it waited would leave a gap of about the 2 s
    // bound.
    EXPECT_LT(gaps.LongestGapMs(), 1000);
    // An opening's error is shown in place of the card.
    const QString shown = bench.Window->frPreview1->Text();
    // The test sets no language, so the message may come in either one.
    EXPECT_TRUE(shown.contains(QStringLiteral("within 2 s")) || shown.contains(QStringLiteral("за 2 с")))
        << shown.toStdString();
    EXPECT_FALSE(bench.Window->IsBusy());
}

// The frozen server's error reads in the program's language alone, and
// names no empty host.
TEST(ObjectCard, AFrozenServersErrorReadsInTheProgramsLanguage) {
    // The language holds for the whole process, and a failed ASSERT leaves the test early, hence a
    // guard.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    const auto thaw = qScopeGuard([&sandbox] { sandbox.FreezeServer(false); });
    const struct {
        QString language;
        // Matches a single letter of the other alphabet: one Cyrillic letter in the English
        // message or one Latin letter in the Russian one fails the case.
        QRegularExpression foreign;
    } cases[] = {
        {QStringLiteral("en"), QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))},
        {QStringLiteral("ru"), QRegularExpression(QStringLiteral("[A-Za-z]"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        ASSERT_TRUE(Translation::SetLanguage(c.language));
        TCardBench bench(sandbox.ThroughServer(sandbox.StandinDatabase()));
        bench.Database.SetStatementTimeout(2000);
        sandbox.FreezeServer(true);
        bench.Open(0, TCardBench::Vehicle);
        // The guard above runs only at the end of the test, while this round's bench is destroyed
        // at the end of the round and the next one is built straight after, so the server is
        // thawed here as well.
        sandbox.FreezeServer(false);
        const QString shown = bench.Window->frPreview1->Text();
        EXPECT_TRUE(shown.contains(DbConnection::tr("The database server did not answer within %1 s").arg(2)))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains(c.foreign)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("\"\""))) << shown.toStdString();
    }
}

// Chooses the window's entry as the dispatcher does and waits for its opening.
void Choose(TCardBench &bench, int index) {
    // A failed ASSERT leaves only this helper: the failure is recorded and the calling test goes
    // on.
    ASSERT_TRUE(bench.Choose(index));
}

TEST(ObjectCard, ThePreparedFileIsShownAgainRebuiltWhenMissingAndGoesWithTheForm) {
    TCardBench bench;
    int statements = 0;
    // Counting statements tells a card loaded from its file, which needs none, from one built
    // anew.
    bench.Database.OnStatement = [&](const QString &) { ++statements; };
    bench.Open(3, TCardBench::Vehicle);
    const QString file = bench.Window->GetTempFileName(3);
    EXPECT_TRUE(file.endsWith(QStringLiteral("/r3.tmp")));
    ASSERT_TRUE(QFile::exists(file));

    const auto choose = [&](int index) { Choose(bench, index); };
    choose(1); // another report first, so that choosing the card opens it again
    // Opening the other report may have run statements of its own, so the count starts again just
    // before the card is chosen.
    statements = 0;
    choose(3);
    EXPECT_EQ(statements, 0) << "the prepared card is loaded, not built";
    EXPECT_EQ(bench.Window->frPreview1->PageCount(), 1);

    ASSERT_TRUE(QFile::remove(file));
    choose(1);
    choose(3);
    EXPECT_GT(statements, 0) << "a missing file builds the card again";
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(bench.Window->frPreview1->PageCount(), 1);

    // Only the window is destroyed here and the rest of the bench lives on, so it is the window
    // that has to remove the file.
    bench.Window.reset();
    EXPECT_FALSE(QFile::exists(file));
}

// A card built, then one that fails: choosing the card again (which asks
// for the object first) shows none of the earlier card.
TEST(ObjectCard, AFailedBuildLeavesNoEarlierCardToShowAgain) {
    TCardBench bench;
    bench.Open(3, TCardBench::Vehicle);
    // Without a card that was really shown, the zeros below would prove nothing.
    ASSERT_EQ(bench.Window->frPreview1->PageCount(), 1);
    bench.Database.Disconnect(); // the server is gone
    // The picker is accepted as it shows, so the same object is built again, now without a
    // connection.
    bench.Configure();
    // An empty preview right after the failure is not enough: a prepared file left from the first
    // build would show only when the entry is opened again, as the two choices below do.
    ASSERT_EQ(bench.Window->frPreview1->PageCount(), 0);
    Choose(bench, 1);
    Choose(bench, 3);
    EXPECT_EQ(bench.Window->frPreview1->PageCount(), 0) << "the earlier card was shown again";
}

TEST(ObjectCard, ThePickerPreselectsTheLastObjectOrTheFirstObjectNode) {
    TCardBench bench;
    // Open returns what the picker had preselected, before any choice. The identifier 0 names no
    // object, so the picker falls back to the first object node.
    EXPECT_EQ(bench.Open(0, 0), TCardBench::BadPicture) << "the first object node in the sorted copy";
    EXPECT_EQ(bench.Card(0)->ObjectId, TCardBench::BadPicture);
    // The picker comes up on the last object, 1001, and the trailer is then selected and accepted.
    // The return value is still 1001, while the card already has the trailer's name.
    EXPECT_EQ(bench.Configure(TCardBench::Trailer), TCardBench::BadPicture);
    EXPECT_EQ(bench.Card(0)->ObjectName, QStringLiteral("Прицеп 8"));
    EXPECT_EQ(bench.Configure(), TCardBench::Trailer) << "configure shows the last object chosen";
    // An object named by the caller goes before the last one chosen, which is the trailer here.
    EXPECT_EQ(bench.Open(0, TCardBench::Person), TCardBench::Person);
}

TEST(ObjectCard, ThePickerRefusesAGroupOnOkAndOnADoubleClick) {
    TCardBench bench;
    TRecordingMessenger messages;
    for (const bool doubleClick : {false, true}) {
        TObjectRepParams picker(nullptr, messages);
        picker.FillObjectsTree(&bench.Tree, {}, TCardBench::Vehicle);
        EXPECT_EQ(picker.SelectedId(), TCardBench::Vehicle);
        EXPECT_EQ(picker.SelectedCaption(), QStringLiteral("УАЗ О777ОО"));
        QTreeWidgetItem *group = picker.ObjectsTree->topLevelItem(0);
        picker.ObjectsTree->setCurrentItem(group);
        // Neither Rejected (0) nor Accepted (1), so it stays at -1 if the dialog does not finish
        // at all.
        int result = -1;
        QObject::connect(&picker, &QDialog::finished, [&](int code) { result = code; });
        if (doubleClick)
            emit picker.ObjectsTree->itemDoubleClicked(group, 0);
        else
            picker.Button1->click();
        // Refusing a group closes the picker as rejected; it does not stay open for another try.
        EXPECT_EQ(result, QDialog::Rejected);
    }
    // The messenger lives across both rounds, so one error from each makes two.
    EXPECT_EQ(messages.Errors, QStringList(2, QStringLiteral("Choose an object in the list!")));
}

// The picker is wide enough for the desktop to show its whole title, the
// program's name after it, and its texts whole, in either language.
TEST(ObjectCard, ThePickersTitleAndTextsShowWholeInBothLanguages) {
    TCardBench bench;
    TRecordingMessenger messages;
    TObjectRepParams picker(nullptr, messages);
    picker.FillObjectsTree(&bench.Tree, {}, TCardBench::Vehicle);
    const QString program = QGuiApplication::applicationDisplayName();
    const auto restore = qScopeGuard([program] {
        Translation::SetLanguage(QStringLiteral("en"));
        QGuiApplication::setApplicationDisplayName(program);
    });
    picker.show();
    // The same picker stays open through both rounds, so it has to adapt its width to the new
    // texts while it is shown.
    for (const auto &[code, name] : {std::pair{"en", "Fleet dispatcher's workstation"}, std::pair{"ru", "АРМ диспетчера"}}) {
        SCOPED_TRACE(code);
        QGuiApplication::setApplicationDisplayName(QString::fromUtf8(name));
        ASSERT_TRUE(Translation::SetLanguage(QString::fromLatin1(code)));
        // Pending events are handled and the layout is brought up to date before measuring;
        // otherwise the width could still be that of the previous texts.
        QCoreApplication::processEvents();
        picker.layout()->activate();
        // The title is measured in the picker's own font made bold, and the picker has to be at
        // least 100 pixels wider than that.
        QFont bold = QApplication::font(&picker);
        bold.setBold(true);
        const QString title = picker.windowTitle() + QStringLiteral(" \u2014 ") + QString::fromUtf8(name);
        EXPECT_GE(picker.width(), QFontMetrics(bold).horizontalAdvance(title) + 100) << title.toStdString();
        EXPECT_EQ(WidgetFit::Faults(picker), QStringList());
    }
}

TEST(ObjectCard, WithoutAPrinterOnlyTheMessageElseTheChosenRangeAndCopiesPrint) {
    TCardBench bench;
    bench.Open(0, TCardBench::Vehicle);
    TObjReportForm &card = *bench.Card(0);
    // HasPrinter and Dialog are replaceable functions of the card's print desk, so the test needs
    // neither a printer nor a user.
    card.PrintDesk.HasPrinter = [] { return false; };
    bench.Window->ActionPrint->trigger();
    EXPECT_EQ(bench.Messages.Errors, QStringList{TReportSequences::NoPrinterText()});

    const QString pdf = bench.Folder.filePath(QStringLiteral("printed.pdf"));
    card.PrintDesk.HasPrinter = [] { return true; };
    // Takes the place of the print dialog: it turns the report's printer to a PDF file and returns
    // the range "1-1" with two copies.
    card.PrintDesk.Dialog = [&](TReport &report, QWidget *) -> std::optional<TPrintChoice> {
        report.Printer().setOutputFormat(QPrinter::PdfFormat);
        report.Printer().setOutputFileName(pdf);
        return TPrintChoice{QStringLiteral("1-1"), 2, true};
    };
    ASSERT_TRUE(QFile::remove(bench.Window->GetTempFileName(0))) << "printing builds a missing card";
    bench.Window->ActionPrint->trigger();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(-1);
    // One page in two copies makes the two pages that pdfinfo counts.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+2\\n")));
    // Still the single error of the attempt without a printer; the second one adds none.
    EXPECT_EQ(bench.Messages.Errors.size(), 1);
}

} // namespace
