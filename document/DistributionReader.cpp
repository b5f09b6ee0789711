#include "document/DistributionReader.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "document/DataControl.h"
#include "document/DistributionFormat.h"
#include "document/DocumentState.h"
#include "document/FreeFields.h"
#include "document/Periods.h"
#include "document/QueryEvents.h"
#include "document/Recompute.h"
#include "document/Record.h"
#include "document/RecordSet.h"
#include "document/TextRules.h"
#include "document/WorkDatabase.h"
#include "geodesy/CoordinateText.h"
#include "geodesy/DatumTables.h"
#include "platform/ErrorPlace.h"
#include "platform/Feedback.h"
#include "platform/FileCharacters.h"
#include "platform/FileNames.h"
#include "platform/FileReplacement.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"
#include "platform/WalkProgress.h"
#include "platform/Windows1252.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <array>
#include <string>

namespace document {

namespace {

// "This file is not a valid distribution file!"
constexpr int kStringNotDistributionFile = 504;
// The end-of-file character some old editors write after the last line.
constexpr char kEndOfFileMark = '\x1a';

void Call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

QString Decoded(const QByteArray& bytes) {
    return platform::DecodeWindows1252(bytes);
}

// A refused merge: told with a critical icon and no beep.
struct MergeRefused {
    QString message;
};

// Lines that are not those of a distribution file: the header ends before its last line, or a
// record line is no record. `line` is the line's number; `field` the column of a record line
// that holds no value of its kind.
struct NotDistributionFile {
    qint64 line = 0;
    const char* field = nullptr;
};

// A record line that is no record, found while the line number is not at hand.
struct NotARecord {
    const char* field;
};

// The header of a file, as read before its records.
struct Header {
    bool current = false;
    QString datum;                            // current layout: the datum line's field
    std::optional<FreeFieldModel> freeFields; // what an open installs (nothing: none)
    QString title;
    QString comment;
    std::optional<PeriodScheme> periods; // an open's scheme, when the period line gives one
};

// The file's lines, one after the other.
class Lines {
public:
    explicit Lines(LineSource& source) : source_(source) {}
    // The next line; a file that ends before a line it must hold is no distribution file.
    QByteArray next() {
        ++number_;
        if (source_.atEnd()) {
            throw NotDistributionFile{number_};
        }
        return source_.readRawLine();
    }
    bool atEnd() { return source_.atEnd(); }
    LineSource& source() { return source_; }
    // The number of the line read last (or being read), from 1.
    qint64 number() const { return number_; }
    void forget() { number_ = 0; }

private:
    LineSource& source_;
    qint64 number_ = 0;
};

// The parts of a definition line of a file's free-field block, which must give a code, a label
// and a number.
QStringList DefinitionParts(const QString& line) {
    QStringList parts = SplitDefinitionLine(line);
    if (parts.size() < 3) {
        throw common::AppError(common::kSubscript,
                               "Subscript out of range: a free-field definition needs a code, a "
                               "label and a number");
    }
    return parts;
}

QString FieldsNotCompatible(const QString& shown) {
    return QStringLiteral("Field definition not compatible with current file!") +
           QStringLiteral("\r\n") + shown;
}

// Compares a definition of the merged file's free-field block with the document's definition at
// the same position.
void CheckMergedDefinition(const QStringList& parts, qsizetype index, const DocumentState& doc) {
    const bool beyond = index >= static_cast<qsizetype>(doc.FreeFields.size());
    if (beyond ||
        TrimBlanks(parts[0]).toUpper() != TrimBlanks(doc.FreeFields[index].Code).toUpper() ||
        TrimBlanks(parts[1]).toUpper() != TrimBlanks(doc.FreeFields[index].Label).toUpper() ||
        common::NumericValue(parts[2].toStdString()) != doc.FreeFields[index].Number) {
        throw MergeRefused{FieldsNotCompatible(parts[0] + QLatin1Char(',') + parts[1] +
                                               QLatin1Char(',') + parts[2])};
    }
}

// Whether a line of the header is "<END>", in any case; editors may leave blanks after it.
bool IsEndLine(QStringView line) {
    return deg::WithoutTrailingBlanks(line).compare(QLatin1String(deg::kEndLine),
                                                    Qt::CaseInsensitive) == 0;
}

// Reads the free-field block of the current layout from its separator field to its "<END>" line.
// A merge into a document with free fields compares the block with them; an open, and a merge
// into a document without any, take the block's definitions. A definition that fails is told on
// its own line.
void ReadFieldBlock(Lines& lines, const QString& separatorField, int mode, Header& header) {
    const DocumentState& doc = Document();
    const QString separator = separatorField.isEmpty() ? QStringLiteral("/") : separatorField;
    const bool compare = mode == kMergeMode && doc.FreeFieldCount != 0;
    if (compare && separator != doc.FreeFieldSeparator) {
        throw MergeRefused{FieldsNotCompatible(separator)};
    }
    // An empty separator field still heads the block as it was read; only the separator is "/".
    FreeFieldModel model = StartFreeFieldModel(separatorField);
    model.FreeFieldSeparator = separator;
    qsizetype index = 0;
    for (;;) {
        const QString line = Decoded(lines.next());
        if (IsEndLine(line)) {
            break;
        }
        if (TrimBlanks(line).isEmpty()) {
            continue;
        }
        const QStringList parts = DefinitionParts(line);
        if (compare) {
            CheckMergedDefinition(parts, index++, doc);
        } else if (!AddDefinitionLine(model, line)) {
            throw common::AppError(common::kOverflow);
        }
    }
    if (!compare) {
        header.freeFields = std::move(model);
    }
}

// Reads the lines before the records, and runs the merge checks where they stand.
Header ReadHeader(Lines& lines, int mode, const QString& programFolder) {
    Header header;
    const QByteArray first = lines.next();
    header.current = deg::IsCurrentLayout(first);
    if (header.current) {
        header.datum = deg::DelimitedField(Decoded(lines.next()));
        if (mode == kMergeMode) {
            const QString mine = TrimBlanks(QString::fromStdString(geodesy::Datums().DestCode));
            if (TrimBlanks(header.datum).toUpper() != mine.toUpper()) {
                throw MergeRefused{QStringLiteral("Datum not compatible with current file.")};
            }
        }
        const QString field = deg::DelimitedField(Decoded(lines.next()));
        if (field != QLatin1String(deg::kEndLine)) {
            ReadFieldBlock(lines, field, mode, header);
        }
        header.title = Decoded(lines.next());
    } else {
        header.title = Decoded(first);
        if (mode == kOpenMode) {
            const QString path = StandardHeaderPath(
                programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
            if (QFileInfo(path).isFile() &&
                platform::MsgBox(platform::ResText(810), platform::Buttons::YesNo,
                                 platform::Icon::Question) == platform::Answer::Yes) {
                header.freeFields = ReadStandardHeader(path);
                // Read this way, every definition line is followed by a line end, the last one
                // too; a file written from it has a blank line before "<END>", which is skipped.
                if (header.freeFields->count() > 0) {
                    header.freeFields->FreeFieldHeader += QString::fromLatin1(kHeaderLineEnd);
                }
            }
        }
    }
    header.comment = Decoded(lines.next());
    const QString periodLine = Decoded(lines.next());
    if (mode == kOpenMode) {
        header.periods = deg::PeriodSchemeFromLine(periodLine, CurrentPeriodScheme());
    }
    lines.next(); // statistics line
    lines.next(); // the comment again
    return header;
}

// The free fields the records of the file are filled against.
FreeFieldModel FieldsForRecords(const Header& header, int mode) {
    if (header.freeFields) {
        return *header.freeFields;
    }
    if (mode == kMergeMode) {
        return CurrentFreeFields();
    }
    return FreeFieldModel{}; // an open without definitions has no free fields
}

// The fields of the work table in the order of the insert's parameters (from 1).
constexpr std::array<const char*, 10> kRecordFields{
    "PERIOD", "LATITUDE", "LONGITUDE", "N1", "N2", "SEX", "DATUM", "ORIGINAL", "DATE", "COMMENT"};

// The field of the work table that the engine's refusal names ("CHECK constraint failed:
// length(DATUM) BETWEEN 1 AND 5") as its parameter number, or 0.
std::size_t FieldNumberOfEngineText(const std::string& text) {
    for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
        const std::string field = kRecordFields[i];
        if (text.find("(" + field + ")") != std::string::npos ||
            text.find("DOVAZOV." + field) != std::string::npos) {
            return i + 1;
        }
    }
    return 0;
}

// What a last line without its line end is: whole; kept though it stops inside the fixed columns;
// or cut inside its position, and left out.
enum class Unended { Whole, Kept, Cut };

// Appends the record lines through one prepared statement. Returns true when a short record
// line was met.
class RecordAppender {
public:
    RecordAppender(const FreeFieldModel& fields, bool olderLayout)
        : insert_(WorkDb(), kInsertRecordSql), fieldCount_(fields.count()),
          olderLayout_(olderLayout) {
        const QByteArray separator = platform::EncodeWindows1252(fields.FreeFieldSeparator);
        separator_ = fields.FreeFieldSeparator.size() == 1 ? separator : QByteArray();
        if (!fields.FreeFieldSeparator.isEmpty()) {
            fill_ = platform::EncodeWindows1252(fields.FreeFieldSeparator.left(1));
        }
    }

