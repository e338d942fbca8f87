/*
 * Moves text and formatted blocks between the editor's 8-bit strings and Qt's clipboard. SetData
 * picks one MIME representation per call, trimming text and HTML before conversion. The plain text
 * methods convert directly.
 */
#include "widget/TQtClipboard.h"

#include "widget/TQtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cctype>
#include <strings.h>

namespace
{

// Drops one NUL at most; the result still views the caller's bytes.
std::string_view WithoutTrailingNul(std::string_view Data)
{
    if (!Data.empty() && Data.back() == '\0')
        Data.remove_suffix(1);
    return Data;
}

} // namespace

std::string_view TQtClipboard::HtmlOfHtmlFormat(std::string_view Data)
{
    Data = WithoutTrailingNul(Data);
    constexpr std::string_view Key = "StartHTML:";
    const std::size_t At = Data.find(Key);
    if (At == std::string_view::npos)
        return Data;
    std::size_t Offset = 0;
    std::size_t Digits = 0;
    for (std::size_t I = At + Key.size(); I < Data.size() && std::isdigit(static_cast<unsigned char>(Data[I])); ++I)
    {
        // Tested before each multiplication, so a long digit string stops here instead of
        // overflowing Offset.
        if (Offset > Data.size())
            return Data;
        Offset = Offset * 10 + static_cast<std::size_t>(Data[I] - '0');
        ++Digits;
    }
    // No digits, as in "StartHTML:-1", means the whole block; an offset equal to the size passes
    // and yields an empty view.
    if (Digits == 0 || Offset > Data.size())
        return Data;
    return Data.substr(Offset);
}

bool TQtClipboard::SetData(std::uint32_t Format, std::string_view FormatName, std::string Data)
{
    QClipboard *System = QGuiApplication::clipboard();
    if (System == nullptr)
        return false;
    auto *Mime = new QMimeData;
    // strcasecmp needs a terminated string, which a string_view does not promise.
    const std::string Name(FormatName);
    if (Format == CF_TEXT)
        Mime->setText(BytesToQString(WithoutTrailingNul(Data)));
    else if (strcasecmp(Name.c_str(), "HTML Format") == 0)
        Mime->setHtml(BytesToQString(HtmlOfHtmlFormat(Data)));
    else
        Mime->setData(QString::fromLatin1("application/x-tesvor-") + QString::fromLatin1(Name.c_str()).toLower(),
                      QByteArray(Data.data(), static_cast<qsizetype>(Data.size())));
    // The clipboard takes ownership of Mime, so it is not deleted here.
    System->setMimeData(Mime);
    return true;
}

bool TQtClipboard::HasText() const
{
    // mimeData() may return null, hence the test before hasText().
    const QMimeData *Data = QGuiApplication::clipboard()->mimeData();
    return Data && Data->hasText();
}

std::string TQtClipboard::GetText() const
{
    return QStringToBytes(QGuiApplication::clipboard()->text());
}

void TQtClipboard::SetText(std::string Text)
{
    QGuiApplication::clipboard()->setText(BytesToQString(Text));
}
