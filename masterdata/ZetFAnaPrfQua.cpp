/*
 * Lists the profile assignments of the institution's staff. The frame hands its dataset, its
 * columns and a list of labelled fields to the base list, and the window wraps that frame under
 * the same title. Both take the dataset from dmZetAna and pass null when the data module does not
 * exist.
 */
#include "masterdata/ZetFAnaPrfQua.h"
#include "masterdata/ZetMAna.h"
#include "suite/QzClassRegistry.h"

static QzRegisterClass regPrfQuaList(QStringLiteral("TfmZEtAnaprfQua"),
                                     [](QWidget *p) -> QWidget * { return new TfmZEtAnaprfQua(p); });

// The field names must match the select list of xqcAnaPrfQuaAll in dmZetAna. The five titled
// columns appear again in the second list with the same labels, so renaming or adding one means
// changing both; the three key columns are left out there.
TfrZetPrfQuaAll::TfrZetPrfQuaAll(QWidget *parent)
    : TfrZetAnaList(dmZetAna ? dmZetAna->xqcAnaPrfQuaAll : nullptr,
                    {
                        {QStringLiteral("SPRFCOD"), QStringLiteral("Codice"), 80, true, QStringLiteral("SPRFCOD")},
                        {QStringLiteral("SPRFQUADESC"), QStringLiteral("Descrizione"), -1, true,
                         QStringLiteral("SPRFQUADESC")},
                        {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome"), 160, true, QStringLiteral("SANACOGNOME")},
                        {QStringLiteral("SANANOME"), QStringLiteral("Nome"), 140, true, QStringLiteral("SANANOME")},
                        {QStringLiteral("SSTABATTDESC"), QStringLiteral("Stato"), 130, true, QStringLiteral("SSTABATTDESC")},
                        {QStringLiteral("IANAPRFQUAID"), QString(), -1, false, QString()},
                        {QStringLiteral("IANAID"), QString(), -1, false, QString()},
                        {QStringLiteral("IPRFQUAID"), QString(), -1, false, QString()},
                    },
                    {{QStringLiteral("SPRFCOD"), QStringLiteral("Codice")},
                     {QStringLiteral("SPRFQUADESC"), QStringLiteral("Descrizione")},
                     {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome")},
                     {QStringLiteral("SANANOME"), QStringLiteral("Nome")},
                     {QStringLiteral("SSTABATTDESC"), QStringLiteral("Stato")}},
                    parent)
{
    setObjectName(QStringLiteral("frZetPrfQuaAll"));
    setStatusTip(QStringLiteral("Elenco Profili Quadratura"));
}

TfmZEtAnaprfQua::TfmZEtAnaprfQua(QWidget *parent)
    : TfmZetAnaList(QStringLiteral("Elenco Profili Quadratura"), 100050, parent)
{
    setObjectName(QStringLiteral("fmZEtAnaprfQua"));
    frZetPrfQuaAll1 = new TfrZetPrfQuaAll(this);
    frZetPrfQuaAll1->setObjectName(QStringLiteral("frZetPrfQuaAll1"));
    // The frame must exist before it is handed over, and it goes with the same dataset its own
    // constructor used.
    SetFrame(frZetPrfQuaAll1, dmZetAna ? dmZetAna->xqcAnaPrfQuaAll : nullptr);
}
