#include "../geodesy/ProjReference.h"
#include "ImportFixture.h"
#include "editor/EntryConversion.h"
#include "exchange/ImportCommands.h"
#include "exchange/ImportCoordReader.h"
#include "exchange/ImportState.h"
#include "platform/ProgramSettings.h"

#include <QFileInfo>
#include <QLocale>

namespace {

using document::Record;
using import_test::ImportTest;
using testing_support::AnswerWith;
using testing_support::ErrorOf;
using testing_support::ScriptedPrompter;

class ImportCoordTest : public ImportTest {
protected:
    int Import(const QStringList& lines, int system, const char* end = "\r\n") {
        return exchange::ImportCoordRecords(WriteLines(QStringLiteral("in.txt"), lines, end),
                                            system);
    }
};

// The worked records: each layout, each way of writing ORIGINAL, and the grids' datums.
TEST_F(ImportCoordTest, WorkedRecordsOfEachLayout) {
    struct Case {
        int system;
        const char* line;
        const char* original;
        const char* datum;
    };
    const Case cases[] = {
        {0, "1,50.5,4.25,3,0,2004/05/01,dune", "deg +50.50000 +004.25000", "WGS84"},
        {1, "1,50.301525,-4.25,3,0,,", "dms +50.30153 -004.25000", "WGS84"},
        // Degrees are read whole: a single would store 179.999990 as 179.99998.
        {0, "1,-89.99999,179.999990,1,1,,", "deg -89.99999 +179.99999", "WGS84"},
        {1, "1,-16.3,179.5959,1,1,,", "dms -16.30000 +179.59590", "WGS84"},
        {2, "2,31,500000,-5600000,1,1,,x", "utm 31 500000 -5600000", "WGS84"},
        {3, "1,31ufs1234,1,1,,", "mgr 31 U FS1234", "WGS84"},
        {4, "1,55.5,2.25,1,1,,", "grp +55.50000 +002.25000", "NTF  "},
        {5, "1,tq12345678,1,1,,", "bng TQ 12345678", "OGB-M"},
        {6, "1,IO1234567890,1,1,,", "itm IO 1234567890", "IRL  "},
        {7, "1,150123.5,170456,1,1,,", "lmb 150123.5 170456", "BEL72"},
        {8, "1,h5.12.34,1,1,,", "ifb h51234", "BEL72"},
        {10, "1,150123.5,170456,1,1,,", "lf2 150123.5 170456", "NTF  "},
        {14, "1,150123.5,170456,1,1,,", "nma 150123.5 170456", "MER  "},
        {7, "1,2400123.5,170456,1,1,,", "lmb 2400124 170456", "BEL72"},
    };
    for (const Case& c : cases) {
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        Show(QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
        ASSERT_EQ(Import({QString::fromLatin1(c.line)}, c.system), 1) << c.line;
        const Record r = Table().at(0);
        EXPECT_EQ(*r.ORIGINAL, QLatin1String(c.original)) << c.line;
        EXPECT_EQ(*r.DATUM, QLatin1String(c.datum)) << c.line;
    }
}

TEST_F(ImportCoordTest, CopiesTheOtherFieldsAndComputesThePosition) {
    ASSERT_EQ(Import({QStringLiteral("1,50.5,4.25,3,0,2004/05/01,\"dune, north\"")}, 0), 1);
    const Record r = Table().at(0);
    EXPECT_EQ(r.PERIOD, 1);
    EXPECT_EQ(r.N1, 3);
    EXPECT_EQ(r.N2, 0);
    EXPECT_EQ(r.DATE, QStringLiteral("2004/05/01"));
    EXPECT_EQ(r.COMMENT, QStringLiteral("dune, north"));
    EXPECT_FALSE(r.SEX);
    // WGS84 to WGS84: the position is the text's.
    EXPECT_FLOAT_EQ(*r.LATITUDE, 50.5F);
    EXPECT_FLOAT_EQ(*r.LONGITUDE, 4.25F);
    EXPECT_EQ(document::Document().FileModified, -1);
    EXPECT_EQ(document::Data1().recordset().recordCount(), 1);
}

TEST_F(ImportCoordTest, OneCommentLineBeforeEachRecordAndBlankLinesSkipped) {
    ASSERT_EQ(Import({QStringLiteral("* first"), QStringLiteral("1,50,4,1,1,,a"), QString(),
                      QStringLiteral("   "), QStringLiteral("* second"),
                      QStringLiteral("2,51,5,1,1,,b"), QString()},
                     0),
              2);
    EXPECT_EQ(*Table().at(1).COMMENT, QLatin1String("b"));
}

TEST_F(ImportCoordTest, ASecondCommentLineIsReadAsARecord) {
    ScriptedPrompter prompter;
    EXPECT_EQ(ErrorOf([&] {
                  Import({QStringLiteral("* one"), QStringLiteral("* two,50,4,1,1,,a")}, 0);
              }),
              common::kTypeMismatch);
}

TEST_F(ImportCoordTest, ARecordMayRunOverSeveralLines) {
    ASSERT_EQ(
        Import({QStringLiteral("1,50.5"), QStringLiteral("4.25,3,0"), QStringLiteral(",x")}, 0), 1);
    EXPECT_EQ(*Table().at(0).ORIGINAL, QLatin1String("deg +50.50000 +004.25000"));
}

TEST_F(ImportCoordTest, ReferencesTooShortGiveNoRecordAndAreNamed) {
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    prompter.expect(AnswerWith(platform::Answer::Ok));
    EXPECT_EQ(Import({QStringLiteral("1,31uf,1,1,,"), QStringLiteral("1,31ufs,1,1,,")}, 3), 1);
    EXPECT_EQ(Import({QStringLiteral("1,tq12,1,1,,"), QStringLiteral("1,tq1,1,1,,")}, 5), 1);
    prompter.expect(AnswerWith(platform::Answer::Ok));
    EXPECT_EQ(Import({QStringLiteral("1,IL7,1,1,,"), QStringLiteral("1,L7,1,1,,")}, 6), 0);
    EXPECT_EQ(RowCount(), 2);
    ASSERT_EQ(prompter.messages().size(), 3U);
    EXPECT_TRUE(prompter.messages()[2].text.contains(
        QStringLiteral("0 got no position and 2 were left out")))
        << prompter.messages()[2].text.toStdString();
    EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("Line 1: left out (31uf)")))
        << prompter.messages()[0].text.toStdString();
    EXPECT_TRUE(prompter.messages()[1].text.contains(QStringLiteral("Line 2: left out (tq1)")))
        << prompter.messages()[1].text.toStdString();
}

