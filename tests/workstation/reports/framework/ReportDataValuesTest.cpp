// The data module's values reach the report forms through their report
// window, never through the program's data module.

#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "workstation/core/DispDM.h"

#include <gtest/gtest.h>

namespace {

// A form that only reads the values its window hands it.
class TValuesForm : public TComForm {
public:
    // Takes the arguments in the trips' order and passes the six that TComForm needs on in its own
    // order, with progress ahead of the database. The unnamed parameters are there only so that
    // the signature fits the creator.
    TValuesForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &file,
                const TProgressEvent &progress, const TStatusCallback &status, bool, QTreeWidget *, DbQuery *,
                DbTransaction *, TIMapShowForm *, const QString &, const TShiftMinutes &, const TShiftMinutes &, bool)
        : TComForm(owner, progress, database, preview, file, status) {}

    QString Firm;
    QString Driver;
    std::optional<qint64> Odometer;

    void InitReport(quint64 objectId) override {
        const TReportDataValues &values = DataValues();
        Firm = values.FirmName;
        // Driver 7 is looked up by key, so a window without values gives the end iterator and the
        // name falls back to an empty string.
        const auto driver = values.Drivers().find(7);
        Driver = driver == values.Drivers().end() ? QString() : driver->second.Name;
        // The date is fixed so that the test can compare the recorded question exactly.
        Odometer = values.Odometer(objectId, EncodeDate(2024, 3, 5));
    }
};

// One window with a single entry of kind 0; the test registers the creator itself before opening
// it.
class ReportDataValues : public TripsReportTest::TReportWindowFixture<> {
protected:
    void SetUp() override {
        MakeWindow({{QStringLiteral("Values"), 0}});
        ShowMenu(600, 400);
    }
};

TEST_F(ReportDataValues, AFormReadsItsWindowsFirmDriversAndOdometer) {
    ASSERT_EQ(DM, nullptr) << "no data module: whatever the form reads comes from its window";
    DbConnection *handed = nullptr;
    const ReportCreator::Trips made = Creator<TValuesForm>();
    // Wraps the real creator to note the connection on its way through, then passes the arguments
    // on unchanged. Both lambdas must outlive no more than this test, since handed is a local
    // taken by reference.
    window->Factory.Register(0, ReportCreator::Trips([&handed, made](QWidget *owner, DbConnection *database,
                                                                     auto &&...rest) {
        handed = database;
        return made(owner, database, rest...);
    }));
    window->OpenReport(0, Id(1));
    auto *form = dynamic_cast<TValuesForm *>(window->EntryForm(0));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(handed, &session);
    EXPECT_EQ(form->Firm, QStringLiteral("Fixture haulage"));
    EXPECT_EQ(form->Driver, QStringLiteral("Ivanov"));
    EXPECT_EQ(form->Odometer, qint64(Id(1) % 1000) * 10);
    // One question shows that the form was initialised once and that the window passed both the
    // object and the date on.
    ASSERT_EQ(odometerAsked.size(), 1u);
    EXPECT_EQ(odometerAsked[0], std::make_pair(Id(1), EncodeDate(2024, 3, 5)));
}

TEST_F(ReportDataValues, AFormWithoutWindowHasNoValues) {
    // With no owner there is no window to ask, so InitReport is called directly and must cope with
    // empty values.
    TValuesForm form(nullptr, nullptr, nullptr, QString(), {}, {}, false, nullptr, nullptr, nullptr, nullptr, QString(),
                     {}, {}, false);
    form.InitReport(Id(1));
    EXPECT_TRUE(form.Firm.isEmpty());
    EXPECT_TRUE(form.Driver.isEmpty());
    EXPECT_FALSE(form.Odometer);
    EXPECT_TRUE(odometerAsked.empty());
}

} // namespace
