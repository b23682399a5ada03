#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PluginFixture.h"

// Checks shared by the format tests, each fed its own table of cases.

struct TReadCase {
  std::string Data;
  int32_t Position;
  std::optional<std::string> Expected;  // nullopt: no list
};

struct TEncodeCase {
  const char* Name;
  std::optional<std::vector<std::string>> Nodes;  // nullopt: no list at all
  std::string Expected;
};

// The node string of the string that starts at `position`.
using ReadModel = std::function<std::string(const std::string& data, size_t position)>;
// How many bytes, counted from `position`, the string there takes when it lies
// whole inside the data; 0 when it does not.
using StoredLength = std::function<size_t(const std::string& data, size_t position)>;

void ExpectReads(PluginTest& test, const std::vector<TReadCase>& cases);
void ExpectEncodings(PluginTest& test, const std::vector<TEncodeCase>& cases);
// Every position of `data`, laid against an inaccessible page, reads what the
// model says; positions just outside read nothing.
void ExpectEveryPosition(PluginTest& test, const std::string& data, const ReadModel& model);
// Every string that lies whole in `data` is read and encoded back to its bytes.
void ExpectRoundTrips(PluginTest& test, const std::string& data, const StoredLength& stored);
