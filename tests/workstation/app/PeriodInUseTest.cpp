// The period a window goes on with is the one its page in use shows at the
// moment OK is pressed, whatever came before: pages switched, fields left or
// not, calendars opened and closed, keys and clicks in any order. A note
// beside a refused field covers no other control, and a click on a field
// reaches it while a note is shown.

#include "tests/workstation/app/DateFieldsFixture.h"

#include "tests/support/Eventually.h"
#include "workstation/reports/events/EventsParamEdit.h"
#include "workstation/reports/fuel/FullRepParamEdit.h"
#include "workstation/reports/geofencevisits/CPConfigCFG.h"
#include "workstation/reports/safety/AcclParamEdit.h"
#include "workstation/reports/safety/OverVelParamEdit.h"
#include "workstation/reports/sensoruse/UsingSensParamEdit.h"
#include "workstation/reports/shifts/DriverRepParamEdit.h"
#include "workstation/reports/tanker/FuelRep2Params.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidgetItemIterator>

#include <iostream>
#include <random>

namespace {

// A report dialog whose objects and options pass, so that OK comes down to
// the period; its refusals recorded instead of shown.
template <class TDialog>
class TPeriodOnly : public TDialog {
public:
    using TDialog::TDialog;
    QStringList Messages;
    bool CheckObjects() override { return true; }

protected:
    bool CheckOptions() override { return true; }
    void ShowMessage(QMessageBox::Icon, const QString &text) override { Messages << text; }
};

QString Text(TDateTime value) { return ToQDateTime(value).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

std::string Text(const TPeriod &period) { return (Text(period.From) + QStringLiteral(" - ") + Text(period.To)).toStdString(); }

// The window the window system gives a click at a point of the screen: a
// tool tip or a popup above the other windows; a window that lets input
// through takes none.
QWidget *WindowAt(QPoint global) {
    QWidget *found = nullptr;
    bool foundAbove = false;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->windowHandle() ||
            window->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput) ||
            !window->frameGeometry().contains(global))
            continue;
        const bool above = window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup;
        if (!found || above || !foundAbove) {
            found = window;
            foundAbove = above;
        }
    }
    return found;
}

void ClickOnScreen(QPoint global) {
    QWidget *window = WindowAt(global);
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, window->mapFromGlobal(global));
}

// A field the window shows, on its page when that page is in view.
bool Offered(const QWidget &field, const QWidget &window) {
    for (const QWidget *widget = &field; widget && widget != &window; widget = widget->parentWidget())
        if (widget->isHidden() && !qobject_cast<const QStackedWidget *>(widget->parentWidget()))
            return false;
    return true;
}

class PeriodInUse : public DateFieldsFixture {
protected:
    // A window with period pages (none: the shift report's one day), what
    // it hands on after OK, and how many refusals it has said.
    struct TWindow {
        std::string name;
        QDialog *dialog;
        TPeriodPages *pages;
        QPushButton *ok;
        std::function<TPeriod()> handed;
        std::function<int()> refusals;
        QLineEdit *away; // a control off the period pages
    };

    PeriodInUse() {
        TripsFixture::FillMainTree(mainTree, objects);
        path.FillObjectTree(mainTree);
        for (QTreeWidgetItemIterator it(path.ObjectsTree); *it; ++it)
            if ((*it)->parent())
                path.ObjectsTree->setCurrentItem(*it);
        windows.push_back({"path", &path, path.sPageControl1, path.Button1,
                           [this] { return TPeriod{path.GetFrom(), path.GetTo()}; },
                           [this] { return int(path.Warnings.size()); }, path.SearchEdit});
        Add("fleet summary, workload, variant summaries", commRep);
        Add("trips", runStay);
        Add("waybill", runStayPut);
        Add("loading", workObj);
        Add("events", events);
        Add("over-speed", overVel);
        Add("road safety", accel);
        Add("fuel", fuel);
        Add("geofence visits", visits);
        Add("tanker", tanker);
        Add("sensor use", sensorUse);
        Add("driver", driver);
        Add("shift day", shiftDay);
        shiftDay.SetDate(EncodeDateTime(Today));
    }

