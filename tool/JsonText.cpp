/*
 * Appends JSON to a string the caller can reuse, writing simple values directly and leaving the
 * rest to the library. AppendJsonLine writes an object's members through AppendValue, which hands
 * strings to AppendJsonString. Nested arrays and objects, floating-point numbers and strings with
 * control bytes or bad UTF-8 go to LibraryDump.
 */
#include "JsonText.h"

#include <charconv>

#include "text/Escapes.h"

namespace {

// The replace handler puts a replacement character for bad UTF-8, where the default would throw.
std::string LibraryDump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendInteger(std::string& out, const nlohmann::json& value) {
  char digits[24];
  // Unsigned values are taken apart from signed ones because those above INT64_MAX do not fit
  // int64_t. Either kind needs at most 20 characters.
  char* end = value.is_number_unsigned()
                  ? std::to_chars(digits, digits + sizeof digits, value.get<uint64_t>()).ptr
                  : std::to_chars(digits, digits + sizeof digits, value.get<int64_t>()).ptr;
  out.append(digits, end);
}

void AppendValue(std::string& out, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string: AppendJsonString(out, value.get_ref<const std::string&>()); return;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: AppendInteger(out, value); return;
    case nlohmann::json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case nlohmann::json::value_t::null: out += "null"; return;
    default: out += LibraryDump(value);
  }
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& text) {
  // Room for every byte escaped and the quotes; what is left over is given back.
  size_t start = out.size();
  // For a"b the room is 2 * 3 + 2 = 8; the quoted and escaped text takes 6, and the final resize
  // drops the other 2.
  out.resize(start + 2 * text.size() + 2);
  char* put = &out[start];
  *put++ = '"';
  bool plain = true;
  for (size_t at = 0; plain && at < text.size();) {
    uint8_t byte = static_cast<uint8_t>(text[at]);
    if (byte >= 0x80) {
      size_t from = at;
      char32_t c;
      // DecodeUtf8 moves `at` past the character, and the loop below copies its bytes unchanged.
      plain = DecodeUtf8(text, &at, &c);
      for (; from < at; ++from) *put++ = text[from];
    } else if (byte < 0x20) {
      plain = false;
    } else {
      if (byte == '"' || byte == '\\') *put++ = '\\';
      *put++ = static_cast<char>(byte);
      ++at;
    }
  }
  if (plain) {
    *put++ = '"';
    out.resize(static_cast<size_t>(put - out.data()));
    return;
  }
  // Drops the half-written string but keeps what was in `out` before the call.
  out.resize(start);
  out += LibraryDump(text);
}

void AppendJsonLine(std::string& out, const nlohmann::json& value) {
  if (!value.is_object()) {
    AppendValue(out, value);
    out += '\n';
    return;
  }
  out += '{';
  bool first = true;
  for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>()) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, key);
    out += ':';
    AppendValue(out, member);
  }
  out += "}\n";
}

nlohmann::json& Member(nlohmann::json& object, const char* name) {
  auto found = object.find(name);
  // A missing member is added as null; an existing one is returned without building a key string.
  return found != object.end() ? *found : object[name];
}

// Clearing the string in place lets its buffer be used again for the next row. The reference holds
// until the member is given another value.
std::string& EmptiedString(nlohmann::json& member) {
  if (!member.is_string()) member = std::string();
  std::string& text = member.get_ref<std::string&>();
  text.clear();
  return text;
}
