#pragma once
#include <nlohmann/json.hpp>
#include <string>

// JSON lines as nlohmann::json writes them with the tool's settings (compact,
// UTF-8 kept, invalid UTF-8 replaced), written faster for the rows of long
// commands: a row's object is kept and its values changed in place, and the
// line is appended to a string that is kept too. Portable: no Windows.

// Appends `text` as a JSON string. Valid UTF-8 without control characters, as
// every text view gives, is written here; any other text by the library.
void AppendJsonString(std::string& out, const std::string& text);

// One JSON object as a line, newline included, written by the library.
std::string JsonLine(const nlohmann::json& object);

// Appends what JsonLine gives for `value`, newline included. Objects of
// strings, integers, booleans and nulls are written here; any other value,
// and any other member of an object, by the library.
void AppendJsonLine(std::string& out, const nlohmann::json& value);

// The member `name` of `object`, added as null when it lacks it: looked up
// without a new key, so that a kept object costs no allocation.
nlohmann::json& Member(nlohmann::json& object, const char* name);

// `member` made a string, emptied: its block stays for the caller to fill.
std::string& EmptiedString(nlohmann::json& member);
