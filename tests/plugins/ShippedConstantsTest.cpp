// The constant answers of the shipped plug-ins, written here apart from the
// plug-in list so that a wrong line there fails.
#include "PluginFixture.h"

namespace {

const TPluginCase Shipped[] = {
    {"CountedWide", "Counted wide text", false, 8},
    {"CountedWideMsb", "Counted wide text", false, 8},
    {"MessageScan", "Message script", true, 8},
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

}  // namespace
