/*
 * Drives the distribution-file reader through the fixture class: open and merge of both layouts,
 * the checks a merge makes against the open document, failures that must leave everything as it
 * was, cut-off last lines, header blanks, leftover partial files and file names that are not
 * UTF-8. A ScriptedPrompter in each scope records messages and beeps and answers with the replies
 * set up by expect, so a test both scripts the dialogs and checks what was asked. Snapshot gathers
 * every piece of state a read may touch, so one equality shows that a refused read changed
 * nothing. HeldChild runs a save in another process so its partial file can be left by a kill.
 */
#include "../support/HeldChild.h"
#include "DistributionFixture.h"
#include "document/Periods.h"
#include "geodesy/CoordinateText.h"
#include "platform/FileNames.h"
#include "platform/FileReplacement.h"
#include "platform/ProgramSettings.h"

#include <QDirIterator>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

using document::Data1;
using document::Document;
using document::Record;
using platform::Answer;
using testing_support::AnswerWith;
using testing_support::DistributionTest;
using testing_support::ScriptedPrompter;

// Pads on the right to width; coordinate texts are read back padded to their 24 columns.
QString Padded(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '));
}
QString Blanks(int count) {
    return QString(count, QLatin1Char(' '));
}

using testing_support::HeldChild;

// A save of `target` in another process, stopped in the middle of writing its new file until the
// test kills it (as a crash or a kill does) or lets it end without committing.
std::function<void(const HeldChild::Tell&)> SavingHalfway(const QString& target) {
    return [target](const HeldChild::Tell& tell) {
        platform::FileReplacement file(target);
        file.write(QByteArray(200000, 'x')); // more than one buffer: on disk at once
        // The data goes out before tell, so the partial file exists on disk by the time the test
        // receives "writing".
        tell("writing");
    };
}

// Adds a prepared prior document and a snapshot of every piece of state a read may change.
class DistributionReaderTest : public DistributionTest {
protected:
    // A document as the user had it before a read: the current-layout fixture, marked changed.
    void OpenStartDocument() {
        // This prompter has no scripted answers, so the fixture open must ask nothing.
        ScriptedPrompter none;
        ASSERT_TRUE(Open(Fixture("current.deg")));
        // -1 marks the document changed, against the 0 a clean open leaves, so a failed read that
        // reset it would show in the snapshot.
        Document().FileModified = -1;
        // A path that is no fixture, so a merge can show that the current file, and the caption
        // built from it, stay the document's own.
        Document().CurrentFile = QStringLiteral("/data/bees.deg");
        caption_ = QStringLiteral("before");
        recent_.clear();
        // Clears the texts and progress from this open so later checks see only the read under
        // test.
        feedback_.messages.clear();
        feedback_.progress.clear();
    }

    // Everything a failed read must leave as it was.
    struct Snapshot {
        std::vector<Record> table;
        document::FreeFieldModel fields;
        document::PeriodScheme periods;
        std::string destCode;
        std::int16_t destIndex;
        int fileModified;
        QString currentFile, caption, title, comment, recordSource;
        int rows;
        // The defaulted comparison covers every field, so a field added here is checked by every
        // failure test at once.
        bool operator==(const Snapshot&) const = default;
    };
    // The braced list must follow the member order above, since it initializes Snapshot field by
    // field.
    Snapshot Take() const {
        return {Table(),
                document::CurrentFreeFields(),
                document::CurrentPeriodScheme(),
                geodesy::Datums().DestCode,
                geodesy::Datums().DestIndex,
                Document().FileModified,
                Document().CurrentFile,
                caption_,
                title_,
                comment_,
                Data1().recordSource(),
                Data1().recordset().recordCount()};
    }

    // A current-layout file with the fixture's datum and free fields and one record.
    static QStringList CurrentHeader(const QString& datum, const QStringList& block) {
        // Lays out a current-layout header: the layout line, the datum, then the free-field block,
        // its separator line first. After <END> come the title, a comment, the period line, the
        // statistics line and one more text line; the title Merged is what a merge appends.
        QStringList lines{"<DOVAZOV 2.0>", datum};
        lines += block;
        lines += QStringList{"<END>",          "Merged",
                             "Other comment",  " 0000 - 1989   1990 - 2011   0 - 0",
                             StatisticsLine(), "Other comment"};
        return lines;
    }
    // A current-layout record whose comment a/b/ fits a document with two free fields separated by
    // /. The 11 blanks stand for an empty date and sex, which ends the fixed part at column 71.
    static QString OneRecord() {
        return "1K+50.00000   4.00000    1    0" + Blanks(11) + "EUR-M" + Padded("deg 50 4", 24) +
               "a/b/";
    }
};

