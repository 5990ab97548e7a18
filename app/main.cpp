#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include "core/ZETmConn.h"
#include "suite/QzGlobalValues.h"
#include "core/ZETuUtil.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("TALMERO"));
    app.setApplicationDisplayName(QStringLiteral("TALMERO"));

    dmZETConn = new TdmZETConn(&app);
    if (!dmZETConn->OpenConnection())
        return 1;

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Zarorada Zazivoru Ziredad"));
    auto *label = new QLabel(QStringLiteral("Database: %1\nData del server: %2")
                                 .arg(dmZETConn->Config().location,
                                      ServerDate(dmZETConn->xqoMain()).toString(QStringLiteral("dd/MM/yyyy"))));
    label->setAlignment(Qt::AlignCenter);
    w.setCentralWidget(label);
    w.resize(800, 600);
    w.show();
    const int rc = app.exec();
    dmZETConn->Close();
    return rc;
}
