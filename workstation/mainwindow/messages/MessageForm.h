#pragma once

#include "platform/db/ServiceSettings.h"
#include "platform/localtable/LocalTable.h"
#include "workstation/mainwindow/messages/MessageCache.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTextBrowser;
class TMsgSQLThread;

// The messages for dispatchers: a borderless window over the group's message
// cache that walks the messages, marks them read and fetches new ones. Every
// form fetches as soon as it exists; the main window's one shows itself when
// a fetch leaves unread messages. Forms share the cache, which writes every
// change at once, so a form closed early loses nothing.
class TMessageForm : public QDialog {
    Q_OBJECT

public:
    // The ground of a read message: the classic desktop's inactive border.
    static QColor ReadColor() { return QColor(0xd4, 0xd0, 0xc8); }

    TMessageForm(QWidget *owner, TMessageCache &cache, int groupId, QString databaseName, DbAccount account);
    // Detaches a fetch in progress: it ends, and nothing reaches this form.
    ~TMessageForm() override;

    // A trace of every fetch's statements, called on the fetch's thread.
    std::function<void(const QString &sql)> FetchTrace;

    QLabel *sPanel2;
    QPushButton *sButton1; // next
    QPushButton *sButton2; // previous
    QPushButton *sButton3; // read
    QPushButton *sButton4; // close
    QTextBrowser *DBRichEdit1;
    QMenu *PopupMenu;
    QList<QLabel *> StatusBar; // five panels

    QAction *ActionPrevious;
    QAction *ActionNext;
    QAction *ActionToFirst;
    QAction *ActionToLast;
    QAction *ActionRead;
    QAction *ActionClose;
    QAction *ActionReadFromServer;
    QAction *ActionClearReaded;
    QAction *ActionClearCash;

    // The listed messages: the unread ones while filtered, else all.
    TLocalTable Messages;
    // The messages held after the last completed fetch.
    int Total = 0;
    // The newest fetch in progress; null when none.
    QPointer<TMsgSQLThread> Fetch;

    void SetFiltered(bool filtered);
    // Shows the current message and the status after a change from elsewhere.
    void RefreshView();
    void OnDataReady(const QList<TUserMessage> &rows, bool ok);

    void ActionReadFromServerExecute();
    void ActionReadExecute();
    void ActionClearReadedExecute();
    void ActionClearCashExecute();

protected:
    void changeEvent(QEvent *event) override;

private:
    void BuildLayout();
    void CreateActions();
    void Retranslate();
    void Move(void (TLocalTable::*step)());
    void GoTo(int place);
    void ShowCentred();

    TMessageCache &cache_;
    const int groupId_;
    const QString databaseName_;
    const DbAccount account_;
};
