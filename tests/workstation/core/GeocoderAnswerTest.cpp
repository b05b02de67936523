/*
 * Checks that a geocoder's XML reply becomes a list of address texts, and that text which is not
 * well-formed XML gives an error instead. The bool passed to TGeocoderAnswer chooses the element
 * that counts: result when true, address when false. A reply without matching elements is still
 * valid, with an empty list.
 */
#include "workstation/core/GeocoderAnswer.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kReverseAnswer = R"(<?xml version="1.0" encoding="UTF-8"?>
<reversegeocode timestamp="Sat, 12 Dec 26 10:00:00 +0000">
  <result place_id="1" lat="55.7645" lon="37.6050">Россия, Москва, Тверская улица, 7</result>
  <result place_id="2">Россия, Москва, Газетный переулок</result>
  <addressparts><road>Тверская улица</road><city>Москва</city></addressparts>
  <result place_id="3">Tom &amp; Jerry <![CDATA[<corner>]]></result>
</reversegeocode>
)";

struct AnswerCase {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    QByteArray answer;
    bool resultsMode;
    QStringList addresses;
};

class GeocoderAnswerAddresses : public ::testing::TestWithParam<AnswerCase> {};

} // namespace

TEST_P(GeocoderAnswerAddresses, ListsTheMatchingElementsInDocumentOrder) {
    const AnswerCase &c = GetParam();
    const TGeocoderAnswer answer(c.answer, c.resultsMode);
    EXPECT_TRUE(answer.IsValid()) << answer.ErrorText().toStdString();
    EXPECT_EQ(answer.Addresses(), c.addresses);
}

// Order follows the opening tags: the outer address precedes the one nested in it and keeps only
// its own text, hence the two spaces where the inner element stood. An empty address element still
// adds an empty string.
INSTANTIATE_TEST_SUITE_P(
    Answers, GeocoderAnswerAddresses,
    ::testing::Values(
        AnswerCase{"ResultsMode", kReverseAnswer, true,
                   {"Россия, Москва, Тверская улица, 7", "Россия, Москва, Газетный переулок", "Tom & Jerry <corner>"}},
        AnswerCase{"AddressModeIgnoresResults", kReverseAnswer, false, {}},
        AnswerCase{"NestedOuterFirst",
                   "<searchresults><place><address>Москва <address>Тверская</address> центр</address></place>"
                   "<address/></searchresults>",
                   false, {"Москва  центр", "Тверская", ""}},
        AnswerCase{"NameMustMatchExactly", "<r><results>a</results><Result>b</Result><x:result xmlns:x='u'>c</x:result></r>",
                   true, {}}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });

TEST(GeocoderAnswer, AMalformedAnswerIsAnErrorWithItsPlace) {
    const QByteArray answers[] = {
        "<reversegeocode><result>Москва</reslt></reversegeocode>",
        "<reversegeocode><result>Москва</result>", // cut off
        "Service Unavailable",
        "",
    };
    for (const QByteArray &text : answers) {
        const TGeocoderAnswer answer(text, true);
        EXPECT_FALSE(answer.IsValid()) << text.constData();
        // The cut-off answer has a complete result before the error, so addresses already read
        // must not be reported.
        EXPECT_TRUE(answer.Addresses().isEmpty()) << text.constData();
        EXPECT_TRUE(answer.ErrorText().contains("line")) << answer.ErrorText().toStdString();
    }
}
