#include "core/ZetmParams.h"
#include "core/ZETmConn.h"
#include "suite/QzEnum.h"
#include "suite/QzError.h"
#include <QComboBox>

TdmZetParams *dmZetParams = nullptr;

TdmZetParams::TdmZetParams(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmZetParams"));
    xpmQzuParams = new TQzParamManager(this);
    xpmQzuParams->setObjectName(QStringLiteral("xpmQzuParams"));
    xpmQzuParams->Applications = {QStringLiteral("ZET=1.0"), QStringLiteral("LYX=1.0"), QStringLiteral("QZ=1.0")};
}

void TdmZetParams::DataModuleCreate()
{
    if (dmZETConn)
        xpmQzuParams->SetDBConnection(dmZETConn->connectionName());
    xpmQzuParams->SetShowAggregate(true);
    xpmQzuParams->SetOnlyAggregate(true);
    xpmQzuParams->OnFillListParam = [this](QWidget *c, TQzParam &p, bool &d) { xpmQzuParamsFillListParam(c, p, d); };
    xpmQzuParams->OnReadParam = [this](QWidget *c, TQzParam &p, bool &d) { xpmQzuParamsReadParam(c, p, d); };
    xpmQzuParams->OnWriteParam = [this](QWidget *c, TQzParam &p, bool &d) { xpmQzuParamsWriteParam(c, p, d); };
    xpmQzuParams->OnValidateParam = [this](const TQzParam &p) { return xpmQzuParamsValidateParam(p); };
}

QString TdmZetParams::ChoiceSql(const QString &name)
{
    if (name.compare(QLatin1String("ZETP_Mese"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT Mes.iMesId,  Mes.SMESLDESC FROM TMES_MESE mes order by iMesid");
    if (name.compare(QLatin1String("ZETP_ORA_IN_NOTTURNO"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("ZETP_ORA_FINE_NOTTURNO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT ORA.IOREMINID, ORA.SOREMINSDESC FROM TOREMIN ORA ORDER BY ORA.IOREMINID");
    return QString();
}

void TdmZetParams::xpmQzuParamsFillListParam(QWidget *control, TQzParam &param, bool &useDefault)
{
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
    param.Value = cb->currentIndex() < 0 ? QStringLiteral("0") : QString::number(EnumSelectedId(cb));
    useDefault = false;
}

QString TdmZetParams::xpmQzuParamsValidateParam(const TQzParam &param)
{
    // A working year without a first month would make every month computation wrong.
    if (param.Name.compare(QLatin1String("ZETP_Mese"), Qt::CaseInsensitive) == 0) {
        const int m = param.Value.trimmed().toInt();
        if (m < 1 || m > 12)
            return QStringLiteral("Selezionare il mese di inizio dell'anno lavorativo.");
    }
    return QString();
}
