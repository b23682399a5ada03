/*
 * Builds the settings a job runs by from the command's words, a job file and a dump's header.
 * TakePluginAndFile and TakeDumpBlocks fill a TJob, which is still text, so they must run before
 * SettingsOf parses it; MergedJob joins a job file with what was given. TakeDumpHeader works on
 * the parsed settings and so comes after SettingsOf. Bad input leaves these functions as a
 * TToolError whose message names the option or file at fault.
 */
#include "JobSettings.h"

#include <algorithm>

#include "system/Files.h"
#include "base/Numbers.h"
#include "base/ToolError.h"
#include "output/ViewNames.h"
#include "system/Sha256.h"
#include "TableFile.h"
#include "translation/EntryReading.h"
#include "translation/PointerList.h"

// The length is tested before the digits, so both indexes exist. \"2F\" gives 2 * 16 + 15 = 47.
uint8_t ParseFill(const std::string& fill) {
  if (fill.size() != 2 || HexDigitValue(fill[0]) < 0 || HexDigitValue(fill[1]) < 0)
    throw TToolError("bad --fill '" + fill + "': one byte as two hex digits, such as 00 or 20");
  return static_cast<uint8_t>(HexDigitValue(fill[0]) * 16 + HexDigitValue(fill[1]));
}

// A colon ends the folder part too, so \"C:game.tbl\" gives \"game.tbl\". A path that ends in a
// separator gives an empty name.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TJob MergedJob(const std::string& jobPath, const TJob& given) {
  if (jobPath.empty()) return given;
  TJob job;
  std::string error;
  if (!ReadJob(ReadWholeFile(jobPath), &job, &error)) throw TToolError(jobPath + ": " + error);
  // Done before the merge, so that it touches the job file's paths alone and not those in `given`.
  TakePathsFromJobFolder(&job, jobPath);
  return MergeJob(job, given);
}

TJobSettings SettingsOf(const TJob& job) {
  TJobSettings settings;
  settings.Plugin = job.Plugin;
  settings.File = job.File;
  if (settings.Plugin.empty() || settings.File.empty())
    throw TToolError("give PLUGIN and FILE, or a --job that names them");

  // Blocks are gathered by kind, not in the order they were given: walks, lists of positions from
  // files, single positions, pointer tables, then pointer lists.
  for (const std::string& walk : job.Walk) settings.Blocks.push_back(ParseWalk(walk, "--walk"));
  std::vector<std::string> positions;
  for (const std::string& at : job.At) {
    // Each @FILE becomes a block of its own, while the plain positions are collected into one
    // block after them: 10, @list, 20 gives the list's block, then one of 10 and 20. A lone \"@\"
    // has no file name and goes on to ParseAt as a position.
    if (at.size() > 1 && at[0] == '@')
      settings.Blocks.push_back(ParseAtList(ReadWholeFile(at.substr(1)), at.substr(1), "--at"));
    else
      positions.push_back(at);
  }
  if (!positions.empty()) settings.Blocks.push_back(ParseAt(positions, "--at"));
  for (const std::string& pointers : job.Pointers) settings.Blocks.push_back(ParsePointers(pointers, "--pointers"));
  for (const std::string& list : job.PointerList)
    for (TBlock& block : ParsePointerList(ReadWholeFile(list), list, "--pointers"))
      settings.Blocks.push_back(std::move(block));
  if (settings.Blocks.empty())
    throw TToolError("no strings to take: give --walk A..B, --at POS..., --pointers TABLE or --pointer-list FILE (or "
                     "a --job with them)");

  if (!job.Table.empty() && !job.Text.empty())
    throw TToolError("--text " + job.Text + " and --table " + job.Table + " are both given; a job reads through one");
  if (!job.Table.empty()) {
    TTableChoice table = LoadTable(job.Table);
    // Only the member Table is moved from, so Contents is still whole for the hash on the next
    // line.
    settings.Text.Table = std::make_shared<const TCharacterTable>(std::move(table.Table));
    settings.TableSha256 = Sha256Hex(table.Contents);
    settings.Text.TableName = job.Table;
    // TakeDumpHeader reads this flag to choose between taking the view from the dump's header and
    // comparing the header with what was given.
    settings.TextGiven = true;
  } else if (!job.Text.empty()) {
    std::string error;
    if (!ViewNamed(job.Text, &settings.Text.View, &error)) throw TToolError("--text: " + error);
    settings.TextGiven = true;
  }
  if (!job.Fill.empty()) settings.Fill = ParseFill(job.Fill);
  for (const std::string& space : job.Space) AddSpace(settings.Space, space, "--space");
  return settings;
}

void TakePluginAndFile(const std::vector<std::string>& words, TJob* given) {
  // No words at all is allowed here, since a job file may name both; SettingsOf throws if they are
  // still empty after that.
  if (words.empty()) return;
  if (words.size() != 2)
    throw TToolError("give PLUGIN and FILE, or neither with a --job that names them (" + std::to_string(words.size()) +
                     " given)");
  given->Plugin = words[0];
  given->File = words[1];
}

