#pragma once
#include <QColor>
#include <QDate>
#include <QFont>
#include "suite/QzDBGrid.h"
class QLabel;

// The daily grid of the reconciliation: one row per day of the person's month (xqcQuadra of
// dmZetQuadra), coloured by holiday and anomaly; it drives the day tabs under it, recomputes
// days, reloads the planned shifts, runs the range dialogs and takes corrections.
class TfrZEtQuadra : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZEtQuadra(QWidget *parent = nullptr);
    ~TfrZEtQuadra() override;
    QAction *acRicalcola = nullptr;
    QAction *acLoadDefault = nullptr;
    QAction *acRicalcolaTutto = nullptr;
    QAction *acDelTurni = nullptr;
    QAction *acInsTurni = nullptr;
    QAction *obCalcOrario = nullptr;
    QAction *acRicaricaTmb = nullptr;
    QAction *acDelGiu = nullptr;
    QLabel *laPerson = nullptr;

    void SetAnaId(int ianaid);
    int AnaId() const { return m_anaId; }
    int HolidayScope() const { return m_holidayScope; }
    void SetPersonCaption(const QString &text);

    void RicalcolaCorrente();
    void RicalcolaAll();
    // Walks every day row with the day tabs left alone, back to the row current before.
    // openFirst, when given, opens the day rows inside the walk: the open is reported with
    // the walk's end, so the controls and the day tabs are read once for both.
    void WalkDays(const std::function<void()> &perRow, const std::function<void()> &openFirst = {});
    static void RicaricaTmbDel(int ianaid, const QDate &rangeStart, const QDate &rangeEnd);
    void ShowDeleteRangeDialog(int mode);

    void acRicalcolaExecute();
    void acLoadDefaultExecute();
    void acRicalcolaTuttoExecute();
    void acDelTurniExecute() { ShowDeleteRangeDialog(1); }
    void acDelGiuExecute() { ShowDeleteRangeDialog(2); }
    void acInsTurniExecute();
    void obCalcOrarioClick();
    void grFrameCellClick(const QString &field);

    // Colour and boldness of a cell of the day row (dataset row) in a column.
    struct CellLook { QColor color; bool bold = false; };
    CellLook CellStyle(int row, const QString &field) const;
    // The dialogs the range actions show (tests replace them to answer).
    std::function<int(QDialog &)> RunDialog;

protected:
    void DataChange() override;

private:
    int runDialog(QDialog &d);
    void correctValue(const QString &field);
    int m_anaId = 0;
    int m_holidayScope = 0;
    bool m_walking = false;
    // Columns CellStyle reads, found once per open of the day rows (-1: not among them).
    struct StyleColumns
    {
        const QzQueryCollection *ds = nullptr;
        int scope = -1, holiday = -1, anomaly = -1, saldo = -1, orario = -1;
        bool found = false;
    };
    mutable StyleColumns m_styleCols;
};