TEST_F(DistributionReaderTest, OpensTheCurrentLayout) {
    ScriptedPrompter prompter;
    // The second switch year 1234 is one the file's option-1 line does not name, so the read is
    // seen to replace only the first.
    document::InstallPeriodScheme({0, 0, 1234});
    const QString file = Fixture("current.deg");
    Document().CurrentFile = file;
    ASSERT_TRUE(Open(file));

    const std::vector<Record> rows = Table();
    ASSERT_EQ(rows.size(), 5U);
    struct Expected {
        int period;
        double lat, lon;
        int n1, n2;
        std::optional<QString> sex, datum, original, date, comment;
    };
    const Expected expected[] = {
        {1, 50.85, 4.35, 3, 0, "F", "NTF  ", Padded("deg 50.85 4.35", 24), "1988/05/12",
         "/pond/nest"},
        // bng imposes its datum; an empty sex column is no value.
        {2, 5.25, 12.5, 120, 7, std::nullopt, "OGB-M", Padded("bng TQ 3080", 24), "2001/__/__",
         "//nest"},
        // An old ellipsoid name; utm keeps its datum in the current layout.
        {2, -3.5, -12.5, 0, 0, "M", "OGB-M", Padded("utm 31 571670 5539221", 24), Blanks(10), "//"},
        // A line whose trailing blanks were stripped: no datum, no coordinate text.
        {1, 51.0, 5.0, 1, 0, "F", std::nullopt, std::nullopt, "2005/06/01", "//"},
        {3, 50.5, 4.5, 0, 0, std::nullopt, "EUR-M", Padded("deg 50.5 4.5", 24), Blanks(10),
         QString::fromUtf8("Prairie/Fauchée/haie")},
    };
    // Rows are compared in file order against the table above; SCOPED_TRACE names the failing row.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Record& r = rows[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.PERIOD, e.period);
        EXPECT_EQ(r.LATITUDE, e.lat);
        EXPECT_EQ(r.LONGITUDE, e.lon);
        EXPECT_EQ(r.N1, e.n1);
        EXPECT_EQ(r.N2, e.n2);
        EXPECT_EQ(r.SEX, e.sex);
        EXPECT_EQ(r.DATUM, e.datum);
        EXPECT_EQ(r.ORIGINAL, e.original);
        EXPECT_EQ(r.DATE, e.date);
        EXPECT_EQ(r.COMMENT, e.comment);
    }

    const document::DocumentState& doc = Document();
    ASSERT_EQ(doc.FreeFieldCount, 2);
    EXPECT_EQ(doc.FreeFields[0].Code, "HAB");
    // The code and label keep their blanks as written, while the number is parsed from " 5".
    EXPECT_EQ(doc.FreeFields[1].Code, "ALT ");
    EXPECT_EQ(doc.FreeFields[1].Label, " Altitude");
    EXPECT_EQ(doc.FreeFields[1].Number, 5);
    EXPECT_EQ(doc.FreeFieldSeparator, "/");
    // The blank line of the block is not kept.
    EXPECT_EQ(doc.FreeFieldHeader, "/\r\nHAB,Habitat,3\r\nALT , Altitude, 5,extra");
    EXPECT_EQ(document::CurrentPeriodScheme(), (document::PeriodScheme{1, 1990, 1234}));
    EXPECT_EQ(geodesy::Datums().DestCode, "EUR-M");
    EXPECT_EQ(geodesy::Datums().DestIndex, geodesy::DatumIndex("EUR-M"));
    EXPECT_EQ(statusDatum_, "EUR-M");
    EXPECT_EQ(title_, "Abeilles de Wallonie");
    EXPECT_EQ(comment_, QString::fromUtf8("Relevés 1985-2010"));
    // A clean open of the current layout leaves 0, against -1 after short lines or a merge.
    EXPECT_EQ(doc.FileModified, 0);
    EXPECT_EQ(caption_, "DOVazov - " + file);
    EXPECT_EQ(recent_, QStringList{file});
    // The recordset is rebound to the document's SqlTri query, and its count matches the five rows
    // read.
    EXPECT_EQ(Data1().recordSource(), doc.SqlTri);
    EXPECT_EQ(Data1().recordset().recordCount(), 5);

    // The opening text is the word followed by two CRs and the path, and neither it nor the
    // progress is left shown once the read ends.
    EXPECT_EQ(feedback_.messages, QStringList{"Opening...\r\r" + file});
    EXPECT_FALSE(feedback_.messageShown);
    EXPECT_FALSE(feedback_.progressShown);
    ASSERT_FALSE(feedback_.progress.empty());
    EXPECT_EQ(feedback_.progress.front(), 0);
    EXPECT_EQ(feedback_.progress.back(), 100);
    // Progress goes from 0 to 100 in steps of ten.
    for (const int value : feedback_.progress) {
        EXPECT_EQ(value % 10, 0);
    }
    EXPECT_EQ(prompter.beeps(), 0);
}

TEST_F(DistributionReaderTest, OpensTheOlderLayoutAndRecomputesPositions) {
    ScriptedPrompter prompter;
    ASSERT_TRUE(Open(Fixture("older.deg")));

    EXPECT_EQ(title_, "Carabes de Lorraine");
    EXPECT_EQ(comment_, "Ancien format");
    // The older layout's period line is read as in the current layout.
    EXPECT_EQ(document::CurrentPeriodScheme(), (document::PeriodScheme{2, 1990, 2000}));
    EXPECT_EQ(geodesy::Datums().DestCode, "EUR-M"); // the document's datum stays
    EXPECT_EQ(Document().FreeFieldCount, 0);
    EXPECT_EQ(Document().FileModified, -1); // short record lines were met

    const std::vector<Record> rows = Table();
    ASSERT_EQ(rows.size(), 5U);        // the line after "fin du fichier" is not read
    EXPECT_EQ(rows[0].DATUM, "EUR-M"); // HAYFO
    EXPECT_EQ(rows[1].DATUM, "OGB-M"); // bng, whatever its column says
    EXPECT_EQ(rows[2].DATUM, "EUR-M"); // utm in the older layout
    EXPECT_EQ(rows[3].DATUM, "EUR-M"); // short lines
    // A short line gets a coordinate text built from its own columns, keeping the file's comma
    // decimals, while the position itself reads as 50.5.
    EXPECT_EQ(rows[3].ORIGINAL, "deg +50,50000 4,25000");
    EXPECT_EQ(rows[4].ORIGINAL, "deg +49.00000 6.00000");
    EXPECT_EQ(rows[3].DATE, "");
    EXPECT_EQ(rows[3].SEX, std::nullopt);
    EXPECT_EQ(rows[1].DATE, Padded("1975", 10));

    // Degree texts in the destination datum come back exactly; the grid references land where
    // they name (central London, and UTM 31 571670 5539221 near 50.0 N 4.0 E).
    EXPECT_EQ(rows[0].LATITUDE, 50.85);
    EXPECT_EQ(rows[0].LONGITUDE, 4.35);
    EXPECT_EQ(rows[3].LATITUDE, 50.5F);
    EXPECT_EQ(rows[3].LONGITUDE, 4.25F);
    EXPECT_EQ(rows[4].LATITUDE, 49.0F);
    EXPECT_EQ(rows[4].LONGITUDE, 6.0F);
    EXPECT_NEAR(*rows[1].LATITUDE, 51.51, 0.02);
    EXPECT_NEAR(*rows[1].LONGITUDE, -0.12, 0.02);
    EXPECT_NEAR(*rows[2].LATITUDE, 50.0, 0.05);
    EXPECT_NEAR(*rows[2].LONGITUDE, 4.0, 0.05);
    EXPECT_EQ(statusDatum_, "EUR-M");
    EXPECT_EQ(prompter.beeps(), 1); // the recompute's
}

