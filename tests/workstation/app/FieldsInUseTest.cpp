// A date or time field never goes on with a value it does not show, in
// every window, whatever the keys and whether the window uses the field by
// an Enter, a Tab or OK: a place left blank beside a digit is refused in
// every section, the calendar opens on the date typed and leaves it when
// closed without a choice, and OK reads only the fields of the page in use.

#include "tests/workstation/app/DateFieldsFixture.h"

#include "platform/i18n/Translation.h"
#include "tests/support/Eventually.h"
#include "tests/support/QtPrinters.h"

#include <QCalendarWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>

#include <set>

namespace {

// Where the line edit draws its caret, the text scrolled as it draws it.
int CaretLeft(QLineEdit &line) {
    line.repaint();
    return line.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
}

// Keys from a click at the start of the field (named as in
// `Keyboard::PressNamed`) and the places of the text they leave blank.
struct TBlanking {
    std::string keys;
    std::set<int> blanked;
};

// Every way to blank places of a text: each digit's place by Delete at it,
// by Backspace after it and by Delete over it selected with Shift+Left;
// each section wholly; the last section from the end, one place after
// another.
std::vector<TBlanking> Blankings(const QString &text) {
    std::vector<TBlanking> ways;
    for (int place = 0; place < text.size(); ++place) {
        if (!text[place].isDigit())
            continue;
        const std::string to(size_t(place), 'r');
        ways.push_back({"H" + to + ">", {place}});
        ways.push_back({"H" + to + "r<", {place}});
        ways.push_back({"H" + to + "rL>", {place}});
    }
    for (int start = 0; start <= 6; start += 3) {
        const int end = start == 6 ? int(text.size()) : start + 2;
        TBlanking section{"H" + std::string(size_t(end), 'r') + std::string(size_t(end - start), '<'), {}};
        for (int place = start; place < end; ++place)
            section.blanked.insert(place);
        ways.push_back(section);
    }
    for (int count = 1; count <= int(text.size()) - 6; ++count) {
        TBlanking fromEnd{"E" + std::string(size_t(count), '<'), {}};
        for (int place = int(text.size()) - count; place < text.size(); ++place)
            fromEnd.blanked.insert(place);
        ways.push_back(fromEnd);
    }
    return ways;
}

// What a text with those places blank reads as: the note of the first
// section with a blank place, or none where only a year or seconds are left
// wholly blank (the year shown, seconds 00).
const char *ExpectedNote(bool date, const std::set<int> &blanked, int lastPlaces) {
    const auto blanks = [&](int start, int places) {
        int count = 0;
        for (int place = start; place < start + places; ++place)
            count += int(blanked.count(place));
        return count;
    };
    const char *const dateNotes[] = {"The day has a blank place", "The month has a blank place",
                                     "The year has a blank place"};
    const char *const timeNotes[] = {"The hours have a blank place", "The minutes have a blank place",
                                     "The seconds have a blank place"};
    for (int section = 0; section < 3; ++section) {
        const int places = section == 2 ? lastPlaces : 2;
        const int count = blanks(section * 3, places);
        if (count > 0 && (section < 2 || count < places))
            return (date ? dateNotes : timeNotes)[section];
    }
    return nullptr;
}

class FieldsInUse : public DateFieldsFixture {
protected:
    static const char *ByName(TUseBy by) {
        return by == TUseBy::Enter ? "Enter" : by == TUseBy::Tab ? "Tab" : "OK";
    }
    static QList<TUseBy> Ways(const TUse &use) {
        return use.ok ? QList<TUseBy>{TUseBy::Enter, TUseBy::Tab, TUseBy::Ok}
                      : QList<TUseBy>{TUseBy::Enter, TUseBy::Tab};
    }
    static bool IsDate(const TUse &use) { return qobject_cast<QDateEdit *>(use.field) != nullptr; }
    static bool SameUse(const TUse &use, TDateTime a, TDateTime b) {
        return IsDate(use) ? ToQDateTime(a).date() == ToQDateTime(b).date()
                           : ToQDateTime(a).time() == ToQDateTime(b).time();
    }
    // Every note shown beside a field of the window.
    static QString Notes(QWidget &window) {
        QString notes;
        for (QDateTimeEdit *field : window.findChildren<QDateTimeEdit *>())
            notes += Note(*field);
        return notes;
    }
    // The window went on past its fields: to its own checks, which say
    // something, or it closed with OK.
    int Reached(QDialog &window) {
        const qsizetype said = &window == &path      ? path.Warnings.size()
                               : &window == &summary ? summary.Messages.size()
                               : &window == &trips   ? trips.Messages.size()
                               : &window == &waybill ? waybill.Messages.size()
                                                     : loading.Messages.size();
        return int(said) + (window.result() == QDialog::Accepted ? 1 : 0);
    }
    static void ClickTab(QTabWidget &pages, int page) {
        QTabBar &bar = *pages.tabBar();
        Keyboard::ClickAt(bar, bar.tabRect(page).center());
        ASSERT_EVENTUALLY(pages.currentIndex() == page);
    }
};

} // namespace

