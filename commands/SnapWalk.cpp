/*
 * Provides the shared parts of the snap commands. RequireGridDatum looks up a grid's datum and
 * throws when the datum table lacks it. OnePointRule builds a rule that sends every moved row to
 * its one-point form. RunSnapCommand walks a clone of Data1's recordset with a rule under the wait
 * window. It then reads Data1 again and marks the document as changed when a row was written.
 * Last, it reports in one message box the rows left unchanged.
 */
#include "commands/SnapWalk.h"

#include "common/AppError.h"
#include "document/DataControl.h"
#include "document/DocumentState.h"
#include "geodesy/DatumTables.h"
#include "platform/Feedback.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"
#include "platform/WalkProgress.h"

#include <QStringList>
#include <array>
#include <utility>

namespace commands {

// `which` indexes both GridDatums and kNames. An entry of 0, or one beyond datumCount, throws an
// AppError with kSubscript that names the datum.
std::int16_t RequireGridDatum(int which) {
    static const std::array<const char*, 7> kNames{"",    "EUR-M", "NTF", "OGB-M",
                                                   "IRL", "BEL72", "MER"};
    const geodesy::DatumState& datums = geodesy::Datums();
    const std::int16_t index = datums.GridDatums.at(static_cast<std::size_t>(which));
    if (index <= 0 || index > datums.datumCount()) {
        throw common::AppError(common::kSubscript,
                               std::string("The datum table holds no datum \"") +
                                   kNames.at(static_cast<std::size_t>(which)) +
                                   "\", which this grid needs.");
    }
    return index;
}

SnapRule OnePointRule(std::function<std::optional<LatLon>(const RowPosition&)> one) {
    SnapRule rule;
    rule.one = std::move(one);
    // The block step does no work of its own. It turns each Moved outcome into Redo, so the walk
    // places every such row through `one`.
    rule.block = [](document::PositionBlock& block) {
        for (document::RowOutcome& outcome : block.outcome) {
            if (outcome == document::RowOutcome::Moved) {
                outcome = document::RowOutcome::Redo;
            }
        }
    };
    return rule;
}

WalkResult SnapRows(const document::RecordSet& rows, const SnapRule& rule, bool cancellable) {
    return document::WalkPositions(rows, rule, cancellable);
}

QString UnknownDatumMessage(std::ptrdiff_t count) {
    if (platform::Langue() == platform::kFrench) {
        return QStringLiteral("%1 enregistrement(s) dont le datum est inconnu n'ont pas été "
                              "modifiés.")
            .arg(count);
    }
    return QStringLiteral("%1 record(s) whose datum is unknown were left unchanged.").arg(count);
}

QString UnsnappedMessage(std::ptrdiff_t count) {
    if (platform::Langue() == platform::kFrench) {
        return QStringLiteral("%1 enregistrement(s) sans position ou hors de la grille n'ont pas "
                              "été ajustés.")
            .arg(count);
    }
    return QStringLiteral("%1 record(s) without a position or outside the grid were left "
                          "unsnapped.")
        .arg(count);
}

WalkResult RunSnapCommand(const SnapRule& rule, const QString& waitText) {
    document::DataControl& data = document::Data1();
    // With no bound recordset or no records, only the cursor is reset. No window opens and a zero
    // result is returned.
    if (!data.bound() || data.recordset().recordCount() == 0) {
        platform::ResetCursor();
        return {};
    }
    const document::RecordSet rows = data.recordset().clone();
    WalkResult result;
    {
        const platform::WalkWindow window(waitText);
        const platform::WaitCursor busy;
        result = SnapRows(rows, rule, true);
        // A cancel returns from inside the block. Data1 is not read again and there is no beep, no
        // FileModified and no message.
        if (result.cancelled) {
            return result;
        }
        platform::SetProgress(100);
        // Read again (and sorted anew) while the wait window still drops the input.
        data.refreshWithEvents();
    }
    platform::BeepUnlessSilent();
    if (result.written > 0) {
        // FileModified changes only when the walk wrote at least one row.
        document::Document().FileModified = -1;
    }
    QStringList lines;
    if (result.unknownDatums > 0) {
        lines << UnknownDatumMessage(result.unknownDatums);
    }
    // Rows without a position and rows that could not be snapped share one count: 2 and 3 give "5
    // record(s)".
    if (const std::ptrdiff_t left = result.noPosition + result.unsnapped; left > 0) {
        lines << UnsnappedMessage(left);
    }
    if (!lines.isEmpty()) {
        // Both counts go into a single box, one line each, joined with a carriage return.
        platform::MsgBox(lines.join(QChar(13)), platform::Buttons::Ok, platform::Icon::Exclamation);
    }
    return result;
}

} // namespace commands
