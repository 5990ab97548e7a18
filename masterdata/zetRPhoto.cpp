/*
 * Shows a subject's photo, lets the user replace it with an image file and writes the new one back
 * through a photo store. LoadPhoto sets the subject and hands the stored JPEG to
 * dsPhotoDataChange, while acOpenPictureAccept takes a file instead; both end in setPicture, which
 * keeps the full-size image in m_picture and puts a scaled copy in the label. The modified flag
 * drives the warning label and the save action. A save needs that flag and a subject id above
 * zero, so LoadPhoto has to come first.
 */
#include "masterdata/zetRPhoto.h"
#include "masterdata/zetUImageUniformer.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzImages.h"
#include "suite/QzMessageDlg.h"
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

// The static object registers a factory under the class name during static initialisation, so the
// frame can be created from that string.
static QzRegisterClass regPhotoAnag(QStringLiteral("TfrPhotoAnag"),
                                    [](QWidget *p) -> QWidget * { return new TfrPhotoAnag(p); });

TfrPhotoFrame::TfrPhotoFrame(const TZetPhotoStore::Subject &subject, const QSize &pictureSize, QWidget *parent)
    : QWidget(parent), m_store(subject)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(tbMain);

    acOpenPicture = new QAction(QzThemeIcon(QStringLiteral("document-open"), QStringLiteral("APRI")),
                                QStringLiteral("Apri file-immagine"), this);
    acOpenPicture->setObjectName(QStringLiteral("acOpenPicture"));
    acOpenPicture->setToolTip(QStringLiteral("Apri un file-immagine"));
    acOpenPicture->setShortcut(QKeySequence(Qt::Key_F2));
    // F2 and F3 answer only while the focus is in this frame or its children, which leaves the
    // same keys free elsewhere in the window.
    acOpenPicture->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(acOpenPicture, &QAction::triggered, this, &TfrPhotoFrame::openPicture);
    acSavePictureDB = new QAction(QzThemeIcon(QStringLiteral("document-save"), QStringLiteral("SALVA")),
                                  QStringLiteral("Salva immagine"), this);
    acSavePictureDB->setObjectName(QStringLiteral("acSavePictureDB"));
    acSavePictureDB->setToolTip(QStringLiteral("Salva immagine visualizzata associandola al soggetto selezionato"));
    acSavePictureDB->setShortcut(QKeySequence(Qt::Key_F3));
    acSavePictureDB->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    acSavePictureDB->setEnabled(false);
    connect(acSavePictureDB, &QAction::triggered, this, [this]() { acSavePictureDBExecute(); });
    tbMain->addAction(acOpenPicture);
    tbMain->addAction(acSavePictureDB);

    // the panel leaves a small margin round the picture
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnPhoto"));
    // The panel exceeds the picture by 11 pixels each way, exactly what the margins below take (5
    // + 6): for a 120 x 140 picture it is 131 x 151.
    panel->setFixedSize(pictureSize + QSize(11, 11));
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(5, 5, 6, 6);
    imgPhoto = new QLabel(panel);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    // This size also decides what is stored: acSavePictureDBExecute brings the photo to the size
    // of this label.
    imgPhoto->setFixedSize(pictureSize);
    imgPhoto->setAlignment(Qt::AlignCenter);
    imgPhoto->setFrameShape(QFrame::Box);
    pl->addWidget(imgPhoto);
    layout->addWidget(panel, 0, Qt::AlignHCenter);

    laModificata = new QLabel(QStringLiteral("Foto modificata\nnon salvata"), this);
    laModificata->setObjectName(QStringLiteral("laModificata"));
    laModificata->setAlignment(Qt::AlignCenter);
    laModificata->setStyleSheet(QStringLiteral("color: red;"));
    laModificata->hide();
    layout->addWidget(laModificata);
    layout->addStretch(1);
}

QSize TfrPhotoFrame::PictureSize() const
{
    return imgPhoto->size();
}

QString TfrPhotoFrame::PictureFileFilter()
{
    QStringList patterns;
    // The formats depend on the Qt image plugins found at run time. Lower-casing can make two
    // entries equal, hence removeDuplicates.
    for (const QByteArray &f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f).toLower();
    patterns.removeDuplicates();
    return QStringLiteral("Immagini (%1);;Tutti i file (*)").arg(patterns.join(QLatin1Char(' ')));
}