// Every place of every section, left blank by every key path, in every date
// and time field, used by Enter, Tab and OK: a section with a digit and a
// blank place is refused with its note, the window going on with what it
// did before; only a year or seconds left wholly blank read (the year shown,
// seconds 00).
TEST_F(FieldsInUse, APlaceLeftBlankBesideADigitIsRefusedInEverySection) {
    const QDate shownDate(2026, 11, 10);
    const QTime shownTime(18, 30, 45);
    int played = 0;
    for (const TUse &use : EveryUse()) {
        const bool date = IsDate(use);
        const QString shown =
            date ? shownDate.toString(use.field->displayFormat()) : shownTime.toString(u"HH:mm:ss");
        for (const TBlanking &way : Blankings(shown))
            for (const TUseBy by : Ways(use)) {
                SCOPED_TRACE(testing::Message()
                             << Name(use.field) << ": " << way.keys << " then " << ByName(by));
                ResetFields();
                if (date)
                    use.field->setDate(shownDate);
                else
                    use.field->setTime(shownTime);
                const TPlayed result = Play(use, way.keys.c_str(), by);
                const char *note = ExpectedNote(date, way.blanked, int(shown.size()) - 6);
                QString text = shown;
                for (const int place : way.blanked)
                    text[place] = u' ';
                const TDateTime used = use.used();
                if (note) {
                    EXPECT_EQ(Line(*use.field).text(), text);
                    EXPECT_TRUE(SameUse(use, used, result.usedBefore))
                        << ToQDateTime(used).toString(u"dd.MM.yyyy HH:mm:ss").toStdString() << " before "
                        << ToQDateTime(result.usedBefore).toString(u"dd.MM.yyyy HH:mm:ss").toStdString();
                    EXPECT_TRUE(result.note.contains(QString::fromLatin1(note))) << result.note.toStdString();
                    EXPECT_EQ(result.okPressed, 0);
                } else {
                    EXPECT_TRUE(date ? ToQDateTime(used).date() == shownDate
                                     : ToQDateTime(used).time() == QTime(18, 30, 0))
                        << ToQDateTime(used).toString(u"dd.MM.yyyy HH:mm:ss").toStdString();
                    EXPECT_EQ(result.note, QString());
                }
                ++played;
            }
    }
    EXPECT_GT(played, 2000);
}

