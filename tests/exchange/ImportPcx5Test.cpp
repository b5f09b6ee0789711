#include "exchange/ImportPcx5.h"

#include "ImportFixture.h"
#include "document/FreeFields.h"
#include "exchange/ImportCommands.h"

#include <QLocale>

namespace {

using document::Record;
using import_test::AtByteColumns;
using import_test::AtColumns;
using import_test::ImportTest;
using testing_support::AnswerWith;
using testing_support::ChooseFile;
using testing_support::ErrorOf;
using testing_support::ScriptedPrompter;

// A waypoint line: name at column 4, positions at 11 and 23, the 5 characters at 55, and the
// date or the text at 61.
QString Waypoint(const QString& name, const QString& lat, const QString& lon,
                 const QString& at61 = {}, const QString& at55 = QStringLiteral("ABCDE")) {
    return AtColumns(
        {{1, QStringLiteral("W")}, {4, name}, {11, lat}, {23, lon}, {55, at55}, {61, at61}});
}

class ImportPcx5Test : public ImportTest {
protected:
    // The eleven header lines: the shift parameters on line 6, the position line 9.
    static QStringList Header(const QString& line9 = QStringLiteral("U  LAT LON DM"),
                              const QStringList& shift = {}) {
        QStringList lines;
        for (int i = 1; i <= 11; ++i) {
            lines.append(QStringLiteral("H  header line %1").arg(i));
        }
        std::vector<std::pair<int, QString>> pieces{{1, QStringLiteral("M  WGS 84")}};
        const int columns[] = {31, 45, 59, 73, 87};
        for (int i = 0; i < shift.size(); ++i) {
            pieces.emplace_back(columns[i], shift[i]);
        }
        lines[5] = AtColumns(pieces);
        lines[8] = line9;
        return lines;
    }
    int Import(const QStringList& lines) {
        return exchange::ImportPcx5Records(WriteLines(QStringLiteral("in.wpt"), lines));
    }
};

TEST_F(ImportPcx5Test, TheWorkedWaypoint) {
    ASSERT_EQ(Import(Header() +
                     QStringList{Waypoint(QStringLiteral("CAMP01"), QStringLiteral("N5030.600"),
                                          QStringLiteral("E00415.300"),
                                          QStringLiteral("27-MAR-98 00:00:00"))}),
              1);
    const Record r = Table().at(0);
    EXPECT_EQ(*r.ORIGINAL, QLatin1String("deg +50.51000 +004.25500"));
    EXPECT_EQ(*r.DATUM, QLatin1String("WGS84"));
    EXPECT_EQ(*r.DATE, QLatin1String("1998/03/27"));
    EXPECT_EQ(*r.COMMENT, QLatin1String("CAMP01 ABCDE"));
    EXPECT_EQ(r.PERIOD, 1);
    EXPECT_EQ(r.N1, 1);
    EXPECT_EQ(r.N2, 1);
    EXPECT_FLOAT_EQ(*r.LATITUDE, 50.51F);
    EXPECT_FLOAT_EQ(*r.LONGITUDE, 4.255F);
    EXPECT_EQ(document::Document().FileModified, -1);
}

// A file written in UTF-8 keeps its letters and its columns: a letter is one column, as the
// writer counted it; a letter the distribution file cannot hold is imported as its base letter
// and named.
TEST_F(ImportPcx5Test, AUtf8FileKeepsItsLettersAndColumns) {
    const QStringList lines =
        Header() +
        QStringList{Waypoint(QStringLiteral("FORÊT1"), QStringLiteral("N5030.600"),
                             QStringLiteral("E00415.300"), QStringLiteral("27-MAR-98 00:00:00")),
                    Waypoint(QStringLiteral("ŁEBA"), QStringLiteral("N5430.600"),
                             QStringLiteral("E01733.300"))};
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    ASSERT_EQ(exchange::ImportPcx5Records(WriteUtf8Lines(QStringLiteral("utf8.wpt"), lines)), 2);
    const std::vector<Record> rows = Table();
    EXPECT_EQ(*rows[0].ORIGINAL, QLatin1String("deg +50.51000 +004.25500"));
    EXPECT_EQ(*rows[0].DATE, QLatin1String("1998/03/27"));
    EXPECT_EQ(*rows[0].COMMENT, QStringLiteral("FORÊT1 ABCDE"));
    EXPECT_EQ(*rows[1].ORIGINAL, QLatin1String("deg +54.51000 +017.55500"));
    EXPECT_TRUE(rows[1].COMMENT->startsWith(QStringLiteral("LEBA  ")));
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_TRUE(prompter.messages()[0].text.contains(QStringLiteral("\"Ł\" (U+0141)")))
        << prompter.messages()[0].text.toStdString();
}

// Writers pad a UTF-8 line in bytes (C's printf widths) or in characters; a Windows-1252 line has
// one byte a character. Each line is read in the columns its writer padded, before a letter the
// distribution file cannot hold is imported as one or more base letters (№ as No, ﬁ as fi), so
// that the position, the date and the name are the line's.
TEST_F(ImportPcx5Test, EachLineIsReadInTheColumnsItsWriterPadded) {
    enum class Padded { Bytes, Characters, Windows1252 };
    struct Case {
        const char* name;
        Padded padded;
        const char* comment;
    };
    const Case cases[] = {
        {"Αθή", Padded::Bytes, "??? ABCDE"},
        {"北京", Padded::Bytes, "?? ABCDE"},
        {"🏔K2", Padded::Bytes, "?K2 ABCDE"},
        {"№123", Padded::Bytes, "No123 ABCDE"},
        {"ﬁord", Padded::Bytes, "fiord ABCDE"},
        {"Ñuño", Padded::Bytes, "Ñuño ABCDE"},
        {"№12345", Padded::Characters, "No12345 ABCDE"},
        {"ﬁord12", Padded::Characters, "fiord12 ABCDE"},
        {"Αθήνα1", Padded::Characters, "?????1 ABCDE"},
        {"FORÊT1", Padded::Windows1252, "FORÊT1 ABCDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        const std::vector<std::pair<int, QString>> pieces{
            {1, QStringLiteral("W")},          {4, QString::fromUtf8(c.name)},
            {11, QStringLiteral("S3758.290")}, {23, QStringLiteral("E02343.584")},
            {55, QStringLiteral("ABCDE")},     {61, QStringLiteral("27-MAR-98 00:00:00")}};
        QString path;
        if (c.padded == Padded::Windows1252) {
            path =
                WriteLines(QStringLiteral("cp1252.wpt"), Header() + QStringList{AtColumns(pieces)});
        } else {
            QByteArray bytes = Header().join(QLatin1Char('\n')).toUtf8() + '\n';
            bytes += c.padded == Padded::Bytes ? AtByteColumns(pieces) : AtColumns(pieces).toUtf8();
            path = WriteFile(QStringLiteral("utf8.wpt"), bytes + '\n');
        }
        // A name imported as other letters is named in a message.
        ScriptedPrompter prompter;
        if (!QString::fromUtf8(c.comment).startsWith(QString::fromUtf8(c.name))) {
            prompter.expect(AnswerWith(platform::Answer::Ok));
        }
        ASSERT_EQ(exchange::ImportPcx5Records(path), 1);
        const Record r = Table().at(0);
        // 37 58.290 S, 23 43.584 E as the line writes them.
        EXPECT_EQ(*r.ORIGINAL, QLatin1String("deg -37.97150 +023.72640"));
        EXPECT_EQ(*r.DATE, QLatin1String("1998/03/27"));
        EXPECT_EQ(*r.COMMENT, QString::fromUtf8(c.comment));
    }
}

// A waypoint named in ASCII stands in the same columns counted in bytes or in characters, up to
// its first letter beyond ASCII; its 40 columns of text, followed by the proximity and the symbol
// as PCX5 writers put them, are taken where its writer counted them: whole, never cut short or
// inside a letter, in UTF-16 as Windows Notepad saves it and in UTF-8 padded in characters as in
// bytes.
TEST_F(ImportPcx5Test, TheTextBeforeTheProximityIsReadInTheColumnsItsWriterCounted) {
    enum class Written { Utf16, Utf8Characters, Utf8Bytes };
    struct Case {
        Written written;
        const char* text;
        const char* comment;
    };
    const Case cases[] = {
        // 40 characters, 48 bytes in UTF-8: 40 bytes end inside the dash.
        {Written::Utf16, "Vallée de l’Ourthe, près de Durbuy — été",
         "CAMP01 Vallée de l’Ourthe, près de Durbuy — été ABCDE"},
        {Written::Utf8Characters, "Vallée de l’Ourthe, près de Durbuy — été",
         "CAMP01 Vallée de l’Ourthe, près de Durbuy — été ABCDE"},
        // 38 bytes, padded to 40.
        {Written::Utf8Bytes, "Étang de Virelles — près de Chimay",
         "CAMP01 Étang de Virelles — près de Chimay   ABCDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        const std::vector<std::pair<int, QString>> pieces{{1, QStringLiteral("W")},
                                                          {4, QStringLiteral("CAMP01")},
                                                          {11, QStringLiteral("N5030.600")},
                                                          {23, QStringLiteral("E00415.300")},
                                                          {55, QStringLiteral("ABCDE")},
                                                          {61, QString::fromUtf8(c.text)},
                                                          {102, QStringLiteral("0.000000e+00")},
                                                          {116, QStringLiteral("0")}};
        QString path;
        switch (c.written) {
        case Written::Utf16:
            path = WriteUtf16Lines(QStringLiteral("unicode.wpt"),
                                   Header() + QStringList{AtColumns(pieces)}, false);
            break;
        case Written::Utf8Characters:
            path = WriteUtf8Lines(QStringLiteral("chars.wpt"),
                                  Header() + QStringList{AtColumns(pieces)});
            break;
        case Written::Utf8Bytes:
            path =
                WriteFile(QStringLiteral("bytes.wpt"), Header().join(QLatin1Char('\n')).toUtf8() +
                                                           '\n' + AtByteColumns(pieces) + '\n');
            break;
        }
        ScriptedPrompter quiet;
        ASSERT_EQ(exchange::ImportPcx5Records(path), 1);
        const Record r = Table().at(0);
        EXPECT_EQ(*r.ORIGINAL, QLatin1String("deg +50.51000 +004.25500"));
        EXPECT_EQ(*r.COMMENT, QString::fromUtf8(c.comment));
        EXPECT_TRUE(quiet.messages().empty());
    }
}

// A line whose hemisphere letters or digits do not stand in their columns is left out and named
// by its line, never placed where the line does not say.
TEST_F(ImportPcx5Test, ALineWithoutItsLettersInTheirColumnsIsLeftOutAndNamed) {
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    ASSERT_EQ(
        Import(Header() + QStringList{Waypoint(QStringLiteral("A"), QStringLiteral("N5030.600"),
                                               QStringLiteral("E00415.300")),
                                      // A name two columns too long.
                                      AtColumns({{1, QStringLiteral("W")},
                                                 {4, QStringLiteral("ABCDEFGH")},
                                                 {13, QStringLiteral("N5030.600")},
                                                 {25, QStringLiteral("E00415.300")}}),
                                      Waypoint(QStringLiteral("P1"), QStringLiteral("X5030.600"),
                                               QStringLiteral("E00415.300")),
                                      Waypoint(QStringLiteral("P2"), QStringLiteral("N50a0.600"),
                                               QStringLiteral("E00415.300")),
                                      Waypoint(QStringLiteral("P3"), QStringLiteral("N5030.600"),
                                               QStringLiteral(" 00415.300"))}),
        1);
    EXPECT_EQ(*Table().at(0).ORIGINAL, QLatin1String("deg +50.51000 +004.25500"));
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString told = prompter.messages()[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Of the file's rows, 0 got no position and 4 were "
                                               "left out")))
        << told.toStdString();
    for (const char* named :
         {"\rLine 13: left out (ABCDEFGH N5030.600 E00415.300)",
          "\rLine 14: left out (P1 X5030.600", "\rLine 15: left out (P2 N50a0.600",
          "\rLine 16: left out (P3 N5030.600 00415.300"}) {
        EXPECT_TRUE(told.contains(QString::fromUtf8(named))) << named << "\n" << told.toStdString();
    }
    EXPECT_TRUE(told.contains(QStringLiteral("their hemisphere letters and digits do not stand in "
                                             "their columns")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("cannot be on the globe"))) << told.toStdString();
}

