/*
 * Writes arriving events to the current day's file and shows the file of the day chosen in the
 * date picker. The two are separate: dayFile_ is the locked file being written, viewFile_ the one
 * the model reads, and they may name the same path. AddEvent moves on to a new day's file, appends
 * the event and refreshes the model, which is how the view sees new records. Paths are built from
 * UserFolder and the sub-folder, so these must be set before a file is opened.
 */
#include "workstation/mainwindow/eventlog/MessageWindow.h"

#include "platform/debuglog/DebugLog.h"
#include "workstation/core/PeriodEditors.h"
#include "workstation/core/WorkstationErrors.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Dates count in days, so this is 5 / 1440.
constexpr double FiveMinutes = 0.00347222222222222;
// Widths of the first four columns; the description stretches over the rest.
constexpr int ColumnWidths[] = {21, 22, 114, 268};

TDateTime DayOf(const QDate &date) { return EncodeDate(date.year(), date.month(), date.day()); }

} // namespace

// The parameter is moved from here, so the body must use sources_. Clock is called without a test
// and must be set, while Reactions, QueueSound and ShowFailure may be empty.
TMessageFrm::TMessageFrm(QWidget *owner, TMessageSources sources)
    : QWidget(owner), sources_(std::move(sources)), model_(new TEventLogModel(this)) {
    setObjectName(QStringLiteral("MessageFrm"));
    model_->Objects = sources_.Objects;
    model_->Reactions = sources_.Reactions;
    BuildLayout();
    {
        // Setting the date would otherwise run DateTimePicker1Change and open a view file during
        // construction.
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(DateOf(sources_.Clock()));
    }
    Retranslate();
    ActionGoToSourceUpdate();
}

TMessageFrm::~TMessageFrm() {
    // The model is a child object, deleted only after the members are gone, so it must drop its
    // pointer to viewFile_ here.
    FormDestroy();
    if (MessageFrm == this)
        MessageFrm = nullptr;
}

void TMessageFrm::BuildLayout() {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *top = new QHBoxLayout(Panel2);
    top->setContentsMargins(2, 2, 2, 0);
    SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setArrowType(Qt::LeftArrow);
    DateTimePicker1 = NewDateEdit(Panel2, "DateTimePicker1", QStringLiteral("dd.MM.yyyy"));
    SpeedButton2 = new QToolButton(Panel2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setArrowType(Qt::RightArrow);
    top->addWidget(SpeedButton1);
    top->addWidget(DateTimePicker1);
    top->addWidget(SpeedButton2);
    top->addStretch(1);
    layout->addWidget(Panel2);

    ListGrid = new QTableView(this);
    ListGrid->setObjectName(QStringLiteral("ListGrid"));
    ListGrid->setModel(model_);
    ListGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ListGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListGrid->setWordWrap(false);
    ListGrid->verticalHeader()->hide();
    ListGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListGrid->verticalHeader()->setDefaultSectionSize(17);
    ListGrid->horizontalHeader()->setStretchLastSection(true);
    ListGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < 4; ++column)
        ListGrid->setColumnWidth(column, ColumnWidths[column]);
    // The designed width held the time in the designer's font; never cut it.
    const int timeWidth = ListGrid->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 12;
    ListGrid->setColumnWidth(2, std::max(ColumnWidths[2], timeWidth));
    ListGrid->setIconSize(QSize(16, 16));
    // The menu is made of the grid's own actions; the event filter brings their enabled state up
    // to date just before it opens.
    ListGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    ListGrid->installEventFilter(this);
    layout->addWidget(ListGrid, 1);
    // The model keeps a copy of the palette, which changeEvent renews when the palette changes.
    model_->Palette = ListGrid->palette();

    ActionGoToSource = new QAction(this);
    ActionGoToSource->setObjectName(QStringLiteral("ActionGoToSource"));
    ListGrid->addAction(ActionGoToSource);

    connect(ActionGoToSource, &QAction::triggered, this, &TMessageFrm::ActionGoToSourceExecute);
    connect(ListGrid, &QTableView::doubleClicked, this, &TMessageFrm::ActionGoToSourceExecute);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMessageFrm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMessageFrm::SpeedButton2Click);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TMessageFrm::DateTimePicker1Change);
}

