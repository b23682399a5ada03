// The job file: every key as the command line takes it, each mistake named,
// paths from the job's folder, and the command line over the job.
#include <gtest/gtest.h>

#include "tool/translation/Job.h"

namespace {

// Covers a job from JSON text to the merged settings. ReadJob turns the text into a TJob or gives
// a message, and JobJson writes a job as text that reads back equal. TakePathsFromJobFolder then
// rewrites relative paths in place, and MergeJob lays the command line's values over the job's.
// The jobs hold strings as the command line would spell them, so numbers in the JSON are expected
// as text.
TEST(JobTest, ReadsEveryKeyAsTheCommandLineTakesIt) {
  const std::string json = R"({
    // the script block
    "plugin": "MessageScan.tbx", "file": "game.bin",
    "walk": "0x100..0x200",
    "at": ["0x300", 784, "@list.txt"],
    "pointers": ["0x1000,40,2,le", "0x2000,..0x2100,4,be,4,-16"],
    "pointer-list": "pointers.txt",
    /* one of text or table */
    "text": "cp932",
    "fill": 255,
    "space": ["0x5000..0x6000", "end"]
  })";
  TJob job;
  std::string error;
  ASSERT_TRUE(ReadJob(json, &job, &error)) << error;
  TJob expected;
  expected.Plugin = "MessageScan.tbx";
  expected.File = "game.bin";
  // A single string stands for a list of one.
  expected.Walk = {"0x100..0x200"};
  // The JSON number 784 becomes decimal text; the strings keep their own spelling.
  expected.At = {"0x300", "784", "@list.txt"};
  expected.Pointers = {"0x1000,40,2,le", "0x2000,..0x2100,4,be,4,-16"};
  expected.PointerList = {"pointers.txt"};
  expected.Text = "cp932";
  // A fill given as a number becomes two hex digits, 255 giving ff, while a string such as "00" is
  // kept as it is.
  expected.Fill = "ff";
  expected.Space = {"0x5000..0x6000", "end"};
  EXPECT_TRUE(job == expected);

  // The text written need not match the text read, since comments and number forms are gone, but
  // it must give an equal job.
  TJob again;
  ASSERT_TRUE(ReadJob(JobJson(job), &again, &error)) << error;
  EXPECT_TRUE(again == job) << JobJson(job);

  // The job still holds a text view from the first read. That does not count as giving both text
  // and table, which is refused within one file.
  ASSERT_TRUE(ReadJob("\xEF\xBB\xBF{\"table\": \"game.tbl\", \"fill\": \"00\"}", &job, &error)) << error;
  EXPECT_EQ(job.Table, "game.tbl");
  EXPECT_EQ(job.Fill, "00");
}

TEST(JobTest, AnUnknownKeyOrAWrongTypeIsNamed) {
  // Ends each message about an unknown key. Keys are matched by case, so "Plugin" is unknown too.
  const std::string keys = "; the keys are plugin, file, walk, at, pointers, pointer-list, text, table, fill, space";
  struct {
    const char* Json;
    std::string Error;
  } cases[] = {
      {R"({"plugin": "a", "blocks": []})", "unknown key \"blocks\"" + keys},
      {R"({"Plugin": "a"})", "unknown key \"Plugin\"" + keys},
      {R"({"plugin": 3})", "\"plugin\" must be a string, not 3"},
      {R"({"file": null})", "\"file\" must be a string, not null"},
      {R"({"walk": ["0..4", 7]})", "\"walk\" must be a string or a list of strings, not a list that holds 7"},
      {R"({"pointers": {"start": 1}})", "\"pointers\" must be a string or a list of strings, not an object"},
      {R"({"at": [1.5]})", "\"at\" must be a position, \"@FILE\" or a list of them, not a list that holds 1.5"},
      {R"({"at": [[1]]})", "\"at\" must be a position, \"@FILE\" or a list of them, not a list that holds a list"},
      {R"({"fill": 256})", "\"fill\" must be a byte: \"00\" to \"ff\", or 0 to 255, not 256"},
      {R"({"fill": true})", "\"fill\" must be a byte: \"00\" to \"ff\", or 0 to 255, not true"},
      {R"({"text": "utf8", "table": "a.tbl"})", "\"text\" and \"table\" are both given; a job takes one of them"},
      {R"(["plugin"])", "a job file holds one JSON object, {\"plugin\": ..., \"file\": ...}"},
  };
  for (const auto& c : cases) {
    TJob job;
    std::string error;
    EXPECT_FALSE(ReadJob(c.Json, &job, &error)) << c.Json;
    EXPECT_EQ(error, c.Error) << c.Json;
  }
}