// Waypoint files as other programs write them: UTF-16 as Windows Notepad saves "Unicode" and
// "Unicode big endian", and a UTF-8 file into which a waypoint of an older file was pasted, deep
// in the file. Each keeps its letters, and the line of the pasted bytes is named.
TEST_F(ImportPcx5Test, FilesAsOtherProgramsWriteThemKeepTheirLetters) {
    const QString text = QStringLiteral("Forêt d’Anlier été");
    const QString foret = Waypoint(QStringLiteral("CAMP01"), QStringLiteral("N5030.600"),
                                   QStringLiteral("E00415.300"), text);
    const QString liege = Waypoint(QStringLiteral("CAMP02"), QStringLiteral("N5038.000"),
                                   QStringLiteral("E00534.000"), QStringLiteral("Liège"));
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        ASSERT_EQ(exchange::ImportPcx5Records(WriteUtf16Lines(QStringLiteral("unicode.wpt"),
                                                              Header() + QStringList{foret, liege},
                                                              bigEndian)),
                  2);
        Show(QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
        const std::vector<Record> rows = Table();
        ASSERT_EQ(rows.size(), 2U);
        EXPECT_EQ(*rows[0].ORIGINAL, QLatin1String("deg +50.51000 +004.25500"));
        EXPECT_TRUE(rows[0].COMMENT->startsWith(QStringLiteral("CAMP01 ") + text))
            << rows[0].COMMENT->toStdString();
        EXPECT_TRUE(rows[1].COMMENT->startsWith(QStringLiteral("CAMP02 Liège")))
            << rows[1].COMMENT->toStdString();
    }

    document::WorkDb().exec("DELETE FROM DOVAZOV");
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    ASSERT_EQ(exchange::ImportPcx5Records(WriteUtf8LinesWithPaste(
                  QStringLiteral("pasted.wpt"), Header() + QStringList(3000, foret), liege)),
              3001);
    Show(QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
    const std::vector<Record> rows = Table();
    EXPECT_TRUE(rows.front().COMMENT->startsWith(QStringLiteral("CAMP01 ") + text))
        << rows.front().COMMENT->toStdString();
    EXPECT_TRUE(rows.back().COMMENT->startsWith(QStringLiteral("CAMP02 Liège")))
        << rows.back().COMMENT->toStdString();
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith(QStringLiteral(
        "The file is read as UTF-8, but line(s) 3012 hold bytes that are not UTF-8")))
        << prompter.messages()[0].text.toStdString();
}

