#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <optional>

namespace gazetteer {

// The coding of the texts of a dBase table: the code page its .cpg file names (as GIS programs
// write one beside the table, "UTF-8" most often), else the one its header's language driver byte
// stands for, else Windows-1252, the coding of the tables of the Windows programs of old.
class DbfCoding {
public:
    // The coding `codePage` names, as shapelib gives it: the text of the .cpg file, or
    // "LDID/<byte>" for the language driver byte, or null for neither. A language driver the
    // program cannot read is taken for Windows-1252; error 3343 naming `path` for a .cpg that
    // names a code page the program cannot read.
    DbfCoding(const QString& path, const char* codePage);

    QString decode(QByteArrayView bytes);

private:
    enum class Kind { Windows1252, Utf8, Other };
    Kind kind_ = Kind::Windows1252;
    std::optional<QStringDecoder> decoder_; // for Kind::Other
};

} // namespace gazetteer
