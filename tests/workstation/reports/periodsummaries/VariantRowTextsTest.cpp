// The variant summaries' view texts over tables of rows.

#include "tests/workstation/core/ScopedLocalZone.h"

#include "workstation/core/TimeConversion.h"
#include "workstation/reports/periodsummaries/VariantRowTexts.h"

#include <gtest/gtest.h>

namespace {

// Local names for the two modes, so that the case table below stays readable.
const TVariantMode Haulage = TVariantMode::Haulage;
const TVariantMode Technology = TVariantMode::Technology;

TVariantRow Measured() {
    TVariantRow row;
    row.FTYPE = 1;
    row.FROMLEV = 180.26;
    row.TOLEV = 140;
    row.CHARGED = 150.4;
    row.USED = 190.66;
    row.RUN = 100;
    row.RASH_ON100 = 28.5;
    row.CALC_RASH = 31;
    row.ONTIME_PROC = 4.5;
    row.RASH_ON_MH = 42.4;
    return row;
}

// Collects the row views' texts by view name. Text() gives an optional, and value() throws on an
// empty one, so a listed view that stops being answered fails the test here instead of being
// compared as an empty text.
std::map<QString, QString> Texts(const TVariantRow &row, TVariantMode mode, QChar separator = u'.') {
    TVariantRowTexts texts;
    texts.Mode = mode;
    texts.DecimalSeparator = separator;
    std::map<QString, QString> printed;
    for (const char *view : {"MemoName", "MemoVoditel", "MemoStartOdo", "MemoEndOdo", "MemoStartFuel", "MemoFuelAdd",
                             "MemoRashod", "MemoFuelEnd", "MemoNorm", "MemoRash", "MemoEconom", "MemoRun",
                             "MemoPrimechanie"})
        printed[QString::fromLatin1(view)] = texts.Text(QString::fromLatin1(view), row, QStringLiteral("Truck")).value();
    return printed;
}

} // namespace

