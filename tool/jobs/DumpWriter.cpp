#include "DumpWriter.h"

#include <algorithm>
#include <deque>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "system/Replacement.h"
#include "translation/Csv.h"
#include "translation/EntryReading.h"
#include "translation/Po.h"

namespace {

// Pieces that a few of stay in the cache, large enough that writing each is
// one call among few.
const size_t PieceBytes = 256 << 10;

// The text of entries [begin, end), in pieces.
std::vector<std::string> EntryPieces(TDumpFormat format, size_t begin, size_t end,
                                     const std::function<void(size_t, TEntry*)>& entryAt, const std::string& source) {
  std::vector<std::string> pieces(1);
  TEntry entry;
  for (size_t i = begin; i < end; ++i) {
    if (pieces.back().size() >= PieceBytes) pieces.emplace_back();
    if (pieces.back().empty()) pieces.back().reserve(PieceBytes + PieceBytes / 4);
    entryAt(i, &entry);
    if (format == TDumpFormat::Po) AppendPoEntry(pieces.back(), entry, source);
    else AppendCsvEntry(pieces.back(), entry);
  }
  return pieces;
}

}  // namespace

DWORD WriteDump(HANDLE file, TDumpFormat format, const std::function<TDumpHeader()>& header, TEntriesReady& ready,
                const std::function<void(size_t, TEntry*)>& entryAt, const std::string& source,
                const std::function<std::string()>& tail) {
  const std::string reference = TrimmedLine(source);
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
      making.push_back(std::async(std::launch::async, EntryPieces, format, begin, next, std::cref(entryAt),
                                  std::cref(reference)));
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
      if (tail) put(tail());
    } catch (...) {
      // No run may outlive what it reads.
      for (auto& run : making) run.wait();
      throw;
    }
  });
  return written ? 0 : GetLastError();
}
