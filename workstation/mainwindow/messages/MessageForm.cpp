/*
 * Shows a group's messages one at a time, starting with the unread ones, and fetches new ones on a
 * worker thread. The form walks Messages, its own filtered clone of the cache's table, while
 * marks, merges and clearing go through the cache. Whatever moves the cursor or changes rows then
 * calls RefreshView, which sets the text, colour, status panels and enabled actions afresh. A
 * fetch starts in the constructor and on request; its result reaches OnDataReady, which merges it
 * and brings the window up when something is unread.
 */
#include "workstation/mainwindow/messages/MessageForm.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/richtext/RtfReader.h"
#include "workstation/mainwindow/messages/MessageStatus.h"
#include "workstation/mainwindow/messages/MsgSQLThread.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Message bodies come from the server: the view follows no link and loads
// nothing, whatever the text names.
class TClosedBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // Images and style sheets named by a body are asked for through this call; the empty variant
    // leaves them out of the view.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

// The order matters: buttons are bound to actions, so the actions come first, and Retranslate ends
// in RefreshView, which needs the labels and runs here while Messages is not yet cloned. The fetch
// comes last, once the rows already cached are on view.
TMessageForm::TMessageForm(QWidget *owner, TMessageCache &cache, int groupId, QString databaseName,
                           DbAccount account)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), cache_(cache), groupId_(groupId),
      databaseName_(std::move(databaseName)), account_(std::move(account)) {
    setObjectName(QStringLiteral("MessageForm"));
    CreateActions();
    BuildLayout();
    Retranslate();
    Messages.CloneCursor(cache_.Table());
    Messages.SetFilter(
        [](const TLocalRowReader &row) { return row.AsInteger(TMessageCache::ReadColumn) == 0; });
    Messages.SetFiltered(true);
    RefreshView();
    ActionReadFromServerExecute();
}

TMessageForm::~TMessageForm() {
    // The fetch's callback holds a pointer to this form, so it is cut off before the form is gone.
    if (Fetch) {
        Fetch->Detach();
        Fetch->Terminate();
    }
}

void TMessageForm::CreateActions() {
    // The member is passed by reference because the action is made here. The handler may be a
    // method or a lambda; triggered's checked flag is dropped for both.
    const auto action = [this](QAction *&member, const char *name, auto handler) {
        member = new QAction(this);
        member->setObjectName(QString::fromLatin1(name));
        connect(member, &QAction::triggered, this, handler);
    };
    action(ActionPrevious, "ActionPrevious", [this] { Move(&TLocalTable::Prior); });
    action(ActionNext, "ActionNext", [this] { Move(&TLocalTable::Next); });
    action(ActionToFirst, "ActionToFirst", [this] { Move(&TLocalTable::First); });
    action(ActionToLast, "ActionToLast", [this] { Move(&TLocalTable::Last); });
    action(ActionRead, "ActionRead", &TMessageForm::ActionReadExecute);
    action(ActionClose, "ActionClose", &QDialog::close);
    action(ActionReadFromServer, "ActionReadFromServer", &TMessageForm::ActionReadFromServerExecute);
    action(ActionClearReaded, "ActionClearReaded", &TMessageForm::ActionClearReadedExecute);
    action(ActionClearCash, "ActionClearCash", &TMessageForm::ActionClearCashExecute);
}

