/*
 * Reads a job from JSON, writes one back, and combines it with a second job whose values win.
 * ReadJob checks the syntax, then takes each key's value through TakeString, TakeList or TakeFill,
 * which return false for the wrong kind so that one place words the message. An empty string or
 * list means "not given": JobJson leaves it out and MergeJob does not count it as a choice. Run
 * before MergeJob, TakePathsFromJobFolder changes the first job's paths alone; run after it, it
 * would also move those from the second.
 */
#include "Job.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Shown in the message for an unknown key. A key added to ReadJob has to be added here and in
// JobJson by hand.
const char KeyList[] = "plugin, file, walk, at, pointers, pointer-list, text, table, fill, space";

// A string, or for `numbers` also an integer, which becomes its decimal digits.
bool TakeString(const json& value, bool numbers, std::string* text) {
  if (value.is_string()) {
    *text = value.get<std::string>();
    return true;
  }
  // is_number_integer also holds for unsigned numbers. Those are read as uint64_t, since one above
  // 2^63-1 would turn negative as int64_t.
  if (numbers && value.is_number_integer()) {
    *text = value.is_number_unsigned() ? std::to_string(value.get<uint64_t>()) : std::to_string(value.get<int64_t>());
    return true;
  }
  return false;
}

// A string or a list of strings, as an option given once or several times.
bool TakeList(const json& value, bool numbers, std::vector<std::string>* list) {
  list->clear();
  std::string one;
  if (TakeString(value, numbers, &one)) {
    list->push_back(one);
    return true;
  }
  if (!value.is_array()) return false;
  for (const json& item : value) {
    if (!TakeString(item, numbers, &one)) return false;
    list->push_back(one);
  }
  return true;
}

// The fill byte: "00" to "ff" as on the command line, or 0 to 255.
bool TakeFill(const json& value, std::string* fill) {
  if (value.is_string()) {
    *fill = value.get<std::string>();
    return true;
  }
  // An unsigned number above 2^63-1 turns negative as int64_t and fails the first comparison, so
  // it cannot slip into the range.
  if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > 255) return false;
  static const char digits[] = "0123456789abcdef";
  // The number becomes two digits, as in the string form: 171 splits into 10 and 11 and gives
  // "ab", and 7 gives "07".
  const int byte = value.get<int>();
  *fill = {digits[byte >> 4], digits[byte & 15]};
  return true;
}

// What a value is, for a message: a number itself, else its kind, since the
// value may be large.
std::string Kind(const json& value) {
  if (value.is_number()) return value.dump();
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  if (value.is_boolean()) return value.dump();
  if (value.is_null()) return "null";
  return "a string";
}

// The first item of a list that is not taken, else the value.
std::string KindOf(const json& value, bool numbers) {
  if (value.is_array())
    for (const json& item : value)
      if (!item.is_string() && !(numbers && item.is_number_integer())) return "a list that holds " + Kind(item);
  return Kind(value);
}

// The message of a JSON parse error, past nlohmann's "[json.exception.parse_error.101]
// parse error at line 3, column 5: ..."; a number beyond 64 bits has no line.
std::string ParseMessage(const std::string& what) {
  const size_t line = what.find(" at line ");
  const size_t bracket = what.find("] ");
  return line != std::string::npos ? what.substr(line + 4) : bracket != std::string::npos ? what.substr(bracket + 2) : what;
}

// Takes the parser's error instead of letting it be thrown: most text that is
// not a job file fails to parse, and a throw costs more than the parse.
struct TParseCheck : json::json_sax_t {
  std::string Message;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const json::exception& e) override {
    Message = ParseMessage(e.what());
    // False stops the parser and makes sax_parse return false, after which ReadJob takes Message.
    return false;
  }
};

bool IsRelative(const std::string& path) {
  // An empty path does not count as relative, so an option that is not given stays empty instead
  // of becoming the folder.
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  return !(path.size() > 1 && path[1] == ':');
}

}  // namespace

