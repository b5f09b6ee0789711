#pragma once

// The document the import benchmarks append to: empty, in WGS84, with the grid datums filled in
// code, so that an import's time is its own and not the datum database's.

#include <QString>

namespace bench {

// A new empty working database in `workFolder` (made when missing), Data1 on its sort query.
void FreshImportDocument(const QString& workFolder);

} // namespace bench
