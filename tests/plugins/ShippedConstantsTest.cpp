// The constant answers of the shipped plug-ins and of those built for the
// tests, written here apart from the plug-in list so that a wrong line there
// fails.
#include <algorithm>
#include <cstring>

#include "PluginFixture.h"

namespace {

const TPluginCase Shipped[] = {
    {"CountedWide", "Counted wide text", false, 8},
    {"CountedWideMsb", "Counted wide text", false, 8},
    {"MessageScan", "Message script", true, 8},
};

const TPluginCase BuiltForTheTests[] = {
    {"FfTerminated", "Bytes up to FF", true, 8},
};

using ShippedConstantsTest = EachPlugin;

TEST_P(ShippedConstantsTest, ImageGivesTheHostsExpectedAnswers) {
  HostString text = nullptr;
  host.Description(&text);
  EXPECT_EQ(Bytes(text), GetParam().Text);
  HostRelease(text);
  EXPECT_EQ(host.NeedEnd(), GetParam().NeedEnd);
  EXPECT_EQ(host.GetMethod(), GetParam().Method);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedConstantsTest, ::testing::ValuesIn(Shipped), PluginCaseName());
INSTANTIATE_TEST_SUITE_P(BuiltForTheTests, ShippedConstantsTest, ::testing::ValuesIn(BuiltForTheTests),
                         PluginCaseName());

// The other tests take a plug-in's answers from its row of the list.
TEST(PluginListTest, EachRowIsTheOneWrittenHere) {
  std::vector<TPluginCase> written(std::begin(Shipped), std::end(Shipped));
  written.insert(written.end(), std::begin(BuiltForTheTests), std::end(BuiltForTheTests));
  for (const TPluginCase& row : AllPlugins()) {
    SCOPED_TRACE(row.Name);
    auto here = std::find_if(written.begin(), written.end(),
                             [&](const TPluginCase& w) { return std::strcmp(w.Name, row.Name) == 0; });
    ASSERT_NE(here, written.end()) << "a plug-in of the list without a row here";
    EXPECT_STREQ(row.Text, here->Text);
    EXPECT_EQ(row.NeedEnd, here->NeedEnd);
    EXPECT_EQ(row.Method, here->Method);
  }
}

}  // namespace
