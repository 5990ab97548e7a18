/*
 * Shows one check box for the parameter CountOrarioFromSunday and stores it through TAppParams.
 * The parameters are loaded each time the program shows the dialog, kept in m_params while it is
 * open, and written and released in done(). An object in m_params therefore means that loading
 * worked, and saving depends on it.
 */
#include "core/ZetFUtilityParams.h"
#include "core/zetUAppParams.h"
#include "suite/QzClassRegistry.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

static QzRegisterClass regUtilityParams(QStringLiteral("TfmZetUtilityParams"),
                                        [](QWidget *p) -> QWidget * { return new TfmZetUtilityParams(p); });

TfmZetUtilityParams::TfmZetUtilityParams(QWidget *parent) : TfmQzDialog(parent)
{
    setObjectName(QStringLiteral("fmZetUtilityParams"));
    setWindowTitle(QStringLiteral("Utility Params"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMaximumSize(388, 180);

    lbInfo = new QLabel(QStringLiteral("Orari plurisettimanali: conta il numero di settimane\n"
                                       "trascorse a partire dalla domenica"), this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setAlignment(Qt::AlignCenter);
    QFont f = lbInfo->font();
    f.setBold(true);
    lbInfo->setFont(f);

    chkAttiva = new QCheckBox(QStringLiteral("Attiva controllo"), this);
    chkAttiva->setObjectName(QStringLiteral("chkAttiva"));

    buOk = new QPushButton(QStringLiteral("OK"), this);
    buOk->setObjectName(QStringLiteral("buOk"));
    buOk->setDefault(true);
    connect(buOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbInfo);
    layout->addWidget(chkAttiva, 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(buOk);
    row->addStretch(1);
    layout->addLayout(row);
}

TfmZetUtilityParams::~TfmZetUtilityParams() = default;

void TfmZetUtilityParams::showEvent(QShowEvent *e)
{
    TfmQzDialog::showEvent(e);
    // Spontaneous events come from the window system, such as restoring a minimised window;
    // loading again then would discard an unsaved tick.
    if (!e->spontaneous())
        FormShow();
}

void TfmZetUtilityParams::FormShow()
{
    try {
        m_params = std::make_unique<TAppParams>(ZetAppParam::ProgCode());
        const TAppParam *p = m_params->Find(ZetAppParam::CountOrarioFromSunday());
        // A missing row and a value of 0 both show as unticked.
        chkAttiva->setChecked(p && p->Value.toInt() != 0);
    } catch (const QzError &e) {
        // Without the object FormClose skips saving, so a failed load cannot overwrite the stored
        // value with whatever the box happens to show.
        m_params.reset();
        QzMessageDlg(e.message(), mtError, mbOK);
    }
}

void TfmZetUtilityParams::FormClose()
{
    if (!m_params)
        return;
    try {
        // Without its row the switch cannot be stored: rows are never created here.
        if (TAppParam *p = m_params->Find(ZetAppParam::CountOrarioFromSunday())) {
            p->SetValue(chkAttiva->isChecked() ? 1 : 0);
            m_params->SaveModified();
        }
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    m_params.reset();
}

void TfmZetUtilityParams::done(int r)
{
    // Qt routes OK, Escape and the close button through done(), so each of them saves; this runs
    // before the base call, while the dialog is still open.
    FormClose();
    TfmQzDialog::done(r);
}
