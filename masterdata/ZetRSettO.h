#pragma once
#include <QPointer>
#include <QVariant>
#include <functional>
#include "suite/QzOrdGrid.h"

class QDialog;
class QListWidget;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TQzDBEdit;

// Minutes of the shifts placed in a week (VZET_SETGIOTUR); 0 for no week, no shift or a
// sum that is not positive.
int SumWeeklyDuration(int iSetOroId);
// Writes the weekly minutes of one week in its own transaction; the rows changed, 0 when
// the transaction did not start.
int UpdateWeekHours(int iSetOroId, int minutes);

// Weeks of the current timetable (the rotation, in order) and, under them, the weekdays of
// the current week with the shifts placed on them.
class TfrZetSett : public TfrQzOrdGrid
{
    Q_OBJECT
public:
    explicit TfrZetSett(QWidget *parent = nullptr);

    QSplitter *Splitter1 = nullptr;
    QToolBar *tbTurniSett = nullptr;
    QTreeWidget *tvTurniSett = nullptr;
    QMenu *pmTurniSett = nullptr;
    QMenu *miTurniSett = nullptr;
    QAction *alAdd = nullptr;
    QAction *alDelete = nullptr;
    QAction *alUpdate = nullptr;
    QAction *acCopiaGiorno = nullptr;
    QAction *acCalcoloOre = nullptr;
    TQzDataSource *xdsTv = nullptr;
    TQzDBEdit *xdeSSETORODESC = nullptr;

    // Runs a modal dialog and answers its result (tests replace it).
    std::function<int(QDialog *)> RunDialog;

    void xdsMainDataChange();
    void FillDayNodes();
    void FillShiftNodes(QTreeWidgetItem *parent);
    QTreeWidgetItem *FindDayNode(const QString &text) const;
    // mode 1 add, 0 change, 2 delete
    void EditDayShift(int mode);
    void FindDayShiftIds(const QString &dayName, const QString &shiftDesc);
    void alAddExecute();
    void alUpdateExecute();
    void alDeleteExecute();
    void acCopiaGiornoExecute();
    // Copies the shifts of a weekday onto the ticked weekdays, all in one transaction;
    // the number of shifts copied.
    int CopyDayStructure(const QString &dayName, QListWidget *days);
    void acCalcoloOreExecute();
    void miTreeViewClick();

    int FoundSetGioId() const { return m_iSetGioId; }
    int FoundTurSetGioId() const { return m_iTurSetGioId; }

    // Grid texts: the weekly minutes as "h.mm".
    static QVariant Format(const QString &field, const QVariant &value, int role);

protected:
    void DataChange() override { xdsMainDataChange(); }

private:
    int runDialog(QDialog *dlg);
    void updateTreeActions();
    void rebuildRealTime();
    int currentWeek() const;
    int m_iSetGioId = 0;
    int m_iTurSetGioId = 0;
    QVariant m_lastWeekId;
    bool m_weekRemoved = false;
    bool m_filling = false;
    QPointer<QzQueryCollection> m_boundWeeks;
};
