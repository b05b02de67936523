#pragma once

#include "workstation/core/DispDM.h"

#include <deque>
#include <optional>
#include <utility>

using TLogin = std::optional<std::pair<QString, QString>>; // none: Cancel

// The data module with the login form's answers played from a list, or
// asked on the real login form, which the test answers.
class TScriptedDM : public TDM {
public:
    using TDM::TDM;
    std::deque<TLogin> logins;
    bool onForm = false;
    int asked = 0;

protected:
    bool AskLogin(bool repeat) override {
        ++asked;
        if (onForm)
            return TDM::AskLogin(repeat);
        if (logins.empty() || !logins.front())
            return false;
        DispatcherLogin = logins.front()->first;
        DispatcherPwd = logins.front()->second;
        logins.pop_front();
        return true;
    }
};
