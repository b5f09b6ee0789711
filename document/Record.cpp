/*
 * Reads and writes a Record's fields by their names, which are matched case-insensitively. Numbers
 * given as text must read as numbers as a whole. Positions must fit a single-precision float. Text
 * fields are checked for emptiness and length before they are stored. ValidateRecord applies the
 * same text checks to a whole record.
 */
#include "document/Record.h"

#include "common/AppError.h"
#include "common/Numeric.h"

#include <cmath>
#include <limits>

namespace document {

namespace {

using namespace column;

// The number a value gives when stored into a number field: a text must read as a number as a
// whole.
double NumberOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        if (const std::optional<double> number =
                common::StrictNumber(value.toString().toStdString())) {
            return *number;
        }
        throw common::AppError(common::kTypeMismatch);
    }
    bool ok = false;
    // Other variant types go through Qt's conversion, and one that reports failure is a type
    // mismatch.
    const double number = value.toDouble(&ok);
    if (!ok) {
        throw common::AppError(common::kTypeMismatch);
    }
    return number;
}

QString TextOf(const QVariant& value) {
    if (value.typeId() == QMetaType::Float) {
        // Floats and doubles are formatted by the program's own number-to-text routines, not by
        // QVariant's toString.
        return QString::fromStdString(common::CStrSingle(value.toFloat()));
    }
    if (value.typeId() == QMetaType::Double) {
        return QString::fromStdString(common::CStrDouble(value.toDouble()));
    }
    return value.toString();
}

template <typename T> QVariant Boxed(const std::optional<T>& value) {
    // An empty optional gives an invalid QVariant, which is how a Null field is returned.
    return value ? QVariant::fromValue(*value) : QVariant();
}

void CheckText(const std::optional<QString>& text, const char* name, qsizetype size,
               bool emptyAllowed) {
    // A Null text always passes: only stored texts are checked.
    if (!text) {
        return;
    }
    if (!emptyAllowed && text->isEmpty()) {
        throw common::AppError(
            common::kZeroLengthString,
            common::ErrorDescription(common::kZeroLengthString, std::string("DOVAZOV.") + name));
    }
    // A size of 0 means no length limit. The length counted is QString's, in UTF-16 units.
    if (size > 0 && text->size() > size) {
        throw common::AppError(common::kFieldTooSmall);
    }
}

} // namespace

double CheckedPosition(double value) {
    // A value that is not finite, or whose magnitude is beyond the largest float, raises an
    // overflow.
    if (!ShownSingle(value)) {
        throw common::AppError(common::kOverflow);
    }
    return value;
}

std::optional<float> ShownSingle(double value) {
    if (!std::isfinite(value) ||
        std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    // The value is narrowed to float precision, as it would be shown.
    return static_cast<float>(value);
}

int FieldIndex(QStringView name) {
    for (int i = 0; i < kFieldCount; ++i) {
        if (name.compare(QLatin1String(kFieldNames[i]), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    // -1 means no field has that name. Both field and setField turn it into "item not found".
    return -1;
}

QVariant Record::field(QStringView name) const {
    switch (FieldIndex(name)) {
    case kCounter:
        // Counter is always present, so it is boxed without the Null case.
        return QVariant::fromValue(Counter);
    case kPeriod:
        return Boxed(PERIOD);
    case kLatitude:
        return Boxed(LATITUDE);
    case kLongitude:
        return Boxed(LONGITUDE);
    case kN1:
        return Boxed(N1);
    case kN2:
        return Boxed(N2);
    case kSex:
        return Boxed(SEX);
    case kDatum:
        return Boxed(DATUM);
    case kOriginal:
        return Boxed(ORIGINAL);
    case kDate:
        return Boxed(DATE);
    case kComment:
        return Boxed(COMMENT);
    default:
        throw common::AppError(common::kItemNotFound);
    }
}

void Record::setField(QStringView name, const QVariant& value) {
    const int index = FieldIndex(name);
    // The name is checked before the value is looked at, so an unknown name fails first.
    if (index < 0) {
        throw common::AppError(common::kItemNotFound);
    }
    // Both an invalid variant and a null one store Null.
    const bool null = !value.isValid() || value.isNull();
    auto text = [&]() -> std::optional<QString> {
        return null ? std::nullopt : std::optional<QString>(TextOf(value));
    };
    switch (index) {
    case kCounter:
        // Counter cannot be written, even with Null.
        throw common::AppError(common::kFieldNotUpdatable,
                               common::ErrorDescription(common::kFieldNotUpdatable, "Counter"));
    case kPeriod:
        PERIOD =
            null ? std::nullopt : std::optional<std::int16_t>(common::ToInt16(NumberOf(value)));
        break;
    case kLatitude:
        // A latitude must be numeric and fit a float, or the field keeps its old value and the
        // error propagates.
        LATITUDE = null ? std::nullopt : std::optional<double>(CheckedPosition(NumberOf(value)));
        break;
    case kLongitude:
        LONGITUDE = null ? std::nullopt : std::optional<double>(CheckedPosition(NumberOf(value)));
        break;
    case kN1:
        N1 = null ? std::nullopt : std::optional<std::int32_t>(common::ToInt32(NumberOf(value)));
        break;
    case kN2:
        N2 = null ? std::nullopt : std::optional<std::int32_t>(common::ToInt32(NumberOf(value)));
        break;
    case kSex:
        // Each text is checked before it is assigned, so a failed check leaves the field
        // unchanged.
        CheckText(text(), "SEX", 1, true);
        SEX = text();
        break;
    case kDatum:
        CheckText(text(), "DATUM", 5, false);
        DATUM = text();
        break;
    case kOriginal:
        CheckText(text(), "ORIGINAL", 24, false);
        ORIGINAL = text();
        break;
    case kDate:
        CheckText(text(), "DATE", 10, true);
        DATE = text();
        break;
    case kComment:
        // COMMENT takes any text, with no emptiness or length check.
        COMMENT = text();
        break;
    }
}

void ValidateRecord(const Record& record) {
    // These are the same limits as setField's, for a record whose fields were set directly.
    // COMMENT and the numeric fields are not checked here.
    CheckText(record.SEX, "SEX", 1, true);
    CheckText(record.DATUM, "DATUM", 5, false);
    CheckText(record.ORIGINAL, "ORIGINAL", 24, false);
    CheckText(record.DATE, "DATE", 10, true);
}

} // namespace document
