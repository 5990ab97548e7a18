#pragma once
#include "suite/QzDoubleListView.h"
#include "suite/QzParams.h"
#include <QSqlDatabase>

// Two-list chooser of the enabling wizard: candidates on the left, the chosen subjects on the
// right (item data = IANAID; sub-items state and category).
class TfrMurDblAbilita : public TfrQzDoubleListView
{
    Q_OBJECT
public:
    explicit TfrMurDblAbilita(QWidget *parent = nullptr);

    // Empties both lists and fills the left one from the statement.
    void LoadCandidates(const QSqlDatabase &db, const QString &sql, const QzParams &params);
    int SortColumn() const { return m_sortColumn; }
    static QString NotInService() { return QStringLiteral("Non in servizio"); }

protected:
    void lvColumnClick(QTreeWidget *list, int column) override;
    int lvCompare(const QTreeWidgetItem *a, const QTreeWidgetItem *b) const override;

private:
    int m_sortColumn = 0;
};
