#pragma once
// 8-bit text <-> QString through the code page table (platform CodePage.h).

#include <QString>

#include <string>
#include <string_view>

// Every byte becomes its code point; nothing is lost or changed.
QString BytesToQString(std::string_view Bytes);

// Each character becomes its byte. A character the code page has no byte for is left
// out, and only that character: *Complete (when given) tells whether any was left out.
std::string QStringToBytes(const QString &Text, bool *Complete = nullptr);
