#pragma once

#include <QString>

namespace document {

// The texts of the main window's title and comment boxes, which the file's header carries.
struct DocumentTexts {
    QString BoxTitre;
    QString Commentaire;
};

// Writes the open document to the distribution file `fileName` in the current layout: the
// header, then one line per record (the plain save), or, with `group`, one line per run of
// records that share period, latitude and longitude after Data1 has been put in that order (its
// counts summed, its comments joined by the Separator setting and cut to 255 characters). The
// whole document is written whatever selection or sort the grid shows: the records of Data1's
// record set in its order, then every other row of the table in Counter order.
//
// The file is replaced through platform::FileReplacement, so a write that stops (an error, a
// full disk, the program killed) leaves the previous file whole under its name. A folder that
// lets no new file be made is refused with a message naming it, the file left as it was: writing
// over the file in place could leave it half old, half new. A record field
// that cannot be written asks "Continuer?": Yes skips that step (the field keeps its columns,
// blank-filled) and leaves FileModified set; No ends the write with nothing written. A file that
// cannot be created or written ends the write after one message, "Erreur pendant la sauvegarde",
// a CR and the system's reason with the path. An empty table writes nothing. A complete write
// clears FileModified, except a grouped save into another file than CurrentFile, which leaves it
// as it was. Beeps at the end unless Silence. Returns true when the file was written.
bool SauveDeg(const QString& fileName, bool group, const DocumentTexts& texts);

// The backup name File > Save uses: the folder, the file name up to and including its first ".",
// then "BAK" ("bees.old.deg" gives "bees.BAK"); a name without a dot gets ".BAK" appended, and a
// name that would be the document itself gets ".BAK" appended too.
QString BackupName(const QString& path);

// How a save of the document's own file ended.
enum class SaveEnd {
    kWritten,
    kNotWritten, // nothing to write, a failure (told) or the user ended it at "Continuer?"
    kDeclined,   // the user kept the file on disk, or declined another name
    kOtherName,  // the folder, its drive or the drive's names refuse the file and the user
                 // asked to save under another name
};

// A save over the document's own file: File > Save with `backup` (once the new file is complete,
// the previous version is kept under the backup name, replacing an older backup), the save
// question and the automatic save without. When the file on disk is not the one the document
// was last read from or written to (LastDiskFile: its size or time differs, or, where these
// cannot tell, its content), the user is asked whether to replace it (No preselected), and asked
// again when it changes while the backup is made; No writes nothing more and leaves FileModified
// set. A folder that refuses the file, a read-only drive and a name the drive cannot hold are
// told, naming the folder or the file, with the offer of another name. A backup that cannot be
// made is reported like any failed write and the file is left as it was.
SaveEnd SaveOwnFile(const QString& currentFile, const DocumentTexts& texts, bool backup);

// File > Save: SaveOwnFile with the backup; true when the file was written.
bool SaveWithBackup(const QString& currentFile, const DocumentTexts& texts);

// File > Save As after its dialog: writes the document to `chosen` and, once it is written, makes
// it the document's CurrentFile. An empty name does nothing. A name the drive cannot hold is told
// with the offer of another name (kOtherName when the user takes it); a folder that refuses the
// file is told. Returns how the save ended.
SaveEnd SaveUnderName(const QString& chosen, const DocumentTexts& texts);
// SaveUnderName; true when the file was written.
bool SaveDocumentAs(const QString& chosen, const DocumentTexts& texts);

// File > Group and save after its dialog: an existing file is replaced only when the user says so
// (string 500, No preselected; kDeclined on No); then the grouped save. An empty name does
// nothing. A name the drive cannot hold is told with the offer of another name (kOtherName when
// the user takes it). Returns how the save ended.
SaveEnd GroupUnderName(const QString& chosen, const DocumentTexts& texts);
// GroupUnderName; true when the file was written.
bool GroupAndSave(const QString& chosen, const DocumentTexts& texts);

} // namespace document
