/*
 * Sets up four datasets of total rows, two for a month and two for a school year, each pair split
 * into rows per type and rows per total item. Construction fills in statements, default parameters
 * and calculation handlers; reading starts only when a caller has set the real parameters and
 * opened a dataset. For a row, the handlers turn raw minute or count fields into the placeholder
 * columns of the statements. DisplayText then formats the remaining fields on request, choosing
 * its rules by which dataset it is handed. Both steps share the same text helpers, so a total and
 * its parts read alike.
 */
#include "reconciliation/ZetmQuadraTot.h"
#include "core/ZETuUtil.h"
#include "reconciliation/ZetuTotali.h"

namespace {
int intOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }
// Text made only of blanks counts as empty too, while a stored 0 does not.
bool emptyValue(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Placeholders give the calculated fields their place in the field order.
const char *kTotMensTsa =
    "SELECT CAST(NULL AS VARCHAR(20)) AS STOTALI, T.ITMEID, T.STMELDESC, T.STMESDESC, T.ITSAID, S.STSASDESC, "
    "T.IVQTID, T.ITMETOT, T.ITMETOTOLD, T.DMODIFIED, T.DINSERT, P.SPRESASSSDESC, G.STGSSDESC "
    "FROM TTME_TOTALIMENS T "
    "LEFT JOIN TTSA_TIPOSERASS S ON S.ITSAID = T.ITSAID "
    "INNER JOIN TPREASS_PRESEASSE P ON P.IPREASSID = S.IPREASSID "
    "INNER JOIN TTGS_TIPOGEST G ON G.ITGSID = S.ITGSID "
    "WHERE T.IANAID = :IANAID AND T.IANNOMESID = :IANNOMESID AND T.IVQTID IS NULL "
    "ORDER BY S.IPREASSID, T.ITMEID";

// The IVQTID and ITSAID null tests separate the two monthly lists: a row with both set appears in
// neither. Here the only join is a left one, so a row without a matching item stays, with a null
// SVQTSDESC. In the type list the inner joins depend on S, so a row without a matching type drops
// out.
const char *kTotMensVqt =
    "SELECT T.ITMEID, T.STMELDESC, T.STMESDESC, T.ITSAID, T.IVQTID, V.SVQTSDESC, T.ITMETOT, T.ITMETOTOLD, "
    "T.DMODIFIED, T.DINSERT, CAST(NULL AS VARCHAR(20)) AS STOTALI, T.ITMEMODMAN, T.ITMEORIGTOT, T.BTMEMODNOTE "
    "FROM TTME_TOTALIMENS T "
    "LEFT JOIN TVQT_VOCIQUATOT V ON V.IVQTID = T.IVQTID "
    "WHERE T.IANAID = :IANAID AND T.IANNOMESID = :IANNOMESID AND T.ITSAID IS NULL "
    "ORDER BY V.IVQTORDINE, T.ITMEID";

// STOTCALCULATED is an integer placeholder here but text in the item statement below; each handler
// stores the matching kind of value, so change the cast and the handler together.
const char *kTotCompTsa =
    "SELECT C.ITCMID, C.STMCLDESC, C.STCMSDESC, C.ITSAID, S.STSASDESC, C.IVQTID, C.ITCMTOT, C.DINSERT, "
    "C.DMODIFIED, CAST(NULL AS VARCHAR(20)) AS STOTALI, P.SPRESASSSDESC, G.STGSSDESC, C.ITCMMODMAN, "
    "CAST(NULL AS INTEGER) AS STOTCALCULATED "
    "FROM TTCM_TOTCOMPLESS C "
    "LEFT JOIN TTSA_TIPOSERASS S ON S.ITSAID = C.ITSAID "
    "INNER JOIN TPREASS_PRESEASSE P ON P.IPREASSID = S.IPREASSID "
    "INNER JOIN TTGS_TIPOGEST G ON G.ITGSID = S.ITGSID "
    "WHERE C.IANAID = :IANAID AND C.IANSID = :IANSID AND C.IVQTID IS NULL "
    "ORDER BY S.IPREASSID, C.ITCMID";

const char *kTotCompVqt =
    "SELECT C.ITCMID, C.STMCLDESC, C.STCMSDESC, C.ITSAID, C.IVQTID, V.SVQTSDESC, C.ITCMTOT, C.DINSERT, "
    "C.DMODIFIED, CAST(NULL AS VARCHAR(20)) AS STOTALI, C.ITCMMODMAN, CAST(NULL AS VARCHAR(20)) AS STOTCALCULATED, "
    "C.BTCMMODNOTE, C.ITCMTOTANNPRE, CAST(NULL AS VARCHAR(20)) AS STOTMENSADDANNPRE "
    "FROM TTCM_TOTCOMPLESS C "
    "LEFT JOIN TVQT_VOCIQUATOT V ON V.IVQTID = C.IVQTID "
    "WHERE C.IANAID = :IANAID AND C.IANSID = :IANSID AND C.ITSAID IS NULL "
    "ORDER BY V.IVQTORDINE, C.ITCMID";

// The owner becomes the QObject parent and deletes the dataset with itself.
QzQueryCollection *makeDataset(QObject *owner, const QString &name)
{
    auto *ds = new QzQueryCollection(owner);
    ds->setObjectName(name);
    return ds;
}
}

