#pragma once

#include "platform/TextEncoding.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace platform {

// The characters a distribution file can keep: those of Windows-1252, the code page it is written
// in. Every text that goes into a document passes here first, so that what the user sees is what
// the file and every export keep.

// Whether the character (a code point) has a byte of its own in Windows-1252.
bool HeldInFile(char32_t c);

// The characters of `text` that Windows-1252 cannot hold, each once, in the order they come.
QStringList CharactersNotHeld(QStringView text);

// `text` with each letter Windows-1252 cannot hold written as its base letter (ż → z, Ł → L,
// ő → o) and any other such character as "?"; é, ü, ß and the rest of the code page stay.
QString WithFileLetters(QStringView text);

// The message that refuses `characters` (from CharactersNotHeld), naming each, in the chosen
// language.
QString NotHeldMessage(const QStringList& characters);

// The message that names `characters` (from CharactersNotHeld) of an imported file, which were
// read as their base letters or "?" (WithFileLetters), in the chosen language.
QString ReadAsFileLettersMessage(const QStringList& characters);

// "Read as UTF-8.": the encoding a text file of another program is read in, in the chosen
// language.
QString ReadAsMessage(FileEncoding encoding);

// The message that names the lines of a file whose bytes its encoding does not read as written
// (FileLetters::stray) and says how they were read, in the chosen language; empty when there are
// none.
QString StrayLinesMessage(const FileLetters& letters);

// What a user is told of the letters of an imported file: StrayLinesMessage and
// ReadAsFileLettersMessage, as paragraphs; empty when neither has anything to tell.
QString FileLettersMessage(const FileLetters& letters);

// The message for a text of a file that holds a zero byte (NUL), which no text of a document can
// keep: the engine and every export end a text there.
QString NulCharacterMessage();

// For a text typed into a box that only gives it back whole (an input box): true, after the
// message, when it holds a character the file cannot.
bool RefusedForFile(QStringView text);

} // namespace platform
