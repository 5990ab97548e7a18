/*
 * Lays out one parameter row, with the caption on the left, the editor from x 202 and a sunken
 * line along the bottom, and reacts to the editor's focus. A derived class builds its editor and
 * hands it to SetEditor, which installs the event filter; from then on focus changes recolour the
 * label and fill or clear the help memo.
 */
#include "loader/gvoRParam.h"
#include "suite/QzColors.h"
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

namespace {
constexpr int kLabelLeft = 25;
constexpr int kEditorLeft = 202;
constexpr int kHeight = 32;
}

TfrParam::TfrParam(QWidget *owner, const QString &dataType) : QWidget(owner), m_dataType(dataType.toLower())
{
    setFixedHeight(kHeight);
    laParam = new QLabel(this);
    laParam->setObjectName(QStringLiteral("laParam"));
    laParam->setGeometry(kLabelLeft, 0, kEditorLeft - kLabelLeft - 6, kHeight - 2);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
}

void TfrParam::SetName(const QString &n)
{
    m_name = n;
    laParam->setText(n);
    laParam->setToolTip(n);
}

// Only ever hides: a later value other than "true" does not show the frame again.
void TfrParam::SetHidden(const QString &h)
{
    m_hidden = h.toLower();
    if (IsHiddenParam())
        setVisible(false);
}

void TfrParam::SetEditor(QWidget *editor)
{
    m_editor = editor;
    editor->installEventFilter(this);
    laParam->setBuddy(editor);
    SizeFrame();
}

void TfrParam::SizeFrame()
{
    setFixedHeight(kHeight);
    // The editor keeps at least 60 pixels: a frame 300 wide gives 300 - 202 - 15 = 83, one 250
    // wide gives 33, raised to 60.
    if (m_editor)
        m_editor->setGeometry(kEditorLeft, 4, qMax(60, width() - kEditorLeft - 15), kHeight - 8);
}

void TfrParam::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Bevel1->setGeometry(0, height() - 2, width(), 2);
    SizeFrame();
}

bool TfrParam::eventFilter(QObject *o, QEvent *e)
{
    auto *w = qobject_cast<QWidget *>(o);
    if (m_editor && w && (w == m_editor || m_editor->isAncestorOf(w))) {
        if (e->type() == QEvent::FocusIn) {
            QPalette p = laParam->palette();
            p.setColor(QPalette::WindowText, QzBgrColor(0xFF0000));
            laParam->setPalette(p);
            if (m_help)
                m_help->setPlainText(m_desc);
        } else if (e->type() == QEvent::FocusOut) {
            laParam->setPalette(QPalette());
            if (m_help)
                m_help->clear();
        }
    }
    return QWidget::eventFilter(o, e);
}
