/*
 * Drives the photo frames against a real database and checks both what the frame shows and what
 * ends up in the tables. Qt Test runs init before and cleanup after each test slot, and the tests
 * count photo rows from zero, so they depend on starting with an empty photo table. The usual path
 * is that picture writes an image file, acOpenPictureAccept loads it into a frame and
 * acSavePictureDBExecute stores it; linked then gives the photo id and stored decodes that row
 * again. The temporary directory is shared by the whole run.
 */
#include <QtTest>
#include <QAction>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include "masterdata/ZetMAna.h"
#include "masterdata/zetRDtProfessionali.h"
#include "masterdata/zetRPhoto.h"
#include "masterdata/zetRPhotoSede.h"
#include "masterdata/zetUImageUniformer.h"
#include "suite/ModAna.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzGlobalValues.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestFixtures.h"

// Staff and site photos on a real database: pictures of any size and format stored as JPEG
// at the frame's size, shown again, replaced in place, keyed and linked in one transaction.
class TestPhotos : public QObject, TMasterDataFixture
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes a single-colour image into the temporary directory and returns its path. With one
    // flat colour, a test can sample any pixel to tell picture from white filling. Reusing a name
    // overwrites the earlier file.
    QString picture(const char *name, const QSize &size, const QColor &color, const char *format)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(color);
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        img.save(path, format);
        return path;
    }
    // Reads the blob directly from the table, bypassing the frame under test. A failed query, a
    // missing row and undecodable bytes all give a null image, which then fails the size
    // comparisons.
    QImage stored(int ifotid)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT BFOTFOTO FROM TFOT_FOTO WHERE IFOTID = ?"));
        q.addBindValue(ifotid);
        if (!q.exec() || !q.next())
            return QImage();
        return QImage::fromData(q.value(0).toByteArray(), "JPEG");
    }
    // COALESCE turns a NULL link into 0, so a result above zero means that the subject has a
    // photo.
    int linked(int ianaid)
    {
        return count(QStringLiteral("SELECT COALESCE(IFOTID, 0) FROM TANA_ANAGRAFICHE WHERE IANAID = %1").arg(ianaid));
    }
    // JPEG is lossy, so colours are compared with a tolerance: each channel may differ by at most
    // 39. A red read back as (254, 0, 0) still matches Qt::red, while white does not, being 255
    // away in green and blue.
    static bool near(QRgb a, QColor b)
    {
        return qAbs(qRed(a) - b.red()) < 40 && qAbs(qGreen(a) - b.green()) < 40 && qAbs(qBlue(a) - b.blue()) < 40;
    }