TEST(JobTest, JsonThatDoesNotParseGivesItsLine) {
  TJob job;
  std::string error;
  EXPECT_FALSE(ReadJob("{\n  \"plugin\": \"a\",\n  \"file\" \"b\"\n}", &job, &error));
  EXPECT_EQ(error.rfind("line 3, column ", 0), 0u) << error;
  // The message must stay on one line.
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_FALSE(ReadJob("", &job, &error));
  EXPECT_EQ(error.rfind("line 1, column 1: ", 0), 0u) << error;
}

TEST(JobTest, RelativePathsAreTakenFromTheJobsFolder) {
  TJob job;
  job.Plugin = "plugins\\CountedWide.tbx";
  job.File = "C:\\games\\game.bin";
  job.Table = "/usr/share/game.tbl";
  // After an @ comes a file name, so the folder goes between the two; a bare position is left
  // alone. A name that starts with two backslashes is already absolute.
  job.At = {"0x10", "@list.txt", "@\\\\server\\list.txt"};
  job.PointerList = {"pointers.txt", "D:\\lists\\more.txt"};
  // The folder is everything up to the last separator of either kind, here work\jobs/, and it is
  // put in front as typed, without unifying the slashes. A drive letter or a leading slash marks a
  // path that stays as it is.
  TakePathsFromJobFolder(&job, "work\\jobs/game.json");
  EXPECT_EQ(job.PointerList, (std::vector<std::string>{"work\\jobs/pointers.txt", "D:\\lists\\more.txt"}));
  EXPECT_EQ(job.Plugin, "work\\jobs/plugins\\CountedWide.tbx");
  EXPECT_EQ(job.File, "C:\\games\\game.bin");
  EXPECT_EQ(job.Table, "/usr/share/game.tbl");
  EXPECT_EQ(job.At, (std::vector<std::string>{"0x10", "@work\\jobs/list.txt", "@\\\\server\\list.txt"}));

  TJob here;
  here.File = "game.bin";
  // A job file named without a folder adds nothing to the paths.
  TakePathsFromJobFolder(&here, "game.json");
  EXPECT_EQ(here.File, "game.bin");
}

TEST(JobTest, TheCommandLineWinsAndItsBlocksReplaceAllOfTheJobs) {
  TJob job;
  job.Plugin = "CountedWide.tbx";
  job.File = "game.bin";
  job.Walk = {"0..0x100"};
  job.Pointers = {"0x1000,4,2,le"};
  job.PointerList = {"pointers.txt"};
  job.Table = "game.tbl";
  job.Fill = "00";
  job.Space = {"end"};

  // One kind of block on the command line, here At, drops the job's Walk, Pointers and PointerList
  // as well, so blocks of the two are not mixed. Text likewise pushes out Table, because a job
  // takes one of them. Fill and Space are not given here, so the job's remain.
  TJob given;
  given.File = "other.bin";
  given.At = {"0x20"};
  given.Text = "utf8";
  TJob merged = MergeJob(job, given);
  EXPECT_EQ(merged.Plugin, "CountedWide.tbx");
  EXPECT_EQ(merged.File, "other.bin");
  EXPECT_TRUE(merged.Walk.empty());
  EXPECT_TRUE(merged.Pointers.empty());
  EXPECT_TRUE(merged.PointerList.empty());
  EXPECT_EQ(merged.At, std::vector<std::string>{"0x20"});
  EXPECT_EQ(merged.Text, "utf8");
  EXPECT_TRUE(merged.Table.empty()) << "a view on the command line replaces the job's table";
  EXPECT_EQ(merged.Fill, "00");
  EXPECT_EQ(merged.Space, std::vector<std::string>{"end"});

  EXPECT_TRUE(MergeJob(job, TJob()) == job);
  // Fill and Space are replaced each by itself and leave the blocks alone. The given space takes
  // the place of the job's "end" and is not added to it.
  given = TJob();
  given.Fill = "ff";
  given.Space = {"0x10..0x20"};
  merged = MergeJob(job, given);
  EXPECT_EQ(merged.Walk, job.Walk);
  EXPECT_EQ(merged.Fill, "ff");
  EXPECT_EQ(merged.Space, given.Space);
}

}  // namespace