TEST(VariantRowTextsTest, TheRowByModeAndFuelType) {
    // Each variant starts from a fresh Measured() and changes only what its case is about, so a
    // differing text can be traced to that field.
    TVariantRow lazy = Measured();
    lazy.LAZY_CAR = 1;
    TVariantRow idle = Measured();
    idle.ONTIME_PROC = 0;
    idle.RASH_ON_MH = 0;
    TVariantRow none = Measured();
    none.FTYPE = 0;
    TVariantRow both = Measured();
    both.FTYPE = 2;
    both.USED = 12.5;
    both.USED2 = 10;
    // Exactly 5 km is still too short: both the rate and the economy must print "-", while the run
    // itself prints.
    TVariantRow shortRun = Measured();
    shortRun.RUN = 5;
    // The economy figures agree with norm minus actual rate, scaled by the work done. In haulage
    // (31 - 28.5) × 100 km / 100 gives 2.5. In technology (31 - 42.4) × 4.5 engine hours gives
    // -51.3, where a negative figure is an overrun.
    const struct {
        const char *name;
        TVariantRow row;
        TVariantMode mode;
        std::map<QString, QString> expected; // the views that matter here
    } cases[] = {
        {"haulage", Measured(), Haulage,
         {{"MemoStartFuel", "180.3"}, {"MemoFuelAdd", "150"}, {"MemoRashod", "190.7"}, {"MemoFuelEnd", "140.0"},
          {"MemoNorm", "31.0"}, {"MemoRash", "28.5"}, {"MemoEconom", "2.5"}, {"MemoRun", "100"}}},
        {"haulage, low-speed object", lazy, Haulage, {{"MemoRash", "-"}, {"MemoEconom", "2.5"}}},
        {"haulage, 5 km", shortRun, Haulage, {{"MemoRash", "-"}, {"MemoEconom", "-"}, {"MemoRun", "5"}}},
        {"technology", Measured(), Technology,
         {{"MemoRash", "42.4"}, {"MemoEconom", "-51.3"}, {"MemoRun", "4.5"}}},
        {"technology without engine time", idle, Technology,
         {{"MemoRash", "-"}, {"MemoEconom", "-"}, {"MemoRun", "0.0"}}},
        {"no fuel data, haulage", none, Haulage,
         {{"MemoStartFuel", "-"}, {"MemoFuelAdd", "-"}, {"MemoRashod", "-"}, {"MemoFuelEnd", "-"},
          {"MemoNorm", "31.0"}, {"MemoRash", "-"}, {"MemoEconom", "-"}, {"MemoRun", "-"}}},
        {"no fuel data, technology", none, Technology,
         {{"MemoRashod", "-"}, {"MemoRash", "-"}, {"MemoEconom", "-"}, {"MemoRun", "4.5"}}},
        {"level and counter", both, Haulage, {{"MemoRashod", "12.5\\10.0"}, {"MemoStartFuel", "180.3"}}},
        {"no points", TVariantRow{}, Haulage, {{"MemoNorm", "0.0"}, {"MemoRun", "-"}, {"MemoStartOdo", ""}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto printed = Texts(c.row, c.mode);
        // Only the listed views are compared. The lookup uses at(), so a name in the table must
        // also be in the list inside Texts(), or the test throws.
        for (const auto &[view, text] : c.expected)
            EXPECT_EQ(printed.at(view), text) << view.toStdString();
        // These three hold in every case, whatever the mode or the fuel type: the name is the one
        // passed in, while the driver and the remark are empty here.
        EXPECT_EQ(printed.at("MemoName"), "Truck");
        EXPECT_EQ(printed.at("MemoVoditel"), "");
        EXPECT_EQ(printed.at("MemoPrimechanie"), "");
    }
    // The separator has to reach both halves of the joined pair, not just the first number.
    EXPECT_EQ(Texts(both, Haulage, u',').at("MemoRashod"), "12,5\\10,0") << "the dispatcher's separator";
}

// The odometer as whole numbers, empty without a value.
TEST(VariantRowTextsTest, TheOdometer) {
    TVariantRow row = Measured();
    row.ODO_START = 12340;
    row.ODO_END = 12440;
    EXPECT_EQ(Texts(row, Haulage).at("MemoStartOdo"), "12340");
    EXPECT_EQ(Texts(row, Haulage).at("MemoEndOdo"), "12440");
    // An absent reading must differ from a reading of zero, so the optionals are reset here rather
    // than set to 0.
    row.ODO_START.reset();
    row.ODO_END.reset();
    EXPECT_EQ(Texts(row, Haulage).at("MemoEndOdo"), "");
}

// The title and the two headings by mode, the period in local time; other
// views keep their own text.
TEST(VariantRowTextsTest, HeadingsAndPeriod) {
    // Must come before the conversions below, which use the local zone in force at the time. With
    // a fixed UTC+3, local midnight on 5 March is 21:00 UTC on 4 March, so a heading printed
    // without conversion back would show the wrong day.
    TScopedLocalZone zone(QTimeZone(3 * 3600));
    TVariantRowTexts texts;
    texts.PeriodStart = LocalToUTC(EncodeDate(2024, 3, 5));
    texts.PeriodEnd = LocalToUTC(EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 59, 0));
    const TVariantRow row;
    // Captures texts by reference, so the change of Mode further down takes effect in the same
    // lambda. It returns the optional itself, which lets the last checks tell "no text" from an
    // empty text.
    const auto text = [&](const char *view) { return texts.Text(QString::fromLatin1(view), row, QString()); };
    // Mode has not been assigned yet, so these lines also pin haulage as the default.
    EXPECT_EQ(text("Memo2"), "Cargo haulage report");
    EXPECT_EQ(text("RashHeadMemo"), "Fuel cons. per 100 km");
    EXPECT_EQ(text("TotalMemo"), "Mileage, km");
    EXPECT_EQ(text("Memo16"), "05.03.24 00:00:00");
    EXPECT_EQ(text("Memo12"), "05.03.24 23:59:59");
    EXPECT_EQ(text("Memo43"), "Remark");
    EXPECT_EQ(text("Memo19"), " Group:");
    texts.Mode = Technology;
    EXPECT_EQ(text("Memo2"), "Machinery report");
    EXPECT_EQ(text("RashHeadMemo"), "Fuel used per engine hour");
    EXPECT_EQ(text("TotalMemo"), "Machine hours");
    // An empty optional is the answer for a view that should keep the text it already has.
    EXPECT_FALSE(text("Memo7").has_value());
    EXPECT_FALSE(text("LastElem").has_value());
    EXPECT_FALSE(text("memoname").has_value()) << "names compare exactly";
}
