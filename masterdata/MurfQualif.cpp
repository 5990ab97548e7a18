/*
 * Presents the staff qualifications for editing in an embedded frame, backed by one query
 * collection that holds the read and write statements. The constructor prepares the collection and
 * attaches it to the frame without opening it. Rows are read when the window is first shown, and
 * the collection is closed on an accepted close or on destruction.
 */
#include "masterdata/MurfQualif.h"
#include "masterdata/MurrQualif.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzConnection.h"
#include "suite/QzDeleteGuard.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzQueryCollection.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QShowEvent>
#include <QVBoxLayout>

static QzRegisterClass regQualif(QStringLiteral("TfmMurQualif"),
                                 [](QWidget *p) -> QWidget * { return new TfmMurQualif(p); });

TfmMurQualif::TfmMurQualif(QWidget *parent) : TfmQzChildDB(parent)
{
    setObjectName(QStringLiteral("fmMurQualif"));
    setWindowTitle(QStringLiteral("Qualifiche"));
    SetOpenMaximized(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frMurQualif1 = new TfrMurQualif(this);
    frMurQualif1->setObjectName(QStringLiteral("frMurQualif1"));
    layout->addWidget(frMurQualif1);
    FormCreate();
}

// Covers a window destroyed without a close event. The collection is a child object, deleted only
// later by the QObject destructor, so it still exists here.
TfmMurQualif::~TfmMurQualif()
{
    FormClose();
}

// Searches once and keeps the connection's name; m_found is set even when no module turns up, and
// from then on the global connection is returned. The false argument stops Qt from opening a
// closed connection as a side effect.
QSqlDatabase TfmMurQualif::FindConnection()
{
    if (!m_found) {
        m_found = true;
        for (QObject *o : QCoreApplication::instance()->findChildren<TdmQzConnection *>(QString(),
                                                                                        Qt::FindDirectChildrenOnly)) {
            m_conn = static_cast<TdmQzConnection *>(o)->connectionName();
            break;
        }
    }
    return m_conn.isEmpty() ? qqoQzGlobConn() : QSqlDatabase::database(m_conn, false);
}

void TfmMurQualif::FormCreate()
{
    xqcQualif = new QzQueryCollection(this);
    xqcQualif->setObjectName(QStringLiteral("xqcQualif"));
    // Called to fill m_conn for the next line; the returned database is not needed.
    FindConnection();
    xqcQualif->SetConnection(m_conn);
    // The left joins keep qualifications that have no pay category or teacher/ATA kind. The joined
    // codes and descriptions are read only: the statements below write just IQARID and IDCTID.
    xqcQualif->SelectSQL = QStringLiteral(
        "SELECT QUAP.IQUAPID, QUAP.IQUAPUSERCODE, QUAP.SQUAPLDESC, QUAP.SQUAPSDESC, QUAP.IQARID, QUAP.IDCTID, "
        "QUAP.ILOCKED, QAR.IQARZARORADACODE, QAR.SQARLDESC, DCT.IDCTCODICE, DCT.SDCTLDESC "
        "FROM TQUAP_QUALPERS QUAP LEFT JOIN TQAR_QUALRETRIB QAR ON (QAR.IQARID = QUAP.IQARID) "
        "LEFT JOIN TDCT_DOCENTEATA DCT ON (DCT.IDCTID = QUAP.IDCTID) ORDER BY QUAP.IQUAPUSERCODE");
    xqcQualif->SetTableName(QStringLiteral("TQUAP_QUALPERS"));
    xqcQualif->SetKeyField(QStringLiteral("IQUAPID"));
    xqcQualif->InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO TQUAP_QUALPERS (IQUAPID, IQARID, IDCTID, SQUAPLDESC, SQUAPSDESC, IQUAPUSERCODE) "
        "VALUES (:QZGENID, :IQARID, :IDCTID, :SQUAPLDESC, :SQUAPSDESC, :IQUAPUSERCODE)")};
    xqcQualif->UpdateSQL = QStringList{QStringLiteral(
        "UPDATE TQUAP_QUALPERS SET IQARID = :IQARID, IDCTID = :IDCTID, SQUAPLDESC = :SQUAPLDESC, "
        "SQUAPSDESC = :SQUAPSDESC, IQUAPUSERCODE = :IQUAPUSERCODE WHERE IQUAPID = :QZCURRID")};
    xqcQualif->DeleteSQL = QStringList{QStringLiteral("DELETE FROM TQUAP_QUALPERS WHERE IQUAPID = :QZCURRID")};
    // a qualification held by staff stays
    QzDeleteGuard::Install(xqcQualif, QStringLiteral("Qualifica"), QStringLiteral("impossibile eliminarla"),
                           {{QStringLiteral("TANAPER_PERSONALE"), QStringLiteral("IQUAPID"),
                             QStringLiteral("assegnata a un dipendente"), QStringLiteral("assegnata a %1 dipendenti"),
                             QStringLiteral("*"), QString()}});
    // the frame's own handling of a mode change runs first
    connect(frMurQualif1->xdsMain, &TQzDataSource::StateChange, this, &TfmMurQualif::frMurQualif1xdsMainAfterStateChange);
    // Attached last, so the statements, delete guard and state handler are already in place when
    // the frame receives the collection.
    frMurQualif1->SetDataSet(xqcQualif);
    frMurQualif1->ShowGridPage();
}

void TfmMurQualif::frMurQualif1xdsMainAfterStateChange()
{
    frMurQualif1->xdsMainAfterStateChange();
}

// Spontaneous show events come from the window system, for instance on restoring a minimized
// window, and must not trigger a load.
void TfmMurQualif::showEvent(QShowEvent *e)
{
    TfmQzChildDB::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

// The base class may refuse the close, and the window then still needs its rows; hence the test
// after its handler.
void TfmMurQualif::closeEvent(QCloseEvent *e)
{
    TfmQzChildDB::closeEvent(e);
    if (e->isAccepted())
        FormClose();
}

void TfmMurQualif::FormShow()
{
    // A window hidden and shown again keeps the rows it already has.
    if (xqcQualif->Active())
        return;
    try {
        xqcQualif->Open();
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmMurQualif::FormClose()
{
    if (xqcQualif)
        xqcQualif->Close();
}
