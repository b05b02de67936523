#pragma once

#include "workstation/core/Messenger.h"

#include <QPointer>
#include <QWidget>

// The real boxes, over the given window, or without one (or once it has
// gone) over the active window; each stays on top, above the windows of the
// program that stay on top too.
class TMessageBoxMessenger : public TMessenger {
public:
    explicit TMessageBoxMessenger(QWidget *over = nullptr) : over_(over) {}
    void ShowError(const QString &text) override;
    void ShowMessage(const QString &text) override;
    bool Ask(const QString &text) override;

private:
    QWidget *Parent() const;

    QPointer<QWidget> over_;
};
