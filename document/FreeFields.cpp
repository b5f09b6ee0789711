/*
 * Builds the free-field model and works with COMMENT texts. Definition lines are parsed and added
 * to a FreeFieldModel, from the built-in list or a definition file, and the model is copied into
 * or out of the document state in one step. A model must be started from its separator line before
 * lines are added, because that line opens the header. The comment helpers cut a COMMENT at the
 * separator into one value per field plus free text, and join them back with each value followed
 * by the separator.
 */
#include "document/FreeFields.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/TextRules.h"
#include "platform/StringTable.h"
#include "platform/TextFile.h"

#include <QDir>
#include <algorithm>

namespace document {

namespace {

// Built once from kHeaderLineEnd and put before each added definition line, so the header never
// ends with CR LF.
const QString kLineEnd = QString::fromLatin1(kHeaderLineEnd);

} // namespace

QStringList SplitDefinitionLine(const QString& line) {
    return line.split(QLatin1Char(','));
}

std::int16_t FreeFieldNumber(const QString& part) {
    return common::ToInt16(common::NumericValue(part.toStdString()));
}

std::optional<FreeFieldDef> ParseDefinitionLine(const QString& line) {
    const QStringList parts = SplitDefinitionLine(line);
    // Parts after the third are ignored: "A,B,7,x" gives Code "A", Label "B", Number 7.
    if (parts.size() < 3) {
        return std::nullopt;
    }
    FreeFieldDef def;
    def.Code = parts[0];
    def.Label = parts[1];
    def.Number = FreeFieldNumber(parts[2]);
    return def;
}

FreeFieldModel StartFreeFieldModel(const QString& separatorLine) {
    FreeFieldModel model;
    model.FreeFieldSeparator = separatorLine;
    model.FreeFieldHeader = separatorLine;
    return model;
}

bool AddDefinitionLine(FreeFieldModel& model, const QString& line) {
    std::optional<FreeFieldDef> def;
    try {
        def = ParseDefinitionLine(line);
    } catch (const common::AppError&) {
        return false; // a Number outside the 16-bit range
    }
    if (!def) {
        return false;
    }
    // The header grows only after the parse succeeded, so a refused line leaves both header and
    // definitions as they were.
    model.FreeFieldHeader += kLineEnd;
    model.FreeFieldHeader += line;
    model.FreeFields.push_back(std::move(*def));
    return true;
}

const QStringList& BuiltInDefinitionLines() {
    static const QStringList lines = {
        QStringLiteral("STAT.TOPO,Toponyme,Nom du lieu-dit,50"),
        QStringLiteral("STAT.LOCA,Localité,Nom de la localité,50"),
        QStringLiteral("STAT.FIPS,FIPS,Code FIPS,4"),
        QStringLiteral("STAT.ALTI,Altitude,Altitude en m.,5"),
        QStringLiteral("COND.TAXPRIO,Taxon associé (fleur),Taxon associé (fleur),50"),
        QStringLiteral("COND.MICR , Microsituation, Microsituation, 5"),
        QStringLiteral("SPEC.DET , Déterminateur, Déterminateur, 10"),
        QStringLiteral("SPEC.REC , Récolteur, Récolteur, 20"),
        QStringLiteral("Spec.AUCT,Auteur de la donnée,Auteur de la donnée,20"),
        QStringLiteral("SPEC.SRC , Source, Source, 2"),
        QStringLiteral("SPEC.COLL , Collection, Collection, 10"),
    };
    return lines;
}

FreeFieldModel BuiltInFreeFields() {
    FreeFieldModel model = StartFreeFieldModel(QStringLiteral("/"));
    for (const QString& line : BuiltInDefinitionLines()) {
        // The result is not checked: a line that is refused is simply left out of the model.
        AddDefinitionLine(model, line);
    }
    return model;
}

QString StandardHeaderPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("standard.hdr"));
}

FreeFieldModel ReadStandardHeader(const QString& path) {
    platform::TextFileReader file(path);
    // An empty file gives a model without free fields, an empty header and the default separator
    // "/".
    if (file.atEnd()) {
        return FreeFieldModel{};
    }
    // The separator line is taken untrimmed, so any blanks in it become part of the separator.
    FreeFieldModel model = StartFreeFieldModel(file.readLine());
    while (!file.atEnd()) {
        AddDefinitionLine(model, file.readLine());
    }
    if (model.FreeFields.empty()) {
        // A separator line alone defines nothing: keep the model of a document without free
        // fields, whose header is empty.
        return FreeFieldModel{};
    }
    return model;
}

