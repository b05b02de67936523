#pragma once

#include <QString>
#include <QStringList>

// What the messages form shows about its list: counts and the current message.
struct TMessageListState {
    bool Filtered = true;   // only unread messages are listed
    int Unread = 0;
    int RecNo = 0;          // place of the current message in the list, 0 when none
    int Shown = 0;          // messages in the list
    int Total = 0;          // held after the last completed fetch
    bool HasCurrent = false;
    QString CurrentTime;    // the current message's time as text
    bool CurrentRead = false;
};

// The heading and the five status panels of the messages form. An empty
// heading keeps the one shown.
struct TMessageStatus {
    QString Heading;
    QStringList Panels;

    static TMessageStatus Of(const TMessageListState &state);
};
