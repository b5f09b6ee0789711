#pragma once

// The checks a Paradox table passes before pxlib reads it. pxlib follows the chain of data blocks
// without bound (a chain that comes back on itself keeps it reading forever), takes block numbers
// past the end of the file, and trusts the record counts of the header and of each block; a table
// that would lead it astray is refused here, at once, with the reason.

#include <string>

namespace tablecopy {

// Throws CopyError naming what is damaged when the Paradox table at `path` has a header that
// does not hold together (sizes, file type, block size, field list) or a chain of data blocks
// that names a block outside the table or the file, visits a block twice, holds a block with
// more records than fit in it, or holds fewer records than its header counts.
void CheckParadoxTable(const std::string& path);

} // namespace tablecopy
