#pragma once
#include <QDate>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <memory>
#include "reconciliation/ZetuCalcGiorno.h"
#include "reconciliation/ZetuSaveQuadratura.h"
#include "suite/QzQueryCollection.h"

class TZetDayReader;
class TdmZetQuadraTot;

// Reconciliation data module: the day tables and computations of a period. It carries the
// period totals (TotOreOrario ... TotOrePresenza, TsaTotals) that the reconciliation window
// fills from its totals page just before SaveQuadratura.
class TdmZetQuadra : public QObject, public TZetQuadTotals
{
    Q_OBJECT
public:
    explicit TdmZetQuadra(QObject *parent = nullptr);
    ~TdmZetQuadra() override;
    // Binds the datasets to the shared connection; touches no data until used.
    virtual void DataModuleCreate();
    // The same on a named connection (empty: the shared one).
    void BindConnection(const QString &connectionName);
    QSqlDatabase Connection() const;

    // Day grid of one person's period and the details of its current day.
    QzQueryCollection *xqcQuadra = nullptr;
    QzQueryCollection *xqcQuaTmb = nullptr;
    QzQueryCollection *xqcQuaTrn = nullptr;
    QzQueryCollection *xqcQGiu = nullptr;
    QzQueryCollection *xqcQuaPrfQua = nullptr;
    // Totals datasets (their statements and handlers set by Totals()) and the justification list.
    QzQueryCollection *xqcTotMensTsa = nullptr;
    QzQueryCollection *xqcTotMensVqt = nullptr;
    QzQueryCollection *xqcTotCompTsa = nullptr;
    QzQueryCollection *xqcTotCompVqt = nullptr;
    QzQueryCollection *xqcElencoTsa = nullptr;

    // The totals part that sets up the four totals datasets above.
    TdmZetQuadraTot *Totals() const { return m_tot; }

    // The update of one day row (bound from the row's fields).
    QString DayRowUpdate;

    // Edits the given day dataset's current row, computes it and posts it.
    void RicalcolaGiorno(QzQueryCollection *dataset);
    // Computes the current row of xqcQuadra, which must be inserting or editing.
    void CalcGiorno();
    // Evening bonus minutes of the clock-in intervals inside the night band.
    int CalcMinutiNotturni(const QStringList &entries, const QStringList &exits, int giftStep, int giftAmount);
    // Sets IQUGPLUS of the current (edited) xqcQuadra row.
    void CalcPlus(int useful, int scheduled);
    // Sets IQUGSALDO of the current (edited) xqcQuadra row; type12Deducted is the part of the
    // day's 36th-hour minutes the useful minutes already lack.
    void CalcSaldo(int plus, bool ignoring, const QDate &date, int plusToBalance, int ignoringMinutes,
                   int iqugid, int type12Deducted = 0);
    // The grid's road: useful minutes typed for the current (edited) row, then its plus and
    // balance. The typed minutes are read like the ones the computation shows, so typing
    // the shown value changes no figure.
    void SetTypedUseful(int useful);
    // Writes every day row of the grid in one transaction (a null number as 0, a null comment
    // as an empty text); false when none could be started (nothing is written then). A failed
    // write or commit throws and leaves nothing written.
    bool SalvaGriglia();

    // Opens the shifts, clock-ins, justifications and profile copy of the current day row
    // (closed when there is none).
    void OpenDayDetails();
    // The day tab on view (null: all of them, the default): OpenDayDetails then reads only
    // that one and leaves the others closed with their parameters set, and this opens the
    // dataset now shown when it is closed.
    void ShowDayDetail(QzQueryCollection *dataset);
    // No day tab on view (a page without them is shown): OpenDayDetails leaves every one
    // closed until ShowDayDetail names the one shown again, which it then reads.
    void HideDayDetails();
    // Marks the reconciled clock-in as a manual intervention unless a terminal clock-in has
    // its badge, date, time, direction and cause: then the mark is cleared. Only that live
    // row is touched, and a mark it already carries keeps its stamp.
    void MarkManualIntervention(int itmbiuqid);

    // The whole save of the period of xqcQuadra from the period totals; allowed as for
    // ::SaveQuadratura.
    TZetSaveResult SaveQuadratura(const TZetSaveCheck &allowed = {});

    // Text of a minute from TOREMIN ("HH.MM"), negative values with a leading "-"; empty
    // when TOREMIN has no row for it.
    QString MinuteText(const QVariant &minutes, bool signedText);
    // "Si" for an imported justification: the calculated field GIUIMPORT of xqcQGiu (and of
    // the justification list).
    static QString GiuImportText(const QVariant &lgiuimport);
    static void GiuImportCalcFields(QzQueryCollection &ds, int row);

    // The before-execute rules of the day datasets.
    void xqcQuaTmbQzBeforeExec(QzExecInfo &info);
    void xqcQuaTrnQzBeforeExec(QzExecInfo &info);
    void xqcQGiuQzBeforeExec(QzExecInfo &info);
    void xqcQuaPrfQuaQzBeforeExec(QzExecInfo &info);
    void xqcQuadraCalcFields(QzQueryCollection &ds, int row);

private:
    void setStatements();
    void currentDay(QDate &date, int &ianaid, int &iqugid) const;
    void storeResult(const TZetDayResult &r);
    TZetDayReader &reader();
    void bindDetail(QzQueryCollection *ds, const QDate &D, int P, int Q);

    QString m_conn;
    TdmZetQuadraTot *m_tot = nullptr;
    QHash<int, QString> m_minuteTexts;
    bool m_minuteTextsLoaded = false;
    QzQueryCollection *m_shownDetail = nullptr;
    bool m_detailsHidden = false;
    std::unique_ptr<TZetDayReader> m_reader;  // the day reads, prepared once per connection
};

extern TdmZetQuadra *dmZetQuadra;
