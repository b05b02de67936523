/*
 * Drives the login steps until one pass connects and registers, the dispatcher cancels, or the
 * attempts run out. Failures arrive as exceptions from Connect or Register, and the error code
 * then decides between a silent repeat and a message followed by the form.
 */
#include "workstation/core/LoginLoop.h"

#include "platform/debuglog/DebugLog.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/WorkstationErrors.h"

#include <QCoreApplication>

TLoginOutcome TLoginLoop::Run() {
    int attemptsLeft = Attempts;
    int silentRetries = 0;
    bool repeat = false;
    const auto cancelled = [this] {
        DebugLog(QStringLiteral("Выбрана отмена"));
        steps_.Disconnect();
        steps_.ResetProgress();
        return TLoginOutcome::Cancelled;
    };
    for (;;) {
        steps_.ResetProgress();
        if (!steps_.AskLogin(repeat))
            return cancelled();
        // Cleared before the steps run, so a silent repeat holds for one pass unless the same
        // error asks for it again.
        repeat = false;
        try {
            DebugLog(QStringLiteral("Открываем базу"));
            steps_.Connect();
            DebugLog(QStringLiteral("После открытия %1").arg(attemptsLeft));
            // Counted only once Connect has returned, so a failed connection costs nothing while a
            // refused Register does.
            --attemptsLeft;
            steps_.AdvanceProgress();
            steps_.Register();
            return TLoginOutcome::Connected;
        } catch (const ELoginCancelled &) {
            return cancelled();
        } catch (const EWorkstationError &error) {
            const qint32 code = steps_.ErrorCode();
            DebugLog(QStringLiteral("Открываем базу: ERROR") + error.Message());
            DebugLog(QStringLiteral("Открываем базу: ERROR=%1").arg(code));
            if (code == 1 && silentRetries < SilentRetries) {
                ++silentRetries;
                repeat = true;
                continue;
            }
            silentRetries = 0;
            steps_.Disconnect();
            steps_.ResetProgress();
            // Silent repeats after a successful connection also use up attempts, so the count can
            // fall below 0. The last refusal shows no message here.
            if (attemptsLeft <= 0)
                return TLoginOutcome::Refused;
            messenger_.ShowError(AttemptMessage(steps_.LoginName(), attemptsLeft, error.Message()));
        }
    }
}

QString TLoginLoop::AttemptMessage(const QString &login, int attemptsLeft, const QString &error) {
    // The English pieces are the keys of the translation; changing one loses its translated text.
    return QCoreApplication::translate("TDM", "Attempt of the user: ") + u'\'' + login + u'\'' +
           QCoreApplication::translate(
               "TDM", " to be connected to database of objects has terminated unsuccessfully!\n"
                      "Quantity of the remained attempts: ") +
           QString::number(attemptsLeft) + u'\n' +
           QCoreApplication::translate("TDM", "The additional information:") + u'\n' + error;
}