// The keys: a four-digit year emptied at its end in the event log
// and the parking import, the minutes of a path's start time blanked after
// their digit. The import refuses the day, not the period.
TEST_F(FieldsInUse, TheKeysOfTheFaultsReported) {
    for (const TUse &use : EveryUse()) {
        const bool fourPlaces = use.field->displayFormat().endsWith(QStringLiteral("yyyy"));
        for (const TUseBy by : Ways(use)) {
            SCOPED_TRACE(testing::Message() << Name(use.field) << " then " << ByName(by));
            ResetFields();
            import.Warnings.clear();
            const char *keys = nullptr;
            QString kept;
            if (fourPlaces) {
                use.field->setDate(QDate(2026, 12, 16));
                keys = "E<<";
                kept = QStringLiteral("16.12.20  ");
            } else if (!IsDate(use)) {
                use.field->setTime(QTime(18, 30, 0));
                keys = "Hrrrrr<";
                kept = QStringLiteral("18:3 :00");
            } else {
                continue;
            }
            const TPlayed result = Play(use, keys, by);
            EXPECT_EQ(Line(*use.field).text(), kept);
            EXPECT_TRUE(SameUse(use, use.used(), result.usedBefore));
            EXPECT_NE(result.note, QString());
            EXPECT_EQ(import.Warnings, QStringList());
        }
    }
}

// The calendar opened over a date typed shows that date's month with the
// date marked; closed with Escape, the field keeps the text and its window
// goes on with it. A text that reads as no date says why and opens none.
TEST_F(FieldsInUse, TheCalendarKeepsWhatWasTyped) {
    for (const TUse &use : EveryUse()) {
        auto *field = qobject_cast<QDateEdit *>(use.field);
        if (!field)
            continue;
        const bool fourPlaces = field->displayFormat().endsWith(QStringLiteral("yyyy"));
        for (const TUseBy by : Ways(use))
            for (const bool readable : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << Name(field) << (readable ? " a date" : " no date") << " then " << ByName(by));
                ResetFields();
                field->setDate(QDate(2026, 10, 10));
                ShowWindowOf(*field);
                Keyboard::Click(Line(*field), 0);
                Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
                const QString typed =
                    readable ? (fourPlaces ? QStringLiteral("15.12.2026") : QStringLiteral("15.12.26"))
                             : (fourPlaces ? QStringLiteral("15.13.2026") : QStringLiteral("15.13.26"));
                Keyboard::Type(typed);
                const TDateTime usedBefore = use.used();
                // The arrow of the drop-down, where the date edit draws it.
                QStyleOptionComboBox arrow;
                arrow.initFrom(field);
                arrow.editable = true;
                arrow.subControls = QStyle::SC_All;
                const QRect drop = field->style()->subControlRect(QStyle::CC_ComboBox, &arrow,
                                                                  QStyle::SC_ComboBoxArrow, field);
                Keyboard::ClickAt(*field, drop.center());
                QCalendarWidget &calendar = *field->calendarWidget();
                if (!readable) {
                    ASSERT_EVENTUALLY(!Note(*field).isEmpty());
                    EXPECT_TRUE(Note(*field).contains(QStringLiteral("month 13")))
                        << Note(*field).toStdString();
                    EXPECT_FALSE(calendar.isVisible());
                    EXPECT_EQ(Line(*field).text(), typed);
                    EXPECT_TRUE(SameUse(use, use.used(), usedBefore));
                    continue;
                }
                ASSERT_EVENTUALLY(calendar.isVisible());
                EXPECT_EQ(calendar.monthShown(), 12);
                EXPECT_EQ(calendar.yearShown(), 2026);
                EXPECT_EQ(calendar.selectedDate(), QDate(2026, 12, 15));
                EXPECT_EQ(Line(*field).text(), typed);
                Keyboard::Press(Qt::Key_Escape);
                ASSERT_EVENTUALLY(!calendar.isVisible());
                EXPECT_EQ(Line(*field).text(), typed);
                if (by == TUseBy::Ok)
                    Keyboard::Click(*use.ok);
                else
                    Keyboard::Press(by == TUseBy::Tab ? Qt::Key_Tab : Qt::Key_Return);
                EXPECT_EQ(ToQDateTime(use.used()).date(), QDate(2026, 12, 15));
                EXPECT_EQ(Line(*field).text(), typed);
            }
    }
}

