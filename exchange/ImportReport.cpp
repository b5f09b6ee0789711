/*
 * Collects what an import reports about its rows and builds one message from it. noPosition and
 * leftOut count every row, but hand its text to name, which keeps only the kLinesNamed rows with
 * the lowest lines, in line order; noPositionUnnamed only counts. message puts the counts and the
 * named rows, the reason given to leftOutBecause and the file-letters text into paragraphs
 * separated by an empty line, and show displays that message only when it is not empty.
 */
#include "exchange/ImportReport.h"

#include "platform/FileCharacters.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace exchange {

// The text opens with a carriage return so that message can append it straight after the last
// named row; for 8 items the English text reads "\r... and 8 more".
QString ImportReport::NotNamed(qint64 count) {
    // %1 the number of items not named.
    return platform::InLangue({"\r... et %1 autres", "\r... and %1 more", "\r... und %1 weitere",
                               "\r... e altri %1", "\r... en nog %1"})
        .arg(count);
}

void ImportReport::name(qint64 line, QString text) {
    // The rows come in line order from each of two walks: keep the first few of both.
    const auto at = std::upper_bound(named_.begin(), named_.end(), line,
                                     [](qint64 l, const Named& n) { return l < n.line; });
    if (at - named_.begin() >= static_cast<std::ptrdiff_t>(kLinesNamed)) {
        return;
    }
    named_.insert(at, Named{line, std::move(text)});
    if (named_.size() > kLinesNamed) {
        named_.pop_back();
    }
}

QString ImportReport::placeOf(qint64 line, const QString& waypoint) const {
    const QString place = QString::number(line);
    return places_ == Places::Waypoints && !waypoint.isEmpty()
               ? place + QStringLiteral(" (") + waypoint + QLatin1Char(')')
               : place;
}

void ImportReport::noPosition(qint64 line, const QString& original, const QString& waypoint) {
    // The count grows even when name drops the text, so message can tell how many rows went
    // unnamed.
    ++noPosition_;
    // %1 the line or the waypoint's place in the list (and its name), %2 the row's coordinates as
    // written.
    const QString text =
        places_ == Places::Lines
            ? platform::InLangue({"Ligne %1 : sans position (%2)", "Line %1: no position (%2)",
                                  "Zeile %1: keine Position (%2)",
                                  "Riga %1: nessuna posizione (%2)", "Regel %1: geen positie (%2)"})
            : platform::InLangue(
                  {"Waypoint %1 : sans position (%2)", "Waypoint %1: no position (%2)",
                   "Wegpunkt %1: keine Position (%2)", "Waypoint %1: nessuna posizione (%2)",
                   "Waypoint %1: geen positie (%2)"});
    // The two-argument arg fills %1 and %2 in a single pass, so a percent sign in the row's
    // ORIGINAL is never taken as a placeholder.
    name(line, text.arg(placeOf(line, waypoint), original));
}

void ImportReport::leftOut(qint64 line, const QString& what, const QString& waypoint) {
    ++leftOut_;
    // %1 the line or the waypoint's place in the list (and its name), %2 what the row holds or
    // why it was left out.
    const QString text =
        places_ == Places::Lines
            ? platform::InLangue({"Ligne %1 : laissée de côté (%2)", "Line %1: left out (%2)",
                                  "Zeile %1: ausgelassen (%2)", "Riga %1: tralasciata (%2)",
                                  "Regel %1: weggelaten (%2)"})
            : platform::InLangue({"Waypoint %1 : laissé de côté (%2)", "Waypoint %1: left out (%2)",
                                  "Wegpunkt %1: ausgelassen (%2)", "Waypoint %1: tralasciato (%2)",
                                  "Waypoint %1: weggelaten (%2)"});
    name(line, text.arg(placeOf(line, waypoint), what));
}

QString ImportReport::message() const {
    QStringList paragraphs;
    if (noPosition_ + leftOut_ > 0) {
        // %1 rows without a position, %2 rows left out.
        QString text =
            platform::InLangue(
                {"Parmi les lignes du fichier, %1 n'ont pas reçu de position et %2 ont été "
                 "laissées de côté : elles ne sont sur aucune carte, et les alignements et "
                 "remplissages les ignorent. Corrigez-les dans le fichier et importez-les à "
                 "nouveau. Les premières :",
                 "Of the file's rows, %1 got no position and %2 were left out: they are on no "
                 "map, and the snaps and fills pass them by. Mend them in the file and import them "
                 "again. The first of them:",
                 "Von den Zeilen der Datei haben %1 keine Position erhalten und %2 wurden "
                 "ausgelassen: sie stehen auf keiner Karte, und Einrasten und Füllen übergehen "
                 "sie. Berichtigen Sie sie in der Datei und importieren Sie sie erneut. Die "
                 "ersten:",
                 "Delle righe del file, %1 non hanno ricevuto una posizione e %2 sono state "
                 "tralasciate: non sono su nessuna carta, e gli allineamenti e i riempimenti le "
                 "ignorano. Correggetele nel file e importatele di nuovo. Le prime:",
                 "Van de regels van het bestand kregen er %1 geen positie en werden er %2 "
                 "weggelaten: ze staan op geen enkele kaart, en uitlijnen en vullen slaan ze "
                 "over. Verbeter ze in het bestand en importeer ze opnieuw. De eerste:"})
                .arg(noPosition_)
                .arg(leftOut_);
        for (const Named& n : named_) {
            text += QLatin1Char('\r') + n.text;
        }
        // These are the rows counted but not named. With 15 without a position, 3 left out and 10
        // named, 8 more are told. This number also covers rows given only to noPositionUnnamed.
        const qint64 more = noPosition_ + leftOut_ - static_cast<qint64>(named_.size());
        if (more > 0) {
            text += NotNamed(more);
        }
        paragraphs.append(text);
    }
    // The reason is told only when some row was left out, so a reason set on an import that left
    // none out stays silent.
    if (leftOut_ > 0 && !leftOutWhy_.isEmpty()) {
        paragraphs.append(leftOutWhy_);
    }
    const QString letters = platform::FileLettersMessage(letters_);
    if (!letters.isEmpty()) {
        paragraphs.append(letters);
    }
    // Paragraphs are separated by an empty line; with no paragraph the result is empty, and show
    // relies on that.
    return paragraphs.join(QStringLiteral("\r\r"));
}

void ImportReport::show() const {
    const QString text = message();
    if (!text.isEmpty()) {
        platform::MsgBox(text, platform::Buttons::Ok, platform::Icon::Exclamation);
    }
}

} // namespace exchange