TEST_F(DistributionReaderTest, OlderLayoutTakesTheStandardDefinitionsWhenWanted) {
    QFile hdr(document::StandardHeaderPath(programFolder()));
    ASSERT_TRUE(hdr.open(QIODevice::WriteOnly));
    hdr.write(";\r\nHAB,Habitat,3\r\nALT,Altitude,5\r\n");
    hdr.close();
    // Both answers are tried on fresh opens of the same file; the question is asked because
    // standard.hdr exists.
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(answer));
        ASSERT_TRUE(Open(Fixture("older.deg")));
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_EQ(prompter.messages()[0].text, "Use standard configuration of free fields?");
        EXPECT_EQ(prompter.messages()[0].icon, platform::Icon::Question);
        const std::vector<Record> rows = Table();
        if (answer == Answer::Yes) {
            EXPECT_EQ(Document().FreeFieldCount, 2);
            EXPECT_EQ(Document().FreeFieldSeparator, ";");
            // Each line of "standard.hdr" is followed by CR LF here, the last one too.
            EXPECT_EQ(Document().FreeFieldHeader, ";\r\nHAB,Habitat,3\r\nALT,Altitude,5\r\n");
            // With the definitions taken, each old comment gets one separator per free field
            // before it, and one with no text gets only the separators.
            EXPECT_EQ(rows[1].COMMENT, ";;Londres");
            EXPECT_EQ(rows[3].COMMENT, ";;");
        } else {
            EXPECT_EQ(Document().FreeFieldCount, 0);
            EXPECT_EQ(rows[1].COMMENT, "Londres");
        }
    }
}

TEST_F(DistributionReaderTest, AnEmptyBlockLeavesNoFreeFields) {
    // Opening over a prepared document shows that each value is replaced by the file's: field
    // count, header, blank title, datum and period option.
    OpenStartDocument();
    ScriptedPrompter prompter;
    ASSERT_TRUE(Open(Fixture("nofields.deg")));
    EXPECT_EQ(Document().FreeFieldCount, 0);
    EXPECT_EQ(Document().FreeFieldHeader, "");
    EXPECT_EQ(title_, "   ");
    EXPECT_EQ(geodesy::Datums().DestCode, "WGS84");
    EXPECT_EQ(geodesy::Datums().DestIndex, geodesy::DatumIndex("WGS84"));
    EXPECT_EQ(document::CurrentPeriodScheme().PeriodOption, 0);
    ASSERT_EQ(Table().size(), 1U);
    EXPECT_EQ(Table()[0].COMMENT, "seul");
}

TEST_F(DistributionReaderTest, AnEmptySeparatorFieldGivesTheSeparatorSlash) {
    ScriptedPrompter prompter;
    const QString file =
        WriteFile("emptysep.deg", Lines(CurrentHeader("EUR-M", {"", "HAB,Habitat,3"})
                                        << "1K+50.00000   4.00000    1    0" + Blanks(11) +
                                               "EUR-M" + Padded("deg 50 4", 24) + "nest"));
    ASSERT_TRUE(Open(file));
    // An empty separator line falls back to /, and the comment gains one / for its one field.
    EXPECT_EQ(Document().FreeFieldSeparator, "/");
    // The header holds the field as read: empty.
    EXPECT_EQ(Document().FreeFieldHeader, "\r\nHAB,Habitat,3");
    EXPECT_EQ(Document().FreeFieldCount, 1);
    EXPECT_EQ(Table()[0].COMMENT, "/nest");
}

TEST_F(DistributionReaderTest, AnUnknownDatumKeepsItsCodeAndShiftsToEurM) {
    ScriptedPrompter prompter;
    // XYZ is no known datum: the code is kept as read, while the index used for conversions falls
    // back to EUR-M's.
    const QString file = WriteFile("unknown.deg", Lines(CurrentHeader("XYZ", {}) << OneRecord()));
    ASSERT_TRUE(Open(file));
    EXPECT_EQ(geodesy::Datums().DestCode, "XYZ");
    EXPECT_EQ(geodesy::Datums().DestIndex, geodesy::DatumIndex("EUR-M"));
}

TEST_F(DistributionReaderTest, MergingAppendsRecordsAndTexts) {
    OpenStartDocument();
    const auto fieldsBefore = document::CurrentFreeFields();
    ScriptedPrompter prompter;
    ASSERT_TRUE(Merge(Fixture("current.deg")));
    // Merging the same five records onto five gives ten. The title joins with " - ", the comment
    // with "-", and the file name, caption and fields stay the document's own; only the recent
    // list gains the merged file.
    EXPECT_EQ(Table().size(), 10U);
    EXPECT_EQ(title_, "Abeilles de Wallonie - Abeilles de Wallonie");
    EXPECT_EQ(comment_, QString::fromUtf8("Relevés 1985-2010-Relevés 1985-2010"));
    EXPECT_EQ(Document().FileModified, -1);
    EXPECT_EQ(Document().CurrentFile, "/data/bees.deg");
    EXPECT_EQ(caption_, "DOVazov - /data/bees.deg");
    EXPECT_EQ(recent_, QStringList{Fixture("current.deg")});
    EXPECT_EQ(document::CurrentFreeFields(), fieldsBefore);

    // A second merge doubles them again and appends the title once more.
    ASSERT_TRUE(Merge(Fixture("current.deg")));
    EXPECT_EQ(Table().size(), 15U);
    EXPECT_EQ(title_, "Abeilles de Wallonie - Abeilles de Wallonie - Abeilles de Wallonie");
}

TEST_F(DistributionReaderTest, MergeRefusalsChangeNothing) {
    struct Case {
        const char* what;
        QString datum;
        QStringList block;
        QString message;
    };
    // A field refusal names the first definition that differs, or the separator; the extra
    // definition is cited by its first three parts, without ",x".
    const QString fields = "Field definition not compatible with current file!\r\n";
    const Case cases[] = {
        {"other datum", "WGS84", {"/", "HAB,Habitat,3"}, "Datum not compatible with current file."},
        {"other label",
         "EUR-M",
         {"/", "HAB,Habitat,3", "ALT , Hauteur, 5"},
         fields + "ALT , Hauteur, 5"},
        {"other number", "EUR-M", {"/", "HAB,Habitat,4"}, fields + "HAB,Habitat,4"},
        {"one definition too many",
         "EUR-M",
         {"/", "HAB,Habitat,3", "ALT,Altitude,5", "SOL,Sol,1,x"},
         fields + "SOL,Sol,1"},
        {"other separator", "EUR-M", {";", "HAB,Habitat,3"}, fields + ";"},
    };
    // One start document serves all cases, since each case checks that nothing changed.
    OpenStartDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file =
            WriteFile("refused.deg", Lines(CurrentHeader(c.datum, c.block) << OneRecord()));
        const Snapshot before = Take();
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(Answer::Ok));
        EXPECT_FALSE(Merge(file));
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_EQ(prompter.messages()[0].text, c.message);
        EXPECT_EQ(prompter.messages()[0].icon, platform::Icon::Critical);
        // Refusals come with a critical icon but no beep, unlike the read failures below.
        EXPECT_EQ(prompter.beeps(), 0);
        EXPECT_TRUE(Take() == before);
        EXPECT_TRUE(recent_.isEmpty());
    }
}

