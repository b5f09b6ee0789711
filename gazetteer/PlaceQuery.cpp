/*
 * Turns a mapping into what a search reads and reads the rows of records by id. ResolveColumns
 * looks up each mapped field among the table's fields and quotes the name found, or puts NULL for
 * a role left empty. FormatOf gathers the display settings. PlaceReader prepares one statement
 * that selects the eight mapped fields of a record by id and reuses it for every record, turning
 * each value through ColumnValue before MakeRow or ColumnText format it.
 */
#include "gazetteer/PlaceQuery.h"

#include "common/AppError.h"
#include "gazetteer/GazetteerSource.h"
#include "platform/ProgramSettings.h"

#include <QLocale>
#include <exception>

namespace gazetteer {

// Null is looked at first and gives an invalid QVariant; integers come as 64-bit, reals as double,
// and anything else through its text.
QVariant ColumnValue(const SQLite::Column& column) {
    if (column.isNull()) {
        return {};
    }
    if (column.isInteger()) {
        return QVariant::fromValue(column.getInt64());
    }
    if (column.isFloat()) {
        return column.getDouble();
    }
    return QString::fromStdString(column.getString());
}

namespace {

std::string RowStatement(const PlaceColumns& c) {
    // The order of the selected fields fixes the column numbers read in record(); changing one
    // needs the other. Every name is already quoted by ResolveColumns.
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 WHERE %10 = ?")
        .arg(c.name, c.latitude, c.longitude, c.fips, c.province, c.feature, c.countryName,
             c.provinceName, c.table, c.id)
        .toStdString();
}

} // namespace

// For "bgntable", " new-york " loses its blanks and hyphen, giving "NEWYORK"; for another table it
// gives "NEW YORK". The table name must match exactly, case included.
QString SearchKey(const QString& typed, const QString& table) {
    QString key = typed;
    if (table == QLatin1String("bgntable")) {
        key.remove(QLatin1Char(' '));
        key.remove(QLatin1Char('-'));
    }
    return key.toUpper().trimmed();
}

RowFormat FormatOf(const platform::ProgramSettings& mapping) {
    RowFormat format;
    format.coordinatesType = mapping.CoordinatesType;
    format.hasFips = !mapping.FipsField.isEmpty();
    format.hasProvince = !mapping.ProvinceField.isEmpty();
    format.hasFeature = !mapping.FeatureField.isEmpty();
    format.hasCountryName = !mapping.CountryName.isEmpty();
    format.hasProvinceName = !mapping.ProvinceName.isEmpty();
    const QString point = QLocale().decimalPoint();
    // Only the first character of the locale's separator is kept; an empty one falls back to a
    // period.
    format.decimalPoint = point.isEmpty() ? QLatin1Char('.') : point.at(0);
    return format;
}

PlaceColumns ResolveColumns(GazetteerSource& source, const platform::ProgramSettings& mapping) {
    PlaceColumns c;
    const SearchedTable searched = source.searchableTable(mapping.Table, mapping.ResearchField);
    c.table = searched.table;
    c.id = searched.id;
    const QStringList fields = source.fields(mapping.Table);
    // A role left empty reads NULL, so the statement always selects eight values.
    const auto column = [&](const QString& name) -> QString {
        if (name.isEmpty()) {
            return QStringLiteral("NULL");
        }
        const QString found = FindName(fields, name);
        if (found.isEmpty()) {
            throw common::AppError(
                kItemNotFound, QStringLiteral("Field '%1' not found in the gazetteer table '%2'.")
                                   .arg(name, mapping.Table)
                                   .toStdString());
        }
        return QuoteIdentifier(found);
    };
    c.research = column(mapping.ResearchField);
    c.name = column(mapping.FullNameField);
    c.latitude = column(mapping.LatitudeField);
    c.longitude = column(mapping.LongitudeField);
    c.fips = column(mapping.FipsField);
    c.province = column(mapping.ProvinceField);
    c.feature = column(mapping.FeatureField);
    c.countryName = column(mapping.CountryName);
    c.provinceName = column(mapping.ProvinceName);
    // Any non-zero Sort lists the hits by FIPS.
    c.byFips = mapping.Sort != 0;
    c.numericCoordinates =
        source.declaresNumbers(mapping.Table, {mapping.LatitudeField, mapping.LongitudeField});
    // Checked after every field is found, so a missing field is reported before this.
    if (c.byFips && mapping.FipsField.isEmpty()) {
        throw common::AppError(kItemNotFound,
                               "Sorting by the FIPS field needs a FIPS field in the mapping.");
    }
    return c;
}

PlaceReader::PlaceReader(std::shared_ptr<GazetteerSource> source, const PlaceColumns& columns,
                         const RowFormat& format)
    : source_(std::move(source)), columns_(columns), format_(format),
      statement_(source_->database(), RowStatement(columns)) {}

bool PlaceReader::reads(const GazetteerSource* source, const PlaceColumns& columns,
                        const RowFormat& format) const {
    // The source is compared by identity, so another source opened on the same file does not
    // match.
    return source_.get() == source && columns_ == columns && format_ == format;
}

PlaceRecord PlaceReader::record(std::int64_t id) {
    // The statement is reset before each bind so that it can be run again; no row means the id is
    // not in the table.
    statement_.reset();
    statement_.bind(1, static_cast<int64_t>(id));
    if (!statement_.executeStep()) {
        throw common::AppError(common::kNoCurrentRecord);
    }
    PlaceRecord record;
    record.name = ColumnValue(statement_.getColumn(0));
    record.latitude = ColumnValue(statement_.getColumn(1));
    record.longitude = ColumnValue(statement_.getColumn(2));
    record.fips = ColumnValue(statement_.getColumn(3));
    record.province = ColumnValue(statement_.getColumn(4));
    record.feature = ColumnValue(statement_.getColumn(5));
    record.countryName = ColumnValue(statement_.getColumn(6));
    record.provinceName = ColumnValue(statement_.getColumn(7));
    return record;
}

PlaceRow PlaceReader::row(std::int64_t id) {
    return MakeRow(record(id), format_);
}

// Any error while reading, a coordinate's included, gives an empty text, so sorting and matching
// go on over such rows.
QString PlaceReader::columnText(std::int64_t id, int column) {
    try {
        return ColumnText(record(id), format_, column);
    } catch (const std::exception&) {
        return {};
    }
}

// Each id is its own query, in the order of `ids`.
std::vector<QString> PlaceReader::columnTexts(const std::vector<std::int64_t>& ids, int column) {
    std::vector<QString> texts;
    texts.reserve(ids.size());
    for (const std::int64_t id : ids) {
        texts.push_back(columnText(id, column));
    }
    return texts;
}

} // namespace gazetteer