// A field of a page not in use holds nothing up: a year left blank on the
// path's "Period" page, then "Last" or "Day by day", and a report's start
// time 28:30:00 or end date with a blank year, then its day page: the
// first click on OK goes on, nothing said over the page in use.
TEST_F(FieldsInUse, OkReadsOnlyThePageInUse) {
    struct TCase {
        QDialog *window;
        QTabWidget *pages;
        int page;
        QDateTimeEdit *field;
        const char *keys;
        QPushButton *ok;
    };
    QList<TCase> cases{
        {&path, path.sPageControl1, TTrackParamsFrm::PageLast, path.DateTo1, "E<", path.Button1},
        {&path, path.sPageControl1, TTrackParamsFrm::PageDays, path.DateTo1, "E<", path.Button1},
        {&path, path.sPageControl1, TTrackParamsFrm::PageDays, path.TimeFrom1, "28:30:00", path.Button1}};
    for (TReportParamsDialog *report : ReportDialogs()) {
        cases << TCase{report, report->TimePageControl, TPeriodPages::PageDays, report->DateTo1,
                       "E<",   report->Button1};
        if (report->TimeFrom1->isEnabled())
            cases << TCase{report,     report->TimePageControl, TPeriodPages::PageDays, report->TimeFrom1,
                           "28:30:00", report->Button1};
    }
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.field) << ": " << c.keys << " then page " << c.page);
        ResetFields();
        c.pages->setCurrentIndex(0);
        ShowWindowOf(*c.field);
        Keyboard::Click(Line(*c.field), 0);
        for (const char *key = c.keys; *key != 0; ++key)
            if (!Keyboard::PressNamed(*key))
                Keyboard::Type(QString(QChar::fromLatin1(*key)));
        const QString typed = Line(*c.field).text();
        ClickTab(*c.pages, c.page);
        EXPECT_EQ(Notes(*c.window), QString());
        const int reached = Reached(*c.window);
        Keyboard::Click(*c.ok);
        EXPECT_EQ(Reached(*c.window), reached + 1);
        EXPECT_EQ(Notes(*c.window), QString());
        // The field shows again its value, which the window went on with.
        EXPECT_EQ(Line(*c.field).text(), c.field->dateTime().toString(c.field->displayFormat()))
            << typed.toStdString();
    }
}

// A four-digit year typed into two places keeps the day in sight; two
// digits typed from the start of a year of four say what happened; the
// year's note reads in Russian as Russian does.
TEST_F(FieldsInUse, TheSmallOnes) {
    for (const TUse &use : DateUses()) {
        QLineEdit &line = Line(*use.field);
        const bool fourPlaces = use.field->displayFormat().endsWith(QStringLiteral("yyyy"));
        ResetFields();
        use.field->setDate(QDate(2026, 12, 16));
        ShowWindowOf(*use.field);
        SCOPED_TRACE(Name(use.field));
        if (!fourPlaces) {
            Keyboard::Click(line, 0);
            const int start = CaretLeft(line);
            for (const char key : std::string("E<<"))
                Keyboard::PressNamed(key);
            Keyboard::Type(QStringLiteral("2025"));
            EXPECT_EQ(line.text(), QStringLiteral("16.12.2025"));
            EXPECT_NEAR(CaretLeft(line) - start, line.fontMetrics().horizontalAdvance(line.text()), 1);
            continue;
        }
        for (const TUseBy by : Ways(use)) {
            ResetFields();
            const TPlayed result = Play(use, "15.12.26", by);
            EXPECT_EQ(line.text(), QStringLiteral("15.12.2626"));
            EXPECT_TRUE(result.note.contains(QStringLiteral("first two places")))
                << result.note.toStdString();
            EXPECT_TRUE(result.note.contains(QStringLiteral("2026"))) << result.note.toStdString();
            EXPECT_EQ(ToQDateTime(use.used()).date(), QDate(2026, 12, 16));
        }
    }
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    ResetFields();
    path.DateFrom1->setDate(QDate(2026, 12, 10));
    const TPlayed russian = Play({path.DateFrom1, path.Button1, [this] { return path.GetFrom(); }}, "E<");
    Translation::SetLanguage(QStringLiteral("en"));
    EXPECT_TRUE(russian.note.startsWith(QStringLiteral("В году пропущена цифра.")))
        << russian.note.toStdString();
}