TEST_F(DistributionReaderTest, MergeAcceptsTrimmedDatumsAndFewerDefinitions) {
    OpenStartDocument();
    const auto fieldsBefore = document::CurrentFreeFields();
    ScriptedPrompter prompter;
    const QString file = WriteFile(
        "fewer.deg", Lines(CurrentHeader(" eur-m ", {"/", " hab , HABITAT , 3.0"}) << OneRecord()));
    ASSERT_TRUE(Merge(file));
    EXPECT_EQ(Table().size(), 6U);
    // The document keeps its own header and definitions.
    EXPECT_EQ(document::CurrentFreeFields(), fieldsBefore);
    // The merged record's comment is kept as written, with no separators added.
    EXPECT_EQ(Table().back().COMMENT, "a/b/");
}

TEST_F(DistributionReaderTest, MergeIntoADocumentWithoutFieldsTakesTheFilesDefinitions) {
    {
        ScriptedPrompter prompter;
        ASSERT_TRUE(Open(Fixture("nofields.deg")));
    }
    // nofields.deg carries WGS84, so the destination is set to the datum of current.deg to get
    // past the datum check.
    geodesy::Datums().DestCode = "EUR-M";
    ScriptedPrompter prompter;
    ASSERT_TRUE(Merge(Fixture("current.deg")));
    // A document without fields takes the file's count and its block as read.
    EXPECT_EQ(Document().FreeFieldCount, 2);
    EXPECT_EQ(Document().FreeFieldHeader, "/\r\nHAB,Habitat,3\r\nALT , Altitude, 5,extra");
    // Row 1 is the first merged record, after the one row of nofields.deg.
    EXPECT_EQ(Table()[1].COMMENT, "/pond/nest");
}

TEST_F(DistributionReaderTest, MergingAnOlderFileIsNotCheckedNorRecomputed) {
    OpenStartDocument();
    // The older layout has no datum line, so a document in WGS84 still merges it.
    geodesy::Datums().DestCode = "WGS84";
    ScriptedPrompter prompter;
    ASSERT_TRUE(Merge(Fixture("older.deg")));
    const std::vector<Record> rows = Table();
    ASSERT_EQ(rows.size(), 10U);
    EXPECT_EQ(rows[6].LATITUDE, 0.0F);       // as read: no recompute after a merge
    EXPECT_EQ(rows[6].COMMENT, "//Londres"); // the document's two free fields
    EXPECT_EQ(prompter.beeps(), 0);
}

TEST_F(DistributionReaderTest, AFailedReadLeavesTheDocumentAsItWas) {
    const QString header = "<DOVAZOV 2.0>\r\nEUR-M\r\n/\r\nHAB,Habitat,3\r\nALT , Altitude, 5\r\n"
                           "<END>\r\nT\r\nC\r\n 0000 - 2011   0 - 0   0 - 0\r\nS\r\nC\r\n";
    const QString notDistribution = "This file is not a valid distribution file!\r\r";
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
        // Marks a file that reads but fails the position recompute, which only an open runs.
        bool recomputed = false;
    };
    const Case cases[] = {
        // Not distribution files: the header ends early, or a record line is no record.
        {"empty file", "", notDistribution + "Line 1"},
        {"header cut short", "<DOVAZOV 2.0>\r\nEUR-M\r\n/\r\n", notDistribution + "Line 4"},
        {"one line of text", "Notes from the field\r\n", notDistribution + "Line 2"},
        {"a waypoint export", ReadBytes(QStringLiteral(DOVAZOV_FIXTURES "/windows/waypoints.txt")),
         notDistribution + "Line 6, field PERIOD"},
        {"period not a digit",
         header.toLatin1() + "1K+50.00000   4.00000    1    0\r\n" +
             "-K+50.00000   4.00000    1    0\r\n",
         notDistribution + "Line 13, field PERIOD"},
        {"latitude without a number", header.toLatin1() + "1Kabc         4.00000    1    0\r\n",
         notDistribution + "Line 12, field LATITUDE"},
        {"longitude without a number",
         "T\r\nC\r\n 0000 - 2011   0 - 0   0 - 0\r\nS\r\nC\r\n1K+50.00000    +.E5      1    0\r\n",
         notDistribution + "Line 6, field LONGITUDE"},
        {"definition of two parts", "<DOVAZOV 2.0>\r\nEUR-M\r\n/\r\nHAB,Habitat\r\n<END>\r\n", ""},
        {"count too large", header.toLatin1() + "1K+50.00000   4.00000 9e99    0\r\n",
         "Overflow\r\rLine 12, field N1"},
        {"record line without an end, longer than any line may be",
         header.toLatin1() + QByteArray((1 << 20) + 1, 'x'),
         "Out of string space: line 12 of " + path("broken.deg") + " is longer than 1048576 bytes"},
        {"older file whose text fails its conversion",
         "T\r\nC\r\n 0000 - 2011   0 - 0   0 - 0\r\nS\r\nC\r\n1K+50.00000   4.00000    1    0" +
             QByteArray(11, ' ') + "EUR-Mlmb 1e308 1e308\r\n",
         "", true},
    };
    // Every case runs for both open and merge, each from the same start document.
    for (const int mode : {document::kOpenMode, document::kMergeMode}) {
        OpenStartDocument();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == 0 ? " (open)" : " (merge)"));
            const QString file = WriteFile("broken.deg", c.bytes);
            const Snapshot before = Take();
            ScriptedPrompter prompter;
            prompter.expect(AnswerWith(Answer::Ok));
            const bool read = mode == document::kOpenMode ? Open(file) : Merge(file);
            if (mode == document::kMergeMode && c.recomputed) {
                // A merge does not recompute: the file reads.
                EXPECT_TRUE(read);
                prompter.message({}); // the answer prepared for a failure
                // The merge changed the document, so the start is restored before the next case.
                OpenStartDocument();
                continue;
            }
            EXPECT_FALSE(read);
            ASSERT_EQ(prompter.messages().size(), 1U);
            // An empty expected text means that case's wording is not checked; the icon, button,
            // beep and unchanged state are checked for all.
            if (!c.message.isEmpty()) {
                EXPECT_EQ(prompter.messages()[0].text, c.message);
            }
            EXPECT_EQ(prompter.messages()[0].icon, platform::Icon::None);
            EXPECT_EQ(prompter.messages()[0].buttons, platform::Buttons::Ok);
            // A read failure beeps once, unlike a merge refusal or a missing file.
            EXPECT_EQ(prompter.beeps(), 1);
            EXPECT_TRUE(Take() == before);
            EXPECT_TRUE(recent_.isEmpty());
            EXPECT_FALSE(feedback_.messageShown);
            EXPECT_FALSE(feedback_.progressShown);
        }
    }
}

