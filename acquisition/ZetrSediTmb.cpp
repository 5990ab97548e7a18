/*
 * Lets the user edit clock-in sites in a grid with a detail form and a photo of the current site.
 * The frame owns its dataset, which the window opens and closes. The photo is handled apart from
 * the row: it is loaded when browsing reaches another site, and emptied, with its buttons off,
 * while a row is being edited. m_loadedSite records which photo is shown and so prevents needless
 * reloads.
 */
#include "acquisition/ZetrSediTmb.h"
#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QPushButton>
#include "acquisition/ZetuSediOrg.h"
#include "masterdata/zetRPhotoSede.h"
#include "suite/QzConnection.h"
#include "suite/QzDBEdits.h"
#include "suite/QzDataSource.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"

TfrZetSediTmb::TfrZetSediTmb(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    setObjectName(QStringLiteral("frZetSediTmb"));
    setWindowTitle(QStringLiteral("Sedi di timbratura"));
    setToolTip(QStringLiteral("Sedi di Timbratura"));

    xqcSediTmb = new QzQueryCollection(this);
    xqcSediTmb->setObjectName(QStringLiteral("xqcSediTmb"));
    // IFOTID is read here but is absent from the INSERT and UPDATE below, so saving a site's
    // fields leaves its photo link untouched.
    xqcSediTmb->SelectSQL = QStringLiteral("SELECT ISDZID, ISDZCOD, SSDZDESC, SSDZORG, IFOTID FROM TSDZ_SEDITALMERO");
    xqcSediTmb->InsertSQL.clear();
    xqcSediTmb->InsertSQL << QStringLiteral(
        "INSERT INTO TSDZ_SEDITALMERO (ISDZID, ISDZCOD, SSDZDESC, SSDZORG) VALUES (:QZGENID, :ISDZCOD, :SSDZDESC, :SSDZORG)");
    xqcSediTmb->UpdateSQL.clear();
    xqcSediTmb->UpdateSQL << QStringLiteral(
        "UPDATE TSDZ_SEDITALMERO SET ISDZCOD = :ISDZCOD, SSDZDESC = :SSDZDESC, SSDZORG = :SSDZORG WHERE ISDZID = :QZCURRID");
    // No statement of its own: a delete is written against the table by its key.
    xqcSediTmb->DeleteSQL.clear();
    xqcSediTmb->SetTableName(QStringLiteral("TSDZ_SEDITALMERO"));
    xqcSediTmb->SetKeyField(QStringLiteral("ISDZID"));
    xqcSediTmb->WriteInTransaction = true;

    xdeCod = new TQzDBEdit(tsDetail);
    xdeCod->setObjectName(QStringLiteral("xdeCod"));
    xdeCod->SetKind(TQzDBEdit::ekInteger);
    xdeCod->SetDataSource(xdsMain, QStringLiteral("ISDZCOD"));
    xdeCod->setMaximumWidth(120);
    DetailForm()->addRow(QStringLiteral("Codice"), xdeCod);
    xdeDesc = new TQzDBEdit(tsDetail);
    xdeDesc->setObjectName(QStringLiteral("xdeDesc"));
    xdeDesc->setMaxLength(100);
    xdeDesc->SetDataSource(xdsMain, QStringLiteral("SSDZDESC"));
    xdeDesc->setMaximumWidth(500);
    DetailForm()->addRow(QStringLiteral("Descrizione"), xdeDesc);
    xdeOrg = new TQzDBEdit(tsDetail);
    xdeOrg->setObjectName(QStringLiteral("xdeOrg"));
    xdeOrg->setMaxLength(30);
    xdeOrg->SetDataSource(xdsMain, QStringLiteral("SSDZORG"));
    xdeOrg->setMaximumWidth(200);
    DetailForm()->addRow(QStringLiteral("Nr. Orologio"), xdeOrg);
    buVediOrg = new QPushButton(QStringLiteral("Vedi orologi utilizzati"), tsDetail);
    buVediOrg->setObjectName(QStringLiteral("buVediOrg"));
    buVediOrg->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    DetailForm()->addRow(QString(), buVediOrg);
    frPhotoSede1 = new TfrPhotoSede(tsDetail);
    frPhotoSede1->setObjectName(QStringLiteral("frPhotoSede1"));
    frPhotoSede1->setToolTip(QStringLiteral("Foto della sede"));
    DetailForm()->addRow(QString(), frPhotoSede1);

    SetColumns({
        {QStringLiteral("ISDZID"), QStringLiteral("Id"), -1, false, QString()},
        {QStringLiteral("ISDZCOD"), QStringLiteral("Codice"), 70, true, QStringLiteral("ISDZCOD")},
        {QStringLiteral("SSDZDESC"), QStringLiteral("Descrizione"), 400, true, QStringLiteral("SSDZDESC")},
        {QStringLiteral("SSDZORG"), QStringLiteral("Codice orologio"), 120, true, QStringLiteral("SSDZORG")},
        {QStringLiteral("IFOTID"), QStringLiteral("Foto"), -1, false, QString()},
    });
    // Attached after the statements, key, editors and columns are in place. The state handler uses
    // frPhotoSede1, which therefore has to exist before the connection is made.
    SetDataSet(xqcSediTmb);
    connect(xdsMain, &TQzDataSource::StateChange, this, &TfrZetSediTmb::xdsMainAfterStateChange);
}

// Works only on an open dataset in browse state. A site of -1 means that there is no current row,
// and it is passed on like any other, once, until the row changes.
void TfrZetSediTmb::xdsMainDataChange()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active() || ds->state() != QzQueryCollection::dsBrowse)
        return;
    // Only a new row loads the photo, not a change of one of its fields.
    const int site = ds->RecNo() >= 0 ? ds->FieldByName(QStringLiteral("ISDZID")).toInt() : -1;
    if (site == m_loadedSite)
        return;
    // Recorded before loading, so a load that fails is not tried again at each further change on
    // the same row.
    m_loadedSite = site;
    Guarded([&]() { frPhotoSede1->LoadSitePhoto(site); });
}

// State 0 is treated as browsing. When an edit starts on site 5 the photo is emptied and
// m_loadedSite becomes -2, a value that neither a missing row (-1) nor the remembered 5 matches;
// back in browse state, 5 differs from -2 and the photo is loaded again.
void TfrZetSediTmb::xdsMainAfterStateChange(int state)
{
    const bool browsing = state == 0;
    frPhotoSede1->acOpenPicture->setEnabled(browsing);
    frPhotoSede1->acSavePictureDB->setEnabled(browsing);
    if (!browsing) {
        frPhotoSede1->dsPhotoDataChange(QByteArray());
        m_loadedSite = -2;
    } else {
        xdsMainDataChange();
    }
}

// The text is built in full under the wait cursor. Override cursors stack in Qt, so both the
// failure and the normal way out restore it once, before their dialog opens.
void TfrZetSediTmb::buVediOrgClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString text;
    try {
        text = LastClockInsText(qqoQzGlobConn());
    } catch (const QzError &e) {
        QApplication::restoreOverrideCursor();
        QzMessageDlg(e.message(), mtError, mbOK);
        return;
    }
    QApplication::restoreOverrideCursor();
    QzMessageDlg(text, mtConfirmation, mbOK);
}
