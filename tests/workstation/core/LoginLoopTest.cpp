/*
 * Runs the login loop against scripted steps that stand in for the dispatcher and the server, and
 * checks its outcome, its error boxes and the calls it made. Each AskLogin() takes the next pass
 * of the script, and Connect() and Register() then succeed or throw according to that pass. The
 * loop starts with three attempts, and a refusal uses one up while a failed connection does not.
 * Error code 1 is retried without a box for a limited number of times.
 */
#include "workstation/core/LoginLoop.h"

#include "SessionFakes.h"
#include "workstation/core/WorkstationErrors.h"

#include <deque>
#include <gtest/gtest.h>

namespace {

// One scripted pass: what the dispatcher does and what connect and register answer.
struct TPass {
    // The kind fixes where a pass ends: Cancels in AskLogin(), Unreachable and RetryCode in
    // Connect(), Refused in Register(). Registers passes all three.
    enum Kind { Registers, Refused, Unreachable, RetryCode, Cancels } kind;
};

// Plays the passes in order and records what the loop asked for.
class TScriptedSteps : public TLoginSteps {
public:
    explicit TScriptedSteps(std::deque<TPass> passes) : passes_(std::move(passes)) {}

    bool AskLogin(bool repeat) override {
        repeats.push_back(repeat);
        // The queue is not checked for being empty, so a script must finish with a pass that ends
        // the loop: a success, a cancel or the third refusal.
        current_ = passes_.front();
        passes_.pop_front();
        return current_.kind != TPass::Cancels;
    }
    void Connect() override {
        ++connects;
        // Cleared on every connect, so that a refusal after an unreachable pass does not still
        // report the network error.
        lastErrorCode_ = 0;
        if (current_.kind == TPass::Unreachable) {
            lastErrorCode_ = 335544721; // the network error
            throw EWorkstationError("unreachable");
        }
        if (current_.kind == TPass::RetryCode) {
            lastErrorCode_ = 1;
            throw EWorkstationError("retry");
        }
    }
    void Register() override {
        ++registrations;
        if (current_.kind == TPass::Refused)
            throw EWorkstationError("Invalid password!");
    }
    void Disconnect() override { ++disconnects; }
    qint32 ErrorCode() const override { return lastErrorCode_; }
    QString LoginName() const override { return "NORTH"; }
    void ResetProgress() override {}
    void AdvanceProgress() override {}

    std::vector<bool> repeats;
    int connects = 0;
    int registrations = 0;
    int disconnects = 0;

private:
    std::deque<TPass> passes_;
    TPass current_{TPass::Cancels};
    qint32 lastErrorCode_ = 0;
};

struct TLoopCase {
    const char *name;
    std::deque<TPass> passes;
    TLoginOutcome outcome;
    std::vector<int> attemptsShown; // the attempts left in each box, in order
};

TEST(LoginLoop, EndsAndCountsAttemptsAsTheServerAnswers) {
    using P = TPass;
    // In the unreachable case two failed connections show 3 and 3, the refusal brings it to 2, and
    // the next failed connection shows 2 again. The third refusal in a row ends the loop without a
    // box, so only 2 and 1 are shown.
    const TLoopCase cases[] = {
        {"right at once", {{P::Registers}}, TLoginOutcome::Connected, {}},
        {"wrong then right", {{P::Refused}, {P::Registers}}, TLoginOutcome::Connected, {2}},
        {"three refusals", {{P::Refused}, {P::Refused}, {P::Refused}}, TLoginOutcome::Refused, {2, 1}},
        {"unreachable costs nothing",
         {{P::Unreachable}, {P::Unreachable}, {P::Refused}, {P::Unreachable}, {P::Registers}},
         TLoginOutcome::Connected,
         {3, 3, 2, 2}},
        {"cancel at once", {{P::Cancels}}, TLoginOutcome::Cancelled, {}},
        {"cancel after a refusal", {{P::Refused}, {P::Cancels}}, TLoginOutcome::Cancelled, {2}},
    };
    for (const TLoopCase &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedSteps steps(c.passes);
        TRecordingMessenger messenger;
        EXPECT_EQ(TLoginLoop(steps, messenger).Run(), c.outcome);
        // Stops the test on a wrong count, since the loop below would otherwise read past the end
        // of the recorded errors.
        ASSERT_EQ(messenger.errors.size(), qsizetype(c.attemptsShown.size()));
        for (size_t i = 0; i < c.attemptsShown.size(); ++i) {
            EXPECT_TRUE(
                messenger.errors[i].contains(QStringLiteral("attempts: %1\n").arg(c.attemptsShown[i])))
                << messenger.errors[i].toStdString();
        }
    }
}

TEST(LoginLoop, AttemptMessageNamesTheUserAndTheReason) {
    EXPECT_EQ(TLoginLoop::AttemptMessage("NORTH", 2, "Invalid password!"),
              "Attempt of the user: 'NORTH' to be connected to database of objects has terminated "
              "unsuccessfully!\nQuantity of the remained attempts: 2\nThe additional information:\n"
              "Invalid password!");
}

TEST(LoginLoop, ErrorCodeOneRetriesSilentlyWithTheSameLoginButNotForEver) {
    {
        TScriptedSteps steps({{TPass::RetryCode}, {TPass::Registers}});
        TRecordingMessenger messenger;
        EXPECT_EQ(TLoginLoop(steps, messenger).Run(), TLoginOutcome::Connected);
        EXPECT_TRUE(messenger.errors.isEmpty());
        // The second AskLogin() is told that it is a repeat, which marks the silent retry.
        EXPECT_EQ(steps.repeats, (std::vector<bool>{false, true}));
    }
    // Code 1 that never clears ends in the ordinary message, which costs no attempt.
    std::deque<TPass> passes(TLoginLoop::SilentRetries + 1, TPass{TPass::RetryCode});
    // One pass more than the silent retries brings up the box, still with 3 attempts. The login is
    // then asked for afresh, with repeat false, and this cancel ends the loop.
    passes.push_back({TPass::Cancels});
    TScriptedSteps steps(passes);
    TRecordingMessenger messenger;
    EXPECT_EQ(TLoginLoop(steps, messenger).Run(), TLoginOutcome::Cancelled);
    ASSERT_EQ(messenger.errors.size(), 1);
    EXPECT_TRUE(messenger.errors[0].contains("attempts: 3\n"));
    EXPECT_FALSE(steps.repeats.back());
}

TEST(LoginLoop, EveryFailedPassClosesTheConnection) {
    TScriptedSteps steps({{TPass::Unreachable}, {TPass::Refused}, {TPass::Registers}});
    TRecordingMessenger messenger;
    EXPECT_EQ(TLoginLoop(steps, messenger).Run(), TLoginOutcome::Connected);
    EXPECT_EQ(steps.connects, 3);
    // The unreachable pass never gets as far as registering, yet it is disconnected like the
    // refused one. The successful pass leaves its connection open.
    EXPECT_EQ(steps.registrations, 2);
    EXPECT_EQ(steps.disconnects, 2);
}

} // namespace