// The rows a file gives no position, and those left out, are counted in one message after the
// import, the first few by their lines; they are still imported (the rows without a position)
// so that the user sees them.
TEST_F(ImportCoordTest, RowsWithoutAPositionAreToldByTheirLines) {
    QStringList lines{QStringLiteral("1,31ufs1234,1,1,,"), QStringLiteral("1,31U,1,1,,"),
                      QStringLiteral("* a comment"), QStringLiteral("1,31uii1234,1,1,,")};
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    EXPECT_EQ(Import(lines, 3), 2);
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString told = prompter.messages()[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Of the file's rows, 1 got no position and 1 were "
                                               "left out")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\rLine 2: left out (31U)\rLine 4: no position "
                                             "(mgr 31 U II1234)")))
        << told.toStdString();
    EXPECT_FALSE(Table().at(1).LATITUDE);

    // Beyond the first ten, the rows are counted.
    for (int i = 0; i < 12; ++i) {
        lines.append(QStringLiteral("1,31uii1234,1,1,,"));
    }
    prompter.expect(AnswerWith(platform::Answer::Ok));
    EXPECT_EQ(Import(lines, 3), 14);
    ASSERT_EQ(prompter.messages().size(), 2U);
    const QString more = prompter.messages()[1].text;
    EXPECT_TRUE(more.contains(QStringLiteral("13 got no position and 1 were left out")))
        << more.toStdString();
    EXPECT_EQ(more.count(QStringLiteral("\rLine ")), 10);
    EXPECT_TRUE(more.endsWith(QStringLiteral("\r... and 4 more"))) << more.toStdString();
}