TEST_F(ImportPcx5Test, SouthAndWestAndTheDateTest) {
    struct Case {
        const char* at61;
        const char* date;
        const char* comment;
    };
    const Case cases[] = {
        {"27-MAR-98 00:00:00", "1998/03/27", "P1 ABCDE"},
        {"27-MAR-02 00:00:00", "2002/03/27", "P1 ABCDE"}, // not 1902
        {"27-MAR-80 00:00:00", "1980/03/27", "P1 ABCDE"},
        {"27-Mar-98 00:00:00", "", "P1 ABCDE"},
        {"near the bridge", "", "P1 near the bridge ABCDE"},
    };
    for (const Case& c : cases) {
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        ASSERT_EQ(Import(Header() +
                         QStringList{Waypoint(QStringLiteral("P1"), QStringLiteral("S0130.000"),
                                              QStringLiteral("W00015.000"),
                                              QString::fromLatin1(c.at61))}),
                  1);
        const Record r = Table().at(0);
        EXPECT_EQ(*r.ORIGINAL, QLatin1String("deg -01.50000 -000.25000"));
        EXPECT_EQ(*r.DATE, QLatin1String(c.date)) << c.at61;
        EXPECT_EQ(r.COMMENT->simplified(), QLatin1String(c.comment)) << c.at61;
    }
}