    template <class TDialog>
    void Add(const char *name, TPeriodOnly<TDialog> &dialog) {
        dialog.ShiftStarts = ShiftStarts;
        dialog.ShiftEnds = ShiftEnds;
        TPeriodPages *pages = dialog.TimePageControl->isVisibleTo(&dialog) ? dialog.TimePageControl : nullptr;
        windows.push_back({name, &dialog, pages, dialog.Button1,
                           [&dialog] { return TPeriod{dialog.GetTimeFrom(), dialog.GetTimeTo()}; },
                           [&dialog] { return int(dialog.Messages.size()); }, dialog.SearchEdit});
    }

    // Today from midnight to its last second on both pages, nothing typed,
    // nothing said, the given page in view.
    void Reset(const TWindow &window, int page) {
        window.dialog->setResult(0);
        for (QWidget *note : QApplication::topLevelWidgets())
            if (note->windowType() == Qt::ToolTip || note->windowType() == Qt::Popup)
                note->hide();
        for (QDateTimeEdit *field : window.dialog->findChildren<QDateTimeEdit *>())
            field->setDateTime(field->dateTime());
        if (window.pages) {
            window.pages->SetTimeFrom(EncodeDateTime(Today));
            window.pages->SetTimeTo(EncodeDateTime(Today, QTime(23, 59, 59)));
            window.pages->setCurrentIndex(page);
        } else {
            shiftDay.SetDate(EncodeDateTime(Today));
        }
        window.dialog->show();
        window.dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.dialog));
    }

    // The date and time fields the dispatcher sees and may type into.
    static QList<QDateTimeEdit *> FieldsInView(const TWindow &window) {
        QList<QDateTimeEdit *> fields;
        for (QDateTimeEdit *field : window.dialog->findChildren<QDateTimeEdit *>())
            if (field->isVisible() && field->isEnabled())
                fields << field;
        return fields;
    }

    static QDate DateShown(QDateEdit *field) {
        const QDate date = QDate::fromString(Line(*field).text(), u"dd.MM.yy");
        return date.year() < 2000 ? date.addYears(100) : date;
    }
    static QTime TimeShown(QTimeEdit *field) { return QTime::fromString(Line(*field).text(), u"HH:mm:ss"); }

    // The period the page in use shows, read from the texts on the screen:
    // the "Period" page's two dates and times; the day page's day from its
    // start to its end time, the end on the next day when it does not come
    // after the start (times of no shift); the path's last minutes up to
    // now; whole days where the times are disabled.
    TPeriod Shown(const TWindow &window) const {
        if (!window.pages) {
            const TDateTime day = EncodeDateTime(DateShown(shiftDay.FromDatePicker));
            return {day, day + 1};
        }
        const TPeriodPages &pages = *window.pages;
        const bool wholeDays = !pages.TimeFrom1->isEnabled() && !pages.TimeFrom2->isEnabled();
        if (window.dialog == &path && pages.currentIndex() == TTrackParamsFrm::PageLast) {
            const int minutes = TPeriodPresets::LastMinutes[size_t(path.LastSelectCombo->currentIndex())];
            return {Clock() - minutes * OneMinute, Clock()};
        }
        if (pages.currentIndex() == TPeriodPages::PageDays) {
            const QDate day = DateShown(pages.DateFrom1d);
            if (wholeDays)
                return {EncodeDateTime(day), EndOfDay(EncodeDateTime(day))};
            const QTime start = TimeShown(pages.TimeFrom2);
            const QTime end = TimeShown(pages.TimeTo2);
            return {EncodeDateTime(day, start), EncodeDateTime(end > start ? day : day.addDays(1), end)};
        }
        const QDate from = DateShown(pages.DateFrom1);
        const QDate to = DateShown(pages.DateTo1);
        if (wholeDays)
            return {EncodeDateTime(from), EndOfDay(EncodeDateTime(to))};
        return {EncodeDateTime(from, TimeShown(pages.TimeFrom1)), EncodeDateTime(to, TimeShown(pages.TimeTo1))};
    }

    static void ClickTab(QTabWidget &pages, int page) {
        QTabBar &bar = *pages.tabBar();
        Keyboard::ClickAt(bar, bar.tabRect(page).center());
        ASSERT_EVENTUALLY(pages.currentIndex() == page);
    }

    static void TypeInto(QDateTimeEdit &field, const QString &text) {
        Keyboard::Click(Line(field), 0);
        Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
        Keyboard::Type(text);
    }

    static QCalendarWidget &OpenCalendar(QDateEdit &field) {
        QStyleOptionComboBox arrow;
        arrow.initFrom(&field);
        arrow.editable = true;
        arrow.subControls = QStyle::SC_All;
        const QRect drop =
            field.style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, &field);
        Keyboard::ClickAt(field, drop.center());
        return *field.calendarWidget();
    }

    // OK pressed as the end of a sequence: a click, an Enter in a field of
    // the page in use (Tabs to it first where the focus is elsewhere), or a
    // Tab then a click.
    enum class TOk { Click, Enter, TabThenClick };
    static const char *OkName(TOk ok) {
        return ok == TOk::Click ? "OK" : ok == TOk::Enter ? "Enter" : "Tab, OK";
    }

    // Presses OK as `ok` says; says what went wrong, if anything: the window
    // went on with a period other than the one shown as OK was pressed,
    // refused one its checks pass, or went on with one they refuse.
    std::string PressOk(const TWindow &window, TOk ok) {
        const int refusedBefore = window.refusals();
        if (ok == TOk::Enter) {
            const auto inUse = [&] {
                QWidget *focus = QApplication::focusWidget();
                return FieldsInView(window).contains(qobject_cast<QDateTimeEdit *>(focus)) ||
                       (focus == path.LastSelectCombo && focus->isVisible());
            };
            for (int tabs = 0; tabs < 40 && !inUse(); ++tabs)
                Keyboard::Press(Qt::Key_Tab);
            if (!inUse())
                return "no field of the page in use takes the focus";
        } else if (ok == TOk::TabThenClick) {
            Keyboard::Press(Qt::Key_Tab);
        }
        const TPeriod shown = Shown(window);
        QSignalSpy pressed(window.ok, &QPushButton::clicked);
        if (ok == TOk::Enter)
            Keyboard::Press(Qt::Key_Return);
        else
            Keyboard::Click(*window.ok);
        const bool goes = TPeriodPresets::Check(shown) == TPeriodCheck::Ok;
        const bool went = window.dialog->result() == QDialog::Accepted;
        if (went != goes || window.refusals() != refusedBefore + (went ? 0 : 1))
            return std::string(went ? "went on" : "did not go on") + " with " + Text(shown) + " shown, " +
                   std::to_string(window.refusals() - refusedBefore) + " refusals said, OK pressed " +
                   std::to_string(pressed.count()) + " times";
        if (went && Text(window.handed()) != Text(shown))
            return "went on with " + Text(window.handed()) + ", " + Text(shown) + " shown";
        // Kept in the settings and set again on the same page at the next
        // opening, the period comes back as it went.
        if (went && window.pages && !(window.dialog == &path && path.sPageControl1->currentIndex() ==
                                                                     TTrackParamsFrm::PageLast)) {
            const TPeriod handed = window.handed();
            window.pages->SetTimeFrom(handed.From);
            window.pages->SetTimeTo(handed.To);
            if (Text(window.handed()) != Text(handed))
                return "went on with " + Text(handed) + ", which comes back as " + Text(window.handed());
        }
        return {};
    }

    QTreeWidget mainTree;
    TPeriodOnly<TCommRepPForm> commRep{nullptr, Clock};
    TPeriodOnly<TRunStayRepPForm> runStay{nullptr, Clock};
    TPeriodOnly<TRunStayRepPutPForm> runStayPut{nullptr, Clock};
    TPeriodOnly<TWorkObjRepParams> workObj{nullptr, Clock};
    TPeriodOnly<TEventsParamEditForm> events{nullptr, Clock};
    TPeriodOnly<TParamEditForm2> overVel{nullptr, Clock};
    TPeriodOnly<TAccParamEditForm> accel{nullptr, Clock};
    TPeriodOnly<TFullChDRepPForm> fuel{nullptr, Clock};
    TPeriodOnly<TCPRepParams> visits{nullptr, Clock};
    TPeriodOnly<TFuel2RepPForm> tanker{nullptr, Clock};
    TPeriodOnly<TUsSensParamEditForm> sensorUse{nullptr, Clock};
    TPeriodOnly<TDriverParamEditForm> driver{nullptr, Clock};
    TPeriodOnly<TSmenRepPForm> shiftDay{nullptr, Clock};
    std::vector<TWindow> windows;
};

} // namespace

