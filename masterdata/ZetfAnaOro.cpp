/*
 * Supplies the "Elenco Orari" list window and the frame inside it. The frame hands its column and
 * search tables, together with the xqcAnaOro2 query, to TfrZetAnaList, which does the list work.
 * The window then creates that frame and passes it to SetFrame with the same query. A static
 * registration ties the class-name string to a factory, so the window can be built from its name.
 */
#include "masterdata/ZetfAnaOro.h"
#include "masterdata/ZetMAna.h"
#include "suite/QzClassRegistry.h"

static QzRegisterClass regAnaOroList(QStringLiteral("TfmZetAnaOro"),
                                     [](QWidget *p) -> QWidget * { return new TfmZetAnaOro(p); });

// The query is picked up once, here: without dmZetAna the base gets nullptr, and nothing in this
// class sets it later. Both tables are keyed by field name, so a caption may differ between them:
// SOROCOD is "Codice" as a column and "Cod. Orario" in the second list.
TfrZetAnaOro2::TfrZetAnaOro2(QWidget *parent)
    : TfrZetAnaList(dmZetAna ? dmZetAna->xqcAnaOro2 : nullptr,
                    {
                        {QStringLiteral("SOROCOD"), QStringLiteral("Codice"), 80, true, QStringLiteral("SOROCOD")},
                        {QStringLiteral("SORODESC"), QStringLiteral("Descrizione"), -1, true, QStringLiteral("SORODESC")},
                        {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome"), 160, true, QStringLiteral("SANACOGNOME")},
                        {QStringLiteral("SANANOME"), QStringLiteral("Nome"), 140, true, QStringLiteral("SANANOME")},
                        {QStringLiteral("DSTART"), QStringLiteral("Inizio Validità"), 100, true, QString()},
                        {QStringLiteral("DEND"), QStringLiteral("Fine Validità"), 100, true, QString()},
                        {QStringLiteral("SSTABATTDESC"), QStringLiteral("Stato"), 130, true, QStringLiteral("SSTABATTDESC")},
                        {QStringLiteral("IANAOROID"), QString(), -1, false, QString()},
                        {QStringLiteral("IOROID"), QString(), -1, false, QString()},
                        {QStringLiteral("IANAID"), QString(), -1, false, QString()},
                        {QStringLiteral("DINSERT"), QString(), -1, false, QString()},
                        {QStringLiteral("DDELETE"), QString(), -1, false, QString()},
                    },
                    {{QStringLiteral("SOROCOD"), QStringLiteral("Cod. Orario")},
                     {QStringLiteral("SORODESC"), QStringLiteral("Descrizione Orario")},
                     {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome")},
                     {QStringLiteral("SANANOME"), QStringLiteral("Nome")},
                     {QStringLiteral("DSTART"), QStringLiteral("Inizio Validità")},
                     {QStringLiteral("DEND"), QStringLiteral("Fine Validità")},
                     {QStringLiteral("SSTABATTDESC"), QStringLiteral("Stato")}},
                    parent)
{
    setObjectName(QStringLiteral("frZetAnaOro2"));
    setStatusTip(QStringLiteral("Elenco Orari"));
}

TfmZetAnaOro::TfmZetAnaOro(QWidget *parent) : TfmZetAnaList(QStringLiteral("Elenco Orari"), 100040, parent)
{
    setObjectName(QStringLiteral("fmZetAnaOro"));
    frZetAnaOro21 = new TfrZetAnaOro2(this);
    frZetAnaOro21->setObjectName(QStringLiteral("frZetAnaOro21"));
    // Uses the same dmZetAna test as the frame's constructor, so window and frame agree on the
    // query, or both get nullptr.
    SetFrame(frZetAnaOro21, dmZetAna ? dmZetAna->xqcAnaOro2 : nullptr);
}
