/*
 * Drives the import dialog without showing it: its copy of the object tree, the checks behind OK,
 * and the search. The fixture builds a main tree of one group with three objects, gives one object
 * a different map text, and lets the dialog copy the tree. The tests then choose nodes by text,
 * call the dialog's handlers directly and read the selection, the dialog's result and the recorded
 * warnings.
 */
#include "workstation/map/geofences/ImportCPUnit.h"

#include "workstation/core/ObjectTreeNodes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The value is 12884901895; cut to 32 bits it would be 7, so a narrowed id shows up in the
// comparison.
constexpr quint64 BigId = (quint64(3) << 32) + 7;

// The warnings recorded instead of shown.
class TRecordingImportForm : public TImportCPForm {
public:
    using TImportCPForm::TImportCPForm;
    QStringList warnings;

protected:
    // Replaces the message that would wait for an answer, so a test can run on past a refused OK.
    void ShowWarning(const QString &text) override { warnings << text; }
};

class ImportCPTest : public ::testing::Test {
protected:
    ImportCPTest() {
        auto *group = new QTreeWidgetItem(&mainTree, QStringList("Trucks"));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        const auto object = [&](const char *text, quint64 id) {
            ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList(text)), id, 2);
        };
        object("Tipper 12", 11);
        object("Van", BigId);
        object("Tipper 40", 12);
        // Just the van has an entry with a map text. The tippers keep the text of the main tree.
        objects[BigId].MapText = "Van (on the map)";
        dialog.FillObjectTree(mainTree, objects);
    }

    QTreeWidgetItem *Node(const QString &text) {
        const QList<QTreeWidgetItem *> found = dialog.ObjectsTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // Gives null when no node has the text, since value(0) falls back to a default pointer on
        // an empty list.
        return found.value(0);
    }
    void Choose(const QString &text) { dialog.ObjectsTree->setCurrentItem(Node(text)); }
    QString Chosen() const {
        const QTreeWidgetItem *node = dialog.ObjectsTree->currentItem();
        // A node that is current but not selected counts as no choice, so both parts of the tree's
        // state are checked.
        return node && node->isSelected() ? node->text(0) : QString();
    }

    QTreeWidget mainTree;
    TSMovePointSet objects;
    TRecordingImportForm dialog{nullptr};
};

} // namespace

TEST_F(ImportCPTest, TheTreeCopyShowsMapTextsAndStartsOnTheFirstNodeWithData) {
    ASSERT_NE(Node("Van (on the map)"), nullptr);
    EXPECT_EQ(Chosen(), "Trucks");
    EXPECT_EQ(dialog.ChosenObjectId(), 0u) << "a group is no object";
    // The maximum equals the number of nodes copied: one group and three objects.
    EXPECT_EQ(dialog.ProgressBar->maximum(), 4);
    Choose("Van (on the map)");
    EXPECT_EQ(dialog.ChosenObjectId(), BigId);
    EXPECT_EQ(dialog.SkipRadUpDown->minimum(), 50);
    EXPECT_EQ(dialog.SkipRadUpDown->maximum(), 1000);
    EXPECT_EQ(dialog.RadiusUpDown->minimum(), 30);
    EXPECT_EQ(dialog.RadiusUpDown->maximum(), 5000);
    EXPECT_EQ(dialog.PictComb->currentIndex(), 0);
    EXPECT_EQ(dialog.NameComboBox->count(), 2);
}

TEST_F(ImportCPTest, OkChecksThePeriodThenTheObject) {
    const QString checkTime = "Please check the time settings!";
    const QString tooLong = "Sorry, but you asked too much time! Please reduce the number \n"
                            "of days requested and repeat the request with the new parameters.";
    const TDateTime start = EncodeDate(2024, 3, 5) + EncodeTime(10, 20, 0);
    const struct Case {
        const char *name;
        TDateTime end;
        QString warning;
    } cases[] = {
        {"30 seconds", start + EncodeTime(0, 0, 30), checkTime},
        {"two minutes", start + EncodeTime(0, 2, 0), {}},
        {"reversed", start - 1, checkTime},
        {"10 days 23 hours", start + 10 + EncodeTime(23, 0, 0), {}},
        {"11 days", start + 11, tooLong},
    };
    Choose("Tipper 12");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialog.warnings.clear();
        // An accepted case leaves its result in the dialog, so it is reset here; otherwise the
        // next refusal would look accepted.
        dialog.setResult(QDialog::Rejected);
        dialog.SetPeriod(start, c.end);
        EXPECT_EQ(dialog.PeriodTo() - dialog.PeriodFrom(), c.end - start) << "the times of day are kept";
        dialog.Button1Click();
        EXPECT_EQ(dialog.warnings, c.warning.isEmpty() ? QStringList() : QStringList(c.warning));
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.warning.isEmpty());
    }
    dialog.warnings.clear();
    dialog.setResult(QDialog::Rejected);
    // A period of one day passes the time check, so the warning that follows can come just from
    // the chosen group.
    dialog.SetPeriod(start, start + 1);
    Choose("Trucks");
    dialog.Button1Click();
    EXPECT_EQ(dialog.warnings, QStringList("Not specified the object whose data you want to import!"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(ImportCPTest, TheSearchGoesOnFromTheLastFindAndThenStartsOver) {
    dialog.SearchEdit->setText("tipper");
    dialog.SearchButtonClick();
    EXPECT_EQ(Chosen(), "Tipper 12");
    dialog.SearchButtonClick();
    EXPECT_EQ(Chosen(), "Tipper 40");
    // A search that finds nothing after the current node keeps the selection and sets the progress
    // back to 0. The next click then begins at the top and finds the first tipper again.
    dialog.SearchButtonClick();
    EXPECT_EQ(Chosen(), "Tipper 40") << "nothing more: the selection stays";
    EXPECT_EQ(dialog.ProgressBar->value(), 0);
    dialog.SearchButtonClick();
    EXPECT_EQ(Chosen(), "Tipper 12");
    // The sought text is the first argument. Case is ignored, for Cyrillic letters too, and a
    // sought text longer than the other is simply not found.
    EXPECT_TRUE(TImportCPForm::TextContains("tip", "TIPPER"));
    EXPECT_TRUE(TImportCPForm::TextContains("самос", "Самосвал"));
    EXPECT_FALSE(TImportCPForm::TextContains("van 2", "Van"));
}