// The faults reported: the "Period" page's start typed and left, the day
// page shown with today from 00:00:00, then OK with the focus elsewhere or
// in the day's field; and a plain OK at the next opening. Each window goes
// on with the day shown, 00:00:00 to 23:59:59.
TEST_F(PeriodInUse, TheDayShownIsTheDayUsed) {
    const std::string day = Text(TPeriod{EncodeDateTime(Today), EncodeDateTime(Today, QTime(23, 59, 59))});
    for (const TWindow &window : windows) {
        if (!window.pages)
            continue;
        TPeriodPages &pages = *window.pages;
        for (const bool focusOnDay : {false, true}) {
            SCOPED_TRACE(window.name + (focusOnDay ? ", the focus on the day" : ", the focus off the pages"));
            Reset(window, TPeriodPages::PagePeriod);
            if (pages.TimeFrom1->isEnabled()) {
                TypeInto(*pages.TimeFrom1, focusOnDay ? QStringLiteral("18:30:00") : QStringLiteral("08:00:00"));
                Keyboard::Press(Qt::Key_Tab);
            }
            TypeInto(*pages.DateFrom1, QStringLiteral("10.12.26"));
            Keyboard::Press(Qt::Key_Tab);
            Keyboard::Click(*window.away);
            ClickTab(pages, TPeriodPages::PageDays);
            EXPECT_EQ(Line(*pages.DateFrom1d).text(), QStringLiteral("16.12.26"));
            if (focusOnDay)
                Keyboard::Click(Line(*pages.DateFrom1d), 0);
            Keyboard::Click(*window.ok);
            ASSERT_EQ(window.dialog->result(), QDialog::Accepted);
            EXPECT_EQ(Text(window.handed()), day);
            // Opened again as it was left: a plain OK goes on with the same day.
            window.dialog->setResult(0);
            window.dialog->show();
            window.dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.dialog));
            Keyboard::Click(*window.ok);
            ASSERT_EQ(window.dialog->result(), QDialog::Accepted);
            EXPECT_EQ(Text(window.handed()), day);
        }
    }
}

