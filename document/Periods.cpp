/*
 * Holds the document's period scheme (how many periods, and the pivot years between them), maps
 * years to periods, and runs the period dialog's logic without its window. PeriodDialogFill turns
 * the stored scheme into box texts. PeriodDialogOk checks those texts, warns through message boxes
 * and, when the number of periods drops in a document that is not new, rewrites PERIOD across the
 * working table. It writes the option and pivots into the document state only on acceptance. A
 * refused entry returns a PeriodOkResult naming the control to focus, and the stored scheme stays
 * as it was.
 */
#include "document/Periods.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/DocumentState.h"
#include "document/WorkTableOps.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

#include <cmath>

namespace document {

namespace {

// Messages of the dialog: beep first unless Silence, no title of their own.
platform::Answer Warn(const QString& text, platform::Buttons buttons) {
    // The beep sounds before the box opens, so it is heard even when the box then waits for an
    // answer.
    platform::BeepUnlessSilent();
    return platform::MsgBox(text, buttons, platform::Icon::Exclamation);
}

// A pivot year box as the dialog reads it; a message and nothing when it is out of range.
std::optional<std::int16_t> PivotYearOf(const QString& text) {
    // Only a value outside the 16-bit range is refused here; a text with no number reads as 0 and
    // passes.
    const std::optional<std::int16_t> year = YearFromText(text);
    if (!year) {
        Warn(platform::ResText(524), platform::Buttons::Ok);
    }
    return year;
}

// The message of two switch years out of order: %1 the first, %2 the second.
QString OrderText(std::int16_t first, std::int16_t second) {
    // QString::arg fills the lowest-numbered placeholder first, so `first` always lands on %1 and
    // `second` on %2, wherever each language's text puts them.
    return platform::InLangue(
               {"La seconde année pivot (%2) doit suivre la première (%1) : tapez une année plus "
                "tardive.",
                "The second switch year (%2) must come after the first one (%1): type a later "
                "year.",
                "Das zweite Stichjahr (%2) muss nach dem ersten (%1) liegen: geben Sie ein "
                "späteres Jahr ein.",
                "Il secondo anno di riferimento (%2) deve seguire il primo (%1): digitare un anno "
                "successivo.",
                "Het tweede scheidingsjaar (%2) moet na het eerste (%1) komen: typ een later "
                "jaar."})
        .arg(first)
        .arg(second);
}

// Keeps the dialog open. A `reselect` of -1 leaves the user's option choice alone; passing the
// stored PeriodOption puts the option buttons back after a refused lowering.
PeriodOkResult Stay(PeriodFocus focus, int reselect = -1) {
    PeriodOkResult result;
    result.focus = focus;
    result.reselectOption = reselect;
    return result;
}

// Writes only PeriodOption; callers store the pivots first. Choosing 0 therefore leaves PivotYear1
// and PivotYear2 as they were.
PeriodOkResult Accept(int chosen) {
    Document().PeriodOption = static_cast<std::int16_t>(chosen);
    PeriodOkResult result;
    result.accepted = true;
    return result;
}

// Asks before lowering the number of periods outside New; true when the rewrite may go on.
bool ConfirmLowering(int messageId) {
    // The message specific to the lowering comes first, followed by the shared text 526.
    const QString text = platform::ResText(messageId) + platform::ResText(526);
    return Warn(text, platform::Buttons::OkCancel) == platform::Answer::Ok;
}

} // namespace

PeriodScheme CurrentPeriodScheme() {
    const DocumentState& state = Document();
    return PeriodScheme{state.PeriodOption, state.PivotYear1, state.PivotYear2};
}

// All three fields are written, unused pivots included, so a scheme installed from
// CurrentPeriodScheme restores the state exactly.
void InstallPeriodScheme(const PeriodScheme& scheme) {
    DocumentState& state = Document();
    state.PeriodOption = scheme.PeriodOption;
    state.PivotYear1 = scheme.PivotYear1;
    state.PivotYear2 = scheme.PivotYear2;
}

// The comparisons are done on the double. With option 2 and pivots 1800 and 1900: 1799.9 gives 1,
// 1800 gives 2, 1899.9 gives 2 and 1900 gives 3.
std::optional<std::int16_t> PeriodFromYear(double year, const PeriodScheme& scheme) {
    switch (scheme.PeriodOption) {
    case 0:
        return 1;
    case 1:
        return static_cast<std::int16_t>(year < scheme.PivotYear1 ? 1 : 2);
    case 2:
        if (year < scheme.PivotYear1) {
            return 1;
        }
        return static_cast<std::int16_t>(year < scheme.PivotYear2 ? 2 : 3);
    default:
        return std::nullopt;
    }
}

std::optional<std::int16_t> PeriodFromYear(double year) {
    return PeriodFromYear(year, CurrentPeriodScheme());
}

std::optional<std::int16_t> YearFromText(const QString& text) {
    try {
        // A failure in either the parse or the range conversion arrives as common::AppError and
        // becomes nothing; other exceptions pass on. For example, "40000" lies above 32767 and
        // gives nothing.
        return common::ToInt16(common::NumericValue(text.toStdString()));
    } catch (const common::AppError&) {
        return std::nullopt;
    }
}

PeriodDialogBoxes PeriodDialogFill() {
    const PeriodScheme scheme = CurrentPeriodScheme();
    PeriodDialogBoxes boxes;
    boxes.option = scheme.PeriodOption;
    // Option 0 writes no box, so all three texts stay empty.
    if (scheme.PeriodOption == 1) {
        boxes.TxtPivot1 = QString::number(scheme.PivotYear1);
    } else if (scheme.PeriodOption == 2) {
        boxes.TxtPivot21 = QString::number(scheme.PivotYear1);
        boxes.TxtPivot22 = QString::number(scheme.PivotYear2);
    }
    return boxes;
}

PeriodOkResult PeriodDialogOk(int chosen, const PeriodDialogBoxes& boxes) {
    const DocumentState& state = Document();
    // In a new document (NewDocument not 0), no question is asked and no record is rewritten,
    // whichever option the scheme leaves.
    const bool lowering = state.NewDocument == 0;
    switch (chosen) {
    case 0:
        // Going from two or three periods to one asks first; on OK, every PERIOD becomes 1 before
        // the option is stored.
        if (state.PeriodOption > 0 && lowering) {
            if (!ConfirmLowering(525)) {
                return Stay(PeriodFocus::OptionPivot, state.PeriodOption);
            }
            SetFieldAll(u"PERIOD", QStringLiteral("1"));
        }
        return Accept(0);
    case 1: {
        // Emptiness is checked before parsing, so a blank box gets its own message rather than the
        // range message.
        if (boxes.TxtPivot1.isEmpty()) {
            Warn(platform::ResText(520), platform::Buttons::Ok);
            return Stay(PeriodFocus::None);
        }
        // The year is checked before anything is rewritten, so that a refused year leaves the
        // records as they were.
        const std::optional<std::int16_t> pivot = PivotYearOf(boxes.TxtPivot1);
        if (!pivot) {
            return Stay(PeriodFocus::TxtPivot1);
        }
        // Only going from three periods to two rewrites records: PERIOD 3 becomes 2, while 1 and 2
        // stay. Going from one period to two, or keeping two with a new pivot, rewrites nothing.
        if (state.PeriodOption == 2 && lowering) {
            if (!ConfirmLowering(527)) {
                return Stay(PeriodFocus::OptionPivot, state.PeriodOption);
            }
            ReplaceFieldValue(u"PERIOD", QStringLiteral("3"), QStringLiteral("2"));
        }
        // The pivot is stored only after the rewrite was confirmed, so a Cancel leaves both the
        // records and the scheme untouched.
        Document().PivotYear1 = *pivot;
        return Accept(1);
    }
    case 2: {
        // Both boxes are tested for emptiness before either is parsed; the focus goes to the first
        // empty one.
        if (boxes.TxtPivot21.isEmpty()) {
            Warn(platform::ResText(521), platform::Buttons::Ok);
            return Stay(PeriodFocus::TxtPivot21);
        }
        if (boxes.TxtPivot22.isEmpty()) {
            Warn(platform::ResText(522), platform::Buttons::Ok);
            return Stay(PeriodFocus::TxtPivot22);
        }
        const std::optional<std::int16_t> first = PivotYearOf(boxes.TxtPivot21);
        if (!first) {
            return Stay(PeriodFocus::TxtPivot21);
        }
        const std::optional<std::int16_t> second = PivotYearOf(boxes.TxtPivot22);
        if (!second) {
            return Stay(PeriodFocus::TxtPivot22);
        }
        // Out of order, no year would fall in period 2.
        if (*second <= *first) {
            // Equal years are refused too: 1900 and 1900 fail because 1900 <= 1900. The focus
            // returns to the second box.
            Warn(OrderText(*first, *second), platform::Buttons::Ok);
            return Stay(PeriodFocus::TxtPivot22);
        }
        // Raising to three periods rewrites no PERIOD value; records keep the periods they had.
        Document().PivotYear1 = *first;
        Document().PivotYear2 = *second;
        return Accept(2);
    }
    default:
        // An option outside 0 to 2 keeps the dialog open without a message.
        return Stay(PeriodFocus::None);
    }
}

} // namespace document