TdmZetQuadraTot::TdmZetQuadraTot(QObject *parent)
    : QObject(parent),
      xqcTotMensTsa(makeDataset(this, QStringLiteral("xqcTotMensTsa"))),
      xqcTotMensVqt(makeDataset(this, QStringLiteral("xqcTotMensVqt"))),
      xqcTotCompTsa(makeDataset(this, QStringLiteral("xqcTotCompTsa"))),
      xqcTotCompVqt(makeDataset(this, QStringLiteral("xqcTotCompVqt")))
{
    setObjectName(QStringLiteral("dmZetQuadraTot"));
    DataModuleCreate();
}

// Keeps only the pointers; the datasets stay with their owner. All four must be valid already,
// because DataModuleCreate uses them at once.
TdmZetQuadraTot::TdmZetQuadraTot(QObject *parent, QzQueryCollection *mensTsa, QzQueryCollection *mensVqt,
                                 QzQueryCollection *compTsa, QzQueryCollection *compVqt)
    : QObject(parent), xqcTotMensTsa(mensTsa), xqcTotMensVqt(mensVqt), xqcTotCompTsa(compTsa), xqcTotCompVqt(compVqt)
{
    setObjectName(QStringLiteral("dmZetQuadraTot"));
    DataModuleCreate();
}

void TdmZetQuadraTot::DataModuleCreate()
{
    xqcTotMensTsa->SelectSQL = QLatin1String(kTotMensTsa);
    xqcTotMensVqt->SelectSQL = QLatin1String(kTotMensVqt);
    xqcTotCompTsa->SelectSQL = QLatin1String(kTotCompTsa);
    xqcTotCompVqt->SelectSQL = QLatin1String(kTotCompVqt);
    // Zero parameters give each statement a value for every placeholder until a caller sets the
    // real ids. Running this method again resets them to 0.
    for (QzQueryCollection *ds : {xqcTotMensTsa, xqcTotMensVqt, xqcTotCompTsa, xqcTotCompVqt}) {
        ds->SetParam(QStringLiteral("IANAID"), 0);
        ds->InsertSQL.clear();
        ds->UpdateSQL.clear();
        ds->DeleteSQL.clear();
    }
    xqcTotMensTsa->SetParam(QStringLiteral("IANNOMESID"), 0);
    xqcTotMensVqt->SetParam(QStringLiteral("IANNOMESID"), 0);
    xqcTotCompTsa->SetParam(QStringLiteral("IANSID"), 0);
    xqcTotCompVqt->SetParam(QStringLiteral("IANSID"), 0);

    // The handlers capture this object, so it must still exist whenever one of the datasets
    // computes a row.
    xqcTotMensTsa->OnCalcFields = [this](QzQueryCollection &ds, int row) { xqcTotMensTsaCalcFields(ds, row); };
    xqcTotMensVqt->OnCalcFields = [this](QzQueryCollection &ds, int row) { xqcTotMensVqtCalcFields(ds, row); };
    xqcTotCompTsa->OnCalcFields = [this](QzQueryCollection &ds, int row) { xqcTotCompTsaCalcFields(ds, row); };
    xqcTotCompVqt->OnCalcFields = [this](QzQueryCollection &ds, int row) { xqcTotCompVqtCalcFields(ds, row); };
}

// The type handlers look up the management kind on the dataset's own connection, so those lookups
// follow this change as well.
void TdmZetQuadraTot::BindConnection(const QString &connectionName)
{
    for (QzQueryCollection *ds : {xqcTotMensTsa, xqcTotMensVqt, xqcTotCompTsa, xqcTotCompVqt})
        ds->SetConnection(connectionName);
}

QString TdmZetQuadraTot::TotalText(const QVariant &minutes)
{
    if (emptyValue(minutes))
        return QStringLiteral("00.00");
    return MinutesToText(minutes.toInt());
}

// With the value 90, kind 1 gives the minutes text of 90, and any other kind gives "90".
QString TdmZetQuadraTot::TypeTotalText(const QVariant &value, int managementKind)
{
    if (value.isNull())
        return QStringLiteral("00.00");
    return managementKind == 1 ? MinutesToText(value.toInt()) : QString::number(value.toInt());
}

