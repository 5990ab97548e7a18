/*
 * Sets up the staff list of the monthly totals. The constructor fixes the grid columns, puts a
 * month picker on the toolbar and confines it to the school year named by the QZUP_AnsId
 * parameter. From then on a change of date goes out as dtPeriodoChange, and whoever listens reads
 * the month through Period.
 */
#include "totals/ZetrAnaTot.h"
#include "core/ZETuUtil.h"
#include "suite/QzError.h"
#include "suite/QzGlobalValues.h"
#include "suite/QzMessageDlg.h"
#include "suite/QzMonthEdit.h"
#include <QDateEdit>
#include <QLabel>
#include <QSizePolicy>
#include <QToolBar>

TfrZetAnaTot::TfrZetAnaTot(QWidget *parent) : TfrZEtAnaTotComp(parent)
{
    setToolTip(QStringLiteral("Totali Mensili - Anagrafe"));
    SetColumns({{QStringLiteral("IANAID"), QString(), -1, false},
                {QStringLiteral("SANACOGNOME"), QStringLiteral("Cognome"), 90},
                {QStringLiteral("SANANOME"), QStringLiteral("Nome"), 90},
                {QStringLiteral("IANABDGID"), QString(), -1, false},
                {QStringLiteral("SBDGCOD"), QStringLiteral("Badge"), 40},
                {QStringLiteral("IANAOROID"), QString(), -1, false},
                {QStringLiteral("SOROCOD"), QStringLiteral("Cod. Orario"), 40},
                {QStringLiteral("SORODESC"), QStringLiteral("Orario"), 150},
                {QStringLiteral("SPRFCOD"), QStringLiteral("Cod. PrfQua"), 40},
                {QStringLiteral("SPRFQUADESC"), QStringLiteral("Profilo Quadratura"), 150}});

    // The expanding blank widget takes up the free width, which pushes the label and the picker to
    // the far end of the toolbar.
    auto *spacer = new QWidget(tbMain);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbMain->addWidget(spacer);
    tbMain->addWidget(new QLabel(QStringLiteral("Mese: "), tbMain));
    dtPeriodo = new TQzMonthEdit(tbMain);
    dtPeriodo->setObjectName(QStringLiteral("dtPeriodo"));
    dtPeriodo->setDisplayFormat(QStringLiteral("MMMM yyyy"));
    dtPeriodo->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    dtPeriodo->setCalendarPopup(true);
    // With the month as current section, stepping up or down moves by a month.
    dtPeriodo->setCurrentSection(QDateTimeEdit::MonthSection);
    tbMain->addWidget(dtPeriodo);

    // A QzError here is shown in a dialog and construction goes on, so the frame still opens.
    try {
        const int ansId = GetQzuParamValue(QStringLiteral("QZUP_AnsId")).toInt();
        const QDate a = SchoolYearField(ansId, QStringLiteral("DANSINIZIO")).toDate();
        const QDate b = SchoolYearField(ansId, QStringLiteral("DANSFINE")).toDate();
        if (a.isValid() && b.isValid()) {
            // The range comes first because setDate keeps the date within the range in force.
            dtPeriodo->setDateRange(a, b);
            dtPeriodo->setDate(WorkingYearStart(a, b));
        } else {
            dtPeriodo->setDate(FirstOfMonth(QDate::currentDate()));
        }
    } catch (const QzError &e) {
        QzMessageDlg(e.message(), mtError, mbOK);
    }
    // Connected last, so the dates set above raise no dtPeriodoChange; a later SetPeriod that
    // alters the date does.
    connect(dtPeriodo, &QDateEdit::dateChanged, this, [this]() { emit dtPeriodoChange(); });
}

QDate TfrZetAnaTot::Period() const
{
    return FirstOfMonth(dtPeriodo->date());
}

void TfrZetAnaTot::SetPeriod(const QDate &d)
{
    dtPeriodo->setDate(d);
}
