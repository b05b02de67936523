#include "platform/http/ReplyBound.h"

#include <QNetworkReply>
#include <QTimer>

void EndReplyWithin(QNetworkReply &reply, int totalMs) {
    if (totalMs <= 0)
        return;
    // The reply's child: it goes with the reply and fires only while the reply lives.
    auto *bound = new QTimer(&reply);
    bound->setSingleShot(true);
    QObject::connect(bound, &QTimer::timeout, &reply, &QNetworkReply::abort);
    bound->start(totalMs);
}