// The Irish grid's own one-letter square ("L 79731 42179") and IFBL codes written with dots
// ("L6.23.43"), the usual forms, name the same squares as the two-letter and the plain forms.
TEST_F(ImportCoordTest, IrishOneLetterSquaresAndDottedIfblCodesAreTheirSquares) {
    ScriptedPrompter prompter; // no message: every row has its position
    ASSERT_EQ(Import({QStringLiteral("1,IL7973142179,1,1,,"), QStringLiteral("1,L7973142179,1,1,,"),
                      QStringLiteral("1,L 79731 42179,1,1,,"),
                      QStringLiteral("1,\"l 79731 42179\",1,1,,"),
                      // The 10 km square (hectad) as botanists write it.
                      QStringLiteral("1,IL74,1,1,,"), QStringLiteral("1,L74,1,1,,"),
                      QStringLiteral("1,l74,1,1,,")},
                     6),
              7);
    ASSERT_EQ(Import({QStringLiteral("1,L62343,1,1,,"), QStringLiteral("1,L6.23.43,1,1,,"),
                      QStringLiteral("1,l6.23,1,1,,"), QStringLiteral("1,L623,1,1,,")},
                     8),
              4);
    const std::vector<Record> rows = Table();
    for (const Record& r : rows) {
        ASSERT_TRUE(r.LATITUDE && r.LONGITUDE) << r.ORIGINAL->toStdString();
    }
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(*rows[i].ORIGINAL, QLatin1String("itm IL 7973142179"));
        EXPECT_EQ(*rows[i].LATITUDE, *rows[0].LATITUDE);
        EXPECT_EQ(*rows[i].LONGITUDE, *rows[0].LONGITUDE);
    }
    // IL 79731 42179 is easting 79731, northing 242179 of the Irish grid (TM75), near Lahinch.
    const testref::ProjGrid irish("EPSG:4326", "EPSG:29902");
    ASSERT_TRUE(irish.valid());
    double lat = 0, lon = 0;
    irish.inverse(79731, 242179, lat, lon);
    EXPECT_LT(testref::GroundMetres(*rows[0].LATITUDE - lat, *rows[0].LONGITUDE - lon, lat), 20);

    for (int i : {5, 6}) {
        EXPECT_EQ(*rows[i].ORIGINAL, QLatin1String("itm IL 74"));
        EXPECT_EQ(*rows[i].LATITUDE, *rows[4].LATITUDE);
        EXPECT_EQ(*rows[i].LONGITUDE, *rows[4].LONGITUDE);
    }

    // Stored as the record editor writes it, and takes there as it is.
    EXPECT_EQ(*rows[8].ORIGINAL, QLatin1String("ifb L62343"));
    EXPECT_EQ(editor::IfblCodeProblem(rows[8].ORIGINAL->mid(4)), QString());
    EXPECT_EQ(*rows[8].LATITUDE, *rows[7].LATITUDE);
    EXPECT_EQ(*rows[8].LONGITUDE, *rows[7].LONGITUDE);
    EXPECT_EQ(*rows[9].LATITUDE, *rows[10].LATITUDE);
    EXPECT_EQ(*rows[9].LONGITUDE, *rows[10].LONGITUDE);
    EXPECT_NE(*rows[7].LATITUDE, *rows[9].LATITUDE);
}

// A spreadsheet writes numbers with a point: in the IFBL column they name no square, whatever the
// dots of a dotted code ("L6.23.43") would leave of them. They are kept as they stand, without a
// position, and their lines told.
TEST_F(ImportCoordTest, NumbersWithAPointInTheIfblColumnNameNoSquare) {
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    ASSERT_EQ(Import({QStringLiteral("1,12.34,1,1,,"), QStringLiteral("1,1.5,1,1,,"),
                      QStringLiteral("1,0.5,1,1,,"), QStringLiteral("1,\"12,3\",1,1,,"),
                      QStringLiteral("1,L6.23.43,1,1,,"), QStringLiteral("1,E4.3,1,1,,")},
                     8),
              6);
    const std::vector<Record> rows = Table();
    const char* const stored[] = {"ifb 12.34", "ifb 1.5",    "ifb 0.5",
                                  "ifb 12.3",  "ifb L62343", "ifb E4.3"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(stored[i]);
        EXPECT_EQ(*rows[i].ORIGINAL, QLatin1String(stored[i]));
        EXPECT_EQ(rows[i].LATITUDE.has_value(), i == 4);
    }
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString told = prompter.messages()[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Of the file's rows, 5 got no position and 0 were "
                                               "left out")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral(
        "\rLine 1: no position (ifb 12.34)\rLine 2: no position (ifb 1.5)\rLine 3: no position "
        "(ifb 0.5)\rLine 4: no position (ifb 12.3)\rLine 6: no position (ifb E4.3)")))
        << told.toStdString();
}

