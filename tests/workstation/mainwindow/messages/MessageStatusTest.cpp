/*
 * Checks, case by case, how a message list's state becomes the form's heading and its five status
 * panels. Each case passes a plain state to TMessageStatus::Of and compares the result, so no
 * window or database is needed.
 */
#include "workstation/mainwindow/messages/MessageStatus.h"

#include <gtest/gtest.h>

TEST(MessageStatus, HeadingAndPanelsFollowTheList)
{
    struct Case {
        const char *name;
        TMessageListState state;
        QString heading;
        QStringList panels;
    };
    // In the second case the position is 1 but nothing is listed, so the panel must say 0/0 rather
    // than 1/0. With no unread messages left in the unread list, the heading is empty too.
    const Case cases[] = {
        {"unread listed", {true, 2, 1, 2, 5, true, "05.03.2024 08:30:00", false},
         QStringLiteral("У Вас есть непрочитанные сообщения!"),
         {"05.03.2024 08:30:00", "Непрочитанные: 1/2", "Всего: 5", "Непрочитанных: 2", "Не прочитано"}},
        {"the only unread one marked read", {true, 0, 1, 0, 5, false, {}, false}, QString(),
         {"", "Сообщения: 0/0", "Всего: 5", "Непрочитанных: 0", "Не прочитано"}},
        {"all listed, a read one current", {false, 1, 3, 5, 5, true, "04.03.2024 09:00:00", true},
         QStringLiteral("Сообщения"),
         {"04.03.2024 09:00:00", "Сообщения: 3/5", "Всего: 5", "Непрочитанных: 1", "Прочитано"}},
        {"before any fetch", {false, 0, 0, 0, 0, false, {}, false}, QStringLiteral("Сообщения"),
         {"", "Сообщения: 0/0", "Всего: 0", "Непрочитанных: 0", "Не прочитано"}},
    };
    for (const Case &c : cases) {
        const TMessageStatus status = TMessageStatus::Of(c.state);
        EXPECT_EQ(status.Heading, c.heading) << c.name;
        EXPECT_EQ(status.Panels, c.panels) << c.name;
    }
}