// Every distribution file among the fixtures still opens, and so does a file the writer wrote
// with a record without period or position.
TEST_F(DistributionReaderTest, EveryDistributionFixtureOpens) {
    QStringList files;
    QDirIterator it(QStringLiteral(DOVAZOV_FIXTURES), {QStringLiteral("*.deg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(it.next());
    }
    // At least four fixtures must be found, so an empty search cannot pass.
    ASSERT_GE(files.size(), 4);
    {
        ScriptedPrompter prompter;
        ASSERT_TRUE(Open(Fixture("current.deg")));
        // A row with only datum and coordinate text, so the written file holds a record without
        // period or position.
        document::WorkDb().exec("INSERT INTO DOVAZOV (DATUM, ORIGINAL) VALUES ('EUR-M', 'deg')");
        // The written file joins the list, so the reader is checked against the writer's own
        // output.
        ASSERT_TRUE(document::SauveDeg(path("written.deg"), false, Texts()));
        files.append(path("written.deg"));
    }
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        ScriptedPrompter prompter;
        EXPECT_TRUE(Open(file));
        EXPECT_TRUE(prompter.messages().empty());
        const std::size_t records = Table().size();
        EXPECT_GT(records, 0U);
        // The same file as a text editor may leave it: a blank line at the end, and an old
        // end-of-file mark on a line of its own. Neither is a record.
        const QString edited = WriteFile("edited.deg", ReadBytes(file) + "  \r\n\x1a");
        EXPECT_TRUE(Open(edited));
        EXPECT_TRUE(prompter.messages().empty());
        // The count must match the unedited read, so the trailing lines add no records.
        EXPECT_EQ(Table().size(), records);
    }
}

// Blank lines among the records are passed over, and blank position columns give no position
// rather than 0, 0.
TEST_F(DistributionReaderTest, BlankLinesAndBlankPositionsInventNothing) {
    const QByteArray header = "<DOVAZOV 2.0>\r\nEUR-M\r\n<END>\r\nT\r\nC\r\n"
                              " 0000 - 2011   0 - 0   0 - 0\r\nS\r\nC\r\n";
    ScriptedPrompter prompter;
    // The second record has blanks in all position columns, and the blank and tab-only lines in
    // between must be skipped.
    ASSERT_TRUE(Open(WriteFile("blank.deg", header + "1K+50.00000   4.00000    1    0\r\n"
                                                     "\r\n\t\r\n"
                                                     "1K                       2    0\r\n")));
    EXPECT_TRUE(prompter.messages().empty());
    const std::vector<Record> rows = Table();
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].LATITUDE, 50.0F);
    // Blank position columns read as InvalidCoord, not as 0, so no position is invented.
    EXPECT_EQ(rows[1].LATITUDE, static_cast<float>(geodesy::InvalidCoord));
    EXPECT_EQ(rows[1].LONGITUDE, static_cast<float>(geodesy::InvalidCoord));
    EXPECT_EQ(rows[1].N1, 2);
}

// A bad record line is named by its number and field after the error's own text, in the chosen
// language; the table's refusals too.
TEST_F(DistributionReaderTest, AFailureNamesTheLineAndTheField) {
    const QByteArray header = "<DOVAZOV 2.0>\r\nEUR-M\r\n<END>\r\nT\r\nC\r\n"
                              " 0000 - 2011   0 - 0   0 - 0\r\nS\r\nC\r\n";
    const QByteArray good = "1K+50.00000   4.00000    1    0\r\n";
    struct Case {
        const char* what;
        QByteArray records;
        int langue;
        QString message;
    };
    const Case cases[] = {
        {"first count", good + "1K+50.00000   4.00000 9e99    0\r\n", platform::kDutch,
         "Overflow\r\rRegel 10, veld N1"},
        {"second count", good + good + "1K+50.00000   4.00000    1 9e99\r\n", platform::kFrench,
         "Overflow\r\rLigne 11, champ N2"},
        {"latitude", "1K+9e99999   4.00000    1    0\r\n", platform::kGerman,
         "Overflow\r\rZeile 9, Feld LATITUDE"},
        {"binary bytes where the datum stands",
         "1K+50.00000   4.00000    1    0" + QByteArray(11, ' ') + QByteArray(5, '\0') +
             "deg 50 4\r\n",
         platform::kEnglish,
         "This field holds a NUL character (U+0000, a zero byte), which the program cannot "
         "keep: the file may be damaged. Remove the character with a text editor.\r\rLine 9, "
         "field DATUM"},
        {"a zero byte opening the coordinate text",
         "1K+50.00000   4.00000    1    0" + QByteArray(11, ' ') + "EUR-M" + QByteArray(1, '\0') +
             "deg 50 4\r\n",
         platform::kFrench,
         "Ce champ contient un caractère nul (U+0000, un octet zéro) que le programme ne peut pas "
         "garder : le fichier est peut-être endommagé. Enlevez ce caractère avec un éditeur de "
         "texte.\r\rLigne 9, champ ORIGINAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The language is set per case and reset to English after the loop, so later tests see
        // English texts.
        platform::SetLangue(c.langue);
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(Answer::Ok));
        EXPECT_FALSE(Open(WriteFile("bad.deg", header + c.records)));
        ASSERT_EQ(prompter.messages().size(), 1U);
        const QString text = prompter.messages()[0].text;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(text, c.message);
        } else {
            EXPECT_TRUE(text.endsWith("\r\rLine 9, field DATUM")) << text.toStdString();
        }
    }
    platform::SetLangue(platform::kEnglish);
}

TEST_F(DistributionReaderTest, FailuresAreSilentWithSilence) {
    // With Silence set, the failure is still told and answered, but no beep is made.
    platform::Settings().Silence = 1;
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(Answer::Ok));
    EXPECT_FALSE(Open(WriteFile("empty.deg", "")));
    EXPECT_EQ(prompter.beeps(), 0);
}

TEST_F(DistributionReaderTest, AMissingFileIsToldWithoutBeep) {
    OpenStartDocument();
    const Snapshot before = Take();
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(Answer::Ok));
    // Calls OpenDistribution itself, with the fixture's hooks, to reach the file-not-found path
    // before any reading.
    EXPECT_FALSE(document::OpenDistribution(path("nowhere.deg"), hooks_));
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text, "File not found\r\r" + path("nowhere.deg"));
    EXPECT_EQ(prompter.messages()[0].icon, platform::Icon::Critical);
    EXPECT_EQ(prompter.beeps(), 0);
    // A missing file is told with a critical icon and no beep, and leaves the document untouched.
    EXPECT_TRUE(Take() == before);
}

