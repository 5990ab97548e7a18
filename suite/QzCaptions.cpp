/*
 * Replaces the names of shared columns with Italian captions and recognises header texts that are
 * bare column names.
 */
#include "suite/QzCaptions.h"
#include <QHash>
#include <QRegularExpression>

QString QzFieldCaption(const QString &field)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("DSTART"), QStringLiteral("Inizio validità")},
        {QStringLiteral("DEND"), QStringLiteral("Fine validità")},
        {QStringLiteral("DINSERT"), QStringLiteral("Inserito il")},
        {QStringLiteral("DDELETE"), QStringLiteral("Archiviato il")},
        {QStringLiteral("ILOCKED"), QStringLiteral("Bloccato")},
    };
    // Found in any letter case: "dstart" gives "Inizio validità", while an unlisted name returns
    // unchanged.
    return captions.value(field.toUpper(), field);
}

bool QzLooksLikeFieldName(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_]+$"));
    static const QRegularExpression typed(QStringLiteral("^[a-z][A-Z0-9_]+$"));   // "sSTRAORDINARIO"
    const QString t = text.trimmed();
    if (!word.match(t).hasMatch())
        return false;
    // "COD_CLI" and "cliente" pass, "Cliente" does not; a single letter already failed above.
    return t == t.toUpper() || t == t.toLower() || typed.match(t).hasMatch();
}
