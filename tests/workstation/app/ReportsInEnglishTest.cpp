// Every report kind the program registers, built after a switch to English
// on a Russian desktop: its dialog, its page (pdftotext) and both sheets
// (openpyxl, odfpy) read in English, with no Russian but the fleet's own
// data, and every head a sheet gives stands on the page in the same words.

#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"
#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include "platform/i18n/Translation.h"
#include "workstation/app/ReportKinds.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/framework/ReportParamsDialog.h"
#include "workstation/reports/objectcard/ObjectCardCFG.h"
#include "workstation/reports/objectcard/ObjectCardUnit.h"
#include "workstation/reports/periodsummaries/SummYearParamEdit.h"
#include "workstation/reports/shifts/SmensRepParamEdit.h"
#include "workstation/reports/workload/LoadingReport2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using TripsReportTest::TPlacesMap;
using TripsReportTest::TReportWindowFixture;

const QRegularExpression &Cyrillic() {
    static const QRegularExpression letters(QStringLiteral("\\p{Cyrillic}"));
    return letters;
}

// The words of the fleet's own data (names, models, sensor texts, drivers,
// geofences): the Cyrillic words the stand-in's generator writes into the
// database. A word with a digit is data too (a registration mark).
const std::set<QString> &DataWords() {
    static const std::set<QString> words = [] {
        std::set<QString> found;
        const QRegularExpression word(QStringLiteral("[\\p{Cyrillic}\\w-]*\\p{Cyrillic}[\\p{Cyrillic}\\w-]*"));
        QDirIterator files(QStringLiteral(KALVISTO_SOURCE_DIR "/standin/generator"), {QStringLiteral("*.cpp")});
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // An escape such as \n is no part of the word after it.
            const QString text = QString::fromUtf8(file.readAll()).replace(QRegularExpression(QStringLiteral("\\\\.")), QStringLiteral(" "));
            for (auto match = word.globalMatch(text); match.hasNext();)
                found.insert(match.next().captured());
        }
        return found;
    }();
    return words;
}

// The Cyrillic words of a text that are not the fleet's data.
QStringList RussianWords(const QString &text) {
    QStringList left;
    static const QRegularExpression word(QStringLiteral("[\\p{Cyrillic}\\w-]*\\p{Cyrillic}[\\p{Cyrillic}\\w-]*"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const QString found = match.next().captured();
        if (!found.contains(digit) && !DataWords().count(found))
            left << found;
    }
    return left;
}

// What a dialog shows: its title, labels, buttons, group titles, tabs and
// list entries.
QStringList DialogTexts(const QWidget &dialog) {
    QStringList texts{dialog.windowTitle()};
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        texts << button->text() << button->toolTip();
    for (const QGroupBox *box : dialog.findChildren<QGroupBox *>())
        texts << box->title();
    for (const QTabWidget *tabs : dialog.findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    for (const QComboBox *list : dialog.findChildren<QComboBox *>())
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
    texts.removeAll(QString());
    return texts;
}

// A sheet's texts that are heads or labels: text cells with a Latin letter
// and no digit (figures, dates and places carry digits); a label's colon
// aside.
QStringList SheetHeads(const QJsonObject &sheet) {
    QStringList heads;
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (const QJsonValue &cell : sheet["cells"].toObject()) {
        const QJsonObject value = cell.toObject();
        const QString text = value["value"].toVariant().toString().simplified();
        if (value["type"].toString() == QLatin1String("text") && text.contains(letter) && !text.contains(digit)
            && !text.contains(Cyrillic()))
            heads << (text.endsWith(u':') ? text.chopped(1).trimmed() : text);
    }
    heads.removeDuplicates();
    return heads;
}

// What a sheet carries that its page never prints, by the sheet's own
// layout: the driver sheet is the road safety sheet's heading (period and
// limits) alone; the waybill sheet is the trips sheet, with its period lines
// and the trips' begin and end as date-times; the yearly sheet labels the
// object's name; the tanker sheet's totals add the fuel drained.
QStringList SheetOnly(int kind) {
    switch (kind) {
    case 14:
        return {"Drained from the tank, l"};
    case 16:
        return {"Reporting period", "Maximum allowable speed, km/h", "Maximum allowable acceleration, g",
                "Maximum allowable deceleration, g"};
    case 17:
        return {"Period start", "Period end", "Begin time", "End time"};
    case 18:
        return {"Object"};
    default:
        return {};
    }
}

class ReportsInEnglish : public TReportWindowFixture<TPlacesMap> {
protected:
    ReportsInEnglish() : TReportWindowFixture<TPlacesMap>(true) {}

    void SetUp() override {
        ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
        ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
        std::vector<std::pair<QString, int>> entries;
        for (int kind = 0; kind < TReportFactory::KindCount; ++kind)
            entries.emplace_back(QStringLiteral("kind %1").arg(kind), kind);
        MakeWindow(entries);
        RegisterReportKinds(&window->Factory);
        ShowMenu(900, 700);
    }
    void TearDown() override {
        watcher_.reset();
        TReportWindowFixture<TPlacesMap>::TearDown();
        Translation::SetLanguage(QStringLiteral("en"));
    }

    // Answers the kind's dialog as a dispatcher would: the fixture's day,
    // every object marked and the truck chosen; the texts it showed are
    // kept, and any refusal it gives.
    void AnswerDialog(QStringList &shown, QStringList &refusals) {
        watcher_ = std::make_unique<QTimer>();
        QObject::connect(watcher_.get(), &QTimer::timeout, [this, &shown, &refusals] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                refusals << box->text();
                box->accept();
                return;
            }
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (!dialog)
                return;
            if (!shown.isEmpty()) { // answered once and refused: give up
                dialog->reject();
                return;
            }
            shown = DialogTexts(*dialog);
            Fill(*dialog);
        });
        watcher_->start(10);
    }

    void Fill(QDialog &dialog) {
        const QString truck = FixtureTrack::Model().Catalogue().Objects[FixtureFleet::TruckIndex].Name;
        if (auto *params = qobject_cast<TReportParamsDialog *>(&dialog)) {
            if (auto *shifts = qobject_cast<TSmenRepPForm *>(params))
                shifts->SetDate(UTCToLocal(FixtureFleet::Start()));
            params->SetTimeFrom(UTCToLocal(FixtureFleet::Start()));
            params->SetTimeTo(UTCToLocal(FixtureFleet::End()));
            for (TMarkedObjectTree *tree : dialog.findChildren<TMarkedObjectTree *>())
                tree->MarkAll(TMarkedObjectTree::Marked);
            params->ObjectsTree->setCurrentItem(TripsFixture::Node(*params->ObjectsTree, truck));
            params->Button1->click();
        } else if (auto *yearly = qobject_cast<TSummYearRepPForm *>(&dialog)) {
            yearly->FillYearList(FixtureFleet::Start() - 30);
            yearly->SelectYearOf(FixtureFleet::Start());
            MarkOnly(*yearly->ObjectsTree, {FixtureFleet::TruckIndex});
            yearly->Button1->click();
        } else if (auto *card = qobject_cast<TObjectRepParams *>(&dialog)) {
            card->Button1->click();
        } else {
            ADD_FAILURE() << "a dialog the test does not know: " << dialog.metaObject()->className();
            dialog.reject();
        }
    }

    TPrintDesk *Desk(int entry) const {
        TComForm *form = window->EntryForm(entry);
        if (auto *frame = dynamic_cast<TReportFormFrame *>(form))
            return &frame->PrintDesk;
        if (auto *card = dynamic_cast<TObjReportForm *>(form))
            return &card->PrintDesk;
        if (auto *workload = dynamic_cast<TLoadingForm2 *>(form))
            return &workload->PrintDesk;
        return nullptr;
    }

    std::unique_ptr<QTimer> watcher_;
};

