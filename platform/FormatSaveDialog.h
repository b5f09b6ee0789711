#pragma once

// The save dialog of a command that writes one file format (an export, a picture): a name given
// without an extension gets the format's, however it was given. The Save As of a distribution
// file does not go through here: it keeps the name as given.

#include "platform/Prompter.h"

#include <QString>

namespace platform {

// The extension, without its point, of the first pattern of a dialog filter: "dbf" for
// "Fichiers dbf (*.dbf)|*.dbf", "mdb" for the bare pattern "*.mdb"; empty when that pattern names
// no single extension ("*.*").
QString FilterExtension(const QString& filter);

// `path` with "." and `extension` added when its file name holds no point; as it is otherwise, or
// when `extension` is empty.
QString WithExtension(const QString& path, const QString& extension);

// The question asked before a file is replaced (string 500, "File already exists! Replace?"), with
// Yes, No and Cancel, after a beep unless Silence is set.
Answer AskReplace();

// Shows the save dialog of `request` and gives the chosen path, the extension of the filter's first
// pattern added to a name without one; empty when the user cancelled. The dialog itself asked about
// replacing the name that was typed, not the completed one: so when `request` asks before
// replacing and a file of the completed name exists, AskReplace comes, where Yes takes the name, No
// shows the dialog again with an empty name and Cancel ends.
QString SaveFileOfFormat(FileDialogRequest request);

} // namespace platform
