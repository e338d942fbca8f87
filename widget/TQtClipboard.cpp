#include "TQtClipboard.h"

#include "TQtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool TQtClipboard::HasText() const
{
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