void TdmZetQuadraTot::xqcTotMensTsaCalcFields(QzQueryCollection &ds, int row)
{
    const QVariant tot = ds.Value(row, QStringLiteral("ITMETOT"));
    // A null total reads "00.00" whatever its kind, so the lookup is skipped for it.
    const int kind = tot.isNull() ? 0 : TsaManagementKind(intOf(ds.Value(row, QStringLiteral("ITSAID"))), ds.Connection());
    ds.SetCalcValue(row, QStringLiteral("STOTALI"), TypeTotalText(tot, kind));
}

void TdmZetQuadraTot::xqcTotMensVqtCalcFields(QzQueryCollection &ds, int row)
{
    ds.SetCalcValue(row, QStringLiteral("STOTALI"), TotalText(ds.Value(row, QStringLiteral("ITMETOT"))));
}

void TdmZetQuadraTot::xqcTotCompTsaCalcFields(QzQueryCollection &ds, int row)
{
    const QVariant tot = ds.Value(row, QStringLiteral("ITCMTOT"));
    const int kind = tot.isNull() ? 0 : TsaManagementKind(intOf(ds.Value(row, QStringLiteral("ITSAID"))), ds.Connection());
    ds.SetCalcValue(row, QStringLiteral("STOTALI"), TypeTotalText(tot, kind));
    // Total less the manual change, nulls counting as 0: 300 with a change of 20 gives 280. The
    // result is never null, even when the total is.
    ds.SetCalcValue(row, QStringLiteral("STOTCALCULATED"),
                    intOf(tot) - intOf(ds.Value(row, QStringLiteral("ITCMMODMAN"))));
}

void TdmZetQuadraTot::xqcTotCompVqtCalcFields(QzQueryCollection &ds, int row)
{
    const int tot = intOf(ds.Value(row, QStringLiteral("ITCMTOT")));
    const int annPre = intOf(ds.Value(row, QStringLiteral("ITCMTOTANNPRE")));
    // Takes both the manual change and the previous-year part out of the total. With 600, 30 and
    // 120 this is 450; STOTMENSADDANNPRE adds the 120 back and becomes 570, the total less the
    // manual change alone.
    const int calculated = tot - intOf(ds.Value(row, QStringLiteral("ITCMMODMAN"))) - annPre;
    ds.SetCalcValue(row, QStringLiteral("STOTALI"), TotalText(ds.Value(row, QStringLiteral("ITCMTOT"))));
    // Stored as plain digits, not as minutes text, because DisplayText converts the string back to
    // a number before formatting it.
    ds.SetCalcValue(row, QStringLiteral("STOTCALCULATED"), QString::number(calculated));
    ds.SetCalcValue(row, QStringLiteral("STOTMENSADDANNPRE"), QString::number(calculated + annPre));
}

// The upper-cased name serves only the comparisons; the value is read with the name as given.
QString TdmZetQuadraTot::DisplayText(const QzQueryCollection &ds, int row, const QString &field) const
{
    const QString f = field.toUpper();
    const QVariant v = ds.Value(row, field);
    // Datasets are recognised by address, so a different dataset with the same fields gets the
    // plain text at the end.
    if (&ds == xqcTotMensVqt) {
        if (f == QLatin1String("ITMEMODMAN") || f == QLatin1String("ITMEORIGTOT"))
            return TotalText(v);
        if (f == QLatin1String("BTMEMODNOTE"))
            return v.isNull() ? QString() : v.toString();
    } else if (&ds == xqcTotCompVqt) {
        if (f == QLatin1String("ITCMMODMAN") || f == QLatin1String("STOTCALCULATED") || f == QLatin1String("ITCMTOTANNPRE")
            || f == QLatin1String("STOTMENSADDANNPRE"))
            return TotalText(v);
        if (f == QLatin1String("BTCMMODNOTE"))
            return v.isNull() ? QString() : v.toString();
    } else if (&ds == xqcTotCompTsa) {
        if (f == QLatin1String("ITCMMODMAN") || f == QLatin1String("STOTCALCULATED")) {
            if (v.isNull())
                return QStringLiteral("00.00");
            // The kind depends on the row's type, so it is looked up again on each call for these
            // two fields.
            return TypeTotalText(v, TsaManagementKind(intOf(ds.Value(row, QStringLiteral("ITSAID"))), ds.Connection()));
        }
    }
    // STOTALI ends here in every dataset, since its handler has already formatted it. The monthly
    // type list has no branch and always uses this line.
    return v.isNull() ? QString() : v.toString();
}
