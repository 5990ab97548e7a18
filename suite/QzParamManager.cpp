/*
 * Loads and stores the application parameters in the database and gives the parameter dialog its
 * default handling of editors. Execute runs the dialog, which calls LoadParams, then
 * DefaultFillList and DefaultRead for each editor, and on OK DefaultWrite followed by SaveParams.
 * The default steps choose their behaviour by the editor's widget class: combo boxes carry numeric
 * ids, line edits plain text.
 */
#include "suite/QzParamManager.h"
#include "suite/QzConnection.h"
#include "suite/QzEnum.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzParamsDialog.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QComboBox>
#include <QLineEdit>

QSqlDatabase TQzParamManager::Connection() const
{
    // The false keeps a named connection from being opened by this lookup, so Execute tests isOpen
    // itself.
    return m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn, false);
}

QList<TQzParam> TQzParamManager::LoadParams() const
{
    QStringList codes;
    // An entry such as "qz=5" yields the code QZ, and one without '=' is taken whole. With no
    // entries at all, the rows of every application are kept.
    for (const QString &a : Applications)
        codes << a.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
    QList<TQzParam> out;
    QzQuery q(Connection(), QStringLiteral("SELECT SYPRVNAME, SYPRVAPPL, SYPRVCAPTION, IYPRVKIND, SYPRVVALUE "
                                           "FROM TYPRV_PARAMVALORI ORDER BY IYPRVSEQ, SYPRVNAME"));
    q.open();
    while (q.next()) {
        TQzParam p;
        p.Name = q.value(0).toString();
        p.Appl = q.value(1).toString();
        p.Caption = q.value(2).toString();
        p.Kind = q.value(3).toInt();
        p.Value = q.value(4).toString();
        if (codes.isEmpty() || codes.contains(p.Appl.toUpper()))
            out << p;
    }
    return out;
}

// All values go into one transaction, and a QzError from any step ends in false with its message
// in error. Only existing rows are updated; a parameter without a row is not created.
bool TQzParamManager::SaveParams(const QList<TQzParam> &params, QString *error) const
{
    QSqlDatabase db = Connection();
    TQzTransaction tr(db);
    try {
        tr.BeginOrThrow(QStringLiteral("Salvataggio dei parametri"));
        for (const TQzParam &p : params) {
            QzQuery q(db, QStringLiteral("UPDATE TYPRV_PARAMVALORI SET SYPRVVALUE = :V WHERE SYPRVNAME = :N"));
            // An empty value is stored as a text null, which LoadParams reads back as an empty
            // string.
            q.bind(QStringLiteral("V"), p.Value.isEmpty() ? QzTypedNull(QMetaType::QString) : QVariant(p.Value));
            q.bind(QStringLiteral("N"), p.Name);
            q.exec();
        }
        if (!tr.Commit())
            throw QzError(QStringLiteral("Salvataggio dei parametri non riuscito."));
    } catch (const QzError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

void TQzParamManager::DefaultFillList(QWidget *control, TQzParam &param) const
{
    auto *cb = qobject_cast<QComboBox *>(control);
    if (!cb)
        return;
    // The school years are the suite's own choice list.
    if (param.Name.compare(QLatin1String("QZUP_AnsId"), Qt::CaseInsensitive) == 0)
        LoadEnumValues(cb, Connection(),
                       QStringLiteral("SELECT IANSID, CAST(IANSID AS VARCHAR(4)) || '/' || CAST(IANSID + 1 AS VARCHAR(4)) "
                                      "FROM TANS_ANNISCOLAST ORDER BY IANSID"));
}

void TQzParamManager::DefaultRead(QWidget *control, TQzParam &param) const
{
    if (auto *cb = qobject_cast<QComboBox *>(control)) {
        // A blank value leaves the combo box's selection as the fill step left it.
        if (!param.Value.trimmed().isEmpty())
            EnumSelectId(cb, param.Value.trimmed().toInt());
    } else if (auto *ed = qobject_cast<QLineEdit *>(control)) {
        ed->setText(param.Value);
    }
}

void TQzParamManager::DefaultWrite(QWidget *control, TQzParam &param) const
{
    if (auto *cb = qobject_cast<QComboBox *>(control)) {
        // No selection becomes an empty value, which SaveParams stores as null.
        param.Value = cb->currentIndex() < 0 ? QString() : QString::number(EnumSelectedId(cb));
    } else if (auto *ed = qobject_cast<QLineEdit *>(control)) {
        param.Value = ed->text().trimmed();
    }
}

bool TQzParamManager::Execute()
{
    if (!Connection().isOpen()) {
        QzMessageDlg(QStringLiteral("Il database non è aperto: impossibile modificare i parametri."), mtError, mbOK);
        return false;
    }
    TfmQzParams dlg(this);
    // The dialog lives on the stack, so the pointer is valid only while exec runs and is cleared
    // before saved is emitted.
    m_dialog = &dlg;
    const bool ok = dlg.exec() == QDialog::Accepted;
    m_dialog = nullptr;
    if (ok)
        emit saved();
    return ok;
}
