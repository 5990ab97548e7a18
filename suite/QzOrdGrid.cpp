/*
 * Lets the user shift the current row of a dataset grid and keeps the order field numbered from 1
 * in row order. The toolbar actions lead to move, which swaps two neighbouring rows, and a delete
 * leads to Renumber, which closes the gap. Both write just the positions that differ through
 * writeOrder, inside one transaction, and re-read the dataset after writing. SetOrderStatement has
 * to come first, since with an empty statement neither does anything.
 */
#include "suite/QzOrdGrid.h"
#include "suite/QzError.h"
#include "suite/QzSql.h"
#include "suite/QzTransaction.h"
#include <QAction>
#include <QToolBar>
#include "suite/QzImages.h"

TfrQzOrdGrid::TfrQzOrdGrid(QWidget *parent) : TfrQzDBRWGrid(parent)
{
    auto make = [this](const char *name, const QString &text, const QKeySequence &key) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        tbMain->addAction(a);
        return a;
    };
    tbMain->addSeparator();
    xacMoveUp = make("xacMoveUp", QStringLiteral("Sposta su"), QKeySequence(Qt::CTRL | Qt::Key_Up));
    xacMoveUp->setIcon(QzThemeIcon(QStringLiteral("go-up"), QStringLiteral("SU")));
    xacMoveDown = make("xacMoveDown", QStringLiteral("Sposta giù"), QKeySequence(Qt::CTRL | Qt::Key_Down));
    xacMoveDown->setIcon(QzThemeIcon(QStringLiteral("go-down"), QStringLiteral("GIU")));
    connect(xacMoveUp, &QAction::triggered, this, [this]() { MoveUp(); });
    connect(xacMoveDown, &QAction::triggered, this, [this]() { MoveDown(); });
    // runs after the base frame's delete: a removed row leaves no gap in the positions
    connect(xacDelete, &QAction::triggered, this, [this]() {
        // Renumber throws when its transaction cannot be committed, so this slot runs it through
        // Guarded, and only with the dataset active and in browse state.
        QzQueryCollection *ds = DataSet();
        if (ds && ds->Active() && ds->state() == QzQueryCollection::dsBrowse)
            Guarded([this]() { Renumber(); });
    });
    // The statement is still empty here, so both move actions start disabled until
    // SetOrderStatement calls this again.
    UpdateActions();
}

void TfrQzOrdGrid::SetOrderStatement(const QString &sql, const QString &orderField, const QString &keyField)
{
    m_sql = sql;
    m_orderField = orderField;
    m_keyField = keyField;
    UpdateActions();
}

void TfrQzOrdGrid::UpdateActions()
{
    TfrQzDBRWGrid::UpdateActions();
    if (!xacMoveUp)
        return;   // still constructing
    QzQueryCollection *ds = DataSet();
    const bool browsing = ds && ds->Active() && ds->state() == QzQueryCollection::dsBrowse && !m_sql.isEmpty();
    // Without a dataset the row is -1 and browsing is false, so ds is not dereferenced below. With
    // 5 rows, row 0 can only go down and row 4 only up.
    const int row = ds ? ds->RecNo() : -1;
    xacMoveUp->setEnabled(browsing && row > 0);
    xacMoveDown->setEnabled(browsing && row >= 0 && row < ds->RecordCount() - 1);
}

bool TfrQzOrdGrid::MoveUp()
{
    return move(-1);
}

bool TfrQzOrdGrid::MoveDown()
{
    return move(1);
}

// The statement's placeholders must carry the names of the order field and the key field. The
// query runs on the dataset's connection, the one on which the callers have begun their
// transaction.
void TfrQzOrdGrid::writeOrder(const QVariant &key, int position)
{
    QzQuery q(DataSet()->Connection(), m_sql);
    q.bind(m_orderField, position);
    q.bind(m_keyField, key);
    q.exec();
}

bool TfrQzOrdGrid::move(int delta)
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active() || ds->state() != QzQueryCollection::dsBrowse || m_sql.isEmpty())
        return false;
    const int from = ds->RecNo();
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= ds->RecordCount())
        return false;
    // Read before the refresh, because the key is what finds the moved row again once the rows
    // have changed places.
    const QVariant movedKey = ds->Value(from, m_keyField);
    bool ok = Guarded([&]() {
        // the rows in their new order, numbered 1..n, in one transaction
        QList<QVariant> keys;
        for (int r = 0; r < ds->RecordCount(); ++r)
            keys << ds->Value(r, m_keyField);
        keys.swapItemsAt(from, to);
        TQzTransaction tr(ds->Connection());
        tr.BeginOrThrow(QStringLiteral("Salvataggio del nuovo ordine"));
        for (int r = 0; r < keys.size(); ++r) {
            // keys is already swapped but the dataset is not, so rowNow is where the key for place
            // r still stands. Moving row 2 up among A, B, C numbered 1, 2, 3 gives A, C, B: C is
            // read at row 2 and goes from 3 to 2, B at row 1 goes from 2 to 3, and A is not
            // written.
            const int rowNow = r == from ? to : (r == to ? from : r);
            if (ds->Value(rowNow, m_orderField).toInt() != r + 1)
                writeOrder(keys.at(r), r + 1);
        }
        if (!tr.Commit())
            throw QzError(QStringLiteral("Impossibile salvare il nuovo ordine"));
        ds->Refresh();
        ds->Locate(m_keyField, movedKey);
    });
    if (ok)
        emit Reordered();
    return ok;
}

int TfrQzOrdGrid::Renumber()
{
    QzQueryCollection *ds = DataSet();
    if (!ds || !ds->Active() || m_sql.isEmpty())
        return 0;
    int written = 0;
    {
        // The inner block ends this object's life before the dataset is re-read and Reordered is
        // emitted.
        TQzTransaction tr(ds->Connection());
        tr.BeginOrThrow(QStringLiteral("Salvataggio del nuovo ordine"));
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const QVariant v = ds->Value(r, m_orderField);
            if (v.isNull() || v.toInt() != r + 1) {
                writeOrder(ds->Value(r, m_keyField), r + 1);
                ++written;
            }
        }
        if (!tr.Commit())
            throw QzError(QStringLiteral("Impossibile salvare il nuovo ordine"));
    }
    if (written > 0) {
        ds->Refresh();
        emit Reordered();
    }
    return written;
}
