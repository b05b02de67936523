#pragma once

#include "workstation/core/Messenger.h"

// The real boxes, parented to the active window.
class TMessageBoxMessenger : public TMessenger {
public:
    void ShowError(const QString &text) override;
    void ShowMessage(const QString &text) override;
    bool Ask(const QString &text) override;
};
