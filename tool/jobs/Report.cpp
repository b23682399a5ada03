/*
 * Turns the counts of a finished dump or insert into lines for people or one JSON object for
 * programs. CountPlan comes first for an insert and moves the outcomes of the placement plan into
 * the report; the other functions only read it. The text leaves out many counts that are 0, while
 * the JSON keeps its keys for them, so a program need not test for each.
 */
#include "Report.h"

#include <cstdio>

#include "base/Numbers.h"

namespace {

// The cast makes a negative position a very large number, so positions must be 0 or more.
std::string Position(int64_t position) { return Hex(static_cast<uint64_t>(position)); }

// Only 1 takes the singular: "0 strings", "1 string", "2 strings".
std::string Count(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "name   value", the names in one column.
std::string Row(const char* name, const std::string& value) {
  // The longest names in use have 11 characters, which leaves two blanks before the value. A name
  // of 13 or more would touch its value, and one above 31 would be cut by the buffer.
  char head[32];
  std::snprintf(head, sizeof head, "%-13s", name);
  return head + value + "\n";
}

}  // namespace

// Commas join what is said of the strings written, semicolons what was skipped. Three strings,
// four pointers and one shared string give "3 strings, 4 pointers to them (1 string shared)".
std::string DumpReportText(const TDumpReport& report) {
  std::string text = "wrote " + report.Output + ": " + Count(report.Strings, "string", "strings");
  if (report.Pointers)
    text += ", " + Count(report.Pointers, "pointer", "pointers") + " to them (" +
            Count(report.Shared, "string", "strings") + " shared)";
  if (report.Cut) text += ", " + std::to_string(report.Cut) + " cut by the end of the data";
  if (report.Differ) text += ", " + std::to_string(report.Differ) + " that would not write back the same";
  if (report.SkippedPointers)
    text += "; " + Count(report.SkippedPointers, "pointer", "pointers") + " outside the data skipped";
  if (report.Missing) text += "; " + Count(report.Missing, "position", "positions") + " without a string skipped";
  text += "\n";
  // An empty name means that no earlier dump was used. With one, its four counts are given even
  // when they are 0.
  if (!report.Previous.empty())
    text += "from " + report.Previous + ": " + std::to_string(report.Carried) + " carried, " +
            std::to_string(report.Fuzzy) + " fuzzy (their text changed), " + std::to_string(report.New) + " new, " +
            std::to_string(report.Obsolete) + " obsolete kept at the end\n";
  return text;
}

nlohmann::json DumpReportJson(const TDumpReport& report) {
  nlohmann::json json = {{"output", report.Output},       {"strings", report.Strings},
          {"pointers", report.Pointers},   {"shared", report.Shared},
          {"skipped_pointers", report.SkippedPointers}, {"missing", report.Missing},
          {"cut", report.Cut},             {"writes_back_differently", report.Differ}};
  // The "previous" key is absent, not null, when there was no earlier dump.
  if (!report.Previous.empty())
    json["previous"] = {{"dump", report.Previous}, {"carried", report.Carried}, {"fuzzy", report.Fuzzy},
                        {"new", report.New},       {"obsolete", report.Obsolete}};
  return json;
}

// Places[i] must belong to strings[i]. Outcomes are added to the report's counts, so they have to
// start at 0 and a second call would count twice; the free space below is simply set.
void CountPlan(const TPlan& plan, const std::vector<TStringToPlace>& strings, TInsertReport* report) {
  for (size_t i = 0; i < strings.size(); ++i) {
    const TPlace& place = plan.Places[i];
    if (place.Outcome == TOutcome::InPlace) ++report->InPlace;
    else if (place.Outcome == TOutcome::Moved) {
      ++report->Moved;
      // Only a moved string changes its address, so only its pointers count as rewritten: one with
      // three pointers adds 3.
      report->Pointers += strings[i].Pointers.Count;
    } else if (place.Outcome != TOutcome::Kept) {
      // A kept string is counted nowhere here. Any outcome left over means that the string was not
      // written, and the plan's reason goes into the report. Problems follow the order of
      // `strings`.
      ++report->NotWritten;
      report->Problems.push_back({strings[i].Position, "not written", place.Why});
    }
  }
  report->FreeBytes = FreeBytes(plan.Left);
  report->LargestFree = LargestRange(plan.Left);
  report->Vacated = FreeBytes(plan.Vacated);
}

std::string ProblemLine(const TInsertProblem& problem) {
  return "tbx: " + Position(problem.Position) + ": " + problem.Kind + ": " + problem.Why + "\n";
}

// Drops the 5 characters of "tbx: " that ProblemLine puts in front, so the two must change
// together.
std::string WarningLine(const TInsertProblem& warning) { return "tbx: warning: " + ProblemLine(warning).substr(5); }

std::string InsertReportText(const TInsertReport& report) {
  std::string size = std::to_string(report.Size) + " bytes";
  // The old size is named only when it differs: "120 bytes (100 before)".
  if (report.Size != report.OldSize) size += " (" + std::to_string(report.OldSize) + " before)";
  // A dry run may have no output name, and then the line says "the output" in its place.
  std::string text = report.DryRun ? "dry run, nothing written: would write " +
                                         (report.Output.empty() ? std::string("the output") : report.Output) + ": " + size + "\n"
                                   : "wrote " + report.Output + ": " + size + "\n";
  // The unchanged ones are part of the translated ones, not a further group.
  text += Row("strings", std::to_string(report.Strings) + ", " + std::to_string(report.Translated) + " translated" +
                             (report.Unchanged ? ", " + std::to_string(report.Unchanged) + " of them to the same bytes" : ""));
  if (report.FuzzySkipped)
    text += Row("fuzzy", std::to_string(report.FuzzySkipped) + " skipped, not written; --fuzzy takes them");
  text += Row("in place", std::to_string(report.InPlace));
  text += Row("moved", std::to_string(report.Moved) +
                           (report.Pointers ? ", " + Count(report.Pointers, "pointer", "pointers") + " rewritten" : ""));
  text += Row("not written", std::to_string(report.NotWritten));
  if (report.Cut) text += Row("cut", std::to_string(report.Cut));
  if (report.ControlCodesDiffer)
    text += Row("warned", Count(report.ControlCodesDiffer, "translation", "translations") +
                              " whose control codes differ from the original's");
  text += Row("free bytes", std::to_string(report.FreeBytes) +
                                (report.FreeBytes ? ", the largest range " + std::to_string(report.LargestFree) : ""));
  // Says whether the vacated bytes were filled or still hold the old text, and names the option
  // that fills them.
  if (report.Vacated)
    text += Row("old bytes", std::to_string(report.Vacated) +
                                 (report.Filled ? ", filled" : " left as they were; --fill XX fills them"));
  if (!report.SourceChecked) text += Row("source file", "not checked against the dump (--force)");
  return text;
}

nlohmann::json InsertReportJson(const TInsertReport& report) {
  // Made an array at once: a default json value is null, and would stay so without problems.
  nlohmann::json problems = nlohmann::json::array();
  for (const TInsertProblem& problem : report.Problems)
    problems.push_back({{"position", problem.Position}, {"kind", problem.Kind}, {"why", problem.Why}});
  // Positions are plain numbers here, not hex text as in ProblemLine. The report's Warnings are
  // not part of the object.
  return {{"output", report.Output},
          {"size", report.Size},
          {"old_size", report.OldSize},
          {"strings", report.Strings},
          {"translated", report.Translated},
          {"fuzzy_skipped", report.FuzzySkipped},
          {"unchanged", report.Unchanged},
          {"in_place", report.InPlace},
          {"moved", report.Moved},
          {"not_written", report.NotWritten},
          {"cut", report.Cut},
          {"control_codes_differ", report.ControlCodesDiffer},
          {"pointers_rewritten", report.Pointers},
          {"free_bytes", report.FreeBytes},
          {"largest_free", report.LargestFree},
          {"vacated", report.Vacated},
          {"filled", report.Filled},
          {"dry_run", report.DryRun},
          {"source_checked", report.SourceChecked},
          {"problems", problems}};
}