TEST_F(DistributionReaderTest, OpenDistributionNamesTheFileOnlyOnceRead) {
    OpenStartDocument();
    {
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(Answer::Ok));
        // A failed open leaves the file name and caption as they were; they change only after a
        // successful read.
        EXPECT_FALSE(document::OpenDistribution(WriteFile("empty.deg", ""), hooks_));
        EXPECT_EQ(Document().CurrentFile, "/data/bees.deg");
        EXPECT_EQ(caption_, "before");
    }
    ScriptedPrompter prompter;
    EXPECT_TRUE(document::OpenDistribution(Fixture("nofields.deg"), hooks_));
    EXPECT_EQ(Document().CurrentFile, Fixture("nofields.deg"));
    EXPECT_EQ(caption_, "DOVazov - " + Fixture("nofields.deg"));
}

// A save or an export killed in a folder leaves its partial file, which no later save there may
// come to remove: the open of a document removes those of runs that are gone from its folder, and
// only those.
// The partial files of a save and an export killed just now go at the open that follows, the
// folder being on this machine's own drive; a live save's file and a whole version stay.
TEST_F(DistributionReaderTest, OpeningADocumentRemovesThePartialFilesThatKilledRunsLeftBesideIt) {
    // The document is a copy in the test folder, so the partial files land beside it there.
    const QString file = WriteFile("bees.deg", ReadBytes(Fixture("current.deg")));
    HeldChild killedSave(SavingHalfway(file));
    HeldChild killedExport(SavingHalfway(path("bees.txt")));
    const HeldChild liveSave(SavingHalfway(file));
    for (const HeldChild* run :
         std::initializer_list<const HeldChild*>{&killedSave, &killedExport, &liveSave}) {
        // Each child must report "writing" first, so each partial file exists before any kill.
        ASSERT_EQ(run->news(), "writing");
    }
    const QString dead = QString::number(killedSave.pid());
    const QString deadExport = QString::number(killedExport.pid());
    const QString live = QString::number(liveSave.pid());
    // Two runs die mid-write, while liveSave stays alive to show that a running save's file is
    // spared.
    killedSave.kill();
    killedExport.kill();
    // A whole new version of a killed save, older than the document: a save would remove it.
    const QString older = WriteFile(".bees.deg." + dead + ".0123abcd.dvz-new", "an older version");
    // Back-dates the whole version by three minutes so it is older than the document.
    const std::time_t before = std::time(nullptr) - 3 * 60;
    const utimbuf times{before, before};
    ASSERT_EQ(::utime(QFile::encodeName(older).constData(), &times), 0);
    const QStringList left = QDir(folder()).entryList({"*.dvz-*"}, QDir::Files | QDir::Hidden);
    // Three .dvz-tmp files and the .dvz-new file, checked before the open so the removals
    // afterwards are real.
    ASSERT_EQ(left.size(), 4) << left.join(", ").toStdString();

    ScriptedPrompter quiet;
    ASSERT_TRUE(document::OpenDistribution(file, hooks_));

    // True when exactly one hidden file in the folder matches the pattern.
    const auto kept = [&](const QString& pattern) {
        return QDir(folder()).entryList({pattern}, QDir::Files | QDir::Hidden).size() == 1;
    };
    EXPECT_FALSE(kept(".bees.deg." + dead + ".*.dvz-tmp"));
    EXPECT_FALSE(kept(".bees.txt." + deadExport + ".*.dvz-tmp"));
    EXPECT_TRUE(kept(".bees.deg." + live + ".*.dvz-tmp"));
    EXPECT_TRUE(kept(".bees.deg." + dead + ".*.dvz-new"));
    // The clean-up happens without any message.
    EXPECT_TRUE(quiet.messages().empty());
}

TEST_F(DistributionReaderTest, ShortLinesOfTheCurrentLayoutMarkTheDocumentChanged) {
    ScriptedPrompter prompter;
    QStringList lines = CurrentHeader("EUR-M", {});
    // A 31-character short record gets a coordinate text built from its position and the file's
    // datum. The 35-character line only reaches into the date, so its datum and text stay absent.
    lines << "1K+50.00000   4.00000    1    0"
          << "1K+50.00000   4.00000    1    0200"; // 35 characters: no datum nor text
    ASSERT_TRUE(Open(WriteFile("short.deg", Lines(lines))));
    const std::vector<Record> rows = Table();
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].ORIGINAL, "deg +50.00000 4.00000");
    EXPECT_EQ(rows[0].DATUM, "EUR-M");
    EXPECT_EQ(rows[1].DATE, "200");
    EXPECT_EQ(rows[1].DATUM, std::nullopt);
    EXPECT_EQ(rows[1].ORIGINAL, std::nullopt);
    // Short lines mark the document changed, in the current layout as in the older one.
    EXPECT_EQ(Document().FileModified, -1);
}

TEST_F(DistributionReaderTest, ReadsLinesEndedByLineFeedsOrCarriageReturns) {
    QByteArray crlf = ReadBytes(Fixture("current.deg"));
    ScriptedPrompter prompter;
    ASSERT_TRUE(Open(Fixture("current.deg")));
    const std::vector<Record> reference = Contents();
    // Each line end the reader accepts must give the same Contents as the CRLF original.
    for (const char* end : {"\n", "\r"}) {
        QByteArray bytes = crlf;
        bytes.replace("\r\n", end);
        ASSERT_TRUE(Open(WriteFile("ends.deg", bytes)));
        EXPECT_EQ(Contents(), reference);
    }
}

