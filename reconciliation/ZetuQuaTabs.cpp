/*
 * Holds the flag the day tabs share and gives them three small helpers: the look of a yes/no cell,
 * a ready-made lookup for a time of day, and the reading of a signed minutes text.
 */
#include "reconciliation/ZetuQuaTabs.h"
#include <QBrush>
#include <QColor>
#include "core/ZETuUtil.h"
#include "suite/QzDBEdits.h"

bool QuadModified = false;

const char *const kZetTimeLookupSql =
    "SELECT oremin.IOREMINID, oremin.SOREMINSDESC FROM TOREMIN oremin "
    "LEFT JOIN tmin_minuti mn ON (mn.IMINID = oremin.IMINID) WHERE ##WHERE## ORDER BY oremin.IOREMINID";

QVariant YesNoCell(bool yes, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return yes ? QStringLiteral("Sì") : QStringLiteral("No");
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    // The cast matters: the alignment role is read from the variant as a plain int.
    case Qt::ForegroundRole:
        return yes ? QVariant(QBrush(QColor(Qt::red))) : QVariant();
    default:
        return QVariant();
    }
}

TQzDBLookupEdit *ZetTimeLookup(const char *name, TQzDataSource *src, const QString &field, QWidget *parent)
{
    auto *l = new TQzDBLookupEdit(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->SetDataSource(src, field);
    l->SetLookup(QString::fromLatin1(kZetTimeLookupSql), QStringLiteral("IOREMINID"),
                 QStringLiteral("SOREMINSDESC"), QStringLiteral("SOREMINSDESC"));
    l->SetTypingOpensSearch(true);
    // a time needs no more room than its text
    l->setMaximumWidth(160);
    return l;
}

int SignedTextToMinutes(const QString &text)
{
    // The first dash decides: "-1:30" gives minus the minutes of "1:30", and so does "5-1:30",
    // since the text before the dash is dropped.
    const int dash = text.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        return -TextToMinutes(text.mid(dash + 1));
    return TextToMinutes(text);
}
