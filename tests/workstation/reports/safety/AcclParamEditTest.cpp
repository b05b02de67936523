/*
 * Checks the dialog that asks for a speed, an acceleration and a deceleration limit: what its
 * boxes offer, which texts it refuses and what its settings file holds. Each test gets a dialog
 * from Make, changes widgets as a user would, then looks at the boxes, at Limits(), at the message
 * from Ok or at the saved lines. Files go to the fixture's folder, so a second Make with the same
 * file name reads back what the first dialog saved. Expected decimal texts pass through G, because
 * the boxes show the system's separator.
 */
#include "workstation/reports/safety/AcclParamEdit.h"

#include "platform/datetime/FloatFormat.h"
#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

using TDialog = TTested<TAccParamEditForm>;

QString G(const char *text) { // a "0.0" text with the dispatcher's separator
    // Where the separator is a comma, "10.0" becomes "10,0"; a text without a point is returned
    // unchanged.
    return QString::fromLatin1(text).replace(u'.', SystemDecimalSeparator());
}

// The file's lines, sections included, as written.
QStringList Lines(const QString &path) {
    // Dropping empty parts removes blank lines and the end after the last newline, so the line
    // indexes in the tests count lines with text.
    return QString::fromUtf8(FileText(path)).split(u'\n', Qt::SkipEmptyParts);
}

struct AcclParamEditTest : ::testing::Test, TDialogInputs {
    // Filled as the report form fills it: its limits first, then the file.
    std::unique_ptr<TDialog> Make(const QString &file = "none.rpi", TAccelLimits limits = {75, 2.5f, 3.0f}) {
        // The clock reads the fixture's now at each call, and the shift pointers below point into
        // the fixture's arrays, so the dialog must not outlive the fixture.
        auto dialog = std::make_unique<TDialog>(nullptr, [this] { return now; });
        dialog->ShiftStarts = starts.data();
        dialog->ShiftEnds = ends.data();
        dialog->SetTimeFrom(EncodeDateTime(QDate(2024, 3, 5), QTime(6, 0)));
        dialog->SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        dialog->FillObjectsTree(mainTree, objects);
        // The default 75, 2.5 and 3.0 differ from the 60 and 0.1 expected without a file, which
        // shows that LoadSettings, called last, decides the current texts.
        dialog->SetLimits(limits);
        dialog->LoadSettings(folder.filePath(file));
        return dialog;
    }
};

TEST_F(AcclParamEditTest, TheBoxesOfferTheLimitsAndStartFromTheDefaultsWithoutAFile) {
    const auto dialog = Make();
    EXPECT_EQ(dialog->VelComboBox->currentText(), "60");
    EXPECT_EQ(dialog->AccelComboBox->currentText(), G("0.1"));
    EXPECT_EQ(dialog->DecelComboBox->currentText(), G("0.1"));
    // Steps of 5 from 10 to 100 give 19 items (10 + 18 * 5 = 100), and steps of 10 up to 140 give
    // four more.
    ASSERT_EQ(dialog->VelComboBox->count(), 23);
    EXPECT_EQ(dialog->VelComboBox->itemText(0), "10");
    EXPECT_EQ(dialog->VelComboBox->itemText(18), "100");
    EXPECT_EQ(dialog->VelComboBox->itemText(19), "110");
    EXPECT_EQ(dialog->VelComboBox->itemText(22), "140");
    // Twenty items from 0.5 to 10.0 are steps of 0.5. The starting 0.1 is none of them, so these
    // boxes have to accept free text.
    for (QComboBox *box : {dialog->AccelComboBox, dialog->DecelComboBox}) {
        ASSERT_EQ(box->count(), 20);
        EXPECT_EQ(box->itemText(0), G("0.5"));
        EXPECT_EQ(box->itemText(19), G("10.0"));
    }
    const TAccelLimits limits = dialog->Limits();
    EXPECT_EQ(limits.MaxVelocity, 60);
    // Exact equality needs a value rounded to single precision: 0.1 as a double is not equal to
    // 0.1f.
    EXPECT_EQ(limits.MaxAcceleration, 0.1f);
    EXPECT_EQ(limits.MaxDeceleration, 0.1f);
}