// A last line without its line end reads as it would with one: editors that trim trailing blanks
// and add no final line end leave the last record so. One that stops inside the fixed columns may
// also have been cut off while the file was written: it is kept and its line told, or left out
// and told when the columns of its position are cut.
TEST_F(DistributionReaderTest, ALastLineWithoutItsLineEndReadsAsWithOneAndIsToldWhenItStopsShort) {
    const QByteArray header = Lines(CurrentHeader("EUR-M", {}));
    const QByteArray record = OneRecord().toLatin1();
    const QByteArray whole = record + "\r\n";
    // As written, without a comment, and as an editor that trims trailing blanks leaves it.
    const QByteArray edited =
        "1K+50.00000   4.00000    1    0" + QByteArray(11, ' ') + "EUR-M" + "deg 50.00000 4.00000";
    // Nothing: no message; Kept: the last line is read with blank columns and told; LeftOut: it is
    // dropped and told.
    enum class Told { Nothing, Kept, LeftOut };
    struct Case {
        const char* name;
        QByteArray tail;
        std::size_t rows;
        Told told;
    };
    const std::vector<Case> cases{
        {"cut in the longitude", whole + "1K+50.00000   4.0", 1, Told::LeftOut},
        {"cut before the longitude", whole + "2K+51.00000", 1, Told::LeftOut},
        {"cut one column short of the position", whole + record.left(20), 1, Told::LeftOut},
        {"the only record, cut", "1K+50.00000   4", 0, Told::LeftOut},
        {"an editor's last record", whole + edited, 2, Told::Kept},
        {"cut in the coordinate text", whole + record.left(60), 2, Told::Kept},
        {"cut one column short of the comment", whole + record.left(70), 2, Told::Kept},
        {"cut after the counts", whole + record.left(31), 2, Told::Kept},
        {"cut in the counts", whole + record.left(24), 2, Told::Kept},
        {"the position whole", whole + record.left(21), 2, Told::Kept},
        {"Notepad's last record", whole + record, 2, Told::Nothing},
        {"Notepad's last record without a comment", whole + record.left(71), 2, Told::Nothing},
        {"the only record, from Notepad", record, 1, Told::Nothing},
        {"a short line that ends", whole + "1K+50.00000   4.00000    1    0\r\n", 2, Told::Nothing},
        {"an end-of-file mark", whole + "\x1a", 1, Told::Nothing},
        {"blanks", whole + "   ", 1, Told::Nothing},
        {"the end of the data", whole + "FIN DU FICHIER", 1, Told::Nothing},
    };
    // The edited line is shorter than the 71 fixed columns, so it must be told as Kept.
    ASSERT_EQ(edited.size(), 67);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file with its last line ended.
        std::vector<Record> ended;
        int endedModified = 0;
        // A line left out has no ended version to match, so the reference read is skipped.
        if (c.told != Told::LeftOut) {
            ScriptedPrompter prompter;
            ASSERT_TRUE(Open(WriteFile("ended.deg", header + c.tail + "\r\n")));
            ended = Contents();
            endedModified = Document().FileModified;
        }
        ScriptedPrompter prompter;
        const QString file = WriteFile("cut.deg", header + c.tail);
        // An answer is prepared only where a message is expected, so an unexpected message fails
        // the read.
        if (c.told != Told::Nothing) {
            prompter.expect(AnswerWith(Answer::Ok));
        }
        ASSERT_TRUE(document::OpenDistribution(file, hooks_));
        const std::vector<Record> rows = Table();
        ASSERT_EQ(rows.size(), c.rows);
        for (const Record& row : rows) {
            // Every kept row, cut or not, has the whole position, so no cut position slipped in as
            // a record.
            EXPECT_EQ(row.LATITUDE, 50.0F);
            EXPECT_EQ(row.LONGITUDE, 4.0F);
        }
        // The text after the last LF; its length is the column the Kept message names.
        const QByteArray last = c.tail.mid(c.tail.lastIndexOf('\n') + 1);
        switch (c.told) {
        case Told::LeftOut:
            ASSERT_EQ(prompter.messages().size(), 1U);
            EXPECT_EQ(prompter.messages()[0].text.toStdString(),
                      QStringLiteral("The last record of %1 (line %2) is cut off: the file ends in "
                                     "the middle of the line. It was left out.")
                          .arg(file)
                          .arg(9 + c.rows)
                          .toStdString());
            EXPECT_EQ(Document().FileModified, -1); // the document is not the file
            break;
        case Told::Kept:
            ASSERT_EQ(prompter.messages().size(), 1U);
            EXPECT_EQ(prompter.messages()[0].text.toStdString(),
                      QStringLiteral("The last record of %1 (line 10) stops without a line end at "
                                     "column %2, before the end of its fixed columns (71): an "
                                     "editor may have removed the blanks at its end, or the file "
                                     "was cut off while it was written. It was kept; the columns "
                                     "it lacks are blank.")
                          .arg(file)
                          .arg(last.size())
                          .toStdString());
            EXPECT_EQ(prompter.messages()[0].icon, platform::Icon::Exclamation);
            // Kept also checks that the contents and change mark match the read of the same line
            // with its end.
            [[fallthrough]];
        case Told::Nothing:
            if (c.told == Told::Nothing) {
                EXPECT_TRUE(prompter.messages().empty());
            }
            EXPECT_EQ(Contents(), ended);
            EXPECT_EQ(Document().FileModified, endedModified);
            break;
        }
    }
    EXPECT_EQ(Table().size(), 1U); // the end of the data: the loop ran to its last case

    // The older layout holds short records of 31 columns: such a last line is whole, followed by
    // blanks or not, and reads as the short record, while a line of that length in the current
    // layout, which has no short records, is told.
    const QByteArray older = "Title\r\nComment\r\n 0000 - 2011   0 - 0   0 - 0\r\nx\r\ny\r\n";
    // A 31-column last line, bare or followed by blanks, is a whole short record in the older
    // layout, with no message.
    for (const QByteArray& last :
         {record.left(31), record.left(31) + "    ", record.left(31) + QByteArray(40, ' ')}) {
        SCOPED_TRACE(last.size());
        ScriptedPrompter quiet;
        ASSERT_TRUE(Open(WriteFile("older.deg", older + whole + last)));
        EXPECT_TRUE(quiet.messages().empty());
        const std::vector<Record> rows = Table();
        ASSERT_EQ(rows.size(), 2U);
        EXPECT_EQ(rows[1].ORIGINAL, "deg +50.00000 4.00000");
        EXPECT_EQ(rows[1].DATUM, "EUR-M");
        EXPECT_EQ(rows[1].LATITUDE, 50.0F);
        const std::vector<Record> unended = Contents();
        ASSERT_TRUE(Open(WriteFile("older.deg", older + whole + last + "\r\n")));
        EXPECT_EQ(Contents(), unended);
    }
    // Lines at hand are read alike.
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(Answer::Ok));
    // Reading from bytes in memory under a file name goes through the same last-line handling: the
    // cut line is left out and told.
    document::BytesLineSource source(header + whole + "1K+50.00000   4.0");
    ASSERT_TRUE(document::ChargeDegFrom(source, "cut.deg", document::kOpenMode, hooks_));
    EXPECT_EQ(Table().size(), 1U);
    EXPECT_EQ(prompter.messages().size(), 1U);
}

