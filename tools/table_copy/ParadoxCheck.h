#pragma once

// The checks a Paradox table passes before pxlib reads it. pxlib follows the chain of data blocks
// without bound (a chain that comes back on itself keeps it reading forever), takes block numbers
// past the end of the file, and trusts the record counts of the header and of each block; a table
// that would lead it astray is refused here, at once, with the reason.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tablecopy {

// Where the records of a checked table lie. pxlib counts an empty block (one whose last record
// lies before its first) as a block full of records, so the records are read from here instead.
struct ParadoxLayout {
    struct Block {
        unsigned number;
        std::size_t records;
    };
    std::uint64_t headerSize = 0;
    std::size_t blockSize = 0;
    std::size_t recordSize = 0;
    std::uint32_t encryption = 0; // the key the blocks are enciphered with, 0 for none
    std::vector<Block> blocks;    // the blocks of the chain that hold records, in its order
    std::size_t records = 0;      // as the header counts them, at most what the blocks hold
};

// Throws CopyError naming what is damaged when the Paradox table at `path` has a header that
// does not hold together (sizes, file type, block size, field list) or a chain of data blocks
// that names a block outside the table or the file, visits a block twice, holds a block with
// more records than fit in it, or holds fewer records than its header counts. An empty block in
// the chain, as deleting a block's last record leaves it, holds no records.
ParadoxLayout CheckParadoxTable(const std::string& path);

// Calls `take` with the bytes of each record the header counts (deciphered), in the chain's order.
void ReadParadoxRecords(const std::string& path, const ParadoxLayout& layout,
                        const std::function<void(const char* record)>& take);

} // namespace tablecopy