// Linux editors, spreadsheets and scripts write UTF-8, with or without a byte-order mark; Windows
// programs write Windows-1252. Each is read as written, in the import and in its preview.
TEST_F(ImportCoordTest, FilesInUtf8AndWindows1252KeepTheirLetters) {
    const QString quoted =
        QStringLiteral("1,50.5,4.25,1,1,2023/05/02,\"Forêt d'Anlier, près du ruisseau\"");
    const QString files[] = {WriteUtf8Lines(QStringLiteral("bom.txt"), {quoted}, true),
                             WriteUtf8Lines(QStringLiteral("utf8.txt"), {quoted}),
                             WriteLines(QStringLiteral("cp1252.txt"), {quoted})};
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_EQ(exchange::ImportCoordRecords(path, 0), 1);
        EXPECT_EQ(*Table().back().COMMENT, QStringLiteral("Forêt d'Anlier, près du ruisseau"));
        EXPECT_EQ(exchange::FirstLines(path), quoted + QStringLiteral("\r\r"));
    }
}

// Spreadsheets write a text that holds quotes in quotes, each of its quotes doubled: each pair is
// one quote, in every layout. Text after a closing quote is refused by its line, never dropped.
TEST_F(ImportCoordTest, DoubledQuotesInAQuotedTextAreOneQuote) {
    struct Case {
        int system;
        const char* line; // as LibreOffice Calc and Excel save the cells in CSV
        const char* comment;
    };
    const Case cases[] = {
        {0, R"(1,50.5,4.25,1,1,2023/05/02,"Bois ""du Roi""")", R"(Bois "du Roi")"},
        {2, R"(1,31,500000,5600000,1,1,,"""Chêne"", près du ""Bois"", 2 m")",
         R"("Chêne", près du "Bois", 2 m)"},
        {5, R"(1,"TQ12345678",1,1,,"""")", R"(")"},
        {7, R"(1,150123.5,170456,1,1,"","a ""b"" c" )", R"(a "b" c)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(
            exchange::ImportCoordRecords(
                WriteUtf8Lines(QStringLiteral("calc.csv"), {QString::fromUtf8(c.line)}), c.system),
            1);
        EXPECT_EQ(*Table().back().COMMENT, QString::fromUtf8(c.comment));
    }
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    EXPECT_FALSE(exchange::ImportCoord(
        WriteLines(QStringLiteral("cut.csv"), {QStringLiteral("1,50,4,1,1,,a"),
                                               QStringLiteral(R"(1,50,4,1,1,,"Bois "du Roi"")")}),
        0));
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString told = prompter.messages()[0].text;
    EXPECT_TRUE(told.contains(
        QStringLiteral(R"(Line 2: text after the closing quote of "Bois ": du Roi"")")))
        << told.toStdString();
    EXPECT_EQ(RowCount(), 4);
}

// Files as other programs write them: a UTF-8 file into which a name was pasted from an older
// file, deep beyond what a preview shows, and UTF-16 as Windows Notepad saves "Unicode" and
// "Unicode big endian". Each is imported with its letters as written, the line of the pasted
// bytes is named, and the preview shows what the import reads and the encoding it reads.
TEST_F(ImportCoordTest, FilesAsOtherProgramsWriteThemKeepTheirLetters) {
    const QString comment = QStringLiteral("Forêt d’Anlier été — près du ruisseau des Rulles");
    const QString line = QStringLiteral("1,50.5,4.25,1,1,,") + comment;
    const QStringList lines(3999, line);
    struct Case {
        QString path;
        const char* readAs;
        std::size_t rows;
    };
    const Case cases[] = {
        {WriteUtf8LinesWithPaste(QStringLiteral("pasted.txt"), lines,
                                 QStringLiteral("1,50.5,4.25,1,1,,Liège")),
         "Read as UTF-8.\rThe file is read as UTF-8, but line(s) 4000 hold bytes that are not "
         "UTF-8",
         4000},
        {WriteUtf16Lines(QStringLiteral("le.txt"), {line, line}, false), "Read as UTF-16 LE.", 2},
        {WriteUtf16Lines(QStringLiteral("be.txt"), {line, line}, true), "Read as UTF-16 BE.", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (c.rows > 2) {
            ASSERT_GT(QFileInfo(c.path).size(), platform::TextFileReader::kDetectedFromStartBytes);
        }
        const exchange::FilePreview preview = exchange::PreviewOf(c.path);
        EXPECT_EQ(preview.lines, line + QLatin1Char('\r') + line + QLatin1Char('\r') +
                                     (c.rows > 2 ? line : QString()));
        EXPECT_TRUE(preview.readAs.startsWith(QLatin1String(c.readAs)))
            << preview.readAs.toStdString();

        document::WorkDb().exec("DELETE FROM DOVAZOV");
        ScriptedPrompter prompter;
        if (c.rows > 2) {
            prompter.expect(AnswerWith(platform::Answer::Ok));
        }
        ASSERT_TRUE(exchange::ImportCoord(c.path, 0));
        Show(QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
        ASSERT_EQ(Table().size(), c.rows);
        EXPECT_EQ(*Table().at(0).COMMENT, comment);
        EXPECT_EQ(*Table().at(c.rows - 2).COMMENT, comment);
        if (c.rows > 2) {
            EXPECT_EQ(*Table().back().COMMENT, QStringLiteral("Liège"));
            ASSERT_EQ(prompter.messages().size(), 1U);
            // The report tells what the preview told.
            EXPECT_EQ(prompter.messages()[0].text, preview.readAs.section(QLatin1Char('\r'), 1));
        }
    }
}

// A letter a distribution file cannot hold is imported as its base letter, and named.
TEST_F(ImportCoordTest, LettersTheFileCannotHoldAreNamed) {
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    ASSERT_EQ(exchange::ImportCoordRecords(
                  WriteUtf8Lines(QStringLiteral("pl.txt"),
                                 {QStringLiteral("1,50.5,4.25,1,1,,Żabno nad Łodzią")}),
                  0),
              1);
    EXPECT_EQ(*Table().at(0).COMMENT, QStringLiteral("Zabno nad Lodzia"));
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString told = prompter.messages()[0].text;
    EXPECT_TRUE(told.contains(QStringLiteral("\"Ż\" (U+017B), \"Ł\" (U+0141), \"ą\" (U+0105)")))
        << told.toStdString();
}

// A file in another layout is named as such: the line, the fields on it and the fields the chosen
// system reads, and that fields are separated by commas.
TEST_F(ImportCoordTest, AFileInAnotherLayoutIsNamedSo) {
    struct Case {
        const char* line;
        int system;
        const char* told;
    };
    const Case cases[] = {
        // As a French spreadsheet saves CSV.
        {"2;562247,4;635802,3;4;5;2023/03/28;x", 7,
         "Line 1 holds 3 field(s), but the chosen coordinate system reads 7."},
        {"2,562247.4,635802.3,4,5,2023/03/28", 7,
         "Line 1 holds 6 field(s), but the chosen coordinate system reads 7."},
        {"2,562247.4,635802.3,4,5,2023/03/28,x,y", 7,
         "Line 1 holds 8 field(s), but the chosen coordinate system reads 7."},
        {"2,31,500000,5600000,1,1,2023/03/28,x", 3,
         "Line 1 holds 8 field(s), but the chosen coordinate system reads 6."},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(platform::Answer::Ok));
        EXPECT_FALSE(exchange::ImportCoord(
            WriteLines(QStringLiteral("layout.csv"), {QString::fromLatin1(c.line)}), c.system));
        ASSERT_EQ(prompter.messages().size(), 1U);
        const QString told = prompter.messages()[0].text;
        EXPECT_TRUE(told.contains(QLatin1String(c.told))) << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("Fields are separated by commas.")))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("ends inside a record"))) << told.toStdString();
    }
    EXPECT_EQ(RowCount(), 0);
}

// A short line throws the fields of the records after it off: the failure comes later, in a line
// that is whole, and still names the short line.
TEST_F(ImportCoordTest, ALineOfAnotherLayoutIsNamedWhereverTheRecordFails) {
    // Lambert 72, and the same fields in degrees.
    const QStringList lambert{QStringLiteral("1,562247.4,635802.3,4,5,2023/03/27,a"),
                              QStringLiteral("2,562247.4,635802.3,4,5,2023/03/28"),
                              QStringLiteral("3,562247.4,635802.3,4,5,2023/03/29,c")};
    const QStringList degrees{QStringLiteral("1,50.5,4.25,4,5,2023/03/27,a"),
                              QStringLiteral("2,50.5,4.25,4,5,2023/03/28"),
                              QStringLiteral("3,50.5,4.25,4,5,2023/03/29,c")};
    struct Case {
        QStringList lines;
        int system;
        const char* told;
        const char* also; // what the field read in the wrong place failed with
    };
    const Case cases[] = {
        {lambert, 7, "Line 2 holds 6 field(s)", ""},
        {{lambert[1], lambert[2], lambert[2]}, 7, "Line 1 holds 6 field(s)", "\rLine 2: Overflow"},
        {{degrees[1], degrees[2], degrees[2]},
         0,
         "Line 1 holds 6 field(s)",
         "\rLine 2: \"2023/03/29\" is not a number"},
        {{lambert[1], lambert[1], lambert[1]}, 7, "Line 1 holds 6 field(s)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(platform::Answer::Ok));
        EXPECT_FALSE(
            exchange::ImportCoord(WriteLines(QStringLiteral("short.csv"), c.lines), c.system));
        ASSERT_EQ(prompter.messages().size(), 1U);
        const QString told = prompter.messages()[0].text;
        EXPECT_TRUE(told.contains(QLatin1String(c.told) +
                                  QStringLiteral(", but the chosen coordinate system reads 7. "
                                                 "Fields are separated by commas.") +
                                  QLatin1String(c.also)))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("ends inside a record"))) << told.toStdString();
    }
    // A record spread over lines of other counts, with the next starting a line, reads as before.
    ASSERT_EQ(Import({QStringLiteral("1,50.5"), QStringLiteral("4.25,3,0"), QStringLiteral(",x"),
                      QStringLiteral("2,51,5,1,1,,b")},
                     0),
              2);
    EXPECT_EQ(RowCount(), 2);
}

// Files written on Linux, on Windows and on old Macs read the same.
TEST_F(ImportCoordTest, EveryLineEndReadsTheSame) {
    const QStringList lines{QStringLiteral("1,50,4,1,1,,a"), QStringLiteral("1,51,5,1,1,,b")};
    EXPECT_EQ(Import(lines, 0, "\r\n"), 2);
    EXPECT_EQ(Import(lines, 0, "\n"), 2);
    EXPECT_EQ(Import(lines, 0, "\r"), 2);
    EXPECT_EQ(RowCount(), 6);
}

TEST_F(ImportCoordTest, TheDecimalCommaLocaleStillWritesPoints) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(Import({QStringLiteral("1,50.5,4.25,1,1,,")}, 4), 1);
    QLocale::setDefault(saved);
    EXPECT_EQ(*Table().at(0).ORIGINAL, QLatin1String("grp +50.50000 +004.25000"));
}

TEST_F(ImportCoordTest, AnEmptyFileStillRecomputesAndMarksTheDocument) {
    EXPECT_EQ(Import({QStringLiteral("* nothing here")}, 0), 0);
    EXPECT_EQ(document::Document().FileModified, -1);
}

// Each refusal leaves the table and the changed flag as they were, and names the line.
TEST_F(ImportCoordTest, ARefusedFileChangesNothingAndNamesTheLine) {
    struct Case {
        QStringList lines;
        int error;
        const char* where;
    };
    const QString longDate = QStringLiteral("1,50,4,1,1,2004/05/01/12,x");
    const Case cases[] = {
        {{QStringLiteral("1,50,4,1,1,,a"), QStringLiteral("1,50,4,1")},
         common::kInputPastEnd,
         "Line 2"},
        {{QStringLiteral("1,50,4,1,1,,a"), longDate}, 3163, "Line 2"},
        {{QStringLiteral("1,50,4,1,1,,a"), QStringLiteral("1,50,4,99999999999,1,,a")},
         common::kOverflow,
         "Line 2"},
        {{QStringLiteral("1,50,4,1,1,,a"), QStringLiteral("1,50,4,x1,1,,a")},
         common::kTypeMismatch,
         "Line 2"},
        {{QStringLiteral("1,50,4,1,1,,a"), QStringLiteral("1,5") + QChar(0) + QStringLiteral("0")},
         common::kTypeMismatch,
         "Line 2"},
        {{QStringLiteral("1,50,4,1,1,,a"), QStringLiteral("1,1e39,4,1,1,,a")},
         common::kOverflow,
         "Line 2"},
    };
    AddPeriods({7});
    Show(QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
    for (const Case& c : cases) {
        try {
            Import(c.lines, 0);
            ADD_FAILURE() << c.lines.join(QLatin1Char('|')).toStdString();
        } catch (const common::AppError& e) {
            EXPECT_EQ(e.number(), c.error) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
        EXPECT_EQ(Periods(), std::vector<int>{7});
        EXPECT_EQ(document::Document().FileModified, 0);
    }
}

TEST_F(ImportCoordTest, TheMenuImportShowsItsMessageAndKeepsTheSnapping) {
    platform::Settings().UtmAjust = 3;
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    EXPECT_FALSE(exchange::ImportCoord(
        WriteLines(QStringLiteral("bad.txt"), {QStringLiteral("1,50,4")}), 0));
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith(QStringLiteral("An error occured")));
    EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("Line 1")));
    EXPECT_EQ(platform::Settings().UtmAjust, 3);
    EXPECT_EQ(RowCount(), 0);

    EXPECT_TRUE(exchange::ImportCoord(
        WriteLines(QStringLiteral("good.txt"), {QStringLiteral("1,50,4,1,1,,")}), 0));
    EXPECT_EQ(platform::Settings().UtmAjust, 0);
    EXPECT_EQ(RowCount(), 1);
}

// Positions are computed as the file is read, a block of rows at a time; an error of that
// computation still gives way to an error in any later line, and either leaves the table as it was.
TEST_F(ImportCoordTest, AnErrorInALaterLineComesBeforeAnErrorOfThePositions) {
    geodesy::Datums().UTMCode = "OGB-M";
    geodesy::SetDefaultDatumIndexes();
    QStringList lines{QStringLiteral("2,31,160000,-1,1,1,,x")}; // no position can be computed
    for (int i = 0; i < 5000; ++i) {                            // more than a block of rows
        lines.append(QStringLiteral("2,31,500000,5600000,1,1,,x"));
    }
    EXPECT_EQ(ErrorOf([&] { Import(lines, 2); }), common::kOverflow);
    lines.append(QStringLiteral("2,31,x500000,5600000,1,1,,x"));
    try {
        Import(lines, 2);
        ADD_FAILURE() << "the last line was taken";
    } catch (const common::AppError& e) {
        EXPECT_EQ(e.number(), common::kTypeMismatch);
        EXPECT_NE(std::string(e.what()).find("Line 5002"), std::string::npos) << e.what();
    }
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(document::Document().FileModified, 0);
}

TEST_F(ImportCoordTest, NoFileOrNoSystemDoesNothing) {
    EXPECT_FALSE(exchange::ImportCoord(QString(), 0));
    EXPECT_FALSE(exchange::ImportCoord(
        WriteLines(QStringLiteral("in.txt"), {QStringLiteral("1,50,4,1,1,,")}), 16));
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(document::Document().FileModified, 0);
}

} // namespace
