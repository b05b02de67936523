#pragma once

#include <QString>

// The message boxes of the session, behind a seam so that the login and the
// registration can be driven without a screen.
class TMessenger {
public:
    virtual ~TMessenger() = default;
    // Error icon, the application's name as caption.
    virtual void ShowError(const QString &text) = 0;
    // A plain box.
    virtual void ShowMessage(const QString &text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool Ask(const QString &text) = 0;
};
