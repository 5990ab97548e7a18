#pragma once
#include "suite/QzDBGrid.h"

// List-and-detail frame whose rows the user moves up and down: the order field of every
// row whose position changes is written with the statement the frame is given (named
// values: the order field and the key field). Deleting a row renumbers the rest 1..n.
class TfrQzOrdGrid : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrQzOrdGrid(QWidget *parent = nullptr);

    QAction *xacMoveUp = nullptr;
    QAction *xacMoveDown = nullptr;

    void SetOrderStatement(const QString &sql, const QString &orderField, const QString &keyField);
    QString OrderField() const { return m_orderField; }
    QString KeyField() const { return m_keyField; }

    // Moves the current row one place; false when it cannot move (first/last, editing).
    bool MoveUp();
    bool MoveDown();
    // Rewrites the positions 1..n in the dataset's row order where they differ, then
    // re-reads the dataset; answers the number of rows rewritten.
    int Renumber();

signals:
    // Positions were rewritten in the database.
    void Reordered();

protected:
    void UpdateActions() override;

private:
    bool move(int delta);
    void writeOrder(const QVariant &key, int position);
    QString m_sql, m_orderField, m_keyField;
};