    // How a last line without its line end reads: as it would with its line end. One that stops
    // inside the fixed columns may have lost only its trailing blanks to an editor, or been cut
    // off while the file was written: it is kept and told, or left out and told when its position
    // columns are cut. A line holding them all is whole, as Notepad and many scripts leave the
    // last line; so is a line holding every column of the short records of the older layout.
    Unended unended(QByteArrayView line) const {
        line = RecordColumns(line);
        if (EndsData(line) || IsBlankLine(line) || line.size() >= deg::kFixedColumnsLength ||
            (olderLayout_ && line.size() == deg::kShortLineLength)) {
            return Unended::Whole;
        }
        return line.size() < deg::kPositionColumnsEnd ? Unended::Cut : Unended::Kept;
    }

    // Returns false when the line ends the data.
    bool append(QByteArrayView line) {
        line = RecordColumns(line);
        if (EndsData(line)) {
            return false;
        }
        // A line with nothing on it, such as the blank line a text editor leaves at the end or an
        // old end-of-file mark, holds no record and is passed over.
        if (IsBlankLine(line)) {
            return true;
        }
        field_ = nullptr;
        const deg::RecordLineColumns c = deg::SplitRecordLine(line);
        insert_.reset();
        // A line whose period or position holds no number is not a record: the file is some
        // other text, whose lines would all become records at 0, 0.
        field_ = "PERIOD";
        if (!deg::IsPeriodColumn(c.period)) {
            throw NotARecord{field_};
        }
        insert_.bind(1, static_cast<int>(common::ToInt16(deg::ColumnNumber(c.period, false))));
        field_ = "LATITUDE";
        insert_.bind(2, CheckedPosition(Position(c.latitude)));
        field_ = "LONGITUDE";
        insert_.bind(3, CheckedPosition(Position(c.longitude)));
        field_ = "N1";
        insert_.bind(4, common::ToInt32(deg::ColumnNumber(c.n1, false)));
        field_ = "N2";
        insert_.bind(5, common::ToInt32(deg::ColumnNumber(c.n2, false)));
        field_ = nullptr; // the text fields are checked by the table, which names its field
        holdsNul_.fill(false);
        std::optional<QByteArrayView> comment;
        if (line.size() <= deg::kShortLineLength) {
            shortLines_ = true;
            insert_.bind(6);
            insert_.bind(7, "EUR-M");
            original_ = "deg ";
            AppendText(original_, c.latitude);
            original_ += ' ';
            AppendText(original_, c.longitude);
            holdsNul_[8] = c.latitude.contains('\0') || c.longitude.contains('\0');
            insert_.bindNoCopy(8, original_);
            insert_.bind(9, "");
        } else {
            BindText(6, sex_, c.sex.value_or(QByteArrayView()), true);
            std::optional<QByteArrayView> datum = c.datum;
            if (datum) {
                datum = deg::DatumOfOldName(*datum).value_or(*datum);
            }
            if (c.original) {
                if (const auto imposed = deg::DatumOfSystem(*c.original, olderLayout_)) {
                    datum = imposed;
                }
            }
            BindText(7, datum_, datum.value_or(QByteArrayView()), true);
            BindText(8, original_, c.original.value_or(QByteArrayView()), true);
            BindText(9, date_, c.date.value_or(QByteArrayView()), false);
            comment = c.comment;
        }
        BindComment(comment.value_or(QByteArrayView()));
        try {
            insert_.exec();
        } catch (const SQLite::Exception& error) {
            // A zero byte ends the text for the engine, whose refusal would then blame its size.
            const std::size_t number = FieldNumberOfEngineText(error.what());
            if (number == 0 || !holdsNul_[number]) {
                throw;
            }
            field_ = kRecordFields[number - 1];
            throw common::AppError(0, platform::NulCharacterMessage().toStdString());
        }
        return true;
    }

