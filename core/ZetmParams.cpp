/*
 * Connects a parameter manager to the database and handles the few parameters that need special
 * editing. DataModuleCreate hooks four callbacks into the manager: one prepares a control, one
 * loads the stored value into it, one takes the value back and one checks it. ChoiceSql decides
 * which parameters are picked from a combo box, and kRanges which are numbers with limits. For a
 * parameter in neither group the callbacks return with useDefault as the manager passed it.
 */
#include "core/ZetmParams.h"
#include "core/ZETmConn.h"
#include "suite/QzEnum.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>

TdmZetParams *dmZetParams = nullptr;

namespace {
// The numeric parameters typed as text, with their ranges.
struct ZetParamRange { const char *name; int lowest; int highest; };
const ZetParamRange kRanges[] = {
    {"QZUP_DwgId", 1, 999999},
    {"ZETP_SALDO_TCM_MAX_ORE", 0, 9999},
    {"ZETP_SALDO_TCM_MAX_MIN", 0, 59},
};

// Names match without regard to case. The result is null for a parameter without a range, so
// callers test it first; otherwise it points into the static table and must not be freed.
const ZetParamRange *rangeOf(const QString &name)
{
    for (const ZetParamRange &r : kRanges)
        if (name.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}
}

TdmZetParams::TdmZetParams(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZetParams"));
    xpmQzuParams = new TQzParamManager(this);
    xpmQzuParams->setObjectName(QStringLiteral("xpmQzuParams"));
    xpmQzuParams->Applications = {QStringLiteral("ZET=1.0"), QStringLiteral("LYX=1.0"), QStringLiteral("QZ=1.0")};
}

void TdmZetParams::DataModuleCreate()
{
    // The manager gets a connection here only if the connection module already exists, so
    // dmZETConn has to be created before this call.
    if (dmZETConn)
        xpmQzuParams->SetDBConnection(dmZETConn->connectionName());
    xpmQzuParams->SetShowAggregate(true);
    xpmQzuParams->SetOnlyAggregate(true);
    xpmQzuParams->OnFillListParam = [this](QWidget *c, TQzParam &p, bool &d) { xpmQzuParamsFillListParam(c, p, d); };
    xpmQzuParams->OnReadParam = [this](QWidget *c, TQzParam &p, bool &d) { xpmQzuParamsReadParam(c, p, d); };
    xpmQzuParams->OnWriteParam = [this](QWidget *c, TQzParam &p, bool &d) { xpmQzuParamsWriteParam(c, p, d); };
    xpmQzuParams->OnValidateParam = [this](const TQzParam &p) { return xpmQzuParamsValidateParam(p); };
}

// The fill, read and write handlers also use an empty result as the test that a parameter is not a
// choice, so a new list parameter needs only a query here.
QString TdmZetParams::ChoiceSql(const QString &name)
{
    if (name.compare(QLatin1String("ZETP_Mese"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT Mes.iMesId,  Mes.SMESLDESC FROM TMES_MESE mes order by iMesid");
    if (name.compare(QLatin1String("ZETP_ORA_IN_NOTTURNO"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("ZETP_ORA_FINE_NOTTURNO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT ORA.IOREMINID, ORA.SOREMINSDESC FROM TOREMIN ORA ORDER BY ORA.IOREMINID");
    return QString();
}

// The typing limit starts at 0 even where the range starts at 1: a 0 typed for QZUP_DwgId is
// refused only by the validation.
void TdmZetParams::xpmQzuParamsFillListParam(QWidget *control, TQzParam &param, bool &useDefault)
{
    // numbers typed as text refuse letters as they are typed
    if (const ZetParamRange *r = rangeOf(param.Name))
        if (auto *ed = qobject_cast<QLineEdit *>(control))
            ed->setValidator(new QIntValidator(0, r->highest, ed));
    const QString sql = ChoiceSql(param.Name);
    auto *cb = qobject_cast<QComboBox *>(control);
    if (sql.isEmpty() || !cb)
        return;
    LoadEnumValues(cb, xpmQzuParams->Connection(), sql);
    useDefault = false;
}

void TdmZetParams::xpmQzuParamsReadParam(QWidget *control, TQzParam &param, bool &useDefault)
{
    auto *cb = qobject_cast<QComboBox *>(control);
    if (ChoiceSql(param.Name).isEmpty() || !cb)
        return;
    // An empty value leaves the combo box as it is, and the default reading is still switched off.
    if (!param.Value.isEmpty()) {
        bool ok = false;
        const int id = param.Value.trimmed().toInt(&ok);
        if (!ok)
            throw QzError(QStringLiteral("'%1' non è un numero intero valido").arg(param.Value));
        EnumSelectId(cb, id);
    }
    useDefault = false;
}

void TdmZetParams::xpmQzuParamsWriteParam(QWidget *control, TQzParam &param, bool &useDefault)
{
    auto *cb = qobject_cast<QComboBox *>(control);
    if (ChoiceSql(param.Name).isEmpty() || !cb)
        return;
    // No selection is stored as 0. For ZETP_Mese the validation then refuses it, because 0 lies
    // outside 1 to 12.
    param.Value = cb->currentIndex() < 0 ? QStringLiteral("0") : QString::number(EnumSelectedId(cb));
    useDefault = false;
}

// Returns the message for the user, or an empty string when the value is accepted.
QString TdmZetParams::xpmQzuParamsValidateParam(const TQzParam &param)
{
    const QString caption = param.Caption.isEmpty() ? param.Name : param.Caption;
    if (const ZetParamRange *r = rangeOf(param.Name)) {
        const QString text = param.Value.trimmed();
        // An empty number passes without a range check; only text that is present must be a whole
        // number within the limits.
        if (!text.isEmpty()) {
            bool ok = false;
            const int v = text.toInt(&ok);
            if (!ok || v < r->lowest || v > r->highest)
                return QStringLiteral("%1: inserire un numero intero da %2 a %3.").arg(caption).arg(r->lowest).arg(r->highest);
            // an institution is known by the staff records kept in it
            if (param.Name.compare(QLatin1String("QZUP_DwgId"), Qt::CaseInsensitive) == 0) {
                QzQuery q(xpmQzuParams->Connection(), QStringLiteral(
                    "SELECT COUNT(*), SUM(CASE WHEN IDWGID = :IDWGID THEN 1 ELSE 0 END) FROM TANAPER_PERSONALE "
                    "WHERE IDWGID IS NOT NULL"));
                q.bind(QStringLiteral("IDWGID"), v);
                q.open();
                // The first column counts all staff records with an institution, the second those
                // of the typed one. With 3 records, all for institution 5, typing 7 gives 3 and 0
                // and is refused. With no records at all any number in range is accepted, so an
                // empty database can still be set up.
                if (q.next() && q.value(0).toInt() > 0 && q.value(1).toInt() == 0)
                    return QStringLiteral("%1: l'istituto %2 non esiste (nessun personale vi è registrato).").arg(caption).arg(v);
            }
        }
    }
    // A working year without a first month would make every month computation wrong.
    if (param.Name.compare(QLatin1String("ZETP_Mese"), Qt::CaseInsensitive) == 0) {
        // Empty or non-numeric text converts to 0 and so fails the same test as a month out of
        // range.
        const int m = param.Value.trimmed().toInt();
        if (m < 1 || m > 12)
            return QStringLiteral("Selezionare il mese di inizio dell'anno lavorativo.");
    }
    return QString();
}
