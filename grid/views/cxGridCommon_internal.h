#pragma once
// The queue compaction, for the tests and the benchmark.

#include <cstdint>
#include <vector>

#include "grid/views/cxGridCommon.h"

namespace detail {
// The two compaction passes in linear time, in place; its buffers serve every run of one grid.
class TcxGridChangeCompactor {
public:
  void Compact(std::vector<TcxGridChangePtr>& AQueue);

private:
  struct TSlot {
    const TcxCustomGridChange* Change = nullptr; // a kept record (owned by the queue)
    uint64_t Hash = 0;                           // its spread SameAsHash
  };
  std::vector<TSlot> FSlots;
  std::vector<uint64_t> FHashes; // of the queue's records, in queue order
  std::vector<char> FCovered;
};
// The two compaction passes in linear time: what the grid runs.
std::vector<TcxGridChangePtr> CompactChanges(std::vector<TcxGridChangePtr> AQueue);
// The same passes record against record (quadratic): the oracle of the fast form.
std::vector<TcxGridChangePtr> CompactChangesNaive(std::vector<TcxGridChangePtr> AQueue);
} // namespace detail
