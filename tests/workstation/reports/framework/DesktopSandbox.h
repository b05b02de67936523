#pragma once

#include "workstation/core/Messenger.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// XDG folders of the test's own: the system's MIME database and, when asked,
// one application registered for the spreadsheet types given (both by
// default) that only records the files it is asked to open.
class TDesktopSandbox {
public:
    static const QString OdsType, XlsxType;

    explicit TDesktopSandbox(bool withRecorder, const QStringList &types = {OdsType, XlsxType});
    ~TDesktopSandbox();

    QString Folder() const { return dir_.path(); }
    QStringList Opened() const;

private:
    QTemporaryDir dir_;
    QList<std::pair<QByteArray, QByteArray>> saved_;
};

// Records the boxes it is asked for; `WhileShown` looks at the program while
// a box would stand open.
class TRecordingMessenger : public TMessenger {
public:
    void ShowError(const QString &text) override { Show(text); }
    void ShowMessage(const QString &text) override { Show(text); }
    bool Ask(const QString &) override { return false; }
    QStringList Errors;
    std::function<void()> WhileShown;

private:
    void Show(const QString &text) {
        Errors << text;
        if (WhileShown)
            WhileShown();
    }
};