TEST_F(AcclParamEditTest, TheFileHoldsThePeriodTheCacheTheLimitsAndTheMarksInOrder) {
    const QString path = folder.filePath("accel.rpi");
    auto dialog = Make();
    dialog->UseCach->setChecked(false);
    dialog->VelComboBox->setCurrentText("85");
    dialog->AccelComboBox->setCurrentText(G("0.1"));
    dialog->DecelComboBox->setCurrentText(G("0.4"));
    // The mark comes out in the file as the object's id with the value 2, here "22=2".
    dialog->ObjectsTree->ApplyMarks({Truck2});
    ASSERT_TRUE(dialog->SaveSettings(path));
    const QStringList lines = Lines(path);
    // Four, three, two and two lines make 11. The assertion stops the test before the fixed
    // indexes below could run past the list.
    ASSERT_GE(lines.size(), 11) << lines.join(" / ").toStdString();
    // Make sets 5 March from 6:00 to 12:00, yet the whole of 6 March is stored, so these lines
    // don't repeat the times given there.
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{"[RunStayRep]", "TimeSelect=0", "TimeFrom=06.03.2024", "TimeTo=06.03.2024 23:59:59"}));
    EXPECT_EQ(lines.mid(4, 3), (QStringList{"[AccelRep]", "UseCach=0", "Velocity=85"}));
    // The value nearest to 0.1 in single precision is about 0.10000000149, and for 0.4 about
    // 0.40000000596. Comparing the beginning leaves the number of further digits open.
    EXPECT_TRUE(lines[7].startsWith("Accel=0.1000000014")) << "single precision: " << lines[7].toStdString();
    EXPECT_TRUE(lines[8].startsWith("Decel=0.4000000059")) << lines[8].toStdString();
    EXPECT_EQ(lines.mid(9), (QStringList{"[Objects]", "22=2"}));

    // The long decimals in the file must show as one decimal again, 0.1000000014... as "0.1".
    const auto again = Make("accel.rpi");
    EXPECT_FALSE(again->UseCach->isChecked());
    EXPECT_EQ(again->VelComboBox->currentText(), "85");
    EXPECT_EQ(again->AccelComboBox->currentText(), G("0.1"));
    EXPECT_EQ(again->DecelComboBox->currentText(), G("0.4"));
}

TEST_F(AcclParamEditTest, ATextThatIsNoNumberIsRefusedOnOkAndNotStored) {
    struct Case {
        const char *name;
        // A pointer to member names the box without a dialog, so one table can serve a new dialog
        // in each pass.
        QComboBox *TAccParamEditForm::*box;
        QString text;
        QString message;
    } cases[] = {
        {"speed abc", &TAccParamEditForm::VelComboBox, "abc", "\"Maximum speed, km/h:\" needs a whole number from 1 up."},
        {"speed 0", &TAccParamEditForm::VelComboBox, "0", "\"Maximum speed, km/h:\" needs a whole number from 1 up."},
        {"speed 62.5", &TAccParamEditForm::VelComboBox, G("62.5"), "\"Maximum speed, km/h:\" needs a whole number from 1 up."},
        {"acceleration x", &TAccParamEditForm::AccelComboBox, "x", "\"Max. acceleration, g:\" needs a number above 0."},
        {"deceleration 0", &TAccParamEditForm::DecelComboBox, G("0.0"), "\"Max. deceleration, g:\" needs a number above 0."},
        {"deceleration -1", &TAccParamEditForm::DecelComboBox, "-1", "\"Max. deceleration, g:\" needs a number above 0."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The other two boxes keep their valid defaults, so the message can come from the changed
        // box alone, and no earlier refused text is carried over.
        auto dialog = Make();
        (dialog.get()->*c.box)->setCurrentText(c.text);
        EXPECT_EQ(Ok(*dialog), c.message);
        EXPECT_NE(dialog->result(), QDialog::Accepted);
    }

    // what a dialog stores when a text is no number: 60 for the speed, no key for a limit
    const QString path = folder.filePath("typed.rpi");
    auto dialog = Make();
    dialog->VelComboBox->setCurrentText("abc");
    dialog->AccelComboBox->setCurrentText("x");
    ASSERT_TRUE(dialog->SaveSettings(path));
    const QStringList lines = Lines(path);
    EXPECT_TRUE(lines.contains("Velocity=60"));
    EXPECT_FALSE(lines.filter(QRegularExpression("^Accel=")).size());
    // A bad text costs its own key and no other: the deceleration is still written.
    EXPECT_EQ(lines.filter(QRegularExpression("^Decel=")).size(), 1);
    // The missing key reads as the default 0.1, not as the 2.5 that Make passes to SetLimits.
    EXPECT_EQ(Make("typed.rpi")->AccelComboBox->currentText(), G("0.1"));
}

TEST_F(AcclParamEditTest, OkTakesNoObjectAndHandsTheLimitsOver) {
    auto dialog = Make();
    dialog->VelComboBox->setCurrentText("90");
    dialog->AccelComboBox->setCurrentText(G("1.5"));
    dialog->DecelComboBox->setCurrentText(G("2.5"));
    // An empty message means that the dialog accepted its input.
    EXPECT_EQ(Ok(*dialog), "") << "nothing checked";
    const TAccelLimits limits = dialog->Limits();
    EXPECT_EQ(limits.MaxVelocity, 90);
    // 1.5 and 2.5 are exact in binary, so rounding plays no part in these comparisons.
    EXPECT_EQ(limits.MaxAcceleration, 1.5f);
    EXPECT_EQ(limits.MaxDeceleration, 2.5f);
}

} // namespace