void TfrPhotoFrame::openPicture()
{
    QFileDialog dlg(this, QStringLiteral("Apri file-immagine"));
    dlg.setObjectName(QStringLiteral("dlgOpenPicture"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setNameFilter(PictureFileFilter());
    dlg.resize(820, 520);
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Cerca in:"));
    dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Nome file:"));
    dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo file:"));
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Apri"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        acOpenPictureAccept(dlg.selectedFiles().constFirst());
}

bool TfrPhotoFrame::acOpenPictureAccept(const QString &fileName)
{
    QImageReader reader(fileName);
    // Applies the orientation kept in the file's metadata; without it a photo taken with the
    // camera turned would show on its side.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // A file that cannot be read leaves the current picture and its modified mark untouched.
    if (image.isNull()) {
        QzMessageDlg(QStringLiteral("Il file \"%1\" non è un'immagine leggibile.").arg(QFileInfo(fileName).fileName()),
                     mtWarning, mbOK);
        return false;
    }
    setPicture(image);
    imgPhoto->setVisible(true);
    setModified(true);
    return true;
}

bool TfrPhotoFrame::acSavePictureDBExecute()
{
    if (!m_modified)
        return false;
    if (m_subjectId <= 0) {
        QzMessageDlg(QStringLiteral("Nessun soggetto selezionato a cui associare la foto."), mtWarning, mbOK);
        return false;
    }
    TImageUniformer uniformer;
    // Starts from the full-size m_picture, not from the label's pixmap, which is already scaled
    // and would lose quality if scaled again.
    uniformer.Uniform(imgPhoto, m_picture);
    const QByteArray jpeg = ZetImageToJpeg(uniformer.Bitmap());
    try {
        m_photoId = m_store.Save(m_subjectId, m_noPhoto ? 0 : m_photoId, jpeg);
    } catch (const QzError &e) {
        // the picture stays on show, marked as not saved
        QzMessageDlg(e.message(), mtError, mbOK);
        return false;
    }
    // a second save overwrites the row just written instead of adding another
    m_noPhoto = false;
    setModified(false);
    return true;
}

void TfrPhotoFrame::LoadPhoto(int subjectId)
{
    // A picture opened for the previous subject but not saved is dropped here without a question;
    // a caller that wants to keep it must check Modified() before loading.
    setModified(false);
    QVariant photo;
    try {
        photo = m_store.PhotoId(subjectId);
    } catch (const QzError &) {
        // a photo that cannot be read is shown as none
    }
    m_subjectId = subjectId;
    if (photo.isNull()) {
        setPicture(QImage());
        return;
    }
    m_photoId = photo.toInt();
    QByteArray jpeg;
    bool exists = false;
    try {
        // The id may refer to a photo row that does not exist. The picture is then cleared, and
        // m_noPhoto makes the next save pass 0 instead of the id. An error in ReadPhoto leaves
        // exists true, so the id stays in use.
        exists = m_photoId > 0 && m_store.PhotoExists(m_photoId);
        if (exists)
            jpeg = m_store.ReadPhoto(m_photoId);
    } catch (const QzError &) {
    }
    m_noPhoto = !exists;
    dsPhotoDataChange(jpeg);
}

void TfrPhotoFrame::dsPhotoDataChange(const QByteArray &jpeg)
{
    setModified(false);
    QImage image;
    if (!jpeg.isEmpty() && !image.loadFromData(jpeg, "JPEG"))
        image = QImage();
    setPicture(image);
}

void TfrPhotoFrame::setPicture(const QImage &image)
{
    m_picture = image;
    if (image.isNull()) {
        imgPhoto->clear();
        return;
    }
    // Fits the picture inside the label without distortion: 600 x 800 in a 120 x 140 label is
    // scaled by 0.175 to 105 x 140.
    imgPhoto->setPixmap(QPixmap::fromImage(image.scaled(imgPhoto->size(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation)));
}

void TfrPhotoFrame::setModified(bool modified)
{
    m_modified = modified;
    laModificata->setVisible(modified);
    acSavePictureDB->setEnabled(modified);
}

TfrPhotoAnag::TfrPhotoAnag(QWidget *parent)
    : TfrPhotoFrame(TZetPhotoStore::Staff(), QSize(120, 140), parent)
{
    setObjectName(QStringLiteral("frPhotoAnag"));
}
