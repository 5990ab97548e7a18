/*
 * Reads and writes photo rows and the IFOTID link that a subject's row holds to them. The Subject
 * given to the constructor supplies the table and key field spliced into the SQL, so the same code
 * serves staff and sites. Save reads the current link inside the transaction, then either
 * overwrites the linked row or inserts a new one, moves the link and lets dropUnused clear the old
 * row.
 */
#include "masterdata/ZetuPhotoStore.h"
#include "suite/QzError.h"
#include "suite/QzQueryCollection.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include "suite/QzConnection.h"

TZetPhotoStore::Subject TZetPhotoStore::Staff()
{
    return {QStringLiteral("TANA_ANAGRAFICHE"), QStringLiteral("IANAID")};
}

TZetPhotoStore::Subject TZetPhotoStore::Site()
{
    return {QStringLiteral("TSDZ_SEDITALMERO"), QStringLiteral("ISDZID")};
}

// Without a valid connection the store works on the global one.
TZetPhotoStore::TZetPhotoStore(const Subject &subject, const QSqlDatabase &db)
    : m_subject(subject), m_db(db.isValid() ? db : qqoQzGlobConn())
{
}

QVariant TZetPhotoStore::PhotoId(int subjectId) const
{
    QzQuery q(m_db, QStringLiteral("SELECT COALESCE(IFOTID, 0) FROM %1 WHERE %2 = :ID")
                        .arg(m_subject.table, m_subject.keyField));
    q.bind(QStringLiteral("ID"), subjectId);
    q.open();
    // A null variant means no such subject, while 0 means a subject without a photo.
    return q.next() ? QVariant(q.value(0).toInt()) : QVariant();
}

bool TZetPhotoStore::PhotoExists(int photoId) const
{
    QzQuery q(m_db, QStringLiteral("SELECT COUNT(*) FROM TFOT_FOTO WHERE IFOTID = :ID"));
    q.bind(QStringLiteral("ID"), photoId);
    return q.scalar(0).toInt() > 0;
}

QByteArray TZetPhotoStore::ReadPhoto(int photoId) const
{
    QzQuery q(m_db, QStringLiteral("SELECT BFOTFOTO FROM TFOT_FOTO WHERE IFOTID = :ID"));
    q.bind(QStringLiteral("ID"), photoId);
    q.open();
    // A missing row and a null image both come back as an empty array.
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

int TZetPhotoStore::Save(int subjectId, int photoId, const QByteArray &jpeg) const
{
    if (jpeg.isEmpty())
        throw QzError(QStringLiteral("L'immagine non può essere salvata: è vuota."));
    TQzTransaction tr(m_db);
    // When the caller already has a transaction open, own is false and the work joins it; the
    // commit is then left to the caller.
    const bool own = tr.StartTransaction();
    // the row and its link are written together or not at all
    if (!own && !QzInTransaction(m_db))
        throw QzError(QStringLiteral("Il salvataggio della foto non è riuscito: impossibile avviare la transazione."));

    // the subject's link as it stands now: another user may have changed it since the load
    QzQuery cur(m_db, QStringLiteral("SELECT COALESCE(IFOTID, 0) FROM %1 WHERE %2 = :ID")
                          .arg(m_subject.table, m_subject.keyField));
    cur.bind(QStringLiteral("ID"), subjectId);
    cur.open();
    if (!cur.next())
        throw QzError(QStringLiteral("Il soggetto a cui associare la foto non esiste più."));
    const int linked = cur.value(0).toInt();

    int stored = 0;
    // The photo is overwritten in place just when the caller's key is still the linked one. With
    // photoId 7 and link 7, row 7 is updated; with photoId 7 and link 9, a new row is inserted and
    // linked, row 7 is left alone and row 9 becomes the candidate for removal.
    if (photoId > 0 && linked == photoId) {
        QzQuery up(m_db, QStringLiteral("UPDATE TFOT_FOTO SET BFOTFOTO = :FOTO WHERE IFOTID = :ID"));
        up.bind(QStringLiteral("FOTO"), jpeg);
        up.bind(QStringLiteral("ID"), photoId);
        up.exec();
        // If the link names a photo row that is gone, no row is affected, stored stays 0 and the
        // insert below takes over.
        if (up.numRowsAffected() == 1)
            stored = photoId;
    }
    if (!stored) {
        // the key is drawn first, so the link names this insert's row and no other
        stored = QzNewKey(m_db, QStringLiteral("TFOT_FOTO")).toInt();
        QzQuery ins(m_db, QStringLiteral(
            "INSERT INTO TFOT_FOTO (IFOTID, BFOTFOTO, DINSERT) VALUES (:ID, :FOTO, CURRENT_TIMESTAMP)"));
        ins.bind(QStringLiteral("ID"), stored);
        ins.bind(QStringLiteral("FOTO"), jpeg);
        ins.exec();
        QzQuery link(m_db, QStringLiteral("UPDATE %1 SET IFOTID = :FOT WHERE %2 = :ID")
                               .arg(m_subject.table, m_subject.keyField));
        link.bind(QStringLiteral("FOT"), stored);
        link.bind(QStringLiteral("ID"), subjectId);
        link.exec();
        if (link.numRowsAffected() != 1)
            throw QzError(QStringLiteral("Il soggetto a cui associare la foto non esiste più."));
        // This has to follow the link update: before it, the subject would still refer to the old
        // row and dropUnused would keep it.
        if (linked > 0)
            dropUnused(linked);
    }
    if (own && !tr.Commit())
        throw QzError(QStringLiteral("Il salvataggio della foto non è riuscito."));
    return stored;
}

void TZetPhotoStore::dropUnused(int photoId) const
{
    // Both tables are checked whatever the store's own subject is, because a staff member and a
    // site may refer to the same photo.
    QzQuery q(m_db, QStringLiteral(
        "DELETE FROM TFOT_FOTO F WHERE F.IFOTID = :ID "
        "AND NOT EXISTS (SELECT 1 FROM TANA_ANAGRAFICHE A WHERE A.IFOTID = F.IFOTID) "
        "AND NOT EXISTS (SELECT 1 FROM TSDZ_SEDITALMERO S WHERE S.IFOTID = F.IFOTID)"));
    q.bind(QStringLiteral("ID"), photoId);
    q.exec();
}
