#pragma once
// Names for the numbers that locate text, so a signature says which one it takes.
// They are int: the limits on the number of lines and on the length of a line
// (textbuffer/TextLimits.h, checked against these types there) keep every count and
// position of a document inside int. A TPoint in the
// editor control is (TByteColumn, TLineNumber).

using TLineIndex = int;     // a line of the line list, 0-based
using TLineNumber = int;    // a row of the editor, 1-based (TLineIndex + 1)
using TByteColumn = int;    // a byte position in a stored line, 1-based
using TByteCount = int;     // a length in bytes of (part of) one line
using TDisplayColumn = int; // a column on screen, tabs expanded, 1-based
