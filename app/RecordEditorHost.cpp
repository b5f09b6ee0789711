/*
 * Lends the record editor what it needs of the main window: Data1's record set when bound, cell
 * text as the grid shows it, the grid's current column, row redraws and the datum chooser.
 * ShowRecordEditor builds a host on the form that lasts only while the editor runs.
 */
#include "app/RecordEditorHost.h"

#include "app/Form1.h"
#include "app/RecordTableModel.h"
#include "app/frmDatum.h"
#include "document/DataControl.h"
#include "document/RecordSet.h"
#include "editor/EditForm.h"

namespace app {

// Null when Data1 is not bound.
document::RecordSet* RecordEditorHost::records() {
    document::DataControl& data = document::Data1();
    return data.bound() ? &data.recordset() : nullptr;
}

QString RecordEditorHost::gridText(const QVariant& value) const {
    return CellText(value);
}

int RecordEditorHost::currentColumn() const {
    return form_.TDBGrid1->currentColumn();
}

void RecordEditorHost::showCurrentRow() {
    form_.ShowCurrentRow();
}

void RecordEditorHost::rowWritten() {
    // Only a row on a record (neither BOF nor EOF) has a position for the model to redraw.
    if (document::RecordSet* set = records(); set != nullptr && !set->bof() && !set->eof()) {
        form_.model->rowChanged(static_cast<int>(set->absolutePosition()));
    }
}

void RecordEditorHost::rowsAdded() {
    form_.RefreshGrid();
    form_.ShowCurrentRow();
}

QString RecordEditorHost::chooseDatum(const QString& code) {
    return RunDatumChooser(*form_.datumChooser, code);
}

// The host lives on this stack frame, so the editor must not keep it past ShowEditForm.
void ShowRecordEditor(Form1& form) {
    RecordEditorHost host(form);
    editor::ShowEditForm(host, &form);
}

} // namespace app