void TMessageFrm::Retranslate() {
    ActionGoToSource->setText(tr("Go to source"));
    SpeedButton1->setToolTip(tr("The day before"));
    SpeedButton2->setToolTip(tr("The day after"));
    model_->Retranslate();
}

void TMessageFrm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    if (event->type() == QEvent::PaletteChange)
        model_->Palette = ListGrid->palette();
    QWidget::changeEvent(event);
}

void TMessageFrm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    Panel1Resize();
}

bool TMessageFrm::OpenDayFile(const QString &subFolder, TDateTime now, QString *error) {
    QDir().mkpath(EventLogFiles::Folder(UserFolder, subFolder));
    // The new file is opened apart, so a failure leaves the old dayFile_ and DayFileDate as they
    // were. The path must not be the one already held: flock treats each open separately and would
    // refuse the second.
    auto next = std::make_unique<TEventDayFile>();
    if (!next->Open(EventLogFiles::DayPath(UserFolder, subFolder, now), error))
        return false;
    // Replacing the old object closes its file and releases its lock.
    dayFile_ = std::move(next);
    // The time of day is dropped, so that the date compares with whole days in AddEvent.
    DayFileDate = std::floor(now);
    return true;
}

void TMessageFrm::OpenLogFile(const QString &subFolder) {
    QString error;
    // On failure the exception leaves before any view file is opened; the system's reason goes
    // only to the debug log.
    if (!OpenDayFile(subFolder, sources_.Clock(), &error)) {
        DebugLog(QStringLiteral("event log day file not opened: ") + error);
        throw EWorkstationError(
            tr("It seems that a copy of a program with the user (or the other, but who are in the same class)\nis "
               "already running. Close all client programs and try to connect again."));
    }
    OpenViewFile(subFolder);
}

void TMessageFrm::OpenViewFile(const QString &subFolder) {
    // The model must let go of the file before Open closes it. The second SetFile counts the new
    // file's rows; a day without a file shows an empty table.
    model_->SetFile(nullptr);
    viewFile_.Open(EventLogFiles::DayPath(UserFolder, subFolder, DayOf(DateTimePicker1->date())));
    model_->SetFile(viewFile_.IsOpen() ? &viewFile_ : nullptr);
    ListGrid->scrollToBottom();
}

void TMessageFrm::ShowDay(TDateTime day) {
    {
        // The signal is blocked and the file opened explicitly, so it is opened exactly once, even
        // when the picker already shows this day and would emit nothing.
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(DateOf(day));
    }
    OpenViewFile(SubFolder);
}

void TMessageFrm::MarkDate(bool marked) {
    dateMarked_ = marked;
    QPalette palette = DateTimePicker1->palette();
    palette.setColor(QPalette::Base, marked ? QColor(Qt::yellow) : Panel2->palette().color(QPalette::Base));
    DateTimePicker1->setPalette(palette);
}

