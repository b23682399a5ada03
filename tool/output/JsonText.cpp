#include "JsonText.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "text/Escapes.h"

namespace {

std::string LibraryDump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The bytes of `word` (read little-endian) that are more than printable
// ASCII that JSON takes as it is: below 0x20, above 0x7F, a quote or a
// backslash, each with its high bit set. The tests of a byte against a bound
// may also flag bytes after a flagged one, never before: the lowest flag is
// the first such byte.
uint32_t NotPlain(uint32_t word) {
  const uint32_t ones = 0x01010101u, highs = 0x80808080u;
  uint32_t quote = word ^ (ones * '"'), backslash = word ^ (ones * '\\');
  uint32_t below = (word - ones * 0x20) & ~word;
  uint32_t quotes = (quote - ones) & ~quote, backslashes = (backslash - ones) & ~backslash;
  return (word | below | quotes | backslashes) & highs;
}

void AppendInteger(std::string& out, const nlohmann::json& value) {
  char digits[24];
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
  out.resize(start + 2 * text.size() + 2);
  char* put = &out[start];
  *put++ = '"';
  // Pointers in locals, since writes through `put` could alias the strings' own fields.
  const char* const begin = text.data();
  const char* in = begin;
  const char* const end = begin + text.size();
  bool plain = true;
  while (in < end) {
    if (end - in >= 4) {
      uint32_t word;
      std::memcpy(&word, in, 4);
      std::memcpy(put, &word, 4);  // the bytes after the plain ones are written again below
      uint32_t flags = NotPlain(word);
      size_t run = static_cast<size_t>(std::countr_zero(flags)) / 8;  // 4 for none
      put += run;
      in += run;
      if (run == 4) continue;
    }
    uint8_t byte = static_cast<uint8_t>(*in);
    if (byte == '"' || byte == '\\') {
      *put++ = '\\';
      *put++ = *in++;
    } else if (byte >= 0x20 && byte < 0x80) {
      *put++ = *in++;
    } else if (byte >= 0xC2 && byte < 0xE0 && end - in >= 2 && (static_cast<uint8_t>(in[1]) & 0xC0) == 0x80) {
      *put++ = *in++;  // two bytes of U+0080 to U+07FF, the most common; longer ones are checked below
      *put++ = *in++;
    } else {
      size_t at = static_cast<size_t>(in - begin);
      char32_t c;
      if (byte < 0x20 || !DecodeUtf8(text, &at, &c)) {  // a control character, or not UTF-8
        plain = false;
        break;
      }
      while (in < begin + at) *put++ = *in++;
    }
  }
  if (plain) {
    *put++ = '"';
    out.resize(static_cast<size_t>(put - out.data()));
    return;
  }
  out.resize(start);
  out += LibraryDump(text);
}

std::string JsonLine(const nlohmann::json& object) { return LibraryDump(object) + "\n"; }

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
  return found != object.end() ? *found : object[name];
}

std::string& EmptiedString(nlohmann::json& member) {
  if (!member.is_string()) member = std::string();
  std::string& text = member.get_ref<std::string&>();
  text.clear();
  return text;
}
