#include "app/RecordCommands.h"

#include "common/AppError.h"
#include "document/DataControl.h"
#include "document/QueryEvents.h"
#include "document/WorkDatabase.h"
#include "platform/ErrorBox.h"
#include "platform/Feedback.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"
#include "platform/WalkProgress.h"

#include <exception>

namespace app {

namespace {

// The wait window's text while Find reads the rows.
QString FindWaitText() {
    static constexpr platform::LangueTexts kSearching{"Recherche en cours...", "Searching...",
                                                      "Suche läuft...", "Ricerca in corso...",
                                                      "Bezig met zoeken..."};
    return platform::InLangue(kSearching);
}

// The wait window's text while Erase column goes through the rows.
QString EraseWaitText() {
    static constexpr platform::LangueTexts kErasing{
        "Effacement des cellules en cours...", "Erasing the cells...", "Zellen werden geleert...",
        "Cancellazione delle celle in corso...", "Bezig met wissen van de cellen..."};
    return platform::InLangue(kErasing);
}

void ShowFailure(const std::exception& error) {
    if (const auto* known = dynamic_cast<const common::AppError*>(&error)) {
        platform::ShowError(known->number(), QString::fromStdString(known->description()));
    } else {
        platform::ShowError(0, QString::fromUtf8(error.what()));
    }
}

// The question of Erase column, naming the columns it empties: the selected cells do not tell
// them, since the selected rows show whole and the current column is erased when no column is
// selected.
QString EraseQuestion(const RecordGrid& grid, int first, int last) {
    if (first == last) {
        return platform::InLangue({"Effacer la colonne \"%1\" dans toutes les lignes?",
                                   "Erase the column \"%1\" in every row?",
                                   "Die Spalte \"%1\" in allen Zeilen leeren?",
                                   "Cancellare la colonna \"%1\" in tutte le righe?",
                                   "De kolom \"%1\" in alle rijen wissen?"})
            .arg(grid.columnName(first));
    }
    return platform::InLangue({"Effacer les colonnes \"%1\" à \"%2\" dans toutes les lignes?",
                               "Erase the columns \"%1\" to \"%2\" in every row?",
                               "Die Spalten \"%1\" bis \"%2\" in allen Zeilen leeren?",
                               "Cancellare le colonne da \"%1\" a \"%2\" in tutte le righe?",
                               "De kolommen \"%1\" tot en met \"%2\" in alle rijen wissen?"})
        .arg(grid.columnName(first), grid.columnName(last));
}

} // namespace

bool RunFind(int index, FindState& state, RecordGrid& grid) {
    try {
        document::RecordSet& records = document::Data1().recordset();
        std::ptrdiff_t from = 0;
        if (index == 0) {
            const QString answer =
                platform::InputBox(platform::ResText(170), platform::ResText(171), state.FindText);
            if (answer.isEmpty()) {
                return false;
            }
            state.FindText = answer;
            const QString upper = answer.toUpper();
            state.FindCriteria = document::FindCriteriaText(upper);
            state.terms.emplace(upper);
        } else {
            if (!state.terms) {
                return false; // Find next waits for a successful Find
            }
            from = records.absolutePosition() + 1;
        }
        const std::int64_t remembered = records.bookmark();
        std::optional<std::ptrdiff_t> found;
        try {
            // Modal, with a Cancel that leaves the current row: the windows keep their look, and
            // what the user does meanwhile is dropped.
            const platform::WaitCursor hourglass;
            const platform::WalkWindow window(FindWaitText());
            platform::SetProgress(0);
            found = document::FindRecord(records, *state.terms, from);
        } catch (const document::FindCancelled&) {
            records.setBookmark(remembered);
            return false;
        }
        if (!found) {
            records.setBookmark(remembered);
            platform::BeepUnlessSilent();
            platform::MsgBox(state.FindText + QStringLiteral(" introuvable!"),
                             platform::Buttons::Ok, platform::Icon::Exclamation);
            return false;
        }
        records.setAbsolutePosition(*found);
        grid.selectOnly(records.bookmark());
        return true;
    } catch (const std::exception& error) {
        platform::ResetCursor();
        platform::BeepUnlessSilent();
        ShowFailure(error);
        return false;
    }
}

void RunDuplicate(RecordGrid& grid) {
    const std::int64_t bookmark = grid.currentBookmark();
    if (bookmark == 0) {
        throw common::AppError(common::kNoCurrentRecord, "No current record.");
    }
    document::DuplicateRecord(bookmark);
    grid.showRecords();
}

void RunEraseColumns(RecordGrid& grid) {
    if (grid.selStartCol() == -1) {
        grid.selectColumns(grid.currentColumn(), grid.currentColumn());
    }
    const int first = grid.selStartCol();
    const int last = grid.selEndCol();
    if (first < 0) {
        return; // no current cell either: nothing to erase
    }
    if (platform::MsgBox(EraseQuestion(grid, first, last), platform::Buttons::YesNo,
                         platform::Icon::Question, 2) != platform::Answer::Yes) {
        return;
    }
    try {
        // Modal and without a Cancel: the rows erased so far are kept on a failure. The windows
        // keep their look, and what the user does meanwhile is dropped.
        const platform::WaitCursor hourglass;
        const platform::WalkWindow window(EraseWaitText(), platform::WalkCancel::kNone);
        document::EraseColumns(first, last);
    } catch (const std::exception& error) {
        platform::BeepUnlessSilent();
        const auto* known = dynamic_cast<const common::AppError*>(&error);
        platform::MsgBox(known != nullptr ? QString::fromStdString(known->description())
                                          : QString::fromUtf8(error.what()));
        // Data1 stays as it was; the grid reads the rows written so far.
        grid.showRecords();
        return;
    }
    grid.showRecords();
}

void RunDelete(RecordGrid& grid) {
    const std::vector<std::int64_t> marks = grid.selectedBookmarks();
    if (marks.empty()) {
        platform::MsgBox(platform::ResText(765), platform::Buttons::Ok, platform::Icon::Critical);
        return;
    }
    try {
        platform::BeepUnlessSilent();
        if (platform::MsgBox(platform::ResText(508), platform::Buttons::YesNo,
                             platform::Icon::Exclamation, 1) != platform::Answer::Yes) {
            return;
        }
        std::optional<std::int64_t> current;
        {
            // Modal and without a Cancel: the rows deleted so far are kept on a failure. The
            // windows keep their look, and what the user does meanwhile is dropped.
            const platform::FeedbackGuard closesTheWaitWindow;
            platform::ShowBusyMessage(platform::ResText(722));
            platform::CurrentFeedback().keepWindowsDrawn();
            const platform::WaitCursor hourglass;
            const document::QueryEvents events(document::WorkDb());
            current = document::DeleteRecords(marks);
        }
        grid.showRecords();
        if (current) {
            grid.addSelected(*current);
        }
        platform::BeepUnlessSilent();
    } catch (const std::exception& error) {
        if (document::Data1().bound()) {
            grid.showRecords();
        }
        ShowFailure(error);
    }
}

} // namespace app
