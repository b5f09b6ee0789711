#include "../support/CancellingFeedback.h"
#include "../support/ErrorOf.h"
#include "../support/HangGuard.h"
#include "GazetteerFixture.h"
#include "common/AppError.h"
#include "gazetteer/GazetteerSource.h"
#include "gazetteer/PlaceIndex.h"
#include "gazetteer/PlaceListModel.h"
#include "gazetteer/PlaceQuery.h"
#include "gazetteer/PlaceSearcher.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace {

using gazetteer::PlaceRow;
using testing_support::ErrorOf;

QStringList Names(const std::vector<PlaceRow>& rows) {
    QStringList names;
    for (const PlaceRow& row : rows) {
        names << row[0];
    }
    return names;
}

QByteArray Digest(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The declaration of the gazetteer table of the default mapping.
struct TableDeclaration {
    std::string searchField = "TEXT";
    std::string latitude = "REAL";
    std::string longitude = "REAL";
    std::string fips = "TEXT";
    std::string end; // after the fields: STRICT, WITHOUT ROWID
};

std::string CreateGazetteerTable(const TableDeclaration& d) {
    return "CREATE TABLE ZEBGazet_Decoding (Sort_Name " + d.searchField +
           ", Full_Name TEXT, Latitude " + d.latitude + ", Longitude " + d.longitude +
           ", FIPS_QOV " + d.fips + ", Feature_Desig_Code TEXT, Country_Name TEXT, " +
           "Province_Name TEXT)" + d.end;
}

class PlaceSearchTest : public gazetteer_test::GazetteerTest {
protected:
    std::vector<PlaceRow> Search(const QString& typed, bool exact) {
        return gazetteer::RowsOf(searcher_.search(platform::Settings(), typed, exact));
    }
    gazetteer::PlaceSearcher searcher_;
};

TEST_F(PlaceSearchTest, PrefixSearchIgnoresCaseAndListsInSearchFieldOrder) {
    EXPECT_EQ(Names(Search(QStringLiteral("  ly"), false)),
              QStringList({QStringLiteral("Lyon"), QStringLiteral("Lyons")}));
    EXPECT_EQ(Names(Search(QStringLiteral("lyon"), true)), QStringList({QStringLiteral("Lyon")}));
}

TEST_F(PlaceSearchTest, AnApostropheIsSearchedForNotRunAsSql) {
    const std::vector<PlaceRow> rows = Search(QStringLiteral("L'Isle-Adam"), true);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0][0], QStringLiteral("L'Isle-Adam"));
    EXPECT_EQ(rows[0][gazetteer::kFips], QStringLiteral("FR11"));
    EXPECT_EQ(Names(Search(QStringLiteral("x' OR '1'='1"), false)), QStringList());
}

TEST_F(PlaceSearchTest, BlanksOnlyMatchEveryPlaceByPrefix) {
    EXPECT_EQ(Search(QStringLiteral("   "), false).size(), gazetteer_test::Places().size());
    EXPECT_TRUE(Search(QStringLiteral("   "), true).empty());
}

// Rows as other programs leave them: a coordinate NULL, blank or a word. The other places are
// listed; the one left out is told with the field at fault, the latitude looked at first.
TEST_F(PlaceSearchTest, AHitWithoutANumberForACoordinateIsLeftOutAndTheOthersListed) {
    {
        SQLite::Database db(file_.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO ZEBGazet_Decoding (Sort_Name, Full_Name, Latitude, Longitude) "
                "VALUES ('NOWHERE', 'Nowhere', NULL, 1), ('NOTANUMBER', 'Notanumber', 1, 'x'), "
                "('NORTHPOLE', 'Northpole', 'north', 'west'), ('NOBLANK', 'Noblank', '  ', 2), "
                "('NORMAL', 'Normal', 3, 4)");
    }
    // The ids of the rows added, 8 to 12, after the fixture's seven.
    using Unlisted = gazetteer::UnlistedPlace;
    const struct {
        const char* typed;
        bool exact;
        QStringList listed;
        std::vector<Unlisted> unlisted;
    } cases[] = {
        {"NOWHERE", true, {}, {{8, false, common::kInvalidNull}}},
        {"NOTANUMBER", true, {}, {{9, true, common::kTypeMismatch}}},
        {"NO",
         false,
         {"Normal"},
         {{11, false, common::kTypeMismatch},
          {10, false, common::kTypeMismatch},
          {9, true, common::kTypeMismatch},
          {8, false, common::kInvalidNull}}},
        {"NOR", false, {"Normal"}, {{10, false, common::kTypeMismatch}}},
        {"LY", false, {"Lyon", "Lyons"}, {}},
    };
    for (const auto& c : cases) {
        const gazetteer::PlaceHits hits =
            searcher_.search(platform::Settings(), QString::fromUtf8(c.typed), c.exact);
        EXPECT_EQ(Names(gazetteer::RowsOf(hits)), c.listed) << c.typed;
        EXPECT_EQ(hits.unlisted, c.unlisted) << c.typed;
    }
}