void TMessageFrm::AddEvent(const TEventLogRec &event) {
    // An exception from logging or showing an event ends here in the debug log and does not reach
    // the caller.
    try {
        const TDateTime now = sources_.Clock();
        const TDateTime today = std::floor(now);
        // With a file of day 45000 and a clock at 45001.2, today is 45001 and a new file is due. A
        // clock set back opens nothing: events go on into the later file.
        if (DayFileDate < today) {
            QString error;
            // After a failure DayFileDate stays old, so each further event tries again, but the
            // failure is reported once until an open succeeds.
            if (OpenDayFile(SubFolder, now, &error)) {
                dayFailureShown_ = false;
                // The view jumps to the new day even if another day was being shown.
                ShowDay(today);
                MarkDate(true);
            } else if (!dayFailureShown_) {
                dayFailureShown_ = true;
                DebugLog(QStringLiteral("event log of the new day not opened: ") + error);
                if (sources_.ShowFailure)
                    sources_.ShowFailure(tr("The events of the new day cannot be logged: %1").arg(error));
            }
        }
        // Measured from midnight of the file's day and checked only when an event arrives: at
        // 00:04 (0.0028) the mark stays, at 00:06 (0.0042) it goes.
        if (dateMarked_ && now - DayFileDate > FiveMinutes)
            MarkDate(false);
        // The sound is queued whether or not the event can be written below.
        if (const TReactionInfoMap *reactions = sources_.Reactions ? sources_.Reactions() : nullptr) {
            const auto reaction = reactions->find(unsigned(event.ReactionId));
            if (reaction != reactions->end() && sources_.QueueSound)
                sources_.QueueSound(reaction->second.PlaySound);
        }
        // An event of a day whose file is not open goes into no other day's file.
        if (dayFile_ && DayFileDate >= today)
            dayFile_->Append(event);
        // Asked before the refresh, since added rows move the end and a view that was following
        // would seem scrolled up.
        const bool wasAtEnd = AtEnd();
        model_->Refresh();
        FollowEnd(wasAtEnd);
    } catch (const std::exception &error) {
        DebugLog(QStringLiteral("event not logged: ") + QString::fromUtf8(error.what()));
    }
}

bool TMessageFrm::AtEnd() const {
    const QScrollBar *bar = ListGrid->verticalScrollBar();
    // Also true when all rows fit and there is nothing to scroll.
    return bar->value() >= bar->maximum();
}

void TMessageFrm::FollowEnd(bool wasAtEnd) {
    if (wasAtEnd)
        ListGrid->scrollToBottom();
}

void TMessageFrm::Panel1Resize() {
    const bool wasAtEnd = AtEnd();
    model_->Refresh();
    FollowEnd(wasAtEnd);
}

// Repaints only; rows already cached keep their texts, whereas RefreshAllView rebuilds them.
void TMessageFrm::RefreshView() { ListGrid->viewport()->update(); }

void TMessageFrm::RefreshAllView() {
    model_->Refresh();
    RefreshView();
}

void TMessageFrm::ActionGoToSourceExecute() {
    // A double click comes here without passing through the action, so its enabled state does not
    // guard this path and the handler is tested again below. With no current row the index is -1,
    // which RowAt refuses.
    ActionGoToSourceUpdate();
    TEventRow row;
    TEventLogRec record;
    if (!GoToSourceHandler || !model_->RowAt(ListGrid->currentIndex().row(), row, &record) || row.Damaged)
        return;
    // Only the coordinates are filled in; the handler gets no other field of the event.
    TEventLogRec place;
    place.X = row.X;
    place.Y = row.Y;
    GoToSourceHandler(place, row.Source, row.Time + u' ' + row.Description);
}

void TMessageFrm::ActionGoToSourceUpdate() { ActionGoToSource->setEnabled(bool(GoToSourceHandler)); }

// The date change emits dateChanged, which opens the file of the new day.
void TMessageFrm::SpeedButton1Click() { DateTimePicker1->setDate(DateTimePicker1->date().addDays(-1)); }

void TMessageFrm::SpeedButton2Click() { DateTimePicker1->setDate(DateTimePicker1->date().addDays(1)); }

void TMessageFrm::DateTimePicker1Change() { OpenViewFile(SubFolder); }

void TMessageFrm::FormDestroy() {
    // The model releases the file before it is closed. Resetting dayFile_ flushes the log and
    // frees its lock for another workstation.
    model_->SetFile(nullptr);
    dayFile_.reset();
    viewFile_.Close();
}

bool TMessageFrm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ListGrid && event->type() == QEvent::ContextMenu)
        ActionGoToSourceUpdate();
    if (watched == ListGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Home and End go to the day's first and last event, not along the row.
        if ((key == Qt::Key_Home || key == Qt::Key_End) && model_->rowCount() > 0) {
            const int row = key == Qt::Key_Home ? 0 : model_->rowCount() - 1;
            ListGrid->setCurrentIndex(model_->index(row, 2));
            ListGrid->scrollTo(model_->index(row, 2));
            // The key is consumed, so the table's own handling of Home and End does not run.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
