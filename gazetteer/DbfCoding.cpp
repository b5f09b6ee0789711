/*
 * Turns the code page that shapelib reports for a dBase table into a way of decoding its texts.
 * The reported value is either a .cpg name or an "LDID/<byte>" language driver. It becomes a code
 * page number or a codec name, and then one of three decodings: UTF-8, a QStringDecoder, or the
 * Windows-1252 default. The constructor picks the decoding once, and decode applies it to each
 * value afterwards. A driver byte no codec can read falls back to the default without complaint,
 * while a .cpg name no codec can read refuses the table.
 */
#include "gazetteer/DbfCoding.h"

#include "common/AppError.h"
#include "gazetteer/GazetteerSource.h"
#include "platform/Windows1252.h"

#include <QRegularExpression>
#include <variant>

namespace gazetteer {

namespace {

// The two code pages that decode handles without a codec, so they never reach CodecNameOf.
constexpr int kUtf8CodePage = 65001;
constexpr int kWindows1252CodePage = 1252;

// The code page a dBase language driver byte stands for, as GIS programs read it; 0 for a byte
// that stands for none.
int CodePageOfDriver(int driver) {
    // Any byte not listed gives 0, which the constructor keeps as Windows-1252.
    switch (driver) {
    case 1:
    case 11:
    case 13:
    case 15:
    case 17:
    case 21:
    case 24:
    case 25:
    case 27:
        return 437;
    case 2:
    case 10:
    case 14:
    case 16:
    case 18:
    case 20:
    case 22:
    case 26:
    case 29:
    case 37:
    case 55:
        return 850;
    case 3:
    case 87:
    case 88:
    case 89:
        return kWindows1252CodePage;
    case 4:
        return 10000;
    case 8:
    case 23:
    case 102:
        return 865;
    case 19:
    case 123:
        return 932;
    case 28:
    case 108:
        return 863;
    case 31:
    case 34:
    case 35:
    case 64:
    case 100:
    case 135:
        return 852;
    case 36:
        return 860;
    case 38:
    case 101:
        return 866;
    case 77:
    case 122:
        return 936;
    case 78:
    case 121:
        return 949;
    case 79:
    case 120:
        return 950;
    case 80:
    case 124:
        return 874;
    case 103:
        return 861;
    case 106:
    case 134:
        return 737;
    case 107:
    case 136:
        return 857;
    case 150:
        return 10007;
    case 151:
        return 10029;
    case 152:
        return 10006;
    case 200:
        return 1250;
    case 201:
        return 1251;
    case 202:
        return 1254;
    case 203:
        return 1253;
    case 204:
        return 1257;
    default:
        return 0;
    }
}

// The name under which the text codecs know code page `number`.
QByteArray CodecNameOf(int number) {
    // For example, 1251 gives "windows-1251".
    if (number >= 1250 && number <= 1258) {
        return "windows-" + QByteArray::number(number);
    }
    // The part number is the code page minus 28590: 28592 gives "ISO-8859-2", and the case below
    // maps 28603 to "ISO-8859-13" and 28605 to "ISO-8859-15".
    if (number >= 28591 && number <= 28599) {
        return "ISO-8859-" + QByteArray::number(number - 28590);
    }
    if (number == 28603 || number == 28605) {
        return "ISO-8859-" + QByteArray::number(number - 28590);
    }
    switch (number) {
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurroman";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    // Any other number is taken for an IBM code page, as 866 gives "IBM866"; whether a codec knows
    // that name is left to the constructor.
    default:
        return "IBM" + QByteArray::number(number);
    }
}

// The code page a .cpg file names, as GIS programs write it: "UTF-8", "1252", "ANSI 1251",
// "OEM 866", "CP1250", "88591" (ISO 8859-1), "ISO-8859-2" or a codec's own name.
std::variant<int, QByteArray> CodePageOfName(const QString& written) {
    // Upper-cased and trimmed, so " utf-8" also matches; only the patterns use this form.
    const QString name = written.trimmed().toUpper();
    if (name == QLatin1String("UTF-8") || name == QLatin1String("UTF8")) {
        return kUtf8CodePage;
    }
    // Tried before the numbered pattern, which would otherwise read "88591" as code page 88591;
    // here "88591" captures "1" and gives "ISO-8859-1".
    static const QRegularExpression iso(QStringLiteral("^(?:ISO)?[ _-]?8859[ _-]?(\\d+)$"));
    if (const QRegularExpressionMatch match = iso.match(name); match.hasMatch()) {
        return "ISO-8859-" + match.captured(1).toLatin1();
    }
    static const QRegularExpression numbered(
        QStringLiteral("^(?:ANSI|OEM|CP|WINDOWS|IBM|MS)?[ _-]?(\\d+)$"));
    // "ANSI 1251", "OEM 866" and "CP1250" give their digits as a number, for example 1250.
    if (const QRegularExpressionMatch match = numbered.match(name); match.hasMatch()) {
        return match.captured(1).toInt();
    }
    // Anything else goes to the codec trimmed but in its own case.
    return written.trimmed().toLatin1();
}

} // namespace

DbfCoding::DbfCoding(const QString& path, const char* codePage) {
    // A null or blank code page keeps the Windows-1252 default.
    const QString written = codePage == nullptr ? QString() : QString::fromLatin1(codePage);
    if (written.trimmed().isEmpty()) {
        return;
    }
    // "LDID/87", for example, reads driver 87, which gives 1252 and keeps the default.
    const bool driver = written.startsWith(QLatin1String("LDID/"));
    std::variant<int, QByteArray> page =
        driver ? CodePageOfDriver(written.mid(5).toInt()) : CodePageOfName(written);
    if (const int* number = std::get_if<int>(&page)) {
        // 0, meaning no known code page, and 1252 both keep the default decoding, which needs no
        // codec.
        if (*number == 0 || *number == kWindows1252CodePage) {
            return;
        }
        if (*number == kUtf8CodePage) {
            kind_ = Kind::Utf8;
            return;
        }
        // From here on `page` always holds a name, so the std::get below finds one.
        page = CodecNameOf(*number);
    }
    QStringDecoder decoder(std::get<QByteArray>(page).constData());
    if (!decoder.isValid()) {
        // A driver byte no codec knows falls back to Windows-1252 rather than refusing the table.
        if (driver) {
            return; // a byte the writer may have left as it found it
        }
        throw common::AppError(
            kUnrecognizedFormat,
            QStringLiteral("'%1' is not a dBase table the gazetteer can read: the code page '%2' "
                           "that its .cpg file names is not one the program can read.")
                .arg(path, written.trimmed())
                .toStdString());
    }
    kind_ = Kind::Other;
    decoder_.emplace(std::move(decoder));
}

QString DbfCoding::decode(QByteArrayView bytes) {
    switch (kind_) {
    case Kind::Utf8:
        return QString::fromUtf8(bytes);
    case Kind::Other:
        // Each value on its own: a value cut inside a character does not spill into the next.
        decoder_->resetState();
        return decoder_->decode(bytes);
    case Kind::Windows1252:
    default:
        return platform::DecodeWindows1252(bytes);
    }
}

} // namespace gazetteer