// Peers write the degrees without leading zeros, which moves the later fields to the left: the
// position is read by its hemisphere letters and digits; minutes of 60, a peer's rounding, are
// the next degree.
TEST_F(ImportPcx5Test, PositionsAreReadByTheirLettersAndDigits) {
    struct Case {
        const char* position; // from column 11
        const char* original;
    };
    const Case cases[] = {
        {"N800.00000 W07900.00000", "deg +08.00000 -079.00000"},
        {"S10.84200 W07828.06800", "deg -00.18070 -078.46780"},
        {"N5030.600   E00415.300", "deg +50.51000 +004.25500"},
        {"S4960.00000 E17960.00000", "deg -50.00000 +180.00000"},
        {"N8959.99999 W17959.99999", "deg +90.00000 -180.00000"},
    };
    for (const Case& c : cases) {
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        ASSERT_EQ(Import(Header() + QStringList{AtColumns({{1, QStringLiteral("W")},
                                                           {4, QStringLiteral("P1")},
                                                           {11, QLatin1String(c.position)}})}),
                  1);
        EXPECT_EQ(*Table().at(0).ORIGINAL, QLatin1String(c.original)) << c.position;
    }
}

TEST_F(ImportPcx5Test, FreeFieldsGetEmptyValuesAndTheSeparatorIsBlanked) {
    document::FreeFieldModel model;
    model.FreeFieldSeparator = QStringLiteral("/");
    for (const char* line : {"STAT.TOPO,Topo,1", "STAT.ALTI,Alti,2", "STAT.DESI,Desi,3"}) {
        document::AddDefinitionLine(model, QLatin1String(line));
    }
    document::InstallFreeFields(model);
    ASSERT_EQ(Import(Header() +
                     QStringList{Waypoint(QStringLiteral("CAMP01"), QStringLiteral("N5030.600"),
                                          QStringLiteral("E00415.300"), QStringLiteral("a/b"))}),
              1);
    EXPECT_TRUE(Table().at(0).COMMENT->startsWith(QLatin1String("///CAMP01 a b")));
}