TEST_F(ReportsInEnglish, EveryKindsDialogPageAndSheetsReadInEnglishWithThePagesHeads) {
    for (int kind = 0; kind < TReportFactory::KindCount; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        messages.Errors.clear();
        QStringList shown;
        QStringList refusals;
        AnswerDialog(shown, refusals);
        window->OpenReport(kind, Id(FixtureFleet::TruckIndex));
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy() && !QApplication::activeModalWidget(), 300000);
        watcher_.reset();
        EXPECT_FALSE(shown.isEmpty()) << "no dialog";
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'\n').toStdString();
        EXPECT_TRUE(RussianWords(shown.join(u'\n')).isEmpty())
            << RussianWords(shown.join(u'\n')).join(u' ').toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("By days"))) << "every dialog says Day by day";

        TPrintDesk *desk = Desk(kind);
        ASSERT_NE(desk, nullptr);
        const QString page = ToolOutput(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-raw"),
                                         PrintToPdf(*desk, QStringLiteral("kind%1.pdf").arg(kind)),
                                         QStringLiteral("-")})
                                 .simplified();
        ASSERT_FALSE(page.isEmpty());
        EXPECT_TRUE(RussianWords(page).isEmpty()) << RussianWords(page).join(u' ').toStdString();
        for (const bool excel : {true, false}) {
            SCOPED_TRACE(excel ? "xlsx" : "ods");
            const QJsonObject sheet = ReadSheetBack(ExportThroughWindow(excel));
            QStringList texts;
            for (const QJsonValue &cell : sheet["cells"].toObject())
                texts << cell.toObject()["value"].toVariant().toString();
            EXPECT_TRUE(RussianWords(texts.join(u'\n')).isEmpty())
                << RussianWords(texts.join(u'\n')).join(u' ').toStdString();
            QStringList notOnPage;
            for (const QString &head : SheetHeads(sheet))
                if (!page.contains(head) && !SheetOnly(kind).contains(head))
                    notOnPage << head;
            EXPECT_TRUE(notOnPage.isEmpty()) << notOnPage.join(u" | ").toStdString();
        }
    }
}

} // namespace