// A gazetteer whose search field holds its names in mixed case with their accents, as GeoNames'
// `name` and most national gazetteers hold them. Each name is found typed with its accents or
// without, in any case, by the exact and the prefix search, in both sorts; searched in the file
// along its own case-free index, and in a working copy; by the whole index and by the part of it
// read while the whole is read.
TEST_F(PlaceSearchTest, MixedCaseAccentedNamesAreFoundWithoutRegardToCaseOrAccents) {
    const struct {
        const char* typed;
        bool exact;
        QStringList byName; // listed in the order of the names, then of the FIPS codes
        QStringList byFips;
    } cases[] = {
        {"Liège", true, {"Liège"}, {"Liège"}},
        {"LIÈGE", true, {"Liège"}, {"Liège"}},
        {"liege", true, {"Liège"}, {"Liège"}},
        {"Liege", true, {"Liège"}, {"Liège"}},
        {"Liè", false, {"Liège", "Lienz"}, {"Lienz", "Liège"}},
        {"lieg", false, {"Liège"}, {"Liège"}},
        {"Zü", false, {"Zürich"}, {"Zürich"}},
        {"zu", false, {"Zürich"}, {"Zürich"}},
        {"Łódź", true, {"Łódź"}, {"Łódź"}},
        {"LODZ", true, {"Łódź"}, {"Łódź"}},
        {"sao", false, {"São Paulo", "Sao Tome"}, {"São Paulo", "Sao Tome"}},
        {"SÃO T", false, {"Sao Tome"}, {"Sao Tome"}},
        {"straße", true, {"Strasse"}, {"Strasse"}},
    };
    for (const bool indexed : {false, true}) {
        const QString path = dir_.filePath(QStringLiteral("names-%1.sqlite").arg(indexed));
        {
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(CreateGazetteerTable({.end = ""}));
            db.exec("INSERT INTO ZEBGazet_Decoding (Sort_Name, Full_Name, Latitude, Longitude, "
                    "FIPS_QOV) VALUES ('Zürich', 'Zürich', 47.36667, 8.55, 'SZ'), "
                    "('Lienz', 'Lienz', 46.82982, 12.76903, 'AU'), "
                    "('Liège', 'Liège', 50.63373, 5.56749, 'BE'), "
                    "('Łódź', 'Łódź', 51.75, 19.46667, 'PL'), "
                    "('Sao Tome', 'Sao Tome', 0.33654, 6.72732, 'TP'), "
                    "('São Paulo', 'São Paulo', -23.5475, -46.63611, 'BR'), "
                    "('Strasse', 'Strasse', 1, 1, 'GM')");
            if (indexed) {
                db.exec("CREATE INDEX byName ON ZEBGazet_Decoding (Sort_Name COLLATE NOCASE)");
            }
        }
        platform::Settings().File = path;
        for (const int sort : {0, 1}) {
            platform::Settings().Sort = sort;
            gazetteer::GazetteerSource source(path, QString());
            const gazetteer::PlaceColumns columns =
                gazetteer::ResolveColumns(source, platform::Settings());
            for (const auto& c : cases) {
                const auto trace = ::testing::Message()
                                   << c.typed << (c.exact ? " exact" : " prefix") << ", sort "
                                   << sort << (indexed ? ", in the file" : ", in a copy");
                const QString typed = QString::fromUtf8(c.typed);
                const QStringList& expected = sort == 0 ? c.byName : c.byFips;
                EXPECT_EQ(Names(Search(typed, c.exact)), expected) << trace;
                if (!indexed) {
                    continue;
                }
                const QString key = gazetteer::SearchKey(typed, columns.table);
                const std::optional<gazetteer::PlaceIndex> part =
                    gazetteer::PlaceIndex::Narrowed(source.database(), columns, key);
                ASSERT_TRUE(part.has_value()) << trace;
                const gazetteer::PlaceHits hits{
                    std::make_shared<gazetteer::PlaceReader>(
                        std::shared_ptr<gazetteer::GazetteerSource>(&source, [](auto*) {}), columns,
                        gazetteer::FormatOf(platform::Settings())),
                    part->find(key, c.exact).ids,
                    {}};
                EXPECT_EQ(Names(gazetteer::RowsOf(hits)), expected) << trace;
            }
        }
    }
}

// Only a declaration that keeps every coordinate a number spares the search from looking at
// them: each other table still reports, from the search itself, the hit it cannot list.
TEST_F(PlaceSearchTest, OnlyAStrictTableOfNumbersIsTakenToHoldNoOtherCoordinates) {
    const struct {
        const char* latitude;
        const char* longitude;
        const char* end;
        const char* odd; // a latitude stored beside 1 in Longitude
        int error;       // of the hit left out; 0 where the declaration spares the look
    } cases[] = {
        {"REAL NOT NULL", "REAL NOT NULL", "", "'x'", common::kTypeMismatch},
        {"INTEGER NOT NULL", "INTEGER NOT NULL", "", "'x'", common::kTypeMismatch},
        {"REAL", "REAL", " STRICT", "NULL", common::kInvalidNull},
        {"REAL NOT NULL", "REAL", " STRICT", "2", 0},
        {"ANY NOT NULL", "REAL NOT NULL", " STRICT", "'x'", common::kTypeMismatch},
        {"REAL NOT NULL", "REAL NOT NULL", " STRICT", "2", 0},
        {"INTEGER NOT NULL", "INT NOT NULL", " STRICT", "2", 0},
    };
    int made = 0;
    for (const auto& c : cases) {
        const QString path = dir_.filePath(QStringLiteral("declared-%1.sqlite").arg(++made));
        {
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(CreateGazetteerTable(
                {.latitude = c.latitude, .longitude = c.longitude, .end = c.end}));
            db.exec(std::string("INSERT INTO ZEBGazet_Decoding (Sort_Name, Full_Name, Latitude, "
                                "Longitude) VALUES ('ODD', 'Odd', ") +
                    c.odd + ", 1)");
            db.exec("CREATE INDEX byName ON ZEBGazet_Decoding (Sort_Name COLLATE NOCASE)");
        }
        platform::Settings().File = path;
        const std::string declared = std::string(c.latitude) + " / " + c.longitude + c.end;
        {
            gazetteer::GazetteerSource source(path, QString());
            const bool spared = c.latitude == std::string_view("INTEGER NOT NULL") ||
                                (c.latitude == std::string_view("REAL NOT NULL") &&
                                 c.longitude == std::string_view("REAL NOT NULL"));
            EXPECT_EQ(gazetteer::ResolveColumns(source, platform::Settings()).numericCoordinates,
                      spared && c.end[0] != 0)
                << declared;
        }
        const gazetteer::PlaceHits hits =
            searcher_.search(platform::Settings(), QStringLiteral("odd"), true);
        EXPECT_EQ(hits.unlisted.empty() ? 0 : hits.unlisted[0].error, c.error) << declared;
        EXPECT_EQ(hits.ids.size(), c.error == 0 ? 1U : 0U) << declared;
    }
}

