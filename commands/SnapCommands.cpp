/*
 * Runs the snapping menu's commands, each through RunSnapCommand with a rule from SnapRules and
 * the same wait text. It also asks the two mesh sizes for degree cells through input boxes.
 * AskMeshSizes asks the latitude first, then the longitude, and gives up at the first empty or
 * cancelled answer. AskMesh turns each answer into a positive size and repeats the prompt until a
 * size is accepted.
 */
#include "commands/SnapCommands.h"

#include "commands/SnapRules.h"
#include "common/Numeric.h"
#include "document/Recompute.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

#include <cmath>

namespace commands {

namespace {

// The string-table entry that all four snap commands pass as the wait window's text.
constexpr int kWaitTextId = 723;

// Says that a typed answer gives no mesh size.
void TellNoMesh(const QString& answer) {
    // %1 the answer.
    const QString text = platform::InLangue(
        {"\"%1\" ne donne pas de maille. Entrez une maille en degrés décimaux, par exemple 0,1, "
         "ou Annuler pour ne rien changer.",
         "\"%1\" gives no mesh size. Type a size in decimal degrees, such as 0.1, or Cancel to "
         "change nothing.",
         "\"%1\" ergibt keine Maschenweite. Geben Sie eine Maschenweite in Dezimalgrad ein, zum "
         "Beispiel 0,1, oder Abbrechen, um nichts zu ändern.",
         "\"%1\" non dà alcuna maglia. Inserire una maglia in gradi decimali, per esempio 0,1, "
         "oppure Annulla per non cambiare nulla.",
         "\"%1\" geeft geen maaswijdte. Geef een maaswijdte in decimale graden op, bijvoorbeeld "
         "0,1, of Annuleren om niets te wijzigen."});
    platform::MsgBox(text.arg(answer), platform::Buttons::Ok, platform::Icon::Exclamation);
}

// One mesh prompt; 0 when it was cancelled or left empty. A decimal comma reads as a point, as
// in the record editor's boxes. An answer that gives no size is told and asked again; one above
// `limit` (999 passes) beeps and is asked again.
float AskMesh(int promptId, float limit) {
    // The loop ends only on an empty answer or an accepted size. A size of zero or one over the
    // limit brings the same prompt back.
    for (;;) {
        const QString answer =
            platform::InputBox(platform::ResText(promptId), platform::ResText(167), QString());
        if (answer.trimmed().isEmpty()) {
            return 0.0F;
        }
        // fabs makes a negative answer count as its size: "-0,1" gives 0.1. An answer that holds
        // no number gives 0 and is told.
        const auto mesh =
            static_cast<float>(std::fabs(common::CommaNumericValue(answer.toStdString())));
        if (mesh == 0.0F) {
            TellNoMesh(answer);
        } else if (mesh == document::kNoMesh || mesh <= limit) {
            return mesh;
        } else {
            platform::Beep();
        }
    }
}

} // namespace

WalkResult AjusteGrades() {
    return RunSnapCommand(GradeRule(), platform::ResText(kWaitTextId));
}

WalkResult AjusteCoor(bool run) {
    if (!run) {
        return {};
    }
    const platform::ProgramSettings& settings = platform::Settings();
    return RunSnapCommand(GridSquareRule(settings.UtmAjust, settings.GridAjust),
                          platform::ResText(kWaitTextId));
}

WalkResult AjusteIfbl(int index) {
    // The IFBL code length kept for each menu item. AjusteIfbl leaves an index outside 0 to 2 with
    // an empty result and runs no walk.
    static constexpr int kLengths[] = {2, 4, 6};
    if (index < 0 || index > 2) {
        return {};
    }
    return RunSnapCommand(IfblSquareRule(kLengths[index]), platform::ResText(kWaitTextId));
}

WalkResult AjusteDegreesCells(float meshLat, float meshLon) {
    return RunSnapCommand(DegreeCellRule(meshLat, meshLon), platform::ResText(kWaitTextId));
}

std::optional<std::pair<float, float>> AskMeshSizes() {
    // When the latitude prompt is cancelled or left empty, the longitude prompt is never shown.
    const float lat = AskMesh(166, 90.0F);
    if (lat == 0.0F) {
        return std::nullopt;
    }
    const float lon = AskMesh(168, 180.0F);
    if (lon == 0.0F) {
        return std::nullopt;
    }
    return std::make_pair(lat, lon);
}

} // namespace commands
