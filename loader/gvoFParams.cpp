/*
 * Builds and runs the dialog that asks for one group of parameters. Frames made by the caller are
 * added one by one into a scrolling column and share one help memo. The first showing enlarges the
 * window to suit the number of frames and puts the focus in the first usable editor. On closing,
 * the frames are asked to validate themselves, and the first complaint keeps the dialog open.
 */
#include "loader/gvoFParams.h"
#include "loader/gvoRParam.h"
#include "loader/gvoRParamLookup.h"
#include "suite/QzColors.h"
#include "suite/QzMessageDlg.h"
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

TfmPar::TfmPar(QWidget *parent) : TfmQzOkCancDlg(parent)
{
    setObjectName(QStringLiteral("fmPar"));
    setWindowTitle(QStringLiteral("Valorizzazione dei parametri"));
    resize(560, DesignedHeight);
    auto *lay = new QVBoxLayout(Body());
    lay->setContentsMargins(0, 0, 0, 0);
    paTitle = new QLabel(Body());
    paTitle->setObjectName(QStringLiteral("paTitle"));
    paTitle->setAutoFillBackground(true);
    QPalette tp = paTitle->palette();
    tp.setColor(QPalette::Window, QzBgrColor(0x808000));   // teal
    tp.setColor(QPalette::WindowText, QzBgrColor(0x00FFFF)); // yellow
    paTitle->setPalette(tp);
    QFont tf = paTitle->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.15);
    paTitle->setFont(tf);
    paTitle->setContentsMargins(10, 6, 10, 6);
    paTitle->setWordWrap(true);
    lay->addWidget(paTitle);

    splitA = new QSplitter(Qt::Vertical, Body());
    splitA->setObjectName(QStringLiteral("splitA"));
    paP = new QWidget(splitA);
    paP->setObjectName(QStringLiteral("paP"));
    auto *pl = new QVBoxLayout(paP);
    pl->setContentsMargins(0, 0, 0, 0);
    scrFrames = new QScrollArea(paP);
    scrFrames->setObjectName(QStringLiteral("scrFrames"));
    scrFrames->setWidgetResizable(true);
    scrFrames->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_framesHost = new QWidget(scrFrames);
    m_framesLayout = new QVBoxLayout(m_framesHost);
    m_framesLayout->setContentsMargins(0, 0, 0, 0);
    m_framesLayout->setSpacing(0);
    // The stretch stays the last layout item and pushes the frames to the top; AddFrame relies on
    // it being there.
    m_framesLayout->addStretch(1);
    scrFrames->setWidget(m_framesHost);
    pl->addWidget(scrFrames);
    meDisplay = new QPlainTextEdit(splitA);
    meDisplay->setObjectName(QStringLiteral("meDisplay"));
    meDisplay->setReadOnly(true);
    // Tabbing passes over the memo and stays among the editors.
    meDisplay->setFocusPolicy(Qt::NoFocus);
    QPalette mp = meDisplay->palette();
    mp.setColor(QPalette::Base, palette().color(QPalette::Button));
    mp.setColor(QPalette::Text, QzBgrColor(0xFF0000));
    meDisplay->setPalette(mp);
    splitA->addWidget(paP);
    splitA->addWidget(meDisplay);
    splitA->setStretchFactor(0, 4);
    splitA->setStretchFactor(1, 1);
    lay->addWidget(splitA, 1);

    paSpessore = new QWidget(Body());
    paSpessore->setObjectName(QStringLiteral("paSpessore"));
    paSpessore->setFixedHeight(4);
    lay->addWidget(paSpessore);
}

// Checks the frames in the order of adding and stops at the first message, so the user sees one
// message at a time, with the focus on the editor concerned. An empty message means the value is
// good.
bool TfmPar::CanClose()
{
    for (TfrParam *f : m_frames) {
        const QString msg = f->Validate();
        if (!msg.isEmpty()) {
            QzMessageDlg(msg, mtWarning, mbOK);
            if (f->Editor())
                f->Editor()->setFocus();
            return false;
        }
    }
    return true;
}

void TfmPar::SetTitle(const QString &t)
{
    m_title = t;
    paTitle->setText(t);
}

void TfmPar::AddFrame(TfrParam *frame)
{
    frame->setParent(m_framesHost);
    // Inserts just before the closing stretch: the first frame goes to index 0, the second to
    // index 1, and so on.
    m_framesLayout->insertWidget(m_framesLayout->count() - 1, frame);
    frame->SetHelpDisplay(meDisplay);
    frame->SizeFrame();
    m_frames << frame;
    // Only lookup frames have a drop-down list; its width follows the panel, with at least 200
    // pixels.
    if (auto *lookup = qobject_cast<TfrParamLookup *>(frame))
        lookup->SetDropDownWidth(qMax(200, paP->width() - 20));
    // Changing the parent hides a widget, so the frame must be shown again; a hidden parameter is
    // simply left so.
    if (!frame->IsHiddenParam())
        frame->show();
}

void TfmPar::showEvent(QShowEvent *e)
{
    TfmQzOkCancDlg::showEvent(e);
    if (m_grown)
        return;
    m_grown = true;
    const int beyond = m_frames.size() - 5;
    if (beyond > 0) {
        const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        // Five frames fit the designed height, and each further one adds 32 pixels: seven frames
        // turn 330 into 394. The height stops 50 pixels short of the available screen, yet never
        // drops below the present one.
        const int limit = s ? s->availableGeometry().height() - 50 : height() + 32 * beyond;
        resize(width(), qMin(height() + 32 * beyond, qMax(height(), limit)));
    }
    for (TfrParam *f : m_frames)
        if (f->isVisible() && f->Editor()) {
            f->Editor()->setFocus();
            break;
        }
}
