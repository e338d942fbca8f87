#pragma once
// Text between the server and its clients. Files are 8-bit Windows-1252 bytes; the
// protocol carries UTF-8 and counts columns in UTF-16 code units. Every byte of the code
// page is one code point of the Basic Multilingual Plane, so one byte is one UTF-16
// unit: a byte offset within a line is its protocol column. Text from a client keeps
// that rule too: a character the code page cannot hold becomes one '?' per UTF-16 unit.
//
// File URIs: "file://" and the path with bytes outside the unreserved set
// percent-encoded; paths are bytes, as the system gives them.

#include <string>
#include <string_view>

namespace LspWireText
{

// Bytes of the code page as UTF-8 (each byte through the code page's table).
std::string ToWire(std::string_view Bytes);
// UTF-8 from a client as bytes of the code page; malformed UTF-8 is one '?' per byte.
std::string FromWire(std::string_view Utf8);

std::string PathToUri(std::string_view Path);
// The path of a file URI, "." and ".." resolved; false for another scheme or a host
// other than localhost.
bool UriToPath(std::string_view Uri, std::string &Path);

} // namespace LspWireText
