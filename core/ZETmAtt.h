#pragma once
#include <QPointer>
#include "suite/QzAttivazioni.h"

// The module's command catalogue: pages and entries of the menu and the navigation bar.
class TdmZETAtt : public TdmQzAttivazioni
{
    Q_OBJECT
public:
    explicit TdmZETAtt(QObject *parent = nullptr);
    void DataModuleCreate();

    // True only while a report of the report list runs.
    bool ReportRunning = false;

    TQzApgPage *xpgAna, *xpgOrari, *xpgTimbrature, *xpgQuadratura, *xpqOpeAnn, *xpgTabelle, *xqpReport,
        *xpgImportExport, *xpqImportSissi, *xpqImportArgo, *xpqStrumenti;

    TQzAttForm *QzAttAna, *QzAttAbilita, *QzAttGBadge, *QzAttAnaOro, *QzAttAnaPrfQua, *QzAttAssegnaWiz;
    TQzAttForm *QzAttOrari, *QzAttTurni, *QzAttFless, *QzAttPrfQua;
    TQzAttForm *QzAttAcqTmb, *QzAttViewTmb, *QzAttOrologi, *QzAttSediTmb;
    TQzAttForm *QzAttQuadratura, *QzAttTotMens, *QzAttTotComp, *xafInsertGiu, *xafElencoGiu, *QzAttFerieTalmero;
    TQzAttForm *QzAttImpTot, *QzAttDelTotImp;
    TQzAttForm *QzAttTsa, *QzAttTfl, *QzAttRil, *QzAttQualif;
    TQzAttReport *xarZet;
    TQzAttForm *QzAttImportBadge, *xafMapping, *xafImportAss;
    TQzAttForm *QzAttImpAnaSissi, *QzAttMappingSissi, *xafImportAssSissi;
    TQzAttForm *QzAttImpAnaArgo, *xafMappingArgo, *xafImportAssArgo;
    TQzAttForm *QzAttCalendar, *QzAttFeste, *QzAttCalcolatrice;
    TQzAttComponent *xacParams;
    TQzAttForm *QzAttUtilityParams;
    TQzAttShell *xasNote, *xasFless, *xasHelpDesk;

    // Detail pages this module adds to the staff registry, for category 3 only.
    static void AddStaffDetailPages(int category, QStringList &frameClasses, QStringList &captions);
    // The first window whose caption is exactly the text.
    static QWidget *FindOpenFormByCaption(const QString &caption);

private:
    void QzAttAnaBeforeExecute(TQzAttEntry &entry, bool &cancel);
    void setSourceKind(const QString &kind);
};

extern TdmZETAtt *dmZETAtt;
// The reconciliation window last opened through the catalogue.
extern QPointer<QWidget> fmZetQuad;
