#pragma once

#include "workstation/core/DispDM.h"

#include <deque>
#include <optional>
#include <utility>

using TLogin = std::optional<std::pair<QString, QString>>; // none: Cancel

// The data module with the login form's answers played from a list.
class TScriptedDM : public TDM {
public:
    using TDM::TDM;
    std::deque<TLogin> logins;
    int asked = 0;

protected:
    bool AskLogin(bool) override {
        ++asked;
        if (logins.empty() || !logins.front())
            return false;
        DispatcherLogin = logins.front()->first;
        DispatcherPwd = logins.front()->second;
        logins.pop_front();
        return true;
    }
};
