/*
 * Supplies the "Elenco Badge" list window, built on the xqcGBadge query. The frame passes its
 * columns and search fields to TfrZetAnaList and adds a formatter for the end date; the window
 * creates the frame and hands it to SetFrame with the same query. A static registration lets the
 * window be created from its class-name string.
 */
#include "masterdata/ZetfGBadge.h"
#include "masterdata/ZetMAna.h"
#include "suite/QzClassRegistry.h"
#include <QDate>

static QzRegisterClass regGBadge(QStringLiteral("TfmZetGBadge"),
                                 [](QWidget *p) -> QWidget * { return new TfmZetGBadge(p); });

TfrZetGBadge::TfrZetGBadge(QWidget *parent)
    : TfrZetAnaList(dmZetAna ? dmZetAna->xqcGBadge : nullptr,
                    {
                        {QStringLiteral("SBDGCOD"), QStringLiteral("Badge"), 90, true, QStringLiteral("SBDGCOD")},
                        {QStringLiteral("DSTART"), QStringLiteral("Attivo dal"), 90, true, QString()},
                        {QStringLiteral("DEND"), QStringLiteral("Fino al"), 140, true, QString()},
                        {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome"), 160, true, QStringLiteral("SANACOGNOME")},
                        {QStringLiteral("SANANOME"), QStringLiteral("Nome"), 140, true, QStringLiteral("SANANOME")},
                        {QStringLiteral("SSTABATTDESC"), QStringLiteral("Stato dipendente"), 130, true,
                         QStringLiteral("SSTABATTDESC")},
                        {QStringLiteral("IBDGID"), QString(), -1, false, QString()},
                        {QStringLiteral("IANAID"), QString(), -1, false, QString()},
                    },
                    {{QStringLiteral("SBDGCOD"), QStringLiteral("Badge")},
                     {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome")},
                     {QStringLiteral("SANANOME"), QStringLiteral("Nome")},
                     {QStringLiteral("SSTABATTDESC"), QStringLiteral("In Servizio")}},
                    parent)
{
    setObjectName(QStringLiteral("frZetGBadge"));
    setStatusTip(QStringLiteral("Elenco Badge"));
    // an open-ended badge says so, centred like every end date
    SetFormatter([](const QString &field, const QVariant &value, int role) -> QVariant {
        // Only DEND is handled here; for other fields, and for roles other than alignment and
        // display, the empty QVariant means this formatter has nothing to supply.
        if (field != QLatin1String("DEND"))
            return QVariant();
        // Answered before the value is looked at, so a date and the open-ended text are centred
        // alike.
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return QVariant();
        // Must come before the conversion below, since a null value would give an invalid date and
        // so an empty text.
        if (value.isNull())
            return QStringLiteral("Tempo Indeterminato");
        // Any time part is dropped: 5 March 2024 at 14:30 shows as "05/03/2024", exactly 10
        // characters.
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy")).left(10);
    });
}

TfmZetGBadge::TfmZetGBadge(QWidget *parent) : TfmZetAnaList(QStringLiteral("Elenco Badge"), 100030, parent)
{
    setObjectName(QStringLiteral("fmZetGBadge"));
    frZetGBadge1 = new TfrZetGBadge(this);
    frZetGBadge1->setObjectName(QStringLiteral("frZetGBadge1"));
    // Repeats the dmZetAna test of the frame's constructor, so both work on the same query or both
    // get nullptr.
    SetFrame(frZetGBadge1, dmZetAna ? dmZetAna->xqcGBadge : nullptr);
}