    bool shortLines() const { return shortLines_; }
    // The field of the record line being stored when it failed; null when not known.
    const char* field() const { return field_; }

private:
    // The columns a line holds. In the older layout, which the writer never writes, a short line
    // followed by blanks is the short line: the blanks hold no date, datum or coordinate text.
    QByteArrayView RecordColumns(QByteArrayView line) const {
        if (olderLayout_ && line.size() > deg::kShortLineLength &&
            IsBlankLine(line.sliced(deg::kShortLineLength))) {
            return line.first(deg::kShortLineLength);
        }
        return line;
    }

    static bool EndsData(QByteArrayView line) {
        return line.size() <= deg::kShortLineLength && deg::IsEndMarker(line);
    }

    static bool IsBlankLine(QByteArrayView line) {
        return std::all_of(line.begin(), line.end(), [](char c) {
            return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == kEndOfFileMark;
        });
    }

    // A blank column gives no position; any other text must begin with a number.
    double Position(QByteArrayView column) const {
        if (column.trimmed().isEmpty()) {
            return geodesy::InvalidCoord;
        }
        const std::optional<double> value = deg::ColumnNumberAtStart(column, true);
        if (!value) {
            throw NotARecord{field_};
        }
        return *value;
    }

    static void AppendText(std::string& out, QByteArrayView bytes) {
        platform::AppendUtf8OfWindows1252(out, bytes);
    }