// Header lines may end in blanks, as editors and scripts leave them; a header the reader refuses
// is told with the line at fault.
TEST_F(DistributionReaderTest, HeaderLinesEndingInBlanksAreTakenAndARefusedHeaderNamesItsLine) {
    const QByteArray record = "1K+50.00000   4.00000    1    0" + QByteArray(11, ' ') + "EUR-M" +
                              "deg 50 4                nest\r\n";
    // Trailing blanks and a tab on each header line, including the layout line and datum, must not
    // change how the header is read.
    const QByteArray blanked = "<DOVAZOV 2.0>  \r\nEUR-M \t\r\n/  \r\nHAB,Habitat,3  \r\n"
                               "ALT,Altitude,5 \r\n<END>   \r\nTitle \r\nComment\r\n"
                               " 0000 - 1989   1990 - 2011   0 - 0  \r\n" +
                               StatisticsLine().toLatin1() + "  \r\nComment\r\n";
    for (const int mode : {document::kOpenMode, document::kMergeMode}) {
        SCOPED_TRACE(mode);
        ScriptedPrompter prompter;
        // Open first gives the merge case a document that the blanked header matches.
        ASSERT_TRUE(Open(Fixture("current.deg")));
        const QString file = WriteFile("blanks.deg", blanked + record);
        ASSERT_TRUE(mode == document::kOpenMode ? Open(file) : Merge(file));
        EXPECT_TRUE(prompter.messages().empty());
        EXPECT_EQ(geodesy::Datums().DestCode, "EUR-M");
        EXPECT_EQ(Document().FreeFieldSeparator, "/");
        EXPECT_EQ(Document().FreeFieldCount, 2);
        EXPECT_EQ(Table().back().COMMENT, "//nest"); // the separator counted
        if (mode == document::kOpenMode) {
            // The title keeps its trailing blank, while the other header lines are read without
            // theirs.
            EXPECT_EQ(title_, "Title ");
            EXPECT_EQ(document::CurrentPeriodScheme().PeriodOption, 1);
        }
    }

    const QByteArray top = "<DOVAZOV 2.0>\r\nEUR-M\r\n/\r\n";
    const QByteArray rest = "<END>\r\nT\r\nC\r\n 0000 - 2011   0 - 0   0 - 0\r\nS\r\nC\r\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"a definition of two parts", top + "HAB,Habitat,3\r\nALT,Altitude\r\n\r\n" + rest + record,
         "Subscript out of range: a free-field definition needs a code, a label and a "
         "number\r\rLine 5"},
        {"a definition number too large", top + "HAB,Habitat,99999\r\n\r\n" + rest + record,
         "Overflow\r\rLine 4"},
        {"a header cut short", top + "HAB,Habitat,3\r\n",
         "This file is not a valid distribution file!\r\rLine 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(Answer::Ok));
        EXPECT_FALSE(Open(WriteFile("refused.deg", c.bytes)));
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_EQ(prompter.messages()[0].text, c.message);
    }
}

// Names from old archives and other systems need not be UTF-8: such a file opens, and saves with
// its backup, under the name it has.
TEST_F(DistributionReaderTest, AFileWhoseNameIsNotUtf8OpensAndSavesUnderItsName) {
    const QByteArray folderBytes = platform::NativePath(folder());
    // The name is built from raw bytes, and the file is written with POSIX calls, so no conversion
    // through QString alters it.
    const QByteArray fileBytes = folderBytes + "/abeilles \xe9t\xe9.deg";
    const QByteArray original = ReadBytes(Fixture("current.deg"));
    {
        const int fd = ::open(fileBytes.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, original.constData(), static_cast<size_t>(original.size())),
                  original.size());
        ::close(fd);
    }
    // PathFromNative must keep those bytes recoverable, since the open, the save and the backup
    // all go through this QString.
    const QString file = platform::PathFromNative(fileBytes);
    ScriptedPrompter prompter;
    ASSERT_TRUE(document::OpenDistribution(file, hooks_));
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(Document().CurrentFile, file);
    EXPECT_EQ(recent_, QStringList{file});
    EXPECT_FALSE(Table().empty());

    // Marks the document changed so SaveWithBackup has something to write.
    Document().FileModified = -1;
    ASSERT_TRUE(document::SaveWithBackup(file, Texts()));
    // Opens by raw bytes and hands the descriptor to QFile, so the read uses exactly the name on
    // disk; a failed open gives empty bytes.
    const auto bytesOf = [](const QByteArray& path) {
        QFile in;
        const int fd = ::open(path.constData(), O_RDONLY);
        EXPECT_GE(fd, 0) << path.toStdString();
        return fd >= 0 && in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)
                   ? in.readAll()
                   : QByteArray();
    };
    EXPECT_TRUE(bytesOf(fileBytes).startsWith("<DOVAZOV 2.0>\r\n"));
    // The backup has the same raw-byte stem with .BAK and holds the original bytes.
    EXPECT_EQ(bytesOf(folderBytes + "/abeilles \xe9t\xe9.BAK"), original);
    // Nothing was written under a name of Qt's reading.
    DIR* dir = ::opendir(folderBytes.constData());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        EXPECT_FALSE(QByteArray(entry->d_name).contains("\xef\xbf\xbd")) << entry->d_name;
    }
    ::closedir(dir);
}

// Group and save onto an existing file whose name is not UTF-8 asks before replacing it, as it
// does for any other name; No leaves the file as it was.
TEST_F(DistributionReaderTest, GroupAndSaveAsksBeforeReplacingAFileWhoseNameIsNotUtf8) {
    ASSERT_TRUE(document::OpenDistribution(Fixture("current.deg"), hooks_));
    // An existing file whose raw-byte name must still be found when GroupAndSave checks for one to
    // replace.
    const QByteArray fileBytes = platform::NativePath(folder()) + "/r\xe9serve.deg";
    const QByteArray kept = "another survey\r\n";
    {
        const int fd = ::open(fileBytes.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, kept.constData(), static_cast<size_t>(kept.size())), kept.size());
        ::close(fd);
    }
    ScriptedPrompter prompter;
    // No refuses the replacement, so GroupAndSave returns false and the file keeps its bytes.
    prompter.expect(AnswerWith(Answer::No));
    EXPECT_FALSE(document::GroupAndSave(platform::PathFromNative(fileBytes), Texts()));
    ASSERT_EQ(prompter.messages().size(), 1U);
    // The question asked is ResText(500), the same one any other name gets.
    EXPECT_EQ(prompter.messages()[0].text, platform::ResText(500));
    QFile in;
    const int fd = ::open(fileBytes.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(in.readAll(), kept);
}

} // namespace
