#pragma once
#include <QByteArray>
#include <QString>

// Text of files written by other programs: UTF-8 when the bytes decode as such (a leading
// byte-order mark is dropped), else the Windows code page 1252.
QString QzDecodeText(const QByteArray &data);
// Bytes in a named code page (as the ICU codecs name them), windows-1252 when unknown.
QString QzDecodeCodePage(const QByteArray &data, const char *codePage);
