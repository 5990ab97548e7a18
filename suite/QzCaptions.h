#pragma once
#include <QString>

// The usual Italian caption of a column the suite's tables share (validity dates, stamps,
// lock flag); the field name itself for any other column.
QString QzFieldCaption(const QString &field);
// Whether a header text is just a column name (upper-case letters, digits and underscores).
bool QzLooksLikeFieldName(const QString &text);
