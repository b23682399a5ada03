#include "DumpFiles.h"

#include <algorithm>
#include <deque>
#include <future>
#include <thread>

#include "system/Replacement.h"
#include "base/ToolError.h"
#include "output/ViewNames.h"
#include "translation/Csv.h"
#include "translation/Po.h"
#include "JobSettings.h"

namespace {

bool EndsWith(const std::string& path, const char* extension) {
  const std::string end = extension;
  if (path.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char c = path[path.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

}  // namespace

TDumpFormat DumpFormatOf(const std::string& path) {
  if (EndsWith(path, ".po")) return TDumpFormat::Po;
  if (EndsWith(path, ".csv")) return TDumpFormat::Csv;
  throw TToolError(path + ": a dump is a .po file (gettext) or a .csv file (spreadsheets), by its name");
}

namespace {

// Pieces that a few of stay in the cache, large enough that writing each is
// one call among few.
const size_t PieceBytes = 256 << 10;

// The text of entries [begin, end), in pieces.
std::vector<std::string> EntryPieces(TDumpFormat format, size_t begin, size_t end,
                                     const std::function<void(size_t, TEntry*)>& entryAt) {
  std::vector<std::string> pieces(1);
  TEntry entry;
  for (size_t i = begin; i < end; ++i) {
    if (pieces.back().size() >= PieceBytes) pieces.emplace_back();
    if (pieces.back().empty()) pieces.back().reserve(PieceBytes + PieceBytes / 4);
    entryAt(i, &entry);
    if (format == TDumpFormat::Po) AppendPoEntry(pieces.back(), entry);
    else AppendCsvEntry(pieces.back(), entry);
  }
  return pieces;
}

}  // namespace

void TellReady(TEntriesReady& ready, size_t count, bool done) {
  AcquireSRWLockExclusive(&ready.Lock);
  ready.Ready = count;
  ready.Done = done;
  ReleaseSRWLockExclusive(&ready.Lock);
  WakeAllConditionVariable(&ready.Changed);
}

void TellAbandoned(TEntriesReady& ready) {
  AcquireSRWLockExclusive(&ready.Lock);
  ready.Abandoned = true;
  ReleaseSRWLockExclusive(&ready.Lock);
  WakeAllConditionVariable(&ready.Changed);
}

namespace {

// Once `want` entries are ready, or no more come: how many are ready, and
// whether more may come. None more once abandoned.
size_t WaitReady(TEntriesReady& ready, size_t want, bool* more) {
  AcquireSRWLockExclusive(&ready.Lock);
  while (ready.Ready < want && !ready.Done && !ready.Abandoned)
    SleepConditionVariableSRW(&ready.Changed, &ready.Lock, INFINITE, 0);
  const size_t count = ready.Abandoned ? 0 : ready.Ready;
  *more = !ready.Done && !ready.Abandoned;
  ReleaseSRWLockExclusive(&ready.Lock);
  return count;
}

}  // namespace

DWORD WriteDump(HANDLE file, TDumpFormat format, const std::function<TDumpHeader()>& header, TEntriesReady& ready,
                const std::function<void(size_t, TEntry*)>& entryAt) {
  // Runs of entries are made into text by a few threads at once as they are
  // read, and go out in order as each is done. Once all are read, the runs
  // left are shared out so that the last is soon done.
  const size_t batch = 8192, lastBatch = 1024;
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  const bool written = WritePieces(file, [&](const TPutPiece& put) {
    std::deque<std::future<std::vector<std::string>>> making;
    size_t next = 0;
    // Starts the next run; false when there is none.
    auto start = [&] {
      bool more = true;
      const size_t count = WaitReady(ready, next + batch, &more);
      if (count <= next) return false;
      const size_t begin = next;
      const size_t size = more ? batch : std::clamp((count - begin + threads - 1) / threads, lastBatch, batch);
      next = std::min(count, begin + size);
      making.push_back(std::async(std::launch::async, EntryPieces, format, begin, next, std::cref(entryAt)));
      return true;
    };
    try {
      // The first runs are made while the header waits for what it needs.
      while (making.size() < threads && start()) {
      }
      put(format == TDumpFormat::Po ? PoHead(header()) : CsvHead(header()));
      while (!making.empty()) {
        std::vector<std::string> pieces = making.front().get();
        making.pop_front();
        for (std::string& piece : pieces) put(std::move(piece));
        start();
      }
    } catch (...) {
      // No run may outlive what it reads.
      for (auto& run : making) run.wait();
      throw;
    }
  });
  return written ? 0 : GetLastError();
}

TDump ReadDumpFile(const std::string& path, TEntryTexts texts) {
  const TDumpFormat format = DumpFormatOf(path);
  TDump dump;
  std::string error;
  TFileBytes file;
  ReadFileBytes(path, &file);
  const std::string_view text = file.Bytes();
  if (!(format == TDumpFormat::Po ? ReadPo(text, &dump, &error, texts) : ReadCsv(text, &dump, &error, texts)))
    throw TToolError(path + " line " + error);
  return dump;
}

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
  if (!job->TextGiven) {
    if (!header.Table.empty())
      throw TToolError(dumpName + " was made through the table " + header.Table + "; give it with --table");
    if (!header.Text.empty()) {
      std::string error;
      if (!ViewNamed(header.Text, &job->Text.View, &error)) throw TToolError(dumpName + ": " + error);
    }
    return;
  }
  if (force) return;
  const bool table = static_cast<bool>(job->Text.Table);
  std::string dumped = !header.Table.empty() ? "the table " + header.Table : header.Text;
  bool differs = !header.Table.empty() ? !table || BaseName(header.Table) != BaseName(job->Text.TableName)
                                       : !header.Text.empty() && (table || header.Text != job->Text.View.Name);
  if (differs)
    throw TToolError(dumpName + " was made through " + dumped + ", not " + CodingName(job->Text) + unlessForced);
}
