#pragma once
#include <QColor>

// A colour written the Windows way, $BBGGRR (blue in the high byte).
inline QColor QzBgrColor(unsigned int bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