void TMessageForm::BuildLayout() {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(4, 4, 4, 4);

    sPanel2 = new QLabel(frame);
    sPanel2->setObjectName(QStringLiteral("sPanel2"));
    QFont bold = sPanel2->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    sPanel2->setFont(bold);
    sPanel2->setAlignment(Qt::AlignCenter);
    column->addWidget(sPanel2);

    auto *middle = new QHBoxLayout;
    DBRichEdit1 = new TClosedBrowser(frame);
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    // A click on a link then only emits anchorClicked, which the form connects to nothing.
    DBRichEdit1->setOpenLinks(false);
    DBRichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    middle->addWidget(DBRichEdit1, 1);
    auto *buttons = new QVBoxLayout;
    const auto button = [frame](QPushButton *&member, const char *name, QAction *action) {
        member = new QPushButton(frame);
        member->setObjectName(QString::fromLatin1(name));
        connect(member, &QPushButton::clicked, action, &QAction::trigger);
        // Actions and buttons both start enabled, so following the changes keeps them alike;
        // RefreshView needs to set only the actions.
        connect(action, &QAction::enabledChanged, member, &QWidget::setEnabled);
    };
    button(sButton2, "sButton2", ActionPrevious);
    button(sButton1, "sButton1", ActionNext);
    button(sButton3, "sButton3", ActionRead);
    button(sButton4, "sButton4", ActionClose);
    auto *moves = new QHBoxLayout;
    moves->addWidget(sButton2);
    moves->addWidget(sButton1);
    buttons->addLayout(moves);
    buttons->addWidget(sButton3);
    buttons->addStretch();
    buttons->addWidget(sButton4);
    sButton4->setDefault(true);
    middle->addLayout(buttons);
    column->addLayout(middle, 1);

    auto *status = new QHBoxLayout;
    status->setSpacing(2);
    // RefreshView fills these labels by position, so their order must match that of the status's
    // Panels.
    for (const int width : {120, 140, 140, 120, 120}) {
        auto *panel = new QLabel(frame);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(width);
        panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        status->addWidget(panel);
        StatusBar << panel;
    }
    status->addStretch();
    column->addLayout(status);

    PopupMenu = new QMenu(this);
    PopupMenu->addActions({ActionPrevious, ActionNext, ActionToFirst, ActionToLast, ActionRead});
    PopupMenu->addSeparator();
    PopupMenu->addActions({ActionClearReaded, ActionReadFromServer, ActionClearCash});
    connect(DBRichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(DBRichEdit1->mapToGlobal(at)); });
    resize(700, 320);
}

void TMessageForm::Retranslate() {
    ActionPrevious->setText(QStringLiteral("<"));
    ActionNext->setText(QStringLiteral(">"));
    ActionToFirst->setText(QStringLiteral("<<"));
    ActionToLast->setText(QStringLiteral(">>"));
    ActionRead->setText(tr("Read"));
    ActionClose->setText(tr("Close"));
    ActionReadFromServer->setText(tr("Получить с сервера"));
    ActionClearReaded->setText(tr("Перевести все сообщения в непрочитанные"));
    ActionClearCash->setText(tr("Удалить кэш"));
    sButton1->setText(ActionNext->text());
    sButton2->setText(ActionPrevious->text());
    sButton3->setText(tr("Прочитано"));
    sButton4->setText(tr("Закрыть"));
    setWindowTitle(tr("Сообщения"));
    // The notice for a cut-off body is translated inside RefreshView, so a language change reaches
    // it only through this call.
    RefreshView();
}

void TMessageForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

// Places are counted under the filter, so the old one means nothing once the filter changes; the
// walk restarts at the first row.
void TMessageForm::SetFiltered(bool filtered) {
    Messages.SetFiltered(filtered);
    Messages.First();
    RefreshView();
}