// The bounds of a part of the index are texts: only a field that compares them as texts, by
// SQLite's rules of affinity, is read in part.
TEST_F(PlaceSearchTest, APartIsReadOnlyInAFieldThatComparesTexts) {
    const struct {
        const char* type;
        bool text;
    } cases[] = {
        {"TEXT", true},    {"VARCHAR(40)", true},     {"", true},         {"BLOB", true},
        {"STRING", false}, {"DATE", false},           {"NUMERIC", false}, {"CHARINT", false},
        {"REAL", false},   {"FLOATING POINT", false},
    };
    int made = 0;
    for (const auto& c : cases) {
        const QString path = dir_.filePath(QStringLiteral("affinity-%1.sqlite").arg(++made));
        {
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(CreateGazetteerTable({.searchField = c.type, .end = ""}));
        }
        const gazetteer::GazetteerSource source(path, QString());
        EXPECT_EQ(
            source.comparesAsText(QStringLiteral("ZEBGazet_Decoding"), QStringLiteral("sort_name")),
            c.text)
            << c.type;
    }
}

TEST_F(PlaceSearchTest, SortingByFipsOrdersByTheCode) {
    platform::Settings().Sort = 1;
    const std::vector<PlaceRow> rows = Search(QString(), false);
    QStringList codes;
    for (const PlaceRow& row : rows) {
        codes << row[gazetteer::kFips].left(2);
    }
    EXPECT_EQ(codes, QStringList({"BE", "FR", "FR", "FR", "PL", "US", "XX"}));
}

// Keys and codes that tell a bytewise order from SQLite's: case, the signs between the capitals
// and the small letters, a letter with an accent (which the listing, as the search, passes
// over), numbers in the search field (compared as their text), and no FIPS code; the FIPS field
// compares as its collation says.
TEST_F(PlaceSearchTest, EveryListingIsInSqlitesOwnOrderWithoutAccents) {
    for (const char* fipsType : {"TEXT", "TEXT COLLATE NOCASE"}) {
        const QString path = dir_.filePath(QStringLiteral("order-%1.sqlite").arg(fipsType[4] == 0));
        {
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(CreateGazetteerTable({.searchField = "", .fips = fipsType, .end = ""}));
            db.exec("INSERT INTO ZEBGazet_Decoding (Sort_Name, Full_Name, Latitude, Longitude, "
                    "FIPS_QOV) VALUES ('b_x', 'p1', 1, 1, 'fr'), ('B[X', 'p2', 1, 1, 'FR'), "
                    "('bax', 'p3', 1, 1, 'BE'), (12, 'p4', 1, 1, 'fr'), ('12A', 'p5', 1, 1, NULL), "
                    "('ÉCLUSE', 'p6', 1, 1, 'FR'), ('ECLUSE', 'p7', 1, 1, 'Fr'), "
                    "('bAx', 'p8', 1, 1, 'BE'), (9.5, 'p9', 1, 1, 'BE'), ('B', 'p10', 1, 1, 'fr'), "
                    "(NULL, 'p11', 1, 1, 'BE')");
            // Searched in place, where the FIPS field keeps its collation.
            db.exec("CREATE INDEX byName ON ZEBGazet_Decoding (Sort_Name COLLATE NOCASE)");
        }
        platform::Settings().File = path;
        for (const int sort : {0, 1}) {
            platform::Settings().Sort = sort;
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement expected(
                db, std::string("SELECT Full_Name FROM ZEBGazet_Decoding WHERE Sort_Name IS NOT "
                                "NULL ORDER BY ") +
                        (sort == 1 ? "FIPS_QOV, " : "") +
                        "replace(CAST(Sort_Name AS TEXT), 'É', 'E') COLLATE NOCASE, rowid");
            QStringList names;
            while (expected.executeStep()) {
                names << QString::fromStdString(expected.getColumn(0).getString());
            }
            EXPECT_EQ(Names(Search(QStringLiteral(" "), false)), names)
                << fipsType << ", sort " << sort;
        }
    }
}