// The path's start date refused, its note shown, then a click on the end
// date: the end date takes the focus and the date typed next.
TEST_F(PeriodInUse, AClickOnTheEndDateReachesItWhileTheStartDateSaysWhy) {
    Reset(windows.front(), TPeriodPages::PagePeriod);
    path.TimeFrom1->setTime(QTime(8, 0));
    Keyboard::Click(Line(*path.DateFrom1), 0);
    for (const char key : std::string("E<T"))
        Keyboard::PressNamed(key);
    ASSERT_FALSE(Note(*path.DateFrom1).isEmpty());
    QLineEdit &end = Line(*path.DateTo1);
    ClickOnScreen(end.mapToGlobal(Keyboard::CaretPoint(end, 0)));
    EXPECT_TRUE(path.DateTo1->hasFocus());
    Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
    Keyboard::Type(QStringLiteral("15.12.26"));
    EXPECT_EQ(end.text(), QStringLiteral("15.12.26"));
    EXPECT_EQ(Line(*path.TimeFrom1).text(), QStringLiteral("08:00:00"));
}

// Every date and time field of every window, refusing a key: its note
// covers none of the window's other controls.
TEST_F(PeriodInUse, ANoteCoversNoOtherControl) {
    QList<QWidget *> all{&log, &import};
    for (const TWindow &window : windows)
        all << window.dialog;
    int notes = 0;
    for (QWidget *window : all) {
        for (QDateTimeEdit *field : window->findChildren<QDateTimeEdit *>()) {
            if (!field->isEnabled() || !Offered(*field, *window))
                continue;
            SCOPED_TRACE(Name(field));
            ResetFields();
            ShowWindowOf(*field);
            Keyboard::Click(Line(*field), 0);
            Keyboard::Type(QStringLiteral("x"));
            const QLabel *note = nullptr;
            for (const QLabel *label : field->findChildren<QLabel *>())
                if (label->isWindow() && label->isVisible())
                    note = label;
            ASSERT_NE(note, nullptr);
            ++notes;
            const QRect place = note->frameGeometry();
            for (const QWidget *control : window->findChildren<QWidget *>()) {
                if (!control->isVisible() || control->isWindow() || control->focusPolicy() == Qt::NoFocus ||
                    control == field || field->isAncestorOf(control) || control->isAncestorOf(field))
                    continue;
                const QRect covered(control->mapToGlobal(QPoint()), control->size());
                EXPECT_FALSE(place.intersects(covered)) << control->metaObject()->className() << ' '
                                                        << control->objectName().toStdString();
            }
            Keyboard::Press(Qt::Key_Escape);
        }
        window->hide();
    }
    EXPECT_GT(notes, 60);
}