private slots:
    // Both subjects start without a photo link. The second one lets a test notice a save that
    // touches the wrong person.
    void init()
    {
        QString error;
        QVERIFY2(openConnection(&error), qPrintable(error));
        scriptPrompts();
        exec("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (1, 'Rossi', 'Maria')");
        exec("INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME) VALUES (2, 'Bianchi', 'Luca')");
    }
    void cleanup() { tearDown(); }

    // 1000 x 500 fits 120 x 140 at a factor of 0.12, giving 120 x 60. The samples at y = 5 and y =
    // 55 are red and those at y = 100 and y = 135 white, so the picture sits at the top; a centred
    // one would start at y = 40.
    void uniformerKeepsProportionsOnWhite()
    {
        QImage wide(1000, 500, QImage::Format_RGB32);
        wide.fill(Qt::red);
        TImageUniformer u;
        u.Uniform(wide, QSize(120, 140));
        const QImage &b = u.Bitmap();
        QCOMPARE(b.size(), QSize(120, 140));
        QVERIFY(near(b.pixel(5, 5), Qt::red));
        QVERIFY(near(b.pixel(115, 55), Qt::red));
        QVERIFY(near(b.pixel(60, 100), Qt::white));
        QVERIFY(near(b.pixel(5, 135), Qt::white));
    }

    void filterOffersReadableFormats()
    {
        const QString filter = TfrPhotoFrame::PictureFileFilter();
        QVERIFY(filter.startsWith(QStringLiteral("Immagini (")));
        for (const char *p : {"*.png", "*.jpg", "*.jpeg", "*.bmp"})
            QVERIFY2(filter.contains(QLatin1String(p)), p);
    }

    // A large JPEG and then a PNG: stored at 120 x 140, shown again, the second replacing the first in place.
    void staffRoundTripAndReplace()
    {
        TfrPhotoAnag frame;
        frame.LoadStaffPhoto(1);
        QVERIFY(frame.Picture().isNull());
        QVERIFY(frame.NoPhoto());
        QVERIFY(!frame.acSavePictureDBExecute());   // nothing opened: nothing written
        QCOMPARE(count("SELECT COUNT(*) FROM TFOT_FOTO"), 0);

        QVERIFY(frame.acOpenPictureAccept(picture("big.jpg", QSize(3000, 2000), Qt::blue, "JPEG")));
        QVERIFY(frame.Modified());
        // The frame is never shown here, so isVisible would be false in either state. isHidden
        // reports the label's own flag and can tell them apart.
        QVERIFY(!frame.laModificata->isHidden());
        QVERIFY(frame.acSavePictureDBExecute());
        QVERIFY(!frame.Modified());
        QVERIFY(frame.laModificata->isHidden());
        QCOMPARE(count("SELECT COUNT(*) FROM TFOT_FOTO"), 1);
        const int first = linked(1);
        QVERIFY(first > 0);
        QCOMPARE(frame.PhotoId(), first);
        QImage img = stored(first);
        QCOMPARE(img.size(), QSize(120, 140));
        // 3000 x 2000 shrinks to 120 x 80, so y = 10 falls inside the picture and y = 130 in the
        // white area below it.
        QVERIFY(near(img.pixel(10, 10), Qt::blue));
        QVERIFY(near(img.pixel(60, 130), Qt::white));

        // a second save of the same opening writes the same row again
        QVERIFY(frame.acOpenPictureAccept(picture("again.jpg", QSize(200, 200), Qt::green, "JPEG")));
        QVERIFY(frame.acSavePictureDBExecute());
        QCOMPARE(count("SELECT COUNT(*) FROM TFOT_FOTO"), 1);
        QCOMPARE(linked(1), first);

        // A new frame has only the database to read from, so this checks loading rather than what
        // the first frame kept in memory.
        TfrPhotoAnag again;
        again.LoadStaffPhoto(1);
        QVERIFY(!again.NoPhoto());
        QCOMPARE(again.Picture().size(), QSize(120, 140));
        QVERIFY(!again.Modified());
        // 60 x 70 has the proportions of the frame, so doubling it gives exactly 120 x 140 and
        // leaves no white, even in the last corner pixel.
        QVERIFY(again.acOpenPictureAccept(picture("small.png", QSize(60, 70), Qt::yellow, "PNG")));
        QVERIFY(again.acSavePictureDBExecute());
        QCOMPARE(count("SELECT COUNT(*) FROM TFOT_FOTO"), 1);
        QCOMPARE(linked(1), first);
        img = stored(first);
        QCOMPARE(img.size(), QSize(120, 140));
        QVERIFY(near(img.pixel(119, 139), Qt::yellow));   // enlarged to fill the whole area
    }

    // Another user linked a different photo meanwhile: a new row is linked, the replaced one
    // goes unless someone else still refers to it, and no other subject's photo is touched.
    void linkChangedMeanwhile()
    {
        exec("INSERT INTO TFOT_FOTO (IFOTID, BFOTFOTO) VALUES (50, NULL)");
        exec("INSERT INTO TFOT_FOTO (IFOTID, BFOTFOTO) VALUES (60, NULL)");
        exec("UPDATE TANA_ANAGRAFICHE SET IFOTID = 50 WHERE IANAID = 1");
        exec("UPDATE TANA_ANAGRAFICHE SET IFOTID = 60 WHERE IANAID = 2");
        TfrPhotoAnag frame;
        frame.LoadStaffPhoto(1);
        QCOMPARE(frame.PhotoId(), 50);
        QVERIFY(frame.Picture().isNull());   // a row without a readable picture shows none
        // The frame still holds id 50 while the table now says 60, and row 50 is gone. Saving must
        // therefore neither write to the remembered row nor overwrite row 60, which subject 2 also
        // uses.
        exec("UPDATE TANA_ANAGRAFICHE SET IFOTID = 60 WHERE IANAID = 1");
        exec("DELETE FROM TFOT_FOTO WHERE IFOTID = 50");
        QVERIFY(frame.acOpenPictureAccept(picture("p.png", QSize(100, 100), Qt::red, "PNG")));
        QVERIFY(frame.acSavePictureDBExecute());
        const int mine = linked(1);
        QVERIFY(mine != 60 && mine != 50);
        QCOMPARE(linked(2), 60);
        // The blob was inserted as NULL, so finding it still NULL proves that row 60 was kept and
        // not written to.
        QCOMPARE(count("SELECT COUNT(*) FROM TFOT_FOTO WHERE IFOTID = 60 AND BFOTFOTO IS NULL"), 1);

        // now nobody else refers to the replaced row: it goes with the replacement
        exec("UPDATE TANA_ANAGRAFICHE SET IFOTID = NULL WHERE IANAID = 2");
        exec(QStringLiteral("UPDATE TANA_ANAGRAFICHE SET IFOTID = 60 WHERE IANAID = 1"));
        QVERIFY(frame.acOpenPictureAccept(picture("q.png", QSize(100, 100), Qt::blue, "PNG")));
        QVERIFY(frame.acSavePictureDBExecute());
        QCOMPARE(count("SELECT COUNT(*) FROM TFOT_FOTO WHERE IFOTID = 60"), 0);
        QCOMPARE(stored(linked(1)).size(), QSize(120, 140));
    }

    // The subject disappears between loading and saving, so there is nothing to link the photo to.
    // The save must report one error, leave the frame marked as modified so the user's picture is
    // still pending, and leave no photo row behind.
    void failedSaveStaysUnsaved()
    {
        TfrPhotoAnag frame;
        frame.LoadStaffPhoto(1);
        QVERIFY(frame.acOpenPictureAccept(picture("p.jpg", QSize(100, 100), Qt::red, "JPEG")));
        exec("DELETE FROM TANA_ANAGRAFICHE WHERE IANAID = 1");
        QVERIFY(!frame.acSavePictureDBExecute());
        QVERIFY(frame.Modified());
        QVERIFY(!frame.laModificata->isHidden());
        QCOMPARE(m_prompter.prompts.size(), 1);
        QCOMPARE(m_prompter.prompts.first().type, mtError);
        QCOMPARE(count("SELECT COUNT(*) FROM TFOT_FOTO"), 0);   // nothing half written
    }

    void unreadableInput()
    {
        QFile f(m_dir.filePath(QStringLiteral("not.png")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        // Closing flushes the text to disk before the frame opens the same file by name.
        f.close();
        TfrPhotoAnag frame;
        frame.LoadStaffPhoto(1);
        QVERIFY(!frame.acOpenPictureAccept(f.fileName()));
        QVERIFY(!frame.Modified());
        QCOMPARE(m_prompter.prompts.size(), 1);
        QCOMPARE(m_prompter.prompts.first().type, mtWarning);
        // a stored stream that is no JPEG shows an empty picture, silently
        frame.dsPhotoDataChange(QByteArray("garbage"));
        QVERIFY(frame.Picture().isNull());
        // The count is still the one warning from the rejected file, so the bad stored stream
        // added no prompt.
        QCOMPARE(m_prompter.prompts.size(), 1);
    }

    void sitePhoto()
    {
        exec("INSERT INTO TSDZ_SEDITALMERO (ISDZID, ISDZCOD, SSDZDESC) VALUES (4, 1, 'Sede centrale')");
        // The frame is created by its registered name, which also tests the registration. An
        // unknown name or a wrong type would leave the pointer null and stop the test at the check
        // below.
        QWidget *w = QzClassRegistry::instance().Create(QStringLiteral("TfrPhotoSede"), nullptr);
        std::unique_ptr<TfrPhotoSede> frame(qobject_cast<TfrPhotoSede *>(w));
        QVERIFY(frame);
        QCOMPARE(frame->PictureSize(), QSize(230, 180));
        frame->LoadSitePhoto(4);
        // 800 x 1600 is limited by its height: a factor of 0.1125 gives 90 x 180. The stored image
        // must still measure the full 230 x 180.
        QVERIFY(frame->acOpenPictureAccept(picture("site.png", QSize(800, 1600), Qt::red, "PNG")));
        QVERIFY(frame->acSavePictureDBExecute());
        const int id = count("SELECT IFOTID FROM TSDZ_SEDITALMERO WHERE ISDZID = 4");
        QVERIFY(id > 0);
        QCOMPARE(stored(id).size(), QSize(230, 180));
        // Subject 1 must stay unlinked, since the photo belongs to the site.
        QCOMPARE(linked(1), 0);
    }

    // The professional page: the photo of the host's subject, the insert lock, a refresh that reads only the photo.
    void professionalPage()
    {
        // The value matches the IDWGID of the personnel rows inserted by this test. Subject 1
        // reaches its row through TANACAG 31; subject 2 has TANACAG 32 but no personnel row yet.
        xgvmGlobalVar()->SetValue(QStringLiteral("QZUP_DwgId"), 7);
        exec("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (31, 1, 3)");
        exec("INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID) VALUES (32, 2, 3)");
        exec("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (1, 31, 7, 1)");
        exec("INSERT INTO TFOT_FOTO (IFOTID, BFOTFOTO) VALUES (70, NULL)");
        exec("UPDATE TANA_ANAGRAFICHE SET IFOTID = 70 WHERE IANAID = 1");
        // The data modules are globals and are set up, with subject 1 selected, before the page is
        // created, because the page must show that subject from the start.
        dmZetAna = new TdmZetAna(nullptr);
        dmZetAna->DataModuleCreate();
        dmModAnaDB = new TdmModAnaDB;
        dmModAnaDB->SetIAnaId(1);
        {
            // The inner block destroys the page before the data modules are deleted further down.
            QWidget *w = QzClassRegistry::instance().Create(QStringLiteral("TFRZETDTPROFES"), nullptr);
            std::unique_ptr<TfrzetDtProfes> page(qobject_cast<TfrzetDtProfes *>(w));
            QVERIFY(page);
            QCOMPARE(page->frPhotoAnag->SubjectId(), 1);
            QCOMPARE(page->frPhotoAnag->PhotoId(), 70);
            QCOMPARE(page->DataSet()->RecordCount(), 1);
            QVERIFY(!page->xacInsert->isEnabled());

            // Changing the subject on the data module must reach the open page by itself. Subject
            // 2 has no personnel row, so the data set becomes empty and inserting is allowed
            // again.
            dmModAnaDB->SetIAnaId(2);
            QCOMPARE(page->frPhotoAnag->SubjectId(), 2);
            QVERIFY(page->DataSet()->IsEmpty());
            QVERIFY(page->xacInsert->isEnabled());

            // refresh: the photo is read again, the rows are not
            exec("INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, IDWGID, ISTABTALMEROID) VALUES (2, 32, 7, 1)");
            exec("INSERT INTO TFOT_FOTO (IFOTID, BFOTFOTO) VALUES (71, NULL)");
            exec("UPDATE TANA_ANAGRAFICHE SET IFOTID = 71 WHERE IANAID = 2");
            page->xacRefresh->trigger();
            QCOMPARE(page->frPhotoAnag->PhotoId(), 71);
            // The row just added belongs to subject 2 and would appear if the data set had been
            // read again, so an empty set proves that only the photo was.
            QVERIFY(page->DataSet()->IsEmpty());
        }
        delete dmModAnaDB;
        // The global is cleared so that no dangling pointer outlives this test.
        dmModAnaDB = nullptr;
        delete dmZetAna;
        dmZetAna = nullptr;
    }
};

// QTEST_MAIN supplies the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPhotos)
#include "tst_photos.moc"