    // A text column: Null for an empty or blank text where `blankIsNull`, else the text as it
    // stands in the line, blanks included.
    void BindText(int index, std::string& buffer, QByteArrayView bytes, bool blankIsNull) {
        if (blankIsNull && TrimmedEmpty(bytes)) {
            insert_.bind(index);
            return;
        }
        holdsNul_[static_cast<std::size_t>(index)] = bytes.contains('\0');
        buffer.clear();
        AppendText(buffer, bytes);
        insert_.bindNoCopy(index, buffer);
    }

    static bool TrimmedEmpty(QByteArrayView bytes) {
        for (const char c : bytes) {
            if (c != ' ') {
                return false;
            }
        }
        return true;
    }

    // With free fields, a comment that holds fewer separators than there are fields gets the
    // missing ones in front of it.
    void BindComment(QByteArrayView bytes) {
        comment_.clear();
        if (fieldCount_ > 0) {
            int found = 0;
            if (separator_.size() == 1) {
                for (const char c : bytes) {
                    found += c == separator_[0] ? 1 : 0;
                }
            }
            for (int i = found; i < fieldCount_; ++i) {
                comment_.append(fill_.constData(), static_cast<size_t>(fill_.size()));
            }
        }
        AppendText(comment_, bytes);
        holdsNul_[10] = bytes.contains('\0');
        insert_.bindNoCopy(10, comment_);
    }

