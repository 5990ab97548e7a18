#pragma once
#include <QDate>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

// One registry subject of the staff activation list.
struct TMurActivationRow
{
    bool checked = false;    // the tick now
    bool original = false;   // the tick as read (state 1)
    bool edited = false;     // the tick was changed at least once
    int ianaId = 0;
    QString surname, name;
    QDate birth;
    // keys of the subject's category rows, null when it has none
    QVariant personale, genitore, alunno, beneficiario, altro, eda;
    QVariant ianaPerId, istabPerId, istabTalmeroId, iacomId, istabId;
    QString search;
    QString staffKind;
};

// The list behind the staff activation dialog: every registry subject with its categories,
// the filter by shown categories and active staff, the search, the ticks, and the save that
// makes the ticked subjects staff of this module.
class TMurActivationList : public QObject
{
    Q_OBJECT
public:
    enum Category { Personale = 0, Genitori, Alunni, Beneficiari, Altro, Eda, CategoryCount };

    explicit TMurActivationList(QObject *parent = nullptr);

    static QString SelectSql();

    // Reads every subject; the ticks start as the stored states.
    void Open(const QSqlDatabase &db);
    void Close();
    bool IsOpen() const { return m_open; }

    void SetCategoryShown(Category c, bool shown);
    bool CategoryShown(Category c) const { return m_shown[c]; }
    void SetActiveOnly(bool activeOnly);
    bool ActiveOnly() const { return m_activeOnly; }
    // Rebuilds the visible rows from the filter.
    void ApplyFilter();

    int AllCount() const { return m_rows.size(); }
    int VisibleCount() const { return m_visible.size(); }
    const TMurActivationRow &Visible(int i) const { return m_rows.at(m_visible.at(i)); }
    void SetChecked(int visibleIndex, bool checked);
    void Toggle(int visibleIndex) { SetChecked(visibleIndex, !Visible(visibleIndex).checked); }

    // First visible row whose search text begins with the text, in any letter case; -1 when none.
    int Locate(const QString &text) const;

    // Rows whose tick differs from the stored state.
    QVector<TMurActivationRow> Changes() const;
    bool HasChanges() const { return !Changes().isEmpty(); }

    // Writes the changes in one transaction: staff category row and staff record where
    // missing, then the state (1 ticked, 2 not). False with the message to show when nothing
    // was saved; after a failure nothing of the run stays.
    bool Save(const QSqlDatabase &db, int dwgId, QString *message);

signals:
    void Reset();
    void RowChanged(int visibleIndex);

private:
    bool passes(const TMurActivationRow &r) const;
    QVector<TMurActivationRow> m_rows;
    QVector<int> m_visible;
    bool m_shown[CategoryCount] = {true, false, false, false, false, false};
    bool m_activeOnly = false;
    bool m_open = false;
};

// The staff code of a new category row: the next value of the generator GANACAG_3 as ten
// digits, zeros on the left.
QString MurNextStaffCode(const QSqlDatabase &db);
