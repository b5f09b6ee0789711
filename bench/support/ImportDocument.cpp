/*
 * Builds the empty WGS84 document the import benchmarks start from: grid datums filled in code and
 * registered by index, every code set to WGS84, then a fresh work database whose Data1 reads
 * DOVAZOV in Counter order.
 */
#include "ImportDocument.h"

#include "document/DataControl.h"
#include "document/DocumentState.h"
#include "document/WorkDatabase.h"
#include "fuzz/support/GridDatums.h"
#include "geodesy/DatumTables.h"

#include <QDir>

namespace bench {

void FreshImportDocument(const QString& workFolder) {
    auto& state = fuzzsupport::FillGridDatums(fuzzsupport::Shifts::ToWgs84);
    fuzzsupport::AddWgs84(state);
    // The loop starts at 1, so entry 0 of the datum table is never registered; each later entry is
    // noted under its own index.
    for (std::size_t i = 1; i < state.DatumTable.size(); ++i) {
        geodesy::NoteSystemDatum(state.DatumTable[i], static_cast<std::int16_t>(i));
    }
    state.datumTableFilled = true;
    state.FromCode = state.UTMCode = state.DestCode = "WGS84";
    geodesy::SetDefaultDatumIndexes();
    QDir().mkpath(workFolder);
    document::Data1().reset();
    document::ResetDocumentState();
    document::CreateWorkDatabase(workFolder);
    document::Data1().setRecordSource(QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
    document::Data1().refresh();
}

} // namespace bench
