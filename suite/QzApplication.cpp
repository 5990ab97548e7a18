/*
 * Delivers events through Qt and turns exceptions thrown by their handlers into message boxes; a
 * separate function installs Qt's Italian texts.
 */
#include "suite/QzApplication.h"
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"

bool TQzApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    } catch (const std::exception &e) {
        QzMessageDlg(QString::fromLocal8Bit(e.what()), mtError, mbOK);
    }
    // After an error the event counts as not handled.
    return false;
}

bool QzLoadQtTranslations(QCoreApplication &app)
{
    // installTranslator takes no ownership, so the application is made the parent.
    auto *qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    app.installTranslator(qt);
    return true;
}
