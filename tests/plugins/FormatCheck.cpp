/*
 * Runs tables of cases and reference functions against a loaded plug-in. Reads go through guarded
 * data and are compared as hex, so a mismatch prints legibly. Encodings are made from lists built
 * by the host or, in the round trip, from lists the plug-in has just read. Each list goes back to
 * the side that made it: HostFreeList for the host's, DisposeStrings for the plug-in's.
 */
#include "FormatCheck.h"

#include "tests/support/Bytes.h"

void ExpectReads(PluginTest& test, const std::vector<TReadCase>& cases) {
  for (const TReadCase& c : cases) {
    GuardedData data(c.Data);
    std::string bytes;
    bool list = test.Read(data, c.Position, &bytes);
    SCOPED_TRACE("data " + ToHex(c.Data) + " at " + std::to_string(c.Position));
    // A mismatch returns here, so c.Expected is dereferenced below only when it has a value.
    ASSERT_EQ(list, c.Expected.has_value());
    if (list) EXPECT_EQ(ToHex(bytes), ToHex(*c.Expected));
  }
}

void ExpectEncodings(PluginTest& test, const std::vector<TEncodeCase>& cases) {
  for (const TEncodeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!c.Nodes) {
      EXPECT_EQ(ToHex(test.Encode(nullptr)), ToHex(c.Expected));
      continue;
    }
    // These pointers are kept beside the list so that the counts can be checked after encoding,
    // before HostFreeList gives the strings up.
    std::vector<HostString> strings;
    for (const std::string& node : *c.Nodes) strings.push_back(HostMakeString(node));
    TTextStringList* list = HostMakeList(strings);
    EXPECT_EQ(ToHex(test.Encode(list)), ToHex(c.Expected));
    EXPECT_EQ(ListStrings(list), *c.Nodes) << "the list must be left as it was";
    EXPECT_EQ(list->Count, static_cast<int32_t>(c.Nodes->size()));
    for (HostString s : strings)
      if (s) EXPECT_EQ(RefCount(s), 1);
    HostFreeList(list);
  }
}

void ExpectEveryPosition(PluginTest& test, const std::string& bytes, const ReadModel& model) {
  GuardedData data(bytes);
  std::string read;
  for (size_t position = 0; position < bytes.size(); ++position) {
    ASSERT_TRUE(test.Read(data, static_cast<int32_t>(position), &read)) << position;
    ASSERT_EQ(ToHex(read), ToHex(model(bytes, position))) << "at " << position << " of " << ToHex(bytes);
  }
  // The size itself is the first position outside the data.
  EXPECT_FALSE(test.Read(data, static_cast<int32_t>(bytes.size()), &read));
  EXPECT_FALSE(test.Read(data, -1, &read));
}

void ExpectRoundTrips(PluginTest& test, const std::string& bytes, const StoredLength& stored) {
  GuardedData data(bytes);
  int whole = 0;
  for (size_t position = 0; position < bytes.size(); ++position) {
    size_t length = stored(bytes, position);
    if (!length) continue;
    ++whole;
    test.host.SetVariables(data.Data(), data.Size());
    TTextStringList* list = test.host.GetStrings(static_cast<int32_t>(position));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ToHex(test.Encode(list)), ToHex(bytes.substr(position, length))) << "at " << position;
    test.host.DisposeStrings(list);
  }
  // Without this, a stored function that always gave 0 would pass with nothing checked.
  EXPECT_GT(whole, 0) << "the fixture holds no whole string";
}