// One block option in the job is enough for the header's blocks to be ignored whole; the two are
// never mixed. Otherwise the header's text is split at spaces, and each option word picks the list
// that the words after it go to: \"--at 10 20 --walk A..B\" adds two values to At and one to Walk.
void TakeDumpBlocks(const TDumpHeader& header, const std::string& dumpName, TJob* job) {
  if (!job->Walk.empty() || !job->At.empty() || !job->Pointers.empty() || !job->PointerList.empty()) return;
  if (header.Blocks.empty())
    throw TToolError(dumpName + " does not record its blocks (an older dump, or another tool's header); give --walk, "
                     "--at or --pointers");
  const std::string bad = dumpName + ": the header's blocks " + Quoted(header.Blocks);
  std::vector<std::string>* values = nullptr;
  std::string option;
  size_t taken = 0;  // values of the option so far
  // Run when an option word ends the option before it, and once more at the end of the text.
  // Before the first option `values` is null, and nothing is checked.
  auto finish = [&] {
    if (values && taken == 0) throw TToolError(bad + ": " + option + " without its value");
  };
  for (size_t at = 0; at < header.Blocks.size();) {
    const size_t start = header.Blocks.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    // After the last word find returns npos, which min turns into the text's size, so the loop
    // ends there.
    at = std::min(header.Blocks.find(' ', start), header.Blocks.size());
    const std::string word = header.Blocks.substr(start, at - start);
    if (word == "--walk" || word == "--at" || word == "--pointers") {
      finish();
      values = word == "--walk" ? &job->Walk : word == "--at" ? &job->At : &job->Pointers;
      option = word;
      taken = 0;
      continue;
    }
    if (!values) throw TToolError(bad + ": '" + word + "' is not --walk, --at or --pointers");
    // An option may be repeated, though: `taken` starts again at each option word, so \"--walk
    // A..B --walk C..D\" is accepted.
    if (taken > 0 && option != "--at") throw TToolError(bad + ": " + option + " takes one value, not '" + word + "' too");
    // A header names positions, never a file to read.
    if (option == "--at" && word[0] == '@') throw TToolError(bad + ": --at " + word + " is not a position");
    values->push_back(word);
    ++taken;
  }
  finish();
  // Parsed here too, so that a bad value is named as the dump's.
  try {
    for (const std::string& walk : job->Walk) ParseWalk(walk, "--walk");
    if (!job->At.empty()) ParseAt(job->At, "--at");
    for (const std::string& pointers : job->Pointers) ParsePointers(pointers, "--pointers");
  } catch (const TToolError& error) {
    throw TToolError(bad + ": " + error.what());
  }
}

// Compares the dump's header with the job. `force` lifts only the check of the source file's
// SHA-256; a differing view or table still throws.
void TakeDumpHeader(const TDumpHeader& header, const std::string& sha, bool force, const std::string& dumpName,
                    TJobSettings* job) {
  const std::string unlessForced = "; --force inserts it all the same";
  if (!force) {
    if (header.SourceSha256.empty())
      throw TToolError(dumpName + " does not say the SHA-256 of the file it was made from" + unlessForced);
    if (header.SourceSha256 != sha)
      throw TToolError(dumpName + " was made from a file whose SHA-256 is " + header.SourceSha256 + ", and " +
                       job->File + "'s is " + sha + unlessForced);
  }
  // Only a built-in view can be taken over from the header by its name. A table has to be given,
  // so a header that names one throws here.
  if (!job->TextGiven) {
    if (!header.Table.empty())
      throw TToolError(dumpName + " was made through the table " + header.Table + "; give it with --table");
    // A header of another tool's (xliff2po writes its own) names none.
    if (header.Text.empty())
      throw TToolError(dumpName + " does not say the view or table it was made through; give --text or --table");
    std::string error;
    if (!ViewNamed(header.Text, &job->Text.View, &error)) throw TToolError(dumpName + ": " + error);
    return;
  }
  const bool table = static_cast<bool>(job->Text.Table);
  const bool dumpedTable = !header.Table.empty() || !header.TableSha256.empty();
  // Where both sides have a hash, contents decide and file names are not compared, so a renamed
  // copy of the table passes.
  if (dumpedTable && table && !header.TableSha256.empty()) {
    if (header.TableSha256 != job->TableSha256)
      throw TToolError(dumpName + " was made through a table whose SHA-256 is " + header.TableSha256 + ", and " +
                       job->Text.TableName + "'s is " + job->TableSha256);
    // One file may hold several tables.
    auto which = [](const std::string& name) { return name.empty() ? std::string("its first table") : "its table " + name; };
    if (header.TableInFile != job->Text.Table->Name)
      throw TToolError(dumpName + " was made through " + which(header.TableInFile) + ", and " + job->Text.TableName +
                       " is " + which(job->Text.Table->Name));
    return;
  }
  // A dump made before dumps gave the table's SHA-256 names it only.
  const std::string dumped = dumpedTable ? "the table " + header.Table : header.Text;
  // Without a hash only the names are left to compare, and folders do not count: \"a/x.tbl\"
  // matches \"b/x.tbl\". A header that names neither a table nor a view passes, as there is
  // nothing to compare. A dump made through a table always differs from a job that reads through a
  // view.
  const bool differs = dumpedTable ? !table || BaseName(header.Table) != BaseName(job->Text.TableName)
                                   : !header.Text.empty() && (table || header.Text != job->Text.View.Name);
  if (differs) throw TToolError(dumpName + " was made through " + dumped + ", not " + CodingName(job->Text));
}
