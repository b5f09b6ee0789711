/*
 * Builds the record that a click on the region map adds, and tracks the records one opening of the
 * map window adds so that a right click can undo the newest and closing can drop them all. load
 * takes Data1's record count and the grid's selected bookmarks. add appends to Data1's record set
 * and to both bookmark lists, and tells the host. removeLast takes the newest bookmark off added_
 * and deletes its record. close compares the count with load's and, on No, deletes every bookmark
 * still in added_. load is called first, so each opening starts from its own count and lists.
 */
#include "maps/MapRecords.h"

#include "document/DataControl.h"
#include "document/DocumentState.h"
#include "geodesy/DatumTables.h"
#include "maps/MapFormats.h"
#include "maps/RegionSymbols.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

#include <algorithm>

namespace maps {

namespace {

// The datum of the positions the map shows: DestIndex's, which stands for EUR-M when the chosen
// destination is not loaded; the destination's code before any datum table is loaded.
QString ShownPositionsDatum() {
    const geodesy::DatumState& datums = geodesy::Datums();
    // A DestIndex in 1..datumCount picks a loaded datum; 0 or an index past the table falls back
    // to DestCode.
    const std::string code = datums.DestIndex > 0 && datums.DestIndex <= datums.datumCount()
                                 ? datums.datum(datums.DestIndex).Code
                                 : datums.DestCode;
    return QString::fromStdString(geodesy::TrimCode(code));
}

} // namespace

document::Record ClickedRecord(float lat, float lon, int period, const QString& date) {
    const QString latText = LatitudeText(lat);
    const QString lonText = LongitudeText(lon);
    document::Record record;
    record.PERIOD = static_cast<std::int16_t>(period);
    // The coordinates are read back from the formatted texts, so they carry the texts' rounding
    // rather than the float's digits, and they agree with ORIGINAL.
    record.LATITUDE = LeadingNumber(latText);
    record.LONGITUDE = LeadingNumber(lonText);
    record.N1 = 1;
    record.N2 = 1;
    // An empty date leaves DATE as a default Record has it.
    if (!date.isEmpty()) {
        record.DATE = date;
    }
    record.DATUM = ShownPositionsDatum();
    record.ORIGINAL = QStringLiteral("deg ") + latText + QLatin1Char(' ') + lonText;
    return record;
}

void MapRecords::load() {
    // close compares the record count against this one to tell whether the table grew during this
    // opening.
    initialCount_ = document::Data1().recordset().recordCount();
    // Without a selectedRows callback the list starts empty.
    selectedRows_ = host_.selectedRows ? host_.selectedRows() : std::vector<std::int64_t>{};
    added_.clear();
}

std::int64_t MapRecords::add(const document::Record& record) {
    document::RecordSet& records = document::Data1().recordset();
    // addNew gives the new row's bookmark; moveLast then makes the new record the current one.
    const std::int64_t bookmark = records.addNew(record);
    records.moveLast();
    // selectedRows_ keeps the point among the rows drawn; added_ lets removeLast and close undo
    // it.
    selectedRows_.push_back(bookmark);
    added_.push_back(bookmark);
    if (host_.addSelected) {
        host_.addSelected(bookmark);
    }
    // PointsAdded lets close ask its question; -1 marks the document as changed.
    Maps().PointsAdded = true;
    document::Document().FileModified = -1;
    return bookmark;
}

std::optional<MapRecords::Removed> MapRecords::removeLast() {
    // The record is positioned and deleted through a clone rather than through Data1's record set
    // itself.
    document::RecordSet clone = document::Data1().recordset().clone();
    if (clone.recordCount() < 1 || added_.empty()) {
        platform::CurrentPrompter().beep();
        return std::nullopt;
    }
    const std::int64_t bookmark = added_.back();
    clone.setBookmark(bookmark);
    const document::Record record = clone.current();
    // Returning here leaves added_ unchanged, so the same bookmark is still the newest at the next
    // right click.
    if (!record.LATITUDE || !record.LONGITUDE) {
        return std::nullopt;
    }
    if (*record.LATITUDE == 0.0 && *record.LONGITUDE == 0.0) {
        return std::nullopt;
    }
    // The bookmark leaves the lists only once the record has passed both position checks.
    added_.pop_back();
    selectedRows_.erase(std::remove(selectedRows_.begin(), selectedRows_.end(), bookmark),
                        selectedRows_.end());
    if (host_.removeSelected) {
        host_.removeSelected(bookmark);
    }
    clone.remove();
    document::Document().FileModified = -1;
    // The map erases the point where it drew it, in single precision.
    return Removed{static_cast<float>(*record.LATITUDE), static_cast<float>(*record.LONGITUDE)};
}

void MapRecords::close() {
    // Nothing at all happens, the refresh included, while no add has set PointsAdded.
    if (!Maps().PointsAdded) {
        return;
    }
    try {
        document::RecordSet& records = document::Data1().recordset();
        // If right clicks removed every added record, the count is back to load's and no question
        // is asked, but the refresh still runs.
        if (records.recordCount() > initialCount_) {
            platform::BeepUnlessSilent();
            const platform::Answer answer = platform::MsgBox(
                platform::ResText(550), platform::Buttons::YesNo, platform::Icon::Question);
            if (answer == platform::Answer::No) {
                document::RecordSet clone = records.clone();
                // Deletes oldest first and tells the host to drop each one from the grid's
                // selection.
                for (const std::int64_t bookmark : added_) {
                    clone.setBookmark(bookmark);
                    clone.remove();
                    if (host_.removeSelected) {
                        host_.removeSelected(bookmark);
                    }
                }
                added_.clear();
            }
        }
        // Runs after Yes, after No, or when no question was asked.
        if (host_.refreshData) {
            host_.refreshData();
        }
    } catch (const std::exception& e) {
        platform::BeepUnlessSilent();
        platform::MsgBox(QString::fromUtf8(e.what()), platform::Buttons::Ok, platform::Icon::None);
    }
}

} // namespace maps
