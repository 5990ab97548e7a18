/*
 * Edits the flexibilities and keeps dmZETOrari->xqcFasceFless on the bands of the current one.
 * Letters typed in either edit are turned to upper case at once. xdsMainDataChange rereads the
 * bands for the current IFLESID, or closes them when the flexibility dataset is closed;
 * m_lastFlesId holds the id last used, so that typing causes no reread.
 */
#include "masterdata/ZetrFles.h"
#include "masterdata/ZETmOrari.h"
#include "suite/QzDBEdits.h"
#include <QFormLayout>

TfrZETFles::TfrZETFles(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZETFles"));
    xdeSCod = new TQzDBEdit(tsDetail);
    xdeSCod->SetRequired(true);
    xdeSCod->setObjectName(QStringLiteral("xdeSCod"));
    xdeSCod->setMaxLength(3);
    xdeSCod->SetDataSource(xdsMain, QStringLiteral("SFLESCOD"));
    DetailForm()->addRow(QStringLiteral("Codice"), xdeSCod);
    xdeSDesc = new TQzDBEdit(tsDetail);
    xdeSDesc->SetRequired(true);
    xdeSDesc->setObjectName(QStringLiteral("xdeSDesc"));
    xdeSDesc->setMaxLength(100);
    xdeSDesc->SetDataSource(xdsMain, QStringLiteral("SFLESLDESC"));
    DetailForm()->addRow(QStringLiteral("Descrizione"), xdeSDesc);
    for (TQzDBEdit *e : {xdeSCod, xdeSDesc})
        connect(e, &QLineEdit::textEdited, this, [this, e]() { upperCase(e); });

    SetColumns({
        {QStringLiteral("IFLESID"), QString(), -1, false, QString()},
        {QStringLiteral("SFLESCOD"), QStringLiteral("Codice"), 60, true, QStringLiteral("SFLESCOD")},
        {QStringLiteral("SFLESLDESC"), QStringLiteral("Descrizione"), 300, true, QStringLiteral("SFLESLDESC")},
        {QStringLiteral("DSTART"), QString(), -1, false, QString()},
        {QStringLiteral("DEND"), QString(), -1, false, QString()},
        {QStringLiteral("DINSERT"), QString(), -1, false, QString()},
        {QStringLiteral("DDELETE"), QString(), -1, false, QString()},
    });
}

QString TfrZETFles::xdeSCodKeyPress(const QString &typed)
{
    QString out = typed;
    // Only a to z are shifted, so a1è becomes A1è. The length stays the same, which keeps the
    // cursor position in upperCase valid.
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

void TfrZETFles::upperCase(QLineEdit *edit)
{
    const QString up = xdeSCodKeyPress(edit->text());
    if (up == edit->text())
        return;
    // setText moves the cursor to the end, so its position is saved and put back. It emits no
    // textEdited, so this slot is not entered again.
    const int pos = edit->cursorPosition();
    edit->setText(up);   // textChanged writes the field
    edit->setCursorPosition(pos);
}

void TfrZETFles::xdsMainDataChange()
{
    if (!dmZETOrari)
        return;
    QzQueryCollection *fles = DataSet();
    QzQueryCollection *bands = dmZETOrari->xqcFasceFless;
    // A frame bound to some other dataset must not move the shared band list.
    if (!fles || fles != dmZETOrari->xqcFles)
        return;
    if (!fles->Active()) {
        bands->Close();
        m_lastFlesId = QVariant();
        return;
    }
    // A row being inserted counts as current even when RecNo is negative; with no row at all the
    // key is an empty QVariant.
    const QVariant key = fles->RecNo() >= 0 || fles->state() != QzQueryCollection::dsBrowse
                             ? fles->FieldByName(QStringLiteral("IFLESID")) : QVariant();
    // typing in the detail changes no flexibility: the band list stays as it is
    if (fles->state() != QzQueryCollection::dsBrowse && bands->Active() && key == m_lastFlesId)
        return;
    m_lastFlesId = key;
    Guarded([&]() {
        bands->Close();
        // Without a key the parameter becomes a null of type int, so the id of the previous
        // flexibility does not linger in the query.
        bands->SetParam(QStringLiteral("IFLESID"), key.isNull() ? QVariant(QMetaType(QMetaType::Int)) : key);
        bands->Open();
    });
}
