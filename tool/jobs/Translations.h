#pragma once
#include <optional>
#include <string>
#include <vector>

#include "text/TextCoding.h"
#include "translation/Entry.h"
#include "translation/Placement.h"
#include "Report.h"
#include "JobStrings.h"
#include "host/HostPlugin.h"

// Translations turned into the bytes insert writes, through the plug-in.

// Per string of the job, the shown text of its translation, taken out of the
// dump's entry; none for an untranslated one: no entry, an empty translation
// cell, or a fuzzy entry unless `fuzzy`; those fuzzy entries are counted in
// *fuzzySkipped. Throws TToolError, naming `dumpName`, for an entry whose
// position lies outside the data or is no string of the job.
std::vector<std::optional<std::string>> TranslationsOf(TDump& dump, const TJobStrings& strings, int64_t dataSize,
                                                       bool fuzzy, const std::string& dumpName, int64_t* fuzzySkipped);

// The bytes GetData gives for a translation as one piece, the string's
// terminator put back after it, and what reading them back gives.
struct TTranslated {
  std::string Bytes;      // to be written
  std::string Meant;      // the piece: the translation's bytes and the terminator
  std::string ReadsBack;  // GetStrings on Bytes alone: Meant, unless the plug-in cut it
};
// False, with *error saying why, for text that the coding cannot write.
bool EncodeTranslation(THostPlugin& plugin, const TTextCoding& coding, const std::string& shown,
                       const std::string& end, TTranslated* translated, std::string* error);

// What insert places: each string of the job with the bytes of its
// translation, where they differ from those there, and how long each reads
// back on its own.
// Places' NewBytes lie in Bytes, so a TInsertStrings is made where it is
// kept, never copied or moved.
struct TInsertStrings {
  std::vector<TStringToPlace> Places;
  std::vector<size_t> ReadsBack;  // per string: of its new bytes, on their own
  std::string Bytes;
};
// Counts the translations in *report, adds a problem for each that the
// plug-in cut, and a warning for each whose control codes (its runs of \xNN
// escapes) differ from those of the string in `data`. Throws TToolError, naming `dumpName` and the position, for text
// the coding cannot write. The plug-in's data view is left unset.
void StringsToPlace(THostPlugin& plugin, const TTextCoding& coding, std::string_view data, const TJobStrings& strings,
                    const std::vector<std::optional<std::string>>& translations, const std::string& dumpName,
                    TInsertStrings* places, TInsertReport* report);

// The written strings that read back longer in `out` than on their own: they
// run into what follows. `out` becomes the plug-in's data view.
void CheckInPlace(THostPlugin& plugin, const std::string& out, const TInsertStrings& strings, const TPlan& plan, TInsertReport* report);
