#include "suite/QzApplication.h"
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
    return false;
}
