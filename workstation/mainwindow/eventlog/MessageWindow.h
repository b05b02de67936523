#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/mainwindow/eventlog/EventLogFile.h"
#include "workstation/mainwindow/eventlog/EventLogModel.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QDateEdit;
class QTableView;
class QToolButton;

// Where the event log reads and reports what is not its own.
struct TMessageSources {
    std::function<const TSMovePointSet *()> Objects;
    std::function<const TReactionInfoMap *()> Reactions;
    // Queues an event's sound number (the reaction's).
    std::function<void(int sound)> QueueSound;
    // A failure the dispatcher should see without a box (the status bar).
    std::function<void(const QString &text)> ShowFailure;
    std::function<TDateTime()> Clock = [] { return Now(); };
};

// The event log window: the events of one day file at a time. Every event
// received is appended to today's file, which stays open and locked while
// the window lives and is replaced at the first event of a new day.
class TMessageFrm : public QWidget {
    Q_OBJECT

public:
    explicit TMessageFrm(QWidget *owner, TMessageSources sources = {});
    ~TMessageFrm() override;

    QString UserFolder;
    QString SubFolder = QStringLiteral("1");
    TDateTime DayFileDate = 0; // the day of the file written; 0 before the first
    // "Go to source": the event's place (X, Y), its source text, and its time and description.
    std::function<void(const TEventLogRec &place, const QString &source, const QString &text)> GoToSourceHandler;

    QWidget *Panel2;
    QDateEdit *DateTimePicker1;
    QToolButton *SpeedButton1; // the day before
    QToolButton *SpeedButton2; // the day after
    QTableView *ListGrid;
    QAction *ActionGoToSource;

    // Opens today's file for writing and the chosen day for viewing; throws
    // the running-copy message when today's file cannot be had.
    void OpenLogFile(const QString &subFolder);
    // Logs one received event. Never throws: it runs in the link's read path.
    void AddEvent(const TEventLogRec &event);
    void OpenViewFile(const QString &subFolder);
    void Panel1Resize();
    void RefreshView();
    void RefreshAllView();
    void ActionGoToSourceExecute();
    void ActionGoToSourceUpdate();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void DateTimePicker1Change();
    void FormDestroy();

    // The date field marks a day change in yellow for its first five minutes.
    bool DateMarked() const { return dateMarked_; }
    TEventLogModel &Rows() { return *model_; }
    bool DayFileOpen() const { return dayFile_ && dayFile_->IsOpen(); }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildLayout();
    void Retranslate();
    bool OpenDayFile(const QString &subFolder, TDateTime now, QString *error);
    void ShowDay(TDateTime day);
    void MarkDate(bool marked);
    bool AtEnd() const;
    void FollowEnd(bool wasAtEnd);

    TMessageSources sources_;
    std::unique_ptr<TEventDayFile> dayFile_;
    TEventViewFile viewFile_;
    TEventLogModel *model_;
    bool dateMarked_ = false;
    bool dayFailureShown_ = false;
};

// The one event log window; null when there is none.
inline TMessageFrm *MessageFrm = nullptr;
