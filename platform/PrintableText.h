#pragma once
// Bytes from outside the program (file and folder names, words read from a file) as
// they are printed to a terminal: a newline in a name would forge an output line and an
// ESC would reach the terminal. Bytes below 32 and DEL are printed as escapes (\n, \r,
// \t, else \xHH with lower-case hex digits) and the backslash as \\, so that every
// printed backslash begins an escape and two different names never print alike. All
// other bytes, Windows-1252 text from 0x80 up included, are printed as they are.

#include <string>
#include <string_view>

void AppendPrintableText(std::string &Out, std::string_view Bytes);
std::string PrintableText(std::string_view Bytes);
