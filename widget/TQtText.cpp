/*
 * Converts between 8-bit strings and QString one character at a time through the code page table.
 */
#include "widget/TQtText.h"

#include "platform/CodePage.h"

#include <QList>

QString BytesToQString(std::string_view Bytes)
{
    QString Result;
    Result.reserve(static_cast<qsizetype>(Bytes.size()));
    // The unsigned cast keeps high bytes positive: 0xE9 is looked up as 233, not -23.
    for (const char Byte : Bytes)
    {
        // Every code point of the table lies in the basic plane.
        Result.append(QChar(static_cast<char16_t>(CodePage::ToUnicode(static_cast<unsigned char>(Byte)))));
    }
    return Result;
}

std::string QStringToBytes(const QString &Text, bool *Complete)
{
    std::string Result;
    Result.reserve(static_cast<std::size_t>(Text.size()));
    bool AllKept = true;
    // UCS-4 joins surrogate pairs, so a character outside the basic plane is looked up, and left
    // out, as one.
    for (const uint CodePoint : Text.toUcs4())
    {
        const int Byte = CodePage::FromUnicode(CodePoint);
        if (Byte < 0)
        {
            AllKept = false;
            continue;
        }
        Result.push_back(static_cast<char>(Byte));
    }
    if (Complete)
        *Complete = AllKept;
    return Result;
}
