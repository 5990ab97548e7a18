#pragma once
#include <QImage>
#include <QWidget>
#include "masterdata/ZetuPhotoStore.h"

class QAction;
class QLabel;
class QToolBar;

// A subject's photo: shown from TFOT_FOTO, replaced by a picture file the user opens and
// stored, brought to the size of the picture control, as the subject's JPEG photo. The
// staff and site frames differ only in their subject and picture size.
class TfrPhotoFrame : public QWidget
{
    Q_OBJECT
public:
    TfrPhotoFrame(const TZetPhotoStore::Subject &subject, const QSize &pictureSize, QWidget *parent = nullptr);

    QToolBar *tbMain = nullptr;
    QAction *acOpenPicture = nullptr;
    QAction *acSavePictureDB = nullptr;
    QLabel *imgPhoto = nullptr;
    QLabel *laModificata = nullptr;

    // Loads the picture file into the control and marks the photo modified; false, with a
    // message, when the file is not a picture the program reads.
    bool acOpenPictureAccept(const QString &fileName);
    // Stores the shown picture as the subject's photo when it was modified; false when
    // nothing was stored (the failure is shown and the picture stays marked unsaved).
    bool acSavePictureDBExecute();
    // Shows a stored JPEG; an unreadable or empty stream shows an empty picture.
    void dsPhotoDataChange(const QByteArray &jpeg);

    int SubjectId() const { return m_subjectId; }
    int PhotoId() const { return m_photoId; }
    bool NoPhoto() const { return m_noPhoto; }
    bool Modified() const { return m_modified; }
    // The picture in the control (null when empty).
    QImage Picture() const { return m_picture; }
    QSize PictureSize() const;

    // The open-picture dialog's filter: every picture format the program reads.
    static QString PictureFileFilter();

protected:
    void LoadPhoto(int subjectId);

private:
    void openPicture();
    void setPicture(const QImage &image);
    void setModified(bool modified);
    TZetPhotoStore m_store;
    QImage m_picture;
    int m_subjectId = -1;
    int m_photoId = -1;
    bool m_noPhoto = false;
    bool m_modified = false;
};

// The staff member's photo, beside the professional data.
class TfrPhotoAnag : public TfrPhotoFrame
{
    Q_OBJECT
public:
    explicit TfrPhotoAnag(QWidget *parent = nullptr);
    void LoadStaffPhoto(int ianaid) { LoadPhoto(ianaid); }
};