FreeFieldModel CurrentFreeFields() {
    const DocumentState& state = Document();
    FreeFieldModel model;
    // A copy: changing the returned model leaves the document untouched until InstallFreeFields.
    model.FreeFields = state.FreeFields;
    model.FreeFieldSeparator = state.FreeFieldSeparator;
    model.FreeFieldHeader = state.FreeFieldHeader;
    return model;
}

void InstallFreeFields(const FreeFieldModel& model) {
    DocumentState& state = Document();
    state.FreeFields = model.FreeFields;
    // The count comes from the installed definitions, so FreeFieldCount always matches FreeFields.
    state.FreeFieldCount = model.count();
    state.FreeFieldSeparator = model.FreeFieldSeparator;
    state.FreeFieldHeader = model.FreeFieldHeader;
}

void ClearFreeFields() {
    DocumentState& state = Document();
    state.FreeFields.clear();
    state.FreeFieldCount = 0;
    state.FreeFieldHeader.clear();
}

int FindFreeField(const std::vector<FreeFieldDef>& fields, const QString& code) {
    // Both sides are trimmed and upper-cased, so " spec.det " finds the definition "SPEC.DET ".
    const QString wanted = TrimBlanks(code).toUpper();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (TrimBlanks(fields[i].Code).toUpper() == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CommentParts SplitComment(const QString& comment, const QString& separator, int fieldCount) {
    CommentParts result;
    // A negative field count is treated as zero, giving no values and the whole comment as free
    // text.
    const int count = std::max(fieldCount, 0);
    for (int i = 0; i < count; ++i) {
        result.values.append(QString());
    }
    const QString text = TrimBlanks(comment);
    // With no separator to cut at, every value stays empty.
    if (separator.isEmpty() || !text.contains(separator)) {
        result.freeText = text;
        return result;
    }
    // With 3 fields and "/", "a/b/c/rest/x" gives the values a, b, c and the free text "rest/x",
    // joined back with the separator.
    const QStringList parts = text.split(separator);
    for (int i = 0; i < count && i < parts.size(); ++i) {
        result.values[i] = parts[i];
    }
    // With exactly `count` parts, as in "a/b/c" for 3 fields, the last part is a value and the
    // free text stays empty.
    if (parts.size() > count) {
        result.freeText = parts.mid(count).join(separator);
    }
    return result;
}

QString JoinComment(const QStringList& values, const QString& freeText, const QString& separator) {
    QString comment;
    for (const QString& value : values) {
        comment += value;
        comment += separator;
    }
    comment += freeText;
    return comment;
}

QString CompleteFreeFieldPrefix(const QString& comment, const QString& separator, int fieldCount) {
    // A comment that already holds one separator per field is returned unchanged. With 2 fields,
    // "x" becomes "//x".
    if (fieldCount <= 0 || separator.isEmpty() || comment.count(separator) >= fieldCount) {
        return comment;
    }
    const CommentParts parts = SplitComment(comment, separator, fieldCount);
    return JoinComment(parts.values, parts.freeText, separator);
}

QString SeparatorInValueMessage(const QString& what, const QString& separator) {
    // %1 the value's name, %2 the separator.
    return platform::InLangue(
               {"%1 : \"%2\" sépare les champs libres et ne peut pas faire partie d'une valeur.",
                "%1: \"%2\" separates the free fields and cannot be part of a value.",
                "%1: \"%2\" trennt die freien Felder und kann nicht Teil eines Wertes sein.",
                "%1: \"%2\" separa i campi liberi e non può far parte di un valore.",
                "%1: \"%2\" scheidt de vrije velden en kan geen deel van een waarde zijn."})
        .arg(what, separator);
}

QString CommentWithFreeFieldPart(const QString& freeText, int fieldCount, const QString& separator,
                                 const QStringList& values) {
    if (fieldCount <= 0) {
        return freeText;
    }
    // Values past fieldCount are dropped and missing ones are filled with empty values: 3 fields,
    // values {"a"} and text "t" give "a///t".
    QStringList part = values.mid(0, fieldCount);
    while (part.size() < fieldCount) {
        part.append(QString());
    }
    return JoinComment(part, freeText, separator);
}

} // namespace document