    SQLite::Statement insert_;
    int fieldCount_;
    bool olderLayout_;
    QByteArray separator_; // the separator counted in comments: one character, else none
    QByteArray fill_;      // the character put in front of a comment
    std::string sex_, datum_, original_, date_, comment_;
    bool shortLines_ = false;
    const char* field_ = nullptr;
    std::array<bool, kRecordFields.size() + 1> holdsNul_{}; // by parameter number
};

// The progress of the read: the share of the file read, shown at each new multiple of 10; the
// wait window takes its events meanwhile.
class FileProgress {
public:
    explicit FileProgress(const LineSource& source) : source_(source) {}
    void step() {
        looks_.look(); // the read offers no Cancel
        const qint64 size = source_.size();
        if (size <= 0) {
            return;
        }
        const qint64 percent = source_.position() * 100 / size;
        if (percent % 10 == 0 && percent != last_) {
            last_ = percent;
            platform::SetProgress(static_cast<double>(percent));
        }
    }

private:
    const LineSource& source_;
    qint64 last_ = 0;
    platform::WalkLooks looks_;
};

// The document state a successful read leaves.
struct ReadOutcome {
    Header header;
    std::int16_t destIndex = 0; // an open of the current layout: the index of its datum
    bool shortLines = false;
    // A last record line without its line end that stops inside the fixed columns: its number
    // and length, and whether it was left out.
    qint64 unendedLine = 0;
    qsizetype unendedLength = 0;
    bool unendedLeftOut = false;
};

// The index of a file's datum. A datum this installation does not know: shifts go to "EUR-M",
// as the settings load does for a stored code, and the document keeps the file's code.
std::int16_t DestIndexOf(const QString& code) {
    const std::int16_t index = geodesy::DatumIndex(code.toStdString());
    return index != 0 ? index : geodesy::DatumIndex("EUR-M");
}

// The field of the work table that the engine's refusal names, or none.
QString FieldOfEngineText(const std::string& text) {
    const std::size_t number = FieldNumberOfEngineText(text);
    return number != 0 ? QString::fromLatin1(kRecordFields[number - 1]) : QString();
}

ReadOutcome ReadRecords(Lines& lines, LineSource& source, const QString& fileName, int mode,
                        const ReaderHooks& hooks, const char*& field);

// The read, with the line and field of a failure told after the error's own text.
ReadOutcome ReadAll(LineSource& source, const QString& fileName, int mode,
                    const ReaderHooks& hooks) {
    Lines lines(source);
    const char* field = nullptr;
    const auto place = [&](const QString& engineField = {}) {
        if (lines.number() == 0) {
            return QString();
        }
        const QString name = field != nullptr ? QString::fromLatin1(field) : engineField;
        return platform::LinePlace(lines.number(), name);
    };
    try {
        return ReadRecords(lines, source, fileName, mode, hooks, field);
    } catch (const NotARecord& notRecord) {
        throw NotDistributionFile{lines.number(), notRecord.field};
    } catch (const common::AppError& error) {
        if (error.number() == common::kOutOfStringSpace || lines.number() == 0) {
            throw; // its text names the line already
        }
        throw common::AppError(
            error.number(),
            platform::WithDetail(QString::fromStdString(error.description()), place())
                .toStdString());
    } catch (const SQLite::Exception& error) {
        if (auto fault = WorkFolderFault(error)) {
            throw *std::move(fault); // the working folder's fault, not the file's: no line
        }
        const std::string text = error.what();
        throw common::AppError(
            common::kDatabaseError,
            platform::WithDetail(QString::fromStdString(text), place(FieldOfEngineText(text)))
                .toStdString());
    }
}

ReadOutcome ReadRecords(Lines& lines, LineSource& source, const QString& fileName, int mode,
                        const ReaderHooks& hooks, const char*& field) {
    ReadOutcome outcome;
    outcome.header = ReadHeader(lines, mode, hooks.programFolder);
    if (mode == kOpenMode && outcome.header.current) {
        outcome.destIndex = DestIndexOf(outcome.header.datum);
    }

    platform::ShowBusyMessage(platform::ResText(721) + QStringLiteral("\r\r") + fileName);
    platform::CurrentFeedback().keepWindowsDrawn();
    const platform::WaitCursor busy;
    platform::ShowProgress(true);
    platform::SetProgress(0);

    SQLite::Transaction transaction(WorkDb());
    if (mode == kOpenMode) {
        const QueryEvents events(WorkDb());
        // Row by row: the engine empties a whole table in one step without a round of events,
        // a fifth of a second for a million rows; this takes longer but lets the windows live.
        WorkDb().exec("DELETE FROM DOVAZOV WHERE Counter IS NOT NULL");
    }
    {
        RecordAppender appender(FieldsForRecords(outcome.header, mode), !outcome.header.current);
        FileProgress progress(source);
        try {
            while (!lines.atEnd()) {
                const QByteArray line = lines.next();
                if (const Unended unended =
                        source.lineEnded() ? Unended::Whole : appender.unended(line);
                    unended != Unended::Whole) {
                    outcome.unendedLine = lines.number();
                    outcome.unendedLength = line.size();
                    outcome.unendedLeftOut = unended == Unended::Cut;
                    if (outcome.unendedLeftOut) {
                        break;
                    }
                }
                if (!appender.append(line)) {
                    break;
                }
                progress.step();
            }
        } catch (...) {
            field = appender.field();
            throw;
        }
        outcome.shortLines = appender.shortLines();
    }
    platform::SetProgress(100);
    lines.forget(); // past the records: a failure of the recompute has no line of its own
    if (mode == kOpenMode && !outcome.header.current) {
        // Positions of the older layout are recomputed from the coordinate texts, inside the
        // same transaction, so that a failure there undoes the whole read.
        AjusteDegresOn(RecordSet::open(WorkDb(), Document().SqlTri), kNoMesh, kNoMesh);
    }
    transaction.commit();
    return outcome;
}

// Sets the document's header values once the records are in.
void Install(const ReadOutcome& outcome, const QString& fileName, int mode,
             const ReaderHooks& hooks) {
    DocumentState& doc = Document();
    const Header& header = outcome.header;
    geodesy::DatumState& datums = geodesy::Datums();
    if (mode == kOpenMode) {
        if (header.current) {
            datums.DestCode = header.datum.toStdString();
            datums.DestIndex = outcome.destIndex;
        }
        if (header.freeFields) {
            InstallFreeFields(*header.freeFields);
        } else {
            ClearFreeFields();
        }
        if (header.periods) {
            InstallPeriodScheme(*header.periods);
        }
    } else if (header.freeFields && doc.FreeFieldCount == 0) {
        InstallFreeFields(*header.freeFields);
    }

    if (hooks.setCaption) {
        hooks.setCaption(QStringLiteral("DOVazov - ") + doc.CurrentFile);
    }
    if (hooks.showDestCode && mode == kOpenMode) {
        hooks.showDestCode(QString::fromStdString(datums.DestCode));
    }
    QString title = header.title;
    QString comment = header.comment;
    if (mode == kMergeMode) {
        title = hooks.BoxTitre + QStringLiteral(" - ") + header.title;
        comment = hooks.Commentaire + QStringLiteral("-") + header.comment;
    }
    if (hooks.showDocumentBoxes) {
        hooks.showDocumentBoxes(title, comment);
    }
    Call(hooks.dimensionneGrille);
    doc.FileModified =
        (mode == kMergeMode || outcome.shortLines || outcome.unendedLeftOut) ? -1 : 0;

    Call(hooks.focusGrid);
    if (hooks.majLastFiles) {
        hooks.majLastFiles(fileName);
    }
    // The sort of the rows, and the grid's count of them, under the wait window of the read.
    const SmallSortRuns runs(WorkDb());
    const QueryEvents events(WorkDb());
    Data1().setRecordSource(doc.SqlTri);
    Data1().refresh();
    Call(hooks.refreshGrid);
}

// The message of a failed read: the description of the error.
QString FailureText(const std::exception& error) {
    return QString::fromStdString(error.what());
}

// The last record line of `fileName` stops inside the fixed columns without a line end: kept with
// the columns it lacks blank, or left out when its position is cut.
void TellUnendedRecord(const QString& fileName, const ReadOutcome& outcome) {
    const QString text =
        outcome.unendedLeftOut
            ? platform::InLangue(
                  {"Le dernier enregistrement de %1 (ligne %2) est coupé : le fichier s'arrête au "
                   "milieu de la ligne. Il a été laissé de côté.",
                   "The last record of %1 (line %2) is cut off: the file ends in the middle of the "
                   "line. It was left out.",
                   "Der letzte Datensatz von %1 (Zeile %2) ist abgeschnitten: die Datei endet "
                   "mitten in der Zeile. Er wurde ausgelassen.",
                   "L'ultimo record di %1 (riga %2) è troncato: il file finisce a metà della riga. "
                   "È stato tralasciato.",
                   "Het laatste record van %1 (regel %2) is afgebroken: het bestand eindigt midden "
                   "in de regel. Het is weggelaten."})
            : platform::InLangue(
                  {"Le dernier enregistrement de %1 (ligne %2) s'arrête sans fin de ligne à la "
                   "colonne %3, avant la fin de ses colonnes fixes (%4) : un éditeur a pu enlever "
                   "les blancs de sa fin, ou le fichier a été coupé pendant son écriture. Il a été "
                   "gardé ; les colonnes qui lui manquent sont vides.",
                   "The last record of %1 (line %2) stops without a line end at column %3, before "
                   "the end of its fixed columns (%4): an editor may have removed the blanks at "
                   "its end, or the file was cut off while it was written. It was kept; the "
                   "columns it lacks are blank.",
                   "Der letzte Datensatz von %1 (Zeile %2) endet ohne Zeilenende in Spalte %3, vor "
                   "dem Ende seiner festen Spalten (%4): ein Editor kann die Leerzeichen an seinem "
                   "Ende entfernt haben, oder die Datei wurde beim Schreiben abgeschnitten. Er "
                   "wurde behalten; die fehlenden Spalten sind leer.",
                   "L'ultimo record di %1 (riga %2) finisce senza fine riga alla colonna %3, prima "
                   "della fine delle sue colonne fisse (%4): un editor può averne tolto gli spazi "
                   "finali, oppure il file è stato troncato durante la scrittura. È stato "
                   "conservato; le colonne che gli mancano sono vuote.",
                   "Het laatste record van %1 (regel %2) eindigt zonder regeleinde in kolom %3, "
                   "vóór het einde van zijn vaste kolommen (%4): een editor kan de spaties aan het "
                   "einde hebben verwijderd, of het bestand is tijdens het schrijven afgebroken. "
                   "Het is behouden; de kolommen die ontbreken zijn leeg."});
    const QString line = QString::number(outcome.unendedLine);
    platform::MsgBox(outcome.unendedLeftOut
                         ? text.arg(fileName, line)
                         : text.arg(fileName, line, QString::number(outcome.unendedLength),
                                    QString::number(deg::kFixedColumnsLength)),
                     platform::Buttons::Ok, platform::Icon::Exclamation);
}

// Newer versions of `fileName` that a killed save left whole beside it.
void TellUnplacedVersions(const QString& fileName) {
    const QStringList unplaced = platform::UnplacedVersions(fileName);
    if (unplaced.isEmpty()) {
        return;
    }
    platform::MsgBox(
        platform::InLangue(
            {"Une version plus récente de %1 a été enregistrée en entier mais n'a pas pris sa "
             "place : le programme s'est arrêté pendant l'enregistrement. Elle est gardée "
             "sous le nom :\r%2\rOuvrez-la pour la reprendre ; elle peut être effacée après "
             "un nouvel enregistrement de ce document.",
             "A newer version of %1 was saved whole but did not take its place: the program "
             "stopped during the save. It is kept as:\r%2\rOpen it to take it back; it may be "
             "removed once this document has been saved again.",
             "Eine neuere Fassung von %1 wurde vollständig gespeichert, hat aber ihren Platz "
             "nicht eingenommen: das Programm endete während des Speicherns. Sie liegt unter "
             "dem Namen:\r%2\rÖffnen Sie sie, um sie zu übernehmen; sie kann gelöscht werden, "
             "sobald dieses Dokument erneut gespeichert wurde.",
             "Una versione più recente di %1 è stata salvata per intero ma non ha preso il suo "
             "posto: il programma si è fermato durante il salvataggio. È conservata con il "
             "nome:\r%2\rApritela per riprenderla; può essere cancellata dopo un nuovo "
             "salvataggio di questo documento.",
             "Een nieuwere versie van %1 is volledig opgeslagen maar heeft haar plaats niet "
             "ingenomen: het programma stopte tijdens het opslaan. Ze is bewaard als:\r%2\rOpen "
             "ze om ze terug te nemen; ze kan worden gewist zodra dit document opnieuw is "
             "opgeslagen."})
            .arg(fileName, unplaced.join(QLatin1Char('\r'))),
        platform::Buttons::Ok, platform::Icon::Exclamation);
}

void TellFailure(const QString& text) {
    platform::BeepUnlessSilent();
    platform::ResetCursor();
    platform::MsgBox(text);
}

} // namespace

QByteArray BytesLineSource::readRawLine() {
    if (atEnd()) {
        throw common::AppError(common::kInputPastEnd);
    }
    qsizetype end = position_;
    while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') {
        ++end;
    }
    QByteArray line = bytes_.sliced(position_, end - position_);
    lineEnded_ = end < bytes_.size();
    if (end < bytes_.size()) {
        end += (bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n') ? 2 : 1;
    }
    position_ = end;
    return line;
}

FileLineSource::FileLineSource(const QString& path) {
    try {
        reader_ = std::make_unique<platform::TextFileReader>(path);
        stamp_ = reader_->stamp();
    } catch (const common::AppError&) {
        throw common::AppError(common::kPathFileAccess,
                               common::ErrorDescription(common::kPathFileAccess) + ": " +
                                   path.toStdString());
    }
}

void FileLineSource::close() {
    if (reader_) {
        reader_->hashToEnd();      // past an end marker, where the read stopped
        stamp_ = reader_->stamp(); // with the content's hash, now that it was read
    }
    reader_.reset();
}

std::optional<platform::FileStamp> FileLineSource::stamp() const {
    return reader_ ? reader_->stamp() : stamp_;
}

bool ChargeDegFrom(LineSource& source, const QString& fileName, int mode,
                   const ReaderHooks& hooks) {
    try {
        const ReadOutcome outcome = [&] {
            // The wait window stays up until the grid shows the rows read.
            const platform::FeedbackGuard feedback;
            ReadOutcome read = ReadAll(source, fileName, mode, hooks);
            source.close();
            Install(read, fileName, mode, hooks);
            return read;
        }();
        if (outcome.unendedLine != 0) {
            TellUnendedRecord(fileName, outcome);
        }
        return true;
    } catch (const MergeRefused& refusal) {
        source.close();
        platform::MsgBox(refusal.message, platform::Buttons::Ok, platform::Icon::Critical);
    } catch (const NotDistributionFile& notDistribution) {
        source.close();
        TellFailure(platform::WithDetail(
            platform::ResText(kStringNotDistributionFile),
            platform::LinePlace(notDistribution.line, notDistribution.field != nullptr
                                                          ? QLatin1String(notDistribution.field)
                                                          : QString())));
    } catch (const std::exception& error) {
        source.close();
        TellFailure(FailureText(error));
    }
    // The transaction was rolled back and nothing of the document was set: it is as it was.
    return false;
}

bool ChargeDeg(const QString& fileName, int mode, const ReaderHooks& hooks) {
    // By the system's own spelling of the name, which need not be UTF-8.
    if (!platform::IsRegularFile(fileName)) {
        platform::MsgBox(platform::WithDetail(QStringLiteral("File not found"), fileName),
                         platform::Buttons::Ok, platform::Icon::Critical);
        return false;
    }
    std::unique_ptr<FileLineSource> source;
    try {
        source = std::make_unique<FileLineSource>(fileName);
    } catch (const common::AppError& error) {
        TellFailure(FailureText(error));
        return false;
    }
    if (!ChargeDegFrom(*source, fileName, mode, hooks)) {
        return false;
    }
    if (mode == kOpenMode && source->stamp()) {
        Document().LastDiskFile = DocumentState::DiskFile{fileName, *source->stamp()};
    }
    return true;
}

bool OpenDistribution(const QString& fileName, const ReaderHooks& hooks) {
    DocumentState& doc = Document();
    const QString previous = doc.CurrentFile;
    doc.CurrentFile = fileName;
    if (!ChargeDeg(fileName, kOpenMode, hooks)) {
        doc.CurrentFile = previous;
        return false;
    }
    // A save or an export of a run that was killed left its partial file here, which no later
    // save may come to remove.
    platform::RemoveAbandonedPartialFiles(fileName);
    TellUnplacedVersions(fileName);
    return true;
}

} // namespace document
