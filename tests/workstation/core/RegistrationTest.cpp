/*
 * Checks the decisions around logging in: which registration results stop the dispatcher, how old
 * a program version counts as, and which text explains a failed login. A refusal travels as an
 * EWorkstationError, in some cases after an error box, which TRecordingMessenger collects instead
 * of showing.
 */
#include "workstation/core/Registration.h"

#include "SessionFakes.h"
#include "platform/db/DbError.h"
#include "workstation/core/WorkstationErrors.h"

#include <gtest/gtest.h>

namespace {

// Results outside the three refusing codes pass, negative ones included: -2 is accepted although
// -1 is not.
TEST(Registration, OnlyMinusOneZeroAndFiveRefuse) {
    const struct {
        qint32 result;
        const char *refusal; // null: the dispatcher may work
        const char *ownBox;  // the part of the box shown before the refusal, null for none
    } cases[] = {
        {-1, "Invalid password!", nullptr},
        {0, "The user is not registered on the server!", "' has no corresponding rights"},
        {5, "This user is blocked!", "' is temporarily switched off!"},
        {1, nullptr, nullptr},
        {2, nullptr, nullptr},
        {6, nullptr, nullptr},
        {-2, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result);
        TRecordingMessenger messenger;
        if (!c.refusal) {
            EXPECT_NO_THROW(CheckRegistrationResult(c.result, "NORTH", messenger));
            EXPECT_TRUE(messenger.errors.isEmpty());
            continue;
        }
        try {
            CheckRegistrationResult(c.result, "NORTH", messenger);
            // Reaching this line means that the call returned normally; the failure is recorded
            // without throwing, so the checks below still run.
            ADD_FAILURE() << "no refusal";
        } catch (const EWorkstationError &error) {
            EXPECT_EQ(error.Message(), c.refusal);
        }
        if (c.ownBox) {
            // A wrong count ends the test here, before errors[0] is read from an empty list.
            ASSERT_EQ(messenger.errors.size(), 1);
            EXPECT_TRUE(messenger.errors[0].startsWith("User: 'NORTH'"));
            EXPECT_TRUE(messenger.errors[0].contains(c.ownBox));
        } else {
            EXPECT_TRUE(messenger.errors.isEmpty());
        }
    }
}

// The fraction is cut off, not rounded down. From 10 March 15:00 to 13 March 00:00 is 2.375 days,
// giving 2; back to 10 March 00:00 is -0.625, giving 0 and not -1; back to 8 March is -2.625,
// giving -2.
TEST(Registration, VersionAgeCountsWholeDaysTowardsZero) {
    const TDateTime file = EncodeDate(2026, 3, 10) + EncodeTime(15, 0, 0);
    EXPECT_EQ(VersionAge(EncodeDate(2026, 3, 13) + EncodeTime(15, 0, 0), file), 3);
    EXPECT_EQ(VersionAge(EncodeDate(2026, 3, 13), file), 2);
    EXPECT_EQ(VersionAge(EncodeDate(2026, 3, 10), file), 0);
    EXPECT_EQ(VersionAge(EncodeDate(2026, 3, 8), file), -2);
}

} // namespace

TEST(Registration, MissingDatabaseIsNamedWhicheverCodeTheServerUses) {
    for (const qint32 code : {DbErrorCodes::UnavailableDatabase, DbErrorCodes::IoError})
        EXPECT_EQ(LoginFailureMessage(code, QStringLiteral("srv"), QStringLiteral("/db/base.fdb")),
                  QStringLiteral("On the server could not find the database: /db/base.fdb"))
            << code;
    // A code outside those two gets the general text, which names neither the server nor the path.
    EXPECT_EQ(LoginFailureMessage(335544472, QStringLiteral("srv"), QStringLiteral("/db/base.fdb")),
              QStringLiteral("It was not possible to be registered!"));
}
