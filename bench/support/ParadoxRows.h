#pragma once

#include "document/RecordSet.h"
#include "document/WorkDatabase.h"
#include "exchange/ExportTable.h"

#include <QString>
#include <cstdint>

namespace bench {

// The first records of the document, as many as a Paradox 3.x table of every column holds.
inline document::RecordSet ParadoxRows() {
    const std::int64_t limit = exchange::ParadoxRowLimit(exchange::TableColumns({}));
    return document::RecordSet::open(
        document::WorkDb(),
        QStringLiteral("SELECT Counter FROM DOVAZOV ORDER BY Counter LIMIT %1").arg(limit));
}

} // namespace bench
