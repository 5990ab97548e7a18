#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Photos of staff members and clock-in sites in TFOT_FOTO, referred to by the subject's
// IFOTID. A new photo is keyed and linked to its subject in one transaction, and a photo row
// that no subject refers to any more is removed with it.
class TZetPhotoStore
{
public:
    struct Subject
    {
        QString table;      // TANA_ANAGRAFICHE or TSDZ_SEDITALMERO
        QString keyField;   // IANAID or ISDZID
    };
    static Subject Staff();
    static Subject Site();

    explicit TZetPhotoStore(const Subject &subject, const QSqlDatabase &db = QSqlDatabase());

    // The subject's IFOTID (0 when null); null when the subject's row does not exist.
    QVariant PhotoId(int subjectId) const;
    // Whether TFOT_FOTO holds the row.
    bool PhotoExists(int photoId) const;
    // The stored JPEG of the photo; empty when none.
    QByteArray ReadPhoto(int photoId) const;
    // Stores the JPEG as the subject's photo and returns the photo's key: the row of photoId
    // is overwritten while the subject still refers to it, otherwise a new row is linked to
    // the subject and the one it replaced goes when nobody refers to it. Throws QzError;
    // nothing is written then.
    int Save(int subjectId, int photoId, const QByteArray &jpeg) const;

private:
    void dropUnused(int photoId) const;
    Subject m_subject;
    QSqlDatabase m_db;
};