bool ReadJob(const std::string& text, TJob* job, std::string* error) {
  *job = TJob();
  TParseCheck check;
  // Accepts what json::parse accepts below: one value that fills the whole text, with comments
  // allowed.
  if (!json::sax_parse(text, &check, json::input_format_t::json, true, true)) {
    *error = check.Message;
    return false;
  }
  json root;
  try {
    root = json::parse(text, nullptr, true, true);
  } catch (const json::exception& e) {
    *error = ParseMessage(e.what());
    return false;
  }
  if (!root.is_object()) {
    *error = "a job file holds one JSON object, {\"plugin\": ..., \"file\": ...}";
    return false;
  }
  // The default json object sorts its keys, so of several bad keys the first by name is reported.
  // After a failure *job still holds the values taken before it.
  for (const auto& [key, value] : root.items()) {
    bool taken;
    bool numbers = false;
    const char* type = "a string";
    if (key == "plugin") taken = TakeString(value, false, &job->Plugin);
    else if (key == "file") taken = TakeString(value, false, &job->File);
    else if (key == "text") taken = TakeString(value, false, &job->Text);
    else if (key == "table") taken = TakeString(value, false, &job->Table);
    else if (key == "walk" || key == "pointers" || key == "pointer-list" || key == "space") {
      taken = TakeList(value, false,
                       key == "walk"           ? &job->Walk
                       : key == "pointers"     ? &job->Pointers
                       : key == "pointer-list" ? &job->PointerList
                                               : &job->Space);
      type = "a string or a list of strings";
    } else if (key == "at") {
      numbers = true;
      taken = TakeList(value, numbers, &job->At);
      type = "a position, \"@FILE\" or a list of them";
    } else if (key == "fill") {
      taken = TakeFill(value, &job->Fill);
      type = "a byte: \"00\" to \"ff\", or 0 to 255";
    } else {
      *error = "unknown key " + json(key).dump(-1, ' ', false, json::error_handler_t::replace) + "; the keys are " + KeyList;
      return false;
    }
    if (!taken) {
      *error = "\"" + key + "\" must be " + type + ", not " + KindOf(value, numbers);
      return false;
    }
  }
  // Looks at the values, not the keys: an empty "text" beside a "table" is accepted.
  if (!job->Text.empty() && !job->Table.empty()) {
    *error = "\"text\" and \"table\" are both given; a job takes one of them";
    return false;
  }
  return true;
}

std::string JobJson(const TJob& job) {
  // Made an object at once, since a job with no values would otherwise be written as null.
  json root = json::object();
  auto scalar = [&](const char* key, const std::string& value) {
    if (!value.empty()) root[key] = value;
  };
  auto list = [&](const char* key, const std::vector<std::string>& values) {
    if (!values.empty()) root[key] = values;
  };
  scalar("plugin", job.Plugin);
  scalar("file", job.File);
  list("walk", job.Walk);
  list("at", job.At);
  list("pointers", job.Pointers);
  list("pointer-list", job.PointerList);
  scalar("text", job.Text);
  scalar("table", job.Table);
  scalar("fill", job.Fill);
  list("space", job.Space);
  // With replace, invalid UTF-8 in a value becomes U+FFFD, where the default handler would throw.
  return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void TakePathsFromJobFolder(TJob* job, const std::string& jobPath) {
  const size_t slash = jobPath.find_last_of("/\\");
  if (slash == std::string::npos) return;
  // Keeps the separator, so the job "jobs/a.json" turns "game.bin" into "jobs/game.bin".
  const std::string folder = jobPath.substr(0, slash + 1);
  for (std::string* path : {&job->Plugin, &job->File, &job->Table})
    if (IsRelative(*path)) *path = folder + *path;
  for (std::string& list : job->PointerList)
    if (IsRelative(list)) list = folder + list;
  // Only the "@FILE" form names a file here. The path is tested without its @, which then goes
  // back in front: "@list.txt" becomes "@jobs/list.txt".
  for (std::string& at : job->At)
    if (at.size() > 1 && at[0] == '@' && IsRelative(at.substr(1))) at = "@" + folder + at.substr(1);
}

TJob MergeJob(const TJob& job, const TJob& given) {
  TJob merged = job;
  if (!given.Plugin.empty()) merged.Plugin = given.Plugin;
  if (!given.File.empty()) merged.File = given.File;
  // These four are replaced as one: a given At without a Walk also clears the job's Walk, so the
  // two jobs' choices do not mix.
  if (!given.Walk.empty() || !given.At.empty() || !given.Pointers.empty() || !given.PointerList.empty()) {
    merged.Walk = given.Walk;
    merged.At = given.At;
    merged.Pointers = given.Pointers;
    merged.PointerList = given.PointerList;
  }
  // Replaced as a pair: a given Table alone clears the job's Text, which would otherwise leave
  // both set, a state that ReadJob refuses.
  if (!given.Text.empty() || !given.Table.empty()) {
    merged.Text = given.Text;
    merged.Table = given.Table;
  }
  if (!given.Fill.empty()) merged.Fill = given.Fill;
  if (!given.Space.empty()) merged.Space = given.Space;
  return merged;
}
