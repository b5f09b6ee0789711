/*
 * Gathers imported records into blocks, works out their positions as a recompute would, and writes
 * them inside one SQLite transaction that is opened when the object is built. add validates and
 * counts each record, and once a block is full writeBlock converts it and hands the rows to the
 * writer. commit writes the last partial block and rethrows any held conversion error. Otherwise
 * it finishes the writer, commits, closes the progress bar, refreshes a bound record set and marks
 * the document modified. After the first conversion failure, add still validates and counts
 * records but collects no more rows.
 */
#include "exchange/ImportTransaction.h"

#include "document/DataControl.h"
#include "document/DocumentState.h"
#include "document/Recompute.h"
#include "document/WorkDatabase.h"
#include "geodesy/DatumTables.h"
#include "platform/Feedback.h"
#include "platform/Prompter.h"

#include <string_view>

namespace exchange {

namespace {

// A missing text stays missing instead of becoming an empty string.
std::optional<std::string> Utf8(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    return text->toStdString();
}

// The views point into the strings held by a row of rows_, so they are only valid while that row
// is unchanged.
std::optional<std::string_view> View(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// These are the slots of ImportRow::texts in the order add fills them, and writeBlock reads DATUM
// and ORIGINAL through them.
enum TextSlot { kSex, kDatum, kOriginal, kDate, kComment };

} // namespace

// The transaction opens on the working database at once, so every row written later belongs to it.
// The rule is a recompute's with no mesh on either side, and its blankDatumIsWgs84 flag is handed
// to positionTexts_.
ImportTransaction::ImportTransaction(std::function<double()> fractionRead)
    : db_(document::WorkDb()), transaction_(std::make_unique<SQLite::Transaction>(db_)),
      rule_(document::RecomputeRule(document::kNoMesh, document::kNoMesh)),
      positionTexts_(rule_.blankDatumIsWgs84), fractionRead_(std::move(fractionRead)),
      writer_(std::make_unique<ImportRowWriter>(db_)) {
    // Reserves room for one block of rows.
    rows_.reserve(document::kPositionBlockRows);
}

// The transaction's own destructor rolls back unless committed.
ImportTransaction::~ImportTransaction() = default;

void ImportTransaction::add(const document::Record& record) {
    // Validation comes before the failure check, so a record's own error is still thrown after a
    // block has failed. added_ counts only the records that pass validation.
    document::ValidateRecord(record);
    ++added_;
    if (failure_) {
        return; // nothing more is written: the import fails at its end
    }
    ImportRow row;
    row.period = record.PERIOD;
    row.n1 = record.N1;
    row.n2 = record.N2;
    row.texts = {Utf8(record.SEX), Utf8(record.DATUM), Utf8(record.ORIGINAL), Utf8(record.DATE),
                 Utf8(record.COMMENT)};
    rows_.push_back(std::move(row));
    // A full block is converted and written at once, while a partial last block waits for commit.
    if (rows_.size() == document::kPositionBlockRows) {
        writeBlock();
    }
}

void ImportTransaction::writeBlock() {
    if (rows_.empty()) {
        return;
    }
    showProgress();
    block_.text.clear();
    block_.datum.clear();
    for (const ImportRow& row : rows_) {
        // block_ was cleared just above, so its entries line up by index with rows_.
        positionTexts_.append(block_, View(row.texts[kDatum]), View(row.texts[kOriginal]));
    }
    try {
        const auto dest = static_cast<std::int16_t>(geodesy::Datums().DestIndex);
        geodesy::Datums().datum(dest); // error 9 when it names no datum
        document::ConvertPositions(block_, rule_, dest);
    } catch (...) {
        // The first failure is kept and this block's rows are dropped. commit rethrows the failure
        // before the transaction commits, so none of the import is kept.
        failure_ = std::current_exception();
        rows_.clear();
        return;
    }
    // This is the place, among all added records, of this block's first row. For example, with
    // 100-row blocks and 250 records added, the last block holds 50 rows and starts at 200.
    const int first = added_ - static_cast<int>(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // A row without a position keeps none, as a recompute leaves it.
        if (block_.outcome[i] == document::RowOutcome::Moved) {
            rows_[i].latitude = block_.newLat[i];
            rows_[i].longitude = block_.newLon[i];
        } else if (unplacedCount_++ < static_cast<int>(kUnplacedKept)) {
            firstUnplaced_.push_back(
                {first + static_cast<int>(i),
                 QString::fromStdString(rows_[i].texts[kOriginal].value_or(std::string()))});
        }
    }
    document::WriteIntoWorkTable([this] { writer_->write(rows_); });
}

void ImportTransaction::showProgress() {
    // The bar is shown once, on the first block with rows; -1 means it has not been shown yet.
    if (progressShown_ < 0) {
        platform::ShowProgress(true);
        progressShown_ = 0;
    }
    if (!fractionRead_) {
        return;
    }
    // Progress moves in whole tenths and never goes back. For example, 0.37 read gives step 3,
    // shown as 30 %, and nothing changes until 0.4.
    const int step = static_cast<int>(fractionRead_() * 10.0);
    if (step > progressShown_) {
        progressShown_ = step;
        platform::SetProgress(step * 10.0);
    }
}

void ImportTransaction::commit() {
    // The last partial block is written first, because its conversion may be the one that fails.
    writeBlock();
    if (failure_) {
        // The transaction is left uncommitted, so its destructor rolls everything back.
        std::rethrow_exception(failure_);
    }
    document::WriteIntoWorkTable([this] {
        // The writer finishes before the transaction commits, and both run inside one
        // WriteIntoWorkTable call.
        writer_->finish();
        transaction_->commit();
    });
    // With no records added, the progress bar was never shown, so it is left alone and nothing
    // beeps.
    if (added_ > 0) {
        platform::SetProgress(100);
        platform::ShowProgress(false);
        platform::BeepUnlessSilent();
    }
    document::DataControl& data = document::Data1();
    if (data.bound()) {
        // Under the import's wait window, which drops the input made while the rows are read.
        data.refreshWithEvents();
    }
    document::Document().FileModified = -1;
}

} // namespace exchange
