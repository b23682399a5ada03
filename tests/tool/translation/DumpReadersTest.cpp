// What both dump formats promise alike: what the writer writes reads back to
// the same dump, and insert's reading without texts keeps all else.
#include <gtest/gtest.h>

#include "tests/support/SampleDump.h"
#include "tool/translation/Csv.h"
#include "tool/translation/Po.h"

namespace {

struct TDumpFormat {
  const char* Name;
  std::string (*Write)(const TDump&);
  bool (*Read)(std::string_view, TDump*, std::string*, TEntryTexts);
  std::string BadText;  // one entry whose text is not UTF-8
};

void PrintTo(const TDumpFormat& format, std::ostream* out) { *out << format.Name; }

class DumpReadersTest : public ::testing::TestWithParam<TDumpFormat> {};

TEST_P(DumpReadersTest, WhatItWritesReadsBackToTheSameDump) {
  const TDumpFormat& format = GetParam();
  TDump withBreaks = SampleDump();
  withBreaks.Entries[0].Translation = "carriage\rreturn\r\nand feed\n";
  for (const TDump& dump : {SampleDump(), UntranslatedSampleDump(), withBreaks, TDump()}) {
    TDump read;
    std::string error;
    ASSERT_TRUE(format.Read(format.Write(dump), &read, &error, TEntryTexts::Kept)) << error;
    EXPECT_TRUE(read.Header == dump.Header);
    ASSERT_EQ(read.Entries.size(), dump.Entries.size());
    for (size_t i = 0; i < read.Entries.size(); ++i) EXPECT_TRUE(read.Entries[i] == dump.Entries[i]) << i;
  }
}

// Insert reads a dump without its texts and pointer notes: all else the same,
// and a text that is not UTF-8 still refused.
TEST_P(DumpReadersTest, DroppedTextsAreCheckedButNotKept) {
  const TDumpFormat& format = GetParam();
  const std::string text = format.Write(SampleDump());
  TDump kept, dropped;
  std::string error;
  ASSERT_TRUE(format.Read(text, &kept, &error, TEntryTexts::Kept)) << error;
  ASSERT_TRUE(format.Read(text, &dropped, &error, TEntryTexts::Dropped)) << error;
  size_t texts = 0, pointers = 0;
  for (TEntry& entry : kept.Entries) {
    texts += !entry.Text.empty();
    pointers += entry.Pointers.size();
    entry.Text.clear();
    entry.Pointers.clear();
  }
  EXPECT_GT(texts, 0u);
  EXPECT_GT(pointers, 0u);
  EXPECT_TRUE(dropped == kept);
  EXPECT_FALSE(format.Read(format.BadText, &dropped, &error, TEntryTexts::Dropped));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DumpReadersTest,
    ::testing::Values(TDumpFormat{"PO", WritePo, ReadPo, "msgctxt \"0x10\"\nmsgid \"\\xff\"\nmsgstr \"\"\n"},
                      TDumpFormat{"CSV", WriteCsv, ReadCsv, "position,original,translation\n0x10,\xff,\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