// The part of the index a prefix begins is read along SQLite's case-free index, between bounds
// made of the prefix's bytes: keys that tell those bounds from a bytewise prefix (the signs
// between the capitals and the small letters, letters beyond ASCII, whose case the typed text
// loses, and "Ŀ", whose last byte 0xBF is raised to 0xC0), a key equal to a prefix, and a hit
// that cannot be listed.
TEST_F(PlaceSearchTest, APartOfTheIndexFindsWhatTheWholeIndexFinds) {
    const QString path = dir_.filePath(QStringLiteral("parts.sqlite"));
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(CreateGazetteerTable({}));
        db.exec("INSERT INTO ZEBGazet_Decoding (Sort_Name, Full_Name, Latitude, Longitude, "
                "FIPS_QOV) VALUES ('b_x', 'p1', 1, 1, 'fr'), ('B[X', 'p2', 1, 1, 'FR'), "
                "('bax', 'p3', 1, 1, 'BE'), ('B@', 'p4', 1, 1, 'fr'), ('BA', 'p5', 1, 1, NULL), "
                "('ÉCLUSE', 'p6', 1, 1, 'FR'), ('ECLUSE', 'p7', 1, 1, 'Fr'), "
                "('bAx', 'p8', 1, 1, 'BE'), ('éclair', 'p9', 1, 1, 'BE'), ('B', 'p10', 1, 1, "
                "'fr'), (NULL, 'p11', 1, 1, 'BE'), ('Bz', 'p12', NULL, 1, 'PL'), "
                "('ÿy', 'p13', 1, 1, 'US'), ('ÀB', 'p14', 1, 1, 'US'), ('a~', 'p15', 1, 1, 'US'), "
                "('A', 'p16', 1, 1, 'US'), ('Zz', 'p17', 1, 1, 'XX'), ('ĿA', 'p18', 1, 1, 'XX'), "
                "('ŸY', 'p19', 1, 1, 'XX'), ('Ŀ', 'p20', 1, 1, 'XX')");
        db.exec("CREATE INDEX byName ON ZEBGazet_Decoding (Sort_Name COLLATE NOCASE)");
    }
    platform::Settings().File = path;
    const auto found = [](const gazetteer::PlaceIndex& index, const QString& key, bool exact) {
        return index.find(key, exact);
    };
    const char* const prefixes[] = {"B", "BA", "BAX", "B@", "B[",     "B_", "BZ", "É",  "ÉC", "E",
                                    "ÿ", "ÿY", "À",   "A",  "A~",     "Z",  "@",  "[",  "ZZ", "ZZZ",
                                    "~", "é",  "ÀBC", "Q",  "ECLUSE", "Ŀ",  "ŀa", "ĿAB"};
    for (const int sort : {0, 1}) {
        platform::Settings().Sort = sort;
        gazetteer::GazetteerSource source(path, QString());
        const gazetteer::PlaceColumns columns =
            gazetteer::ResolveColumns(source, platform::Settings());
        const gazetteer::PlaceIndex whole(source.database(), columns);
        for (const char* prefix : prefixes) {
            const QString key = gazetteer::SearchKey(QString::fromUtf8(prefix), columns.table);
            const std::optional<gazetteer::PlaceIndex> part =
                gazetteer::PlaceIndex::Narrowed(source.database(), columns, key);
            ASSERT_TRUE(part.has_value()) << prefix;
            EXPECT_LE(part->size(), whole.size());
            for (const bool exact : {false, true}) {
                EXPECT_EQ(found(*part, key, exact), found(whole, key, exact))
                    << prefix << (exact ? " exact" : " prefix") << ", sort " << sort;
            }
        }
    }
    // Numbers and blobs stand apart from the texts in SQLite's index: no part is read apart.
    for (const char* odd : {"12", "x'00'"}) {
        const QString oddPath = dir_.filePath(QStringLiteral("odd-%1.sqlite").arg(odd[0]));
        {
            SQLite::Database db(oddPath.toStdString(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(CreateGazetteerTable({.searchField = "", .end = ""}));
            db.exec(std::string("INSERT INTO ZEBGazet_Decoding (Sort_Name, Latitude, Longitude) "
                                "VALUES ('B', 1, 1), (") +
                    odd + ", 1, 1)");
            db.exec("CREATE INDEX byName ON ZEBGazet_Decoding (Sort_Name COLLATE NOCASE)");
        }
        gazetteer::GazetteerSource source(oddPath, QString());
        EXPECT_FALSE(gazetteer::PlaceIndex::Narrowed(
                         source.database(), gazetteer::ResolveColumns(source, platform::Settings()),
                         QStringLiteral("B"))
                         .has_value())
            << odd;
    }
}

// A search clicked while the index is still being read is answered from the part of it that
// the text begins; it lists what the whole index lists, and reports what it reports.
TEST_F(PlaceSearchTest, ASearchWhileTheIndexIsReadListsWhatTheIndexLists) {
    {
        SQLite::Database db(file_.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE INDEX byName ON ZEBGazet_Decoding (Sort_Name COLLATE NOCASE)");
        db.exec("INSERT INTO ZEBGazet_Decoding (Sort_Name, Full_Name, Latitude, Longitude) "
                "VALUES ('NOWHERE', 'Nowhere', NULL, 1)");
    }
    const auto compare = [this](const char* typed, bool exact) {
        gazetteer::PlaceSearcher searcher;
        searcher.prepare(platform::Settings());
        const gazetteer::PlaceHits early =
            searcher.search(platform::Settings(), QString::fromUtf8(typed), exact);
        const gazetteer::PlaceHits later =
            searcher_.search(platform::Settings(), QString::fromUtf8(typed), exact);
        EXPECT_EQ(early.unlisted, later.unlisted) << typed;
        EXPECT_EQ(Names(gazetteer::RowsOf(early)), Names(gazetteer::RowsOf(later))) << typed;
        return later.ids.size();
    };
    for (const char* typed : {"l", "lyon", "NOW", "none"}) {
        for (const bool exact : {false, true}) {
            compare(typed, exact);
        }
    }
    // A field of numeric affinity compares a text that looks like a number as that number.
    const QString numeric = dir_.filePath(QStringLiteral("numeric.sqlite"));
    {
        SQLite::Database db(numeric.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(CreateGazetteerTable({.searchField = "STRING", .end = ""}));
        db.exec("INSERT INTO ZEBGazet_Decoding (Sort_Name, Full_Name, Latitude, Longitude) "
                "VALUES ('1ST AVENUE', '1st Avenue', 1, 1), ('LYON', 'Lyon', 1, 1)");
        db.exec("CREATE INDEX byName ON ZEBGazet_Decoding (Sort_Name COLLATE NOCASE)");
    }
    platform::Settings().File = numeric;
    EXPECT_EQ(compare("1", false), 1U);
}

TEST_F(PlaceSearchTest, TheListFindsAndSortsRowsItHasNotShown) {
    gazetteer::PlaceListModel model(
        QStringList(), [](const QString&) { return QIcon(); }, nullptr);
    model.setHits(searcher_.search(platform::Settings(), QStringLiteral("L"), false));
    ASSERT_EQ(model.rowCount(), 4);
    const auto found = [&model](const QString& typed, int from) {
        const QModelIndexList hits = model.match(model.index(from, 0), Qt::DisplayRole, typed, 1,
                                                 Qt::MatchStartsWith | Qt::MatchWrap);
        return hits.isEmpty() ? -1 : hits[0].row();
    };
    EXPECT_EQ(found(QStringLiteral("LY"), 0), 2);
    EXPECT_EQ(found(QStringLiteral("l'"), 1), 0); // from the row given, round to the top
    EXPECT_EQ(found(QStringLiteral("Z"), 0), -1);
    model.sort(gazetteer::kLatitude, Qt::DescendingOrder);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Lodz"));
    EXPECT_EQ(model.index(3, gazetteer::kLatitude).data().toString(), QStringLiteral("+41.81337"));
}

TEST_F(PlaceSearchTest, NamesFromTheSettingsMustBeTheSourcesOwn) {
    platform::ProgramSettings& s = platform::Settings();
    const struct {
        QString* setting;
        QString value;
    } cases[] = {
        {&s.Table, QStringLiteral("ZEBGazet_Decoding; DROP TABLE Other")},
        {&s.ResearchField, QStringLiteral("Sort_Name] = '' OR 1=1 --")},
        {&s.FullNameField, QStringLiteral("Full_Name\" FROM Other --")},
        {&s.CountryName, QStringLiteral("Missing")},
    };
    for (const auto& c : cases) {
        const QString kept = *c.setting;
        *c.setting = c.value;
        EXPECT_EQ(ErrorOf([&] { Search(QStringLiteral("LYON"), true); }), gazetteer::kItemNotFound)
            << c.value.toStdString();
        *c.setting = kept;
    }
    // Names are matched as SQLite does, without regard to case.
    s.ResearchField = QStringLiteral("SORT_NAME");
    EXPECT_EQ(Search(QStringLiteral("LYON"), true).size(), 1U);
}

TEST_F(PlaceSearchTest, TheIndexIsBuiltInTheWorkingCopyNotInTheUsersFile) {
    const QByteArray before = Digest(file_);
    Search(QStringLiteral("Z"), false);
    EXPECT_EQ(Digest(file_), before);
    SQLite::Database db(file_.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM sqlite_schema WHERE type = 'index'").getInt(), 0);
}

TEST_F(PlaceSearchTest, ATableWithoutRowidIsSearchedToo) {
    const QString path = dir_.filePath(QStringLiteral("keyed.sqlite"));
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(CreateGazetteerTable({.searchField = "TEXT PRIMARY KEY", .end = " WITHOUT ROWID"}));
        db.exec("CREATE INDEX byName ON ZEBGazet_Decoding (Sort_Name COLLATE NOCASE)");
        db.exec("INSERT INTO ZEBGazet_Decoding VALUES ('LYON', 'Lyon', 45.74846, 4.84671, "
                "'FR84', 'PPLA', 'France', '')");
    }
    platform::Settings().File = path;
    const std::vector<PlaceRow> rows = Search(QStringLiteral("ly"), false);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0][gazetteer::kLatitude], QStringLiteral("+45.74846"));
}

// The fixture places and a place without a search name in a table whose first fields take the
// names SQLite gives the record id, with numbers that repeat or with texts; searched in the file
// through its own index and in the working copy. Each place is listed with its own row, in each
// sort, in the order SQLite gives.
TEST_F(PlaceSearchTest, FieldsNamedAsTheRecordIdDoNotTakeItsPlace) {
    const struct {
        const char* name;
        const char* fields; // declared before the places' own
        const char* filled; // the fields given values
        const char* values; // of those fields, for the i-th place (from 0)
        bool indexed;
    } cases[] = {
        {"ROWID of repeated numbers, indexed", "ROWID INTEGER", "ROWID", "1 + ?1 % 2", true},
        {"RowId of texts, indexed", "RowId TEXT", "RowId", "'r' || ?1", true},
        {"all three names, indexed", "rowid, _ROWID_, Oid", "rowid, _ROWID_, Oid",
         "1, 1 + ?1 % 2, 'r' || ?1", true},
        {"rowid of repeated numbers, copied", "rowid NUMERIC", "rowid", "1 + ?1 % 2", false},
        {"ROWID of texts, copied", "ROWID", "ROWID", "'r' || ?1", false},
        {"a generated ROWID, indexed", "x, ROWID AS (x % 2)", "x", "?1", true},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QStringLiteral("rowid-%1.sqlite").arg(++made));
        {
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE ZEBGazet_Decoding (" + std::string(c.fields) +
                    ", Sort_Name TEXT, Full_Name TEXT, Latitude REAL, Longitude REAL, FIPS_QOV "
                    "TEXT, Feature_Desig_Code TEXT, Country_Name TEXT, Province_Name TEXT)");
            SQLite::Statement insert(db, "INSERT INTO ZEBGazet_Decoding (" + std::string(c.filled) +
                                             ", Sort_Name, Full_Name, Latitude, Longitude, "
                                             "FIPS_QOV) VALUES (" +
                                             c.values + ", ?2, ?3, ?4, ?5, ?6)");
            int i = 0;
            for (const gazetteer_test::FixturePlace& place : gazetteer_test::Places()) {
                insert.bind(1, i++);
                insert.bind(2, QString::fromUtf8(place.name).toUpper().toStdString());
                insert.bind(3, place.name);
                insert.bind(4, place.latitude);
                insert.bind(5, place.longitude);
                insert.bind(6, place.fips);
                insert.exec();
                insert.reset();
            }
            // A place without a search name, whose numbers are those of a listed place.
            insert.bind(1, 0);
            insert.bind(2);
            insert.bind(3, "Blank");
            insert.bind(4, 0.0);
            insert.bind(5, 0.0);
            insert.bind(6, "AA");
            insert.exec();
            if (c.indexed) {
                db.exec("CREATE INDEX byName ON ZEBGazet_Decoding (Sort_Name COLLATE NOCASE)");
            }
        }
        platform::Settings().File = path;
        for (const int sort : {0, 1}) {
            platform::Settings().Sort = sort;
            const std::vector<PlaceRow> lyon = Search(QStringLiteral("LYON"), true);
            ASSERT_EQ(lyon.size(), 1U) << "sort " << sort;
            EXPECT_EQ(lyon[0][0], QStringLiteral("Lyon"));
            EXPECT_EQ(lyon[0][gazetteer::kLatitude], QStringLiteral("+45.74846"));
            EXPECT_EQ(lyon[0][gazetteer::kLongitude], QStringLiteral("+004.84671"));

            SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement expected(
                db, std::string("SELECT Full_Name FROM ZEBGazet_Decoding WHERE Sort_Name IS NOT "
                                "NULL ORDER BY ") +
                        (sort == 1 ? "FIPS_QOV, " : "") + "Sort_Name COLLATE NOCASE");
            QStringList names;
            while (expected.executeStep()) {
                names << QString::fromStdString(expected.getColumn(0).getString())
                             .remove(QStringLiteral("<B2>"))
                             .remove(QStringLiteral("</B2>"))
                             .replace(QLatin1Char('/'), QLatin1Char('-'));
            }
            EXPECT_EQ(Names(Search(QStringLiteral(" "), false)), names) << "sort " << sort;
        }
    }
}

