// JSON lines written by the tool's own fast path: byte for byte what the
// library writes with the tool's settings, for every kind of text.
#include "tool/output/JsonText.h"

#include <gtest/gtest.h>

using namespace std::string_literals;
using nlohmann::json;

namespace {

std::string Library(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

const std::string Texts[] = {
    "",
    "plain text",
    "\"quoted\" and \\backslashed\\ \\x00 \\\\",
    // control characters, each kind on its own so that none hides another
    "\b\f\n\r\t",
    "\x01 \x1f",
    "\0 nul"s,
    "\x7f del",
    "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbd",
    // invalid UTF-8: a lone continuation byte, a sequence cut by the end,
    // overlong forms, a surrogate, lead bytes that start nothing, beyond U+10FFFF
    "a\x80z",
    "cut \xe2\x82",
    "\xc0\x80 \xe0\x80\x80",
    "\xed\xa0\x80",
    "\xf5\x80\x80\x80 \xff \xfe",
    "\xf4\x90\x80\x80",
    "\xc3\"\xc3",
};

TEST(JsonTextTest, StringsAreWrittenAsTheLibraryWritesThem) {
  for (const std::string& text : Texts) {
    SCOPED_TRACE(Library(json(text).dump(-1, ' ', true, json::error_handler_t::replace)));
    std::string out = "before ";
    AppendJsonString(out, text);
    EXPECT_EQ(out, "before " + Library(text));
  }
}

// Text is read four bytes at a time: each kind of character at each place in
// and across those four, between plain ones.
TEST(JsonTextTest, EveryKindOfCharacterAtEveryPlace) {
  const std::string kinds[] = {"\"", "\\", "\x01", "\x1f", "\x7f", "\x80", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                               "\xc3", "\xe2\x82", "\xc0\xaf", " ", "\0"s};
  for (const std::string& kind : kinds) {
    for (size_t before = 0; before < 9; ++before) {
      std::string text = std::string(before, 'a') + kind + "bcdefghij";
      SCOPED_TRACE(Library(json(text).dump(-1, ' ', true, json::error_handler_t::replace)));
      std::string out;
      AppendJsonString(out, text);
      EXPECT_EQ(out, Library(text));
    }
  }
}

TEST(JsonTextTest, LinesAreWrittenAsTheLibraryWritesThem) {
  std::vector<json> values = {
      {{"position", -5}, {"length", 18446744073709551615ull}, {"text", "a\"b\x80"}, {"same", true},
       {"exact", false}, {"none", nullptr}},
      {{"ratio", 0.1}, {"list", {1, "two", nullptr}}, {"inner", {{"k", "v"}}}, {"\"key\\", 0}},
      json::object(),
      json("alone \xff"),
      json(42),
      json::array({1, 2}),
  };
  for (const json& value : values) {
    SCOPED_TRACE(Library(value));
    std::string out;
    AppendJsonLine(out, value);
    EXPECT_EQ(out, Library(value) + "\n");
    EXPECT_EQ(JsonLine(value), out);
  }
}

// A kept object, its members set in place again and again, writes what a
// new object of the same values does.
TEST(JsonTextTest, AKeptObjectWritesWhatANewOneDoes) {
  json kept = json::object();
  for (const std::string& text : Texts) {
    Member(kept, "text") = nullptr;
    EmptiedString(Member(kept, "text")) += text;
    Member(kept, "length") = text.size();
    EmptiedString(Member(kept, "bytes")) += std::to_string(text.size());
    json fresh = {{"text", text}, {"length", text.size()}, {"bytes", std::to_string(text.size())}};
    std::string out;
    AppendJsonLine(out, kept);
    EXPECT_EQ(out, Library(fresh) + "\n");
    EXPECT_EQ(kept.size(), 3u);
  }
}

}  // namespace
