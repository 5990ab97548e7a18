/*
 * Loads id and text pairs from a query into a combo box, and reads or sets the selection by id.
 */
#include "suite/QzEnum.h"
#include "suite/QzSql.h"
#include <QComboBox>

void LoadEnumValues(QComboBox *combo, const QSqlDatabase &db, const QString &sql, const QzParams &params)
{
    combo->clear();
    QzQuery q(db, sql);
    q.params() = params;
    q.open();
    while (q.next())
        combo->addItem(q.value(1).toString(), q.value(0).toInt());
    // Adding to an empty combo box selects its first entry, so the selection is cleared again.
    combo->setCurrentIndex(-1);
}

int EnumSelectedId(const QComboBox *combo, int def)
{
    const int i = combo->currentIndex();
    return i < 0 ? def : combo->itemData(i).toInt();
}

bool EnumSelectId(QComboBox *combo, int id)
{
    const int i = combo->findData(id);
    combo->setCurrentIndex(i);
    return i >= 0;
}