// Views of a gazetteer as a user may store them: a recursive one without an end, and one of
// names longer than any gazetteer holds. Each is refused with a message that names it, and the
// next search of a sound table lists its places.
TEST_F(PlaceSearchTest, AViewWithoutEndIsRefusedByNameAndTheSearchGoesOn) {
    {
        SQLite::Database db(file_.toStdString(), SQLite::OPEN_READWRITE);
        const std::string columns =
            " AS Sort_Name, 'Place' AS Full_Name, 1.5 AS Latitude, 2.5 AS Longitude, 'XX' AS "
            "FIPS_QOV, 'PPL' AS Feature_Desig_Code, '' AS Country_Name, '' AS Province_Name ";
        db.exec("CREATE VIEW Endless AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                "FROM n) SELECT 'P' || i" +
                columns + "FROM n");
        db.exec("CREATE VIEW Long_Names AS SELECT 'P' || hex(zeroblob(1000000))" + columns +
                "FROM ZEBGazet_Decoding");
    }
    // A bound far below the real one, so that the view is refused at once.
    gazetteer::PlaceSearcher searcher({.places = 1000});
    for (const char* view : {"Endless", "Long_Names"}) {
        platform::Settings().Table = QString::fromLatin1(view);
        for (const int sort : {0, 1}) {
            platform::Settings().Sort = sort;
            const testing_support::HangGuard guard(view);
            try {
                searcher.search(platform::Settings(), QStringLiteral("P"), false);
                ADD_FAILURE() << view << " was searched";
            } catch (const common::AppError& error) {
                EXPECT_NE(error.description().find(std::string("'") + view + "'"),
                          std::string::npos)
                    << error.description();
            }
        }
        platform::Settings().Table = QStringLiteral("ZEBGazet_Decoding");
        EXPECT_EQ(Names(gazetteer::RowsOf(
                      searcher.search(platform::Settings(), QStringLiteral("lyon"), true))),
                  QStringList{QStringLiteral("Lyon")})
            << view;
    }
}