// A blank line after the waypoints is no waypoint at 0, 0.
TEST_F(ImportPcx5Test, BlankLinesAreSkipped) {
    EXPECT_EQ(
        Import(Header() + QStringList{Waypoint(QStringLiteral("A"), QStringLiteral("N5030.600"),
                                               QStringLiteral("E00415.300")),
                                      QString(), QStringLiteral("   ")}),
        1);
}

TEST_F(ImportPcx5Test, AShiftedDatumMovesThePosition) {
    // da, df, dx, dy, dz of a local datum towards WGS84: the position moves by about 100 m.
    ASSERT_EQ(
        Import(Header(QStringLiteral("U  LAT LON DM"),
                      {QStringLiteral("-251"), QStringLiteral("-1.419270E-05"),
                       QStringLiteral("-87"), QStringLiteral("-98"), QStringLiteral("-121")}) +
               QStringList{Waypoint(QStringLiteral("A"), QStringLiteral("N5030.600"),
                                    QStringLiteral("E00415.300"))}),
        1);
    const Record r = Table().at(0);
    EXPECT_NE(*r.ORIGINAL, QLatin1String("deg +50.51000 +004.25500"));
    EXPECT_NEAR(*r.LATITUDE, 50.51, 0.01);
    EXPECT_NEAR(*r.LONGITUDE, 4.255, 0.01);
}

