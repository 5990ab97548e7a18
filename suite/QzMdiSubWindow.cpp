#include "suite/QzMdiSubWindow.h"
#include <QChildEvent>

TQzMdiSubWindow::TQzMdiSubWindow(QWidget *form) : m_form(form)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(form);
}

void TQzMdiSubWindow::childEvent(QChildEvent *e)
{
    QMdiSubWindow::childEvent(e);
    // No removal is reported while the frame itself deletes its children, so this is the
    // window leaving on its own; the frame is deleted later, outside the window's destruction.
    if (e->removed() && e->child() == m_form)
        deleteLater();
}