// A recursive view without an end of names of a thousand letters: its working copy passes the
// most bytes long before the most places, in the reading that begins as the record editor shows
// as in the search. It is refused with a message that names it, and the next search of a sound
// table lists its places.
TEST_F(PlaceSearchTest, AViewOfWideRowsIsRefusedByNameBeforeItFillsTheMemory) {
    {
        SQLite::Database db(file_.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE VIEW Wide AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                "FROM n) SELECT 'P' || i || hex(zeroblob(500)) AS Sort_Name, 'Place' AS "
                "Full_Name, 1.5 AS Latitude, 2.5 AS Longitude, 'XX' AS FIPS_QOV, 'PPL' AS "
                "Feature_Desig_Code, '' AS Country_Name, '' AS Province_Name FROM n");
    }
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "read as the editor showed" : "read by the search");
        // Bounds far below the real ones, so that the view is refused at once: a megabyte holds
        // about a thousand of its places, far fewer than the most places.
        gazetteer::PlaceSearcher searcher({.places = 100'000, .copyBytes = 1 << 20});
        platform::Settings().Table = QStringLiteral("Wide");
        if (prepared) {
            searcher.prepare(platform::Settings());
        }
        for (int search = 0; search < 2; ++search) {
            const testing_support::HangGuard guard("a view of wide rows");
            try {
                searcher.search(platform::Settings(), QStringLiteral("P1"), false);
                ADD_FAILURE() << "search " << search << " read the view";
            } catch (const common::AppError& error) {
                EXPECT_EQ(error.description(),
                          "The gazetteer's table or view 'Wide' gives more than 1 MB of places, "
                          "more than the program can keep in memory: it is not searched.");
            }
        }
        platform::Settings().Table = QStringLiteral("ZEBGazet_Decoding");
        EXPECT_EQ(Names(gazetteer::RowsOf(
                      searcher.search(platform::Settings(), QStringLiteral("lyon"), true))),
                  QStringList{QStringLiteral("Lyon")});
    }
}

// A recursive view without an end that finds nothing runs until the user presses the wait
// window's Cancel: in the search itself, and in the reading that began as the window showed.
// The search then ends, and the next search of a sound table lists its places.
TEST_F(PlaceSearchTest, AViewThatFindsNothingForEverStopsAtCancel) {
    {
        SQLite::Database db(file_.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE VIEW Nowhere AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                "FROM n) SELECT 'P' || i AS Sort_Name, 'Place' AS Full_Name, 1.5 AS Latitude, "
                "2.5 AS Longitude, 'XX' AS FIPS_QOV, 'PPL' AS Feature_Desig_Code, '' AS "
                "Country_Name, '' AS Province_Name FROM n WHERE i < 0");
    }
    {
        // The program closed while the reading that began as the editor showed runs: the
        // reading stops, and the closing does not wait for the view.
        const testing_support::HangGuard guard("closing while a view that finds nothing is read");
        gazetteer::PlaceSearcher searcher;
        platform::Settings().Table = QStringLiteral("Nowhere");
        searcher.prepare(platform::Settings());
    }
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "read as the window showed" : "read by the search");
        gazetteer::PlaceSearcher searcher;
        platform::Settings().Table = QStringLiteral("Nowhere");
        {
            const testing_support::CancellingFeedback cancelling;
            const testing_support::HangGuard guard("a view that finds nothing");
            if (prepared) {
                searcher.prepare(platform::Settings());
            }
            EXPECT_THROW(searcher.search(platform::Settings(), QStringLiteral("P"), false),
                         gazetteer::PlaceSearcher::Cancelled);
        }
        platform::Settings().Table = QStringLiteral("ZEBGazet_Decoding");
        EXPECT_EQ(Names(gazetteer::RowsOf(
                      searcher.search(platform::Settings(), QStringLiteral("lyon"), true))),
                  QStringList{QStringLiteral("Lyon")});
    }
}

TEST_F(PlaceSearchTest, AMissingDatabaseIsFileOrPathNotFound) {
    platform::Settings().File = dir_.filePath(QStringLiteral("none.sqlite"));
    EXPECT_EQ(ErrorOf([&] { Search(QStringLiteral("A"), false); }),
              gazetteer::kDatabaseFileNotFound);
    platform::Settings().File = dir_.filePath(QStringLiteral("no/folder/none.sqlite"));
    EXPECT_EQ(ErrorOf([&] { Search(QStringLiteral("A"), false); }),
              gazetteer::kDatabasePathNotFound);
}

