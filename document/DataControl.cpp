/*
 * Implements the data control: bind and refresh run the record source against the working
 * database, and the new record set replaces the old one only once it has opened. refreshWithEvents
 * runs the same refresh inside two guards, and Data1 hands out a single function-local static
 * control.
 */
#include "document/DataControl.h"

#include "common/AppError.h"
#include "document/QueryEvents.h"
#include "document/WorkDatabase.h"

#include <utility>

namespace document {

void DataControl::bind() {
    refresh();
}

void DataControl::refresh() {
    // Opened aside first: a failing query leaves the record set in place.
    RecordSet opened = RecordSet::open(WorkDb(), recordSource_);
    recordset_ = std::move(opened);
}

void DataControl::refreshWithEvents() {
    // Both guards are made before the query runs and end in reverse order once refresh returns or
    // throws.
    const SmallSortRuns runs(WorkDb());
    const QueryEvents events(WorkDb());
    refresh();
}

RecordSet& DataControl::recordset() {
    if (!recordset_) {
        throw common::AppError(common::kObjectNotSet);
    }
    return *recordset_;
}

const RecordSet& DataControl::recordset() const {
    if (!recordset_) {
        throw common::AppError(common::kObjectNotSet);
    }
    return *recordset_;
}

void DataControl::reset() {
    recordSource_.clear();
    recordset_.reset();
}

DataControl& Data1() {
    static DataControl control;
    return control;
}

} // namespace document
