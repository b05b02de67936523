/*
 * Turns a snapshot of the message list into the heading and panel texts of the messages form
 * without touching a widget, looking each text up in that form's translation context.
 */
#include "MessageStatus.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("TMessageForm", text);
}
} // namespace

TMessageStatus TMessageStatus::Of(const TMessageListState &state)
{
    TMessageStatus status;
    QString prefix = tr("Сообщения: ");
    if (!state.Filtered)
        status.Heading = tr("Сообщения");
    else if (state.Unread > 0) {
        status.Heading = tr("У Вас есть непрочитанные сообщения!");
        prefix = tr("Непрочитанные: ");
    }
    // An empty list or a missing current message gives place 0, so a leftover RecNo of 3 with
    // nothing shown still reads "0/0".
    const int place = state.Shown > 0 && state.HasCurrent ? state.RecNo : 0;
    status.Panels << (state.HasCurrent ? state.CurrentTime : QString())
                  << prefix + QString::number(place) + u'/' + QString::number(state.Shown)
                  << tr("Всего: ") + QString::number(state.Total)
                  << tr("Непрочитанных: ") + QString::number(state.Unread)
                  << (state.HasCurrent && state.CurrentRead ? tr("Прочитано") : tr("Не прочитано"));
    return status;
}