TEST_F(PlaceSearchTest, AnAccessFileCutAfterItsHeaderIsReportedByName) {
    const QString mdb = dir_.filePath(QStringLiteral("old.mdb"));
    QFile file(mdb);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20));
    file.close();
    platform::Settings().File = mdb;
    try {
        Search(QStringLiteral("A"), false);
        FAIL() << "a cut Access file was read";
    } catch (const common::AppError& error) {
        EXPECT_EQ(error.number(), common::kDatabaseError);
        EXPECT_NE(error.description().find(mdb.toStdString()), std::string::npos)
            << error.description();
    }
}

TEST(SearchKey, BgnTableRemovesBlanksAndHyphensOnlyInLowerCase) {
    const struct {
        const char* typed;
        const char* table;
        const char* key;
    } cases[] = {
        {"Saint - Jean", "bgntable", "SAINTJEAN"},
        {"Saint - Jean", "BGNTABLE", "SAINT - JEAN"},
        {"Saint - Jean", "Bgntable", "SAINT - JEAN"},
        {"  lyon ", "ZEBGazet_Decoding", "LYON"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gazetteer::SearchKey(QString::fromUtf8(c.typed), QString::fromUtf8(c.table)),
                  QString::fromUtf8(c.key))
            << c.typed << " / " << c.table;
    }
}

class DbfSearchTest : public gazetteer_test::GazetteerTest {
protected:
    // The fixture places in the dBase table `places.dbf` of a folder, set up as the gazetteer.
    void SetUp() override {
        GazetteerTest::SetUp();
        folder_ = dir_.filePath(QStringLiteral("dbf"));
        ASSERT_TRUE(QDir().mkpath(folder_));
        gazetteer_test::WriteDbfGazetteer(folder_, QStringLiteral("places"));
        platform::ProgramSettings& s = platform::Settings();
        s.File = folder_;
        s.DbType = gazetteer::kDbaseType;
        s.Table = QStringLiteral("places");
        s.ResearchField = QStringLiteral("SORTNAME");
        s.FullNameField = QStringLiteral("NAME");
        s.LatitudeField = QStringLiteral("LAT");
        s.LongitudeField = QStringLiteral("LON");
        s.FipsField = QStringLiteral("FIPS");
        s.FeatureField.clear();
        s.CountryName.clear();
        s.ProvinceName.clear();
    }
    QString table() const { return folder_ + QStringLiteral("/places.dbf"); }

    QString folder_;
};

TEST_F(DbfSearchTest, ADbaseTableIsSearchedThroughItsFolder) {
    const platform::ProgramSettings& s = platform::Settings();
    gazetteer::PlaceSearcher searcher;
    const std::vector<PlaceRow> rows =
        gazetteer::RowsOf(searcher.search(s, QStringLiteral("l'isle"), false));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0][0], QStringLiteral("L'Isle-Adam"));
    EXPECT_EQ(rows[0][gazetteer::kLatitude], QStringLiteral("+49.10744"));
    EXPECT_EQ(rows[0][gazetteer::kLongitude], QStringLiteral("+002.22818"));
    EXPECT_EQ(rows[0][gazetteer::kFips], QStringLiteral("FR11"));
    EXPECT_EQ(rows[0][gazetteer::kDesignation], QStringLiteral("     "));
    EXPECT_EQ(rows[0][gazetteer::kCountry], QString());

    gazetteer::GazetteerSource source(folder_, gazetteer::kDbaseType);
    EXPECT_EQ(source.tables(), QStringList({QStringLiteral("places")}));
    EXPECT_EQ(source.fields(QStringLiteral("places")),
              QStringList({"SORTNAME", "NAME", "LAT", "LON", "FIPS"}));
}

// A dBase table whose first field is named ROWID, of numbers that repeat or of texts: its
// working copy lists each place with its own row, in each sort.
TEST_F(DbfSearchTest, AFieldNamedRowidDoesNotTakeTheRecordIdsPlace) {
    using gazetteer_test::DbfExtraField;
    for (const DbfExtraField extra : {DbfExtraField::RowidNumbers, DbfExtraField::RowidTexts}) {
        ASSERT_TRUE(QFile::remove(table()));
        gazetteer_test::WriteDbfGazetteer(folder_, QStringLiteral("places"), extra);
        for (const int sort : {0, 1}) {
            platform::Settings().Sort = sort;
            const auto trace = ::testing::Message()
                               << (extra == DbfExtraField::RowidTexts ? "texts" : "numbers")
                               << ", sort " << sort;
            gazetteer::PlaceSearcher searcher;
            const std::vector<PlaceRow> lyon = gazetteer::RowsOf(
                searcher.search(platform::Settings(), QStringLiteral("LYON"), true));
            ASSERT_EQ(lyon.size(), 1U) << trace;
            EXPECT_EQ(lyon[0][0], QStringLiteral("Lyon")) << trace;
            EXPECT_EQ(lyon[0][gazetteer::kLatitude], QStringLiteral("+45.74846")) << trace;
            EXPECT_EQ(Names(gazetteer::RowsOf(
                          searcher.search(platform::Settings(), QStringLiteral(" "), false))),
                      sort == 0 ? QStringList({"Lodz", "Bar-Baz", "L'Isle-Adam", "Lyon", "Lyons",
                                               "Saint-Jean", "Zonhoven"})
                                : QStringList({"Zonhoven", "Saint-Jean", "L'Isle-Adam", "Lyon",
                                               "Lodz", "Lyons", "Bar-Baz"}))
                << trace;
        }
    }
}

