#pragma once
#include "suite/QzDoubleListView.h"

// Staff picker: the badge holders of the working institution and school year on the left,
// the chosen ones on the right (item data = IANAID; sub-items badge code, qualification).
class TfrZetDblSelectPer : public TfrQzDoubleListView
{
    Q_OBJECT
public:
    explicit TfrZetDblSelectPer(QWidget *parent = nullptr);
    ~TfrZetDblSelectPer() override;

    QWidget *paFiltro = nullptr;  // empty panel for the host's filter controls

    int SortColumn() const { return m_sortColumn; }

    static QString SelectSql();

protected:
    void lvColumnClick(QTreeWidget *list, int column) override;
    int lvCompare(const QTreeWidgetItem *a, const QTreeWidgetItem *b) const override;

private:
    void Fill();
    int m_sortColumn = 0;
};