// Generated sequences, each from its seed, in every window: values typed,
// pages switched, fields left by Tab, Shift+Tab or a click elsewhere or
// not left, calendars opened and closed with or without a choice; then OK
// by a click, an Enter or a Tab and a click. The window goes on with the
// period its page in use shows as OK is pressed, or its checks refuse it;
// the period kept and set again on that page comes back as it went.
TEST_F(PeriodInUse, OkGoesOnWithThePeriodShownWhateverCameBefore) {
    constexpr int SequencesPerWindow = 100;
    int sequences = 0;
    int wrong = 0;
    for (const TWindow &window : windows) {
        for (int seed = 1; seed <= SequencesPerWindow; ++seed) {
            std::mt19937 random(unsigned(seed * 7919 + int(window.name.size())));
            const auto pick = [&](int count) { return int(random() % unsigned(count)); };
            const int pageCount = window.pages ? window.pages->count() : 1;
            Reset(window, pick(pageCount));
            std::string steps;
            const int stepCount = 2 + pick(10);
            for (int step = 0; step < stepCount; ++step) {
                const QList<QDateTimeEdit *> fields = FieldsInView(window);
                switch (fields.isEmpty() ? 1 + pick(2) : pick(5)) {
                case 0: { // a value typed
                    QDateTimeEdit *field = fields[pick(int(fields.size()))];
                    const QString typed =
                        qobject_cast<QDateEdit *>(field)
                            ? Today.addDays(-pick(20)).toString(u"dd.MM.yy")
                            : QTime(pick(24), pick(60), pick(60)).toString(u"HH:mm:ss");
                    TypeInto(*field, typed);
                    steps += " type " + field->objectName().toStdString() + ' ' + typed.toStdString();
                    break;
                }
                case 1: // a page switched
                    if (window.pages) {
                        const int page = pick(pageCount);
                        ClickTab(*window.pages, page);
                        steps += " page " + std::to_string(page);
                        break;
                    }
                    [[fallthrough]];
                case 2: // the focus moved on by the keyboard or the mouse
                    switch (pick(3)) {
                    case 0:
                        Keyboard::Press(Qt::Key_Tab);
                        steps += " Tab";
                        break;
                    case 1:
                        Keyboard::Chord(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_Backtab);
                        steps += " Shift+Tab";
                        break;
                    default:
                        Keyboard::Click(*window.away);
                        steps += " click off";
                        break;
                    }
                    break;
                case 3: { // a click into a field, nothing typed
                    QDateTimeEdit *field = fields[pick(int(fields.size()))];
                    Keyboard::Click(Line(*field), pick(8));
                    steps += " click " + field->objectName().toStdString();
                    break;
                }
                default: { // a calendar opened and closed
                    QList<QDateEdit *> dates;
                    for (QDateTimeEdit *field : fields)
                        if (auto *date = qobject_cast<QDateEdit *>(field))
                            dates << date;
                    if (dates.isEmpty())
                        break;
                    QDateEdit &field = *dates[pick(int(dates.size()))];
                    QCalendarWidget &calendar = OpenCalendar(field);
                    ASSERT_EVENTUALLY(calendar.isVisible());
                    const int back = pick(4);
                    for (int key = 0; key < back; ++key)
                        Keyboard::Press(pick(2) ? Qt::Key_Left : Qt::Key_Up);
                    const int close = pick(3);
                    if (close == 0) {
                        Keyboard::Press(Qt::Key_Escape);
                    } else if (close == 1) {
                        Keyboard::Press(Qt::Key_Return);
                    } else {
                        auto *view = calendar.findChild<QTableView *>();
                        Keyboard::ClickAt(*view->viewport(), view->visualRect(view->currentIndex()).center());
                    }
                    ASSERT_EVENTUALLY(!calendar.isVisible());
                    steps += " calendar " + field.objectName().toStdString() + ' ' + std::to_string(back) +
                             (close == 0 ? " back, Escape" : close == 1 ? " back, Enter" : " back, click");
                    break;
                }
                }
            }
            const TOk ok = TOk(pick(3));
            SCOPED_TRACE(window.name + ", seed " + std::to_string(seed) + ":" + steps + ", " + OkName(ok));
            const std::string fault = PressOk(window, ok);
            EXPECT_EQ(fault, "");
            ++sequences;
            wrong += fault.empty() ? 0 : 1;
        }
        window.dialog->hide();
    }
    std::cout << wrong << " of " << sequences << " sequences went on with a period not shown\n";
    EXPECT_EQ(wrong, 0);
}
