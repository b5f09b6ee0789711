/*
 * Turns one decoded waypoint row into a document record. The position cell gives ORIGINAL through
 * WaypointOriginal, the file's datum and the settings' period fill DATUM and PERIOD, and the date
 * is either fixed or read from a column. An altitude can go into a free-field slot of the comment.
 * The constructor finds the date and altitude columns and the altitude slot once, so record only
 * looks them up for each row.
 */
#include "exchange/GpsWaypointRecords.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/FreeFields.h"
#include "exchange/ImportText.h"

#include <QRegularExpression>

namespace exchange {

namespace {

// The 1-based place of the first column titled `title` exactly; none for an empty title.
std::optional<int> ColumnOf(const QStringList& columns, const QString& title) {
    if (title.isEmpty()) {
        return std::nullopt;
    }
    // indexOf finds the first exact match, and 1 is added: a title at index 3 gives column 4.
    const qsizetype at = columns.indexOf(title);
    return at < 0 ? std::nullopt : std::optional<int>(static_cast<int>(at) + 1);
}

} // namespace

QString AltitudeFromCell(const QString& cell, int begin, int length) {
    if (begin < 1) {
        throw common::AppError(common::kInvalidCall, "the altitude's first character is below 1");
    }
    // Cuts `length` characters from `begin`, then drops the unit letter M in either case and all
    // blanks. The text is kept only when it is a signed decimal number: " 12 m" becomes "12", and
    // "1.5E3" becomes empty.
    QString text = Columns(cell, begin, length).toUpper();
    text.remove(QLatin1Char('M'));
    text.remove(QLatin1Char(' '));
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    return number.match(text).hasMatch() ? text : QString();
}

WaypointRecordBuilder::WaypointRecordBuilder(WaypointImportInput input) : input_(std::move(input)) {
    const objGraminImport& s = input_.settings;
    dateColumn_ = ColumnOf(input_.columns, s.DateField);
    // The first free field coded STAT.ALTI or ALTI, in any case, takes the altitude.
    // altitudeSlotMissing_ is set only when altitude import is on.
    if (s.AltitudeImport > 0) {
        for (std::size_t i = 0; i < input_.freeFields.size(); ++i) {
            const QString code = input_.freeFields[i].Code.toUpper();
            if (code == QLatin1String("STAT.ALTI") || code == QLatin1String("ALTI")) {
                altitudeSlot_ = static_cast<int>(i);
                break;
            }
        }
        altitudeSlotMissing_ = altitudeSlot_ < 0;
    }
    altitudeColumn_ = ColumnOf(input_.columns, s.AltitudeField);
}

QString WaypointRecordBuilder::cell(const QStringList& cells, std::optional<int> column,
                                    const char* what) const {
    // Column 1 holds the type word, so only column 2 or later is accepted.
    if (!column || *column < 2) {
        throw common::AppError(
            common::kSubscript,
            QStringLiteral("the %1 column is not among the list's columns, or is the first one")
                .arg(QLatin1String(what))
                .toStdString());
    }
    // Converts to a 0-based index, so column 3 reads cells[2]. A row shorter than that gives an
    // empty text.
    const int index = *column - 1;
    return index < cells.size() ? cells[index] : QString();
}

std::optional<document::Record> WaypointRecordBuilder::record(const QStringList& cells,
                                                              bool* dateLeftEmpty) const {
    // The position is the fifth cell. A row without one yields no record rather than an error.
    const QString position = cells.size() > 4 ? cells[4] : QString();
    if (position.isEmpty()) {
        return std::nullopt;
    }
    const objGraminImport& s = input_.settings;
    document::Record r;
    // When the file's grid was not recognised, ORIGINAL stays empty.
    r.ORIGINAL = input_.grid ? WaypointOriginal(*input_.grid, position) : QString();
    r.DATUM = input_.datum;
    r.PERIOD = s.Period;
    if (s.DateImport == kSourceFixed) {
        r.DATE = s.DateFixed;
    } else if (s.DateImport == kSourceColumn) {
        if (s.DateBegin < 1) {
            throw common::AppError(common::kInvalidCall, "the date's first character is below 1");
        }
        r.DATE = GpsDate(Columns(cell(cells, dateColumn_, "date"), s.DateBegin, s.DateLength),
                         s.DateFormat);
        // This is reported only when the date comes from a column: it is true when GpsDate gave no
        // date.
        if (dateLeftEmpty != nullptr) {
            *dateLeftEmpty = !r.DATE;
        }
    }
    QStringList values;
    if (altitudeSlot_ >= 0 &&
        (s.AltitudeImport == kSourceFixed || s.AltitudeImport == kSourceColumn)) {
        QString altitude;
        if (s.AltitudeImport == kSourceFixed) {
            altitude = s.AltitudeFixed;
        } else {
            const auto whole = [](const QString& text) {
                // The begin and length settings are texts, turned into numbers through
                // NumericValue and ToInt16.
                return static_cast<int>(common::ToInt16(common::NumericValue(text.toStdString())));
            };
            altitude = AltitudeFromCell(cell(cells, altitudeColumn_, "altitude"),
                                        whole(s.AltitudeBegin), whole(s.AltitudeLength));
        }
        // Pads with empty values so the altitude lands at index altitudeSlot_: slot 2 gives "",
        // "", and then the altitude.
        while (values.size() < altitudeSlot_) {
            values.append(QString());
        }
        values.append(altitude);
    }
    const QString name = cells.size() > 1 ? cells[1] : QString();
    const QString description = cells.size() > 2 ? cells[2] : QString();
    // The free-field part is written whether or not an altitude goes in: a date such as
    // 01/06/2009 in the description is then free text, not the ends of free fields.
    r.COMMENT = document::CommentWithFreeFieldPart(name + QStringLiteral(" - ") + description,
                                                   static_cast<int>(input_.freeFields.size()),
                                                   input_.separator, values);
    // The record is checked only after every field is filled.
    document::ValidateRecord(r);
    return r;
}

} // namespace exchange