TEST_F(ImportPcx5Test, ThePositionLineMustBeExact) {
    for (const char* line9 : {"U  LAT LON DM ", "u  lat lon dm", "U  LAT LON DMS"}) {
        EXPECT_THROW(Import(Header(QLatin1String(line9))), exchange::Pcx5NotLatLonDm) << line9;
    }
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(ImportPcx5Test, ElevenLinesAppendNothingButMarkTheDocument) {
    EXPECT_EQ(Import(Header()), 0);
    EXPECT_EQ(document::Document().FileModified, -1);
}

TEST_F(ImportPcx5Test, ARefusedFileChangesNothingAndNamesTheLine) {
    AddPeriods({7});
    const QString good =
        Waypoint(QStringLiteral("A"), QStringLiteral("N5030.600"), QStringLiteral("E00415.300"));
    struct Case {
        QStringList lines;
        int error;
        const char* where;
    };
    const Case cases[] = {
        {Header().mid(0, 10), common::kInputPastEnd, "Line 11"},
        {Header() + QStringList{good, good + QChar(1)}, common::kTypeMismatch, "Line 13"},
        {Header() + QStringList{good, Waypoint(QStringLiteral("A"), QStringLiteral("N50309e99"),
                                               QStringLiteral("E00415.300"))},
         common::kOverflow, "Line 13"},
        {Header() + QStringList{good, QString(5000, QLatin1Char('x'))}, 14, "line 13"},
    };
    for (const Case& c : cases) {
        try {
            Import(c.lines);
            ADD_FAILURE() << c.where;
        } catch (const common::AppError& e) {
            EXPECT_EQ(e.number(), c.error) << e.what();
            EXPECT_NE(QString::fromStdString(e.what()).indexOf(QLatin1String(c.where), 0,
                                                               Qt::CaseInsensitive),
                      -1)
                << e.what();
        }
        EXPECT_EQ(Periods(), std::vector<int>{7});
        EXPECT_EQ(document::Document().FileModified, 0);
    }
}

// A waypoint whose position cannot be on the globe is left out, counted as such and named by its
// line, in the one message that says why.
TEST_F(ImportPcx5Test, AWaypointOffTheGlobeIsCountedAndNamedByItsLine) {
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    ASSERT_EQ(
        Import(Header() + QStringList{Waypoint(QStringLiteral("A"), QStringLiteral("N5030.600"),
                                               QStringLiteral("E00415.300")),
                                      Waypoint(QStringLiteral("POLE"), QStringLiteral("N9530.000"),
                                               QStringLiteral("E00415.300"))}),
        1);
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString told = prompter.messages()[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Of the file's rows, 0 got no position and 1 were "
                                               "left out")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\rLine 13: left out (POLE N9530.000 E00415.300)\r\r"
                                             "The waypoints left out were not imported: their "
                                             "position cannot be on the globe")))
        << told.toStdString();
}

TEST_F(ImportPcx5Test, TheMenuImportAsksForTheFileAndRefusesOtherPositions) {
    {
        ScriptedPrompter prompter;
        prompter.expect(ChooseFile(QString()));
        exchange::ImportGarmin();
        EXPECT_TRUE(prompter.messages().empty());
    }
    ScriptedPrompter prompter;
    prompter.expect(ChooseFile(
        WriteLines(QStringLiteral("dms.wpt"), Header(QStringLiteral("U  LAT LON DMS")))));
    prompter.expect(AnswerWith(platform::Answer::Ok));
    exchange::ImportGarmin();
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].icon, platform::Icon::Critical);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("Les coordonnées doivent être exprimées en LAT LON DM.\r"
                             "Importation annulée."));
    EXPECT_EQ(prompter.fileDialogs()[0].filter,
              QStringLiteral("Fichiers wpt (*.wpt)|*.wpt|Tous les fichiers (*.*)|*.*"));
}

} // namespace