void TMessageForm::RefreshView() {
    const bool current = !Messages.IsEmpty();
    const bool read = current && Messages.AsInteger(TMessageCache::ReadColumn) != 0;
    const int place = Messages.RecNo();
    const int shown = Messages.RecordCount();

    // A body of hundreds of pages would hold the window for seconds and take
    // hundreds of megabytes: the view shows its beginning and says so.
    constexpr qsizetype ShownChars = 200000;
    DBRichEdit1->setHtml(
        current ? RtfReader::toHtml(Messages.AsBytes(QStringLiteral("RTF")), ShownChars,
                                    tr("The message goes on: only its first %1 characters are shown.").arg(ShownChars))
                : QString());
    QPalette ground = DBRichEdit1->palette();
    // The browser's palette still holds the ground of the message shown before. The unread colour
    // is therefore taken from the form's own palette, or a read message's colour would stay on.
    ground.setColor(QPalette::Base, read ? ReadColor() : palette().color(QPalette::Active, QPalette::Base));
    DBRichEdit1->setPalette(ground);

    TMessageListState state;
    state.Filtered = Messages.Filtered();
    // Counted over the whole cache, whereas RecNo and Shown follow the form's filter.
    state.Unread = cache_.UnreadCount();
    state.RecNo = place;
    state.Shown = shown;
    state.Total = Total;
    state.HasCurrent = current;
    state.CurrentTime = current ? DateTimeToStr(Messages.AsDateTime(QStringLiteral("DTIME"))) : QString();
    state.CurrentRead = read;
    const TMessageStatus status = TMessageStatus::Of(state);
    // An empty heading leaves the text already on the label.
    if (!status.Heading.isEmpty())
        sPanel2->setText(status.Heading);
    // Past the end of Panels value(i) gives an empty text, so a shorter list blanks the remaining
    // labels.
    for (int i = 0; i < StatusBar.size(); ++i)
        StatusBar[i]->setText(status.Panels.value(i));

    // Places count from 1. At place 1 of 3 only the forward moves are enabled, at 3 of 3 only the
    // backward ones, and with no current row none.
    ActionPrevious->setEnabled(current && place > 1);
    ActionNext->setEnabled(current && place < shown);
    ActionToFirst->setEnabled(current && place > 1);
    ActionToLast->setEnabled(ActionNext->isEnabled());
    ActionRead->setEnabled(current && !read);
}

void TMessageForm::Move(void (TLocalTable::*step)()) {
    (Messages.*step)();
    RefreshView();
}

// Walks to a place counted from 1 and settles on the last row when there are fewer. Asked for
// place 3 of 2 rows, the second Next runs off the end and Last returns to row 2, so reading the
// last unread message shows the one before it.
void TMessageForm::GoTo(int place) {
    Messages.First();
    for (int i = 1; i < place && !Messages.Eof(); ++i)
        Messages.Next();
    if (Messages.Eof())
        Messages.Last();
}

void TMessageForm::ActionReadExecute() {
    if (Messages.IsEmpty())
        return;
    // Taken before the mark, which drops the row from a filtered list. With three unread and the
    // cursor at place 2, marking leaves two, and place 2 then holds the former third.
    const int place = Messages.RecNo();
    cache_.MarkRead(Messages);
    // Filtered, the message leaves the list and the next one takes its place.
    GoTo(Messages.Filtered() ? place : Messages.RecNo());
    RefreshView();
}

void TMessageForm::ActionClearReadedExecute() {
    cache_.MarkAllUnread();
    // Messages that had been read rejoin a filtered list, so the old place may name another row.
    Messages.First();
    RefreshView();
}

// Starts no fetch of its own; while the cache is empty, the next one asks from ID 0.
void TMessageForm::ActionClearCashExecute() {
    cache_.Clear();
    RefreshView();
}

void TMessageForm::ActionReadFromServerExecute() {
    // Only the newest fetch hands over: it asks from the same last ID, so
    // nothing an older one would bring is lost.
    if (Fetch)
        Fetch->Detach();
    auto *thread = new TMsgSQLThread(groupId_, databaseName_, account_, cache_.LastId());
    // Both callbacks are set before start, since the thread may need them as soon as it runs.
    thread->OnStatement = FetchTrace;
    thread->OnDataReady = [this](const QList<TUserMessage> &rows, bool ok) { OnDataReady(rows, ok); };
    Fetch = thread;
    thread->start();
}

// A failed fetch leaves the cache as it was, but the rest still runs: unread messages loaded from
// the file bring the window up even when the server gave nothing. Either way the cursor goes back
// to the first row.
void TMessageForm::OnDataReady(const QList<TUserMessage> &rows, bool ok) {
    if (ok)
        cache_.Merge(rows);
    Total = cache_.Count();
    Messages.First();
    if (cache_.UnreadCount() > 0 && !isVisible())
        ShowCentred();
    RefreshView();
    Fetch = nullptr;
}

void TMessageForm::ShowCentred() {
    // Puts the two centres on one point. For an owner of 1400 by 900 and a form of 700 by 320 the
    // centres are (699, 449) and (349, 159), so the form starts 350 right of and 290 below the
    // owner's corner. Without an owner the position is left alone.
    if (QWidget *owner = parentWidget())
        move(owner->mapToGlobal(owner->rect().center()) - rect().center());
    show();
}
