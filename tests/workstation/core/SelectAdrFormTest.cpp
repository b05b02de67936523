/*
 * Checks the address dialog from the outside: an XML answer goes in through LoadAnswer, and the
 * rows, selection, dialog result and texts are read back from its child widgets. LoadAnswer's flag
 * picks the element that holds an address, "result" when true and "address" when false. The cases
 * cover a good answer, one without matching elements, malformed XML, closing by key or button, and
 * a language switch while the form exists.
 */
#include "workstation/core/SelectAdrForm.h"

#include "platform/i18n/Translation.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QByteArray kThreeResults = "<reversegeocode>"
                                 "<result>Россия, Москва, Тверская улица, 7</result>"
                                 "<result>Россия, Москва, Газетный переулок</result>"
                                 "<result>Россия, Москва, Леонтьевский переулок, 2</result>"
                                 "</reversegeocode>";

QStringList ListedAddresses(const TSelectAdrForm &form) {
    // Found by type alone, so the form must keep a single table, with the address text in column
    // 0.
    const auto *list = form.findChild<QTableWidget *>();
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts << list->item(row, 0)->text();
    return texts;
}

} // namespace

TEST(SelectAdrForm, ListsTheAnswerWithTheFirstAddressSelected) {
    TSelectAdrForm form;
    ASSERT_TRUE(form.LoadAnswer(kThreeResults, true));
    EXPECT_EQ(ListedAddresses(form),
              (QStringList{"Россия, Москва, Тверская улица, 7", "Россия, Москва, Газетный переулок",
                           "Россия, Москва, Леонтьевский переулок, 2"}));
    EXPECT_EQ(form.SelectedAddress(), "Россия, Москва, Тверская улица, 7");

    form.findChild<QTableWidget *>()->selectRow(2);
    EXPECT_EQ(form.SelectedAddress(), "Россия, Москва, Леонтьевский переулок, 2");

    // The same answer read for "address" elements has none.
    ASSERT_TRUE(form.LoadAnswer(kThreeResults, false));
    // Well-formed XML without matching elements counts as success, so the call returns true,
    // replaces the earlier three rows with none and leaves no address selected.
    EXPECT_TRUE(ListedAddresses(form).isEmpty());
    EXPECT_EQ(form.SelectedAddress(), QString());
}

TEST(SelectAdrForm, AMalformedAnswerIsReportedAndKeepsTheList) {
    TSelectAdrForm form;
    // Fills the list first, so that the failed load below has three rows and a selection to
    // preserve.
    ASSERT_TRUE(form.LoadAnswer(kThreeResults, true));
    QString error;
    EXPECT_FALSE(form.LoadAnswer("<reversegeocode><result>Тверская", true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ListedAddresses(form).size(), 3);
    EXPECT_EQ(form.SelectedAddress(), "Россия, Москва, Тверская улица, 7");
}

TEST(SelectAdrForm, EnterConfirmsAndEscapeCancels) {
    const struct {
        Qt::Key key;
        QDialog::DialogCode result;
    } cases[] = {{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}};
    for (const auto &c : cases) {
        TSelectAdrForm form;
        form.LoadAnswer(kThreeResults, true);
        // open() returns at once, unlike exec(), which would block here before the key could be
        // sent.
        form.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::keyClick(&form, c.key);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), c.result);
    }
}

TEST(SelectAdrForm, ButtonsCloseWithTheirResult) {
    for (const QString &text : {QStringLiteral("ОК"), QStringLiteral("Cancel")}) {
        TSelectAdrForm form;
        form.open();
        // The buttons are told apart by their visible text, so this loop depends on the English
        // texts being active.
        QPushButton *button = nullptr;
        for (QPushButton *candidate : form.findChildren<QPushButton *>())
            if (candidate->text() == text)
                button = candidate;
        ASSERT_NE(button, nullptr) << text.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(form.result(), text == "ОК" ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(SelectAdrForm, FollowsTheLanguageSwitch) {
    TSelectAdrForm form;
    ASSERT_TRUE(Translation::SetLanguage("ru"));
    // Lets events posted by the language switch reach the form before its texts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), "Выберите адрес из списка");
    QStringList buttons;
    for (const QPushButton *button : form.findChildren<QPushButton *>())
        buttons << button->text();
    EXPECT_EQ(buttons, (QStringList{"ОК", "Отмена"}));
    // Besides checking the way back, this leaves English set for other tests in the process, such
    // as the one that looks for "Cancel".
    ASSERT_TRUE(Translation::SetLanguage("en"));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), "Choose the address from the list");
}