// A dBase table whose working copy, or the index of its search field, passes the most bytes is
// refused with a message that names it, at every search.
TEST_F(DbfSearchTest, ATableWhoseCopyPassesTheMostBytesIsRefusedByName) {
    const int pageSize = SQLite::Database(":memory:").execAndGet("PRAGMA page_size").getInt();
    // The schema's page and the table's hold the copy of the seven places; the index needs one
    // more.
    for (const int pages : {1, 2}) {
        SCOPED_TRACE(pages);
        gazetteer::PlaceSearcher searcher({.copyBytes = std::int64_t{pages} * pageSize});
        for (int search = 0; search < 2; ++search) {
            const testing_support::HangGuard guard("a dBase table above the most bytes");
            try {
                searcher.search(platform::Settings(), QStringLiteral("L"), false);
                ADD_FAILURE() << "search " << search << " read the table";
            } catch (const common::AppError& error) {
                for (const char* part :
                     {"table or view 'places' gives more than ",
                      " MB of places, more than the program can keep in memory"}) {
                    EXPECT_NE(error.description().find(part), std::string::npos)
                        << error.description();
                }
            }
        }
    }
}

// A table whose header claims more records than its file holds: refused with a message naming
// it, before any record is read, at every search.
TEST_F(DbfSearchTest, ATableThatClaimsMoreThanItHoldsIsRefusedByName) {
    QFile file(table());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const auto header = [&whole](int at) {
        return qFromLittleEndian<quint16>(whole.constData() + at);
    };
    const qsizetype records = header(8) + 7 * qsizetype{header(10)};
    ASSERT_LE(records, whole.size()); // the places, and perhaps an end-of-file mark
    const auto claiming = [&whole](quint32 count) {
        QByteArray bytes = whole;
        qToLittleEndian<quint32>(count, bytes.data() + 4);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"ten million records claimed", claiming(10'000'000)},
        {"two thousand million records claimed", claiming(2'000'000'000)},
        {"the last record cut", whole.left(records - header(10) / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        gazetteer::PlaceSearcher searcher;
        for (int search = 0; search < 2; ++search) {
            const testing_support::HangGuard guard(c.name);
            try {
                searcher.search(platform::Settings(), QStringLiteral("L"), false);
                ADD_FAILURE() << "search " << search << " read the table";
            } catch (const common::AppError& error) {
                EXPECT_EQ(error.number(), gazetteer::kUnrecognizedFormat);
                EXPECT_NE(error.description().find(table().toStdString()), std::string::npos)
                    << error.description();
            }
        }
    }
}

// Tables as GIS programs write them: in UTF-8 with a .cpg file beside them, or in another code
// page named by a .cpg file or by the language driver byte of the header; and as the Windows
// programs of old wrote them, in Windows-1252 with neither. Each place is listed with its name
// as written, and found typed with or without its accents.
TEST_F(DbfSearchTest, ATableIsReadInTheCodePageItsCpgFileOrHeaderNames) {
    const struct {
        const char* codePage; // as shapelib writes it: a .cpg file, or "LDID/<byte>"
        QByteArray written;   // the name's bytes in that code page
        const char* name;     // the name they stand for (UTF-8)
        const char* typed;    // found by a prefix search of this
    } cases[] = {
        {"UTF-8", "Li\xC3\xA8ge", "Liège", "liege"},
        {"UTF-8", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "Łódź", "LODZ"},
        {"ANSI 1251", "\xCC\xEE\xF1\xEA\xE2\xE0", "Москва", "моск"},
        {"88592", "\xA3\xF3\x64\xBC", "Łódź", "lodz"},
        {"LDID/200", "\xA3\xF3\x64\x9F", "Łódź", "Lodz"},
        {"LDID/38", "\x8C\xAE\xE1\xAA\xA2\xA0", "Москва", "МОСКВА"},
        {"LDID/87", "Li\xE8ge", "Liège", "LIÈGE"},
        {nullptr, "Li\xE8ge", "Liège", "Liege"},
    };
    int made = 0;
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(std::string(c.codePage == nullptr ? "none" : c.codePage) + ", " + c.name);
        const QString folder = dir_.filePath(QStringLiteral("coded-%1").arg(++made));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/places.dbf");
        DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), c.codePage);
        ASSERT_NE(dbf, nullptr);
        DBFAddField(dbf, "SORTNAME", FTString, 40, 0);
        DBFAddField(dbf, "NAME", FTString, 40, 0);
        DBFAddField(dbf, "LAT", FTDouble, 12, 5);
        DBFAddField(dbf, "LON", FTDouble, 12, 5);
        DBFAddField(dbf, "FIPS", FTString, 4, 0);
        DBFWriteStringAttribute(dbf, 0, 0, c.written.constData());
        DBFWriteStringAttribute(dbf, 0, 1, c.written.constData());
        DBFWriteDoubleAttribute(dbf, 0, 2, 50.5);
        DBFWriteDoubleAttribute(dbf, 0, 3, 5.5);
        DBFWriteStringAttribute(dbf, 0, 4, "XX");
        DBFClose(dbf);
        const bool cpg =
            c.codePage != nullptr && std::string_view(c.codePage).substr(0, 5) != "LDID/";
        ASSERT_EQ(QFile::exists(folder + QStringLiteral("/places.cpg")), cpg);
        platform::Settings().File = folder;
        gazetteer::PlaceSearcher searcher;
        const std::vector<PlaceRow> rows = gazetteer::RowsOf(
            searcher.search(platform::Settings(), QString::fromUtf8(c.typed), false));
        ASSERT_EQ(rows.size(), 1U);
        EXPECT_EQ(rows[0][0], name);
        EXPECT_EQ(Names(gazetteer::RowsOf(searcher.search(platform::Settings(), name, true))),
                  QStringList{name});
    }
    // A code page the program cannot read is named, rather than its names shown garbled.
    QFile cpg(folder_ + QStringLiteral("/places.cpg"));
    ASSERT_TRUE(cpg.open(QIODevice::WriteOnly));
    cpg.write("KLINGON-1\r\n");
    cpg.close();
    platform::Settings().File = folder_;
    try {
        gazetteer::PlaceSearcher().search(platform::Settings(), QStringLiteral("L"), false);
        ADD_FAILURE() << "the table was read";
    } catch (const common::AppError& error) {
        EXPECT_EQ(error.number(), gazetteer::kUnrecognizedFormat);
        for (const std::string& part : {table().toStdString(), std::string("KLINGON-1")}) {
            EXPECT_NE(error.description().find(part), std::string::npos) << error.description();
        }
    }
}

} // namespace
