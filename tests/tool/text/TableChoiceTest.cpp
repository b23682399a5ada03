// Which table of which file a name picks: FILE, FILE#NAME or FILE#, with
// file names that hold '#' themselves.
#include <gtest/gtest.h>

#include <map>

#include "tool/base/ToolError.h"
#include "tool/text/TableChoice.h"

namespace {

const std::map<std::string, std::string> Files = {
    {"game.tbl", "41=A\n@menu\n41=a\n@kana\n41=\xe3\x81\x82\n"},
    {"a#b.tbl", "41=X\n"},           // no file "a"
    {"x", "@y\n41=Y\n"},              // "x#y" picks its table y...
    {"x#y", "41=Z\n"},                // ...and "x#y#" this file
    {"bad", "zz\n"},                  // no table file: "bad#t" is the file of that name
    {"bad#t", "41=Q\n"},
};

std::string Read(const std::string& path, std::string* contents, bool must) {
  auto found = Files.find(path);
  if (found != Files.end()) {
    *contents = found->second;
    return "";
  }
  if (must) throw TToolError("cannot open " + path);
  return "none";
}

TTableChoice Choose(const std::string& given) {
  return ChooseTable(given, [](const std::string& path, std::string* contents, bool must) {
    return Read(path, contents, must).empty();
  });
}

TEST(TableChoiceTest, ANamePicksAFileAndOneOfItsTables) {
  struct {
    std::string Given, File, Name, Text;  // Text: what the table reads 41 as
  } cases[] = {
      {"game.tbl", "game.tbl", "", "A"},
      {"game.tbl#menu", "game.tbl", "menu", "a"},
      {"game.tbl#kana", "game.tbl", "kana", "\xe3\x81\x82"},
      {"game.tbl#", "game.tbl", "", "A"},
      {"a#b.tbl", "a#b.tbl", "", "X"},
      {"a#b.tbl#", "a#b.tbl", "", "X"},
      {"x#y", "x", "y", "Y"},
      {"x#", "x", "y", "Y"},  // the first table, though it has a name
      {"x#y#", "x#y", "", "Z"},
      {"bad#t", "bad#t", "", "Q"},
  };
  for (const auto& c : cases) {
    const TTableChoice choice = Choose(c.Given);
    EXPECT_EQ(choice.File, c.File) << c.Given;
    EXPECT_EQ(choice.Contents, Files.at(c.File)) << c.Given;
    EXPECT_EQ(choice.Table.Name, c.Name) << c.Given;
    EXPECT_EQ(DecodeWithTable(choice.Table, "A"), c.Text) << c.Given;
  }
}

TEST(TableChoiceTest, ANameThatPicksNothingSaysWhy) {
  struct {
    std::string Given, Error;
  } cases[] = {
      {"game.tbl#none", "game.tbl has no table none; its tables: the first, without a name, menu, kana"},
      {"x#z", "x has no table z; its tables: y"},
      {"bad#u", "bad line 1: no '=': an entry is HEX=TEXT (or /HEX=TEXT, /HEX, *HEX, $HEX=LABEL,N, @NAME)"},
      {"bad", "bad line 1: no '=': an entry is HEX=TEXT (or /HEX=TEXT, /HEX, *HEX, $HEX=LABEL,N, @NAME)"},
      {"missing.tbl", "cannot open missing.tbl"},
      {"missing#menu", "cannot open missing#menu"},
  };
  for (const auto& c : cases) {
    std::string error;
    try {
      Choose(c.Given);
    } catch (const TToolError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.Error) << c.Given;
  }
}

}  // namespace
