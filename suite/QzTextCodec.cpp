/*
 * Decodes file bytes as UTF-8, falling back to windows-1252 when they are not valid UTF-8.
 */
#include "suite/QzTextCodec.h"
#include <QStringDecoder>

QString QzDecodeCodePage(const QByteArray &data, const char *codePage)
{
    QStringDecoder dec(codePage);
    // An unknown code page name falls back to windows-1252, then to Latin-1, so some text is
    // returned.
    if (!dec.isValid())
        dec = QStringDecoder("windows-1252");
    if (!dec.isValid())
        return QString::fromLatin1(data);
    return dec.decode(data);
}

QString QzDecodeText(const QByteArray &data)
{
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QzDecodeCodePage(bytes, "windows-1252");
}
