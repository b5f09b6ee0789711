#pragma once

#include <QStringView>
#include <string>
#include <string_view>

namespace gazetteer {

// A place name as the search compares it, in UTF-8: without regard to case or accents, so that
// "Liège", "LIÈGE", "liege" and "Liege" are one key. Each character is decomposed as Unicode's
// compatibility decomposition does, its combining marks dropped and its case folded; the Latin
// letters that no decomposition splits are written as their base letters ("Ł" as "l", "Ø" as "o",
// "ß" as "ss", "Æ" as "ae"). ASCII letters fold to their small form and every other ASCII byte is
// kept, so that the folded key of an ASCII name is the name as SQLite's NOCASE compares it. Bytes
// that are no UTF-8 are kept as they stand. True when `utf8` is ASCII alone.
bool AppendFoldedName(std::string& out, std::string_view utf8);
std::string FoldedName(QStringView name);

} // namespace gazetteer
