#pragma once
#include <QSqlDatabase>
#include <QString>
#include "suite/QzParams.h"

class QComboBox;

// Fills a combo box from a statement: the first column becomes each entry's integer id
// (its item data), the second its text. The previous entries are removed.
void LoadEnumValues(QComboBox *combo, const QSqlDatabase &db, const QString &sql,
                    const QzParams &params = QzParams());
// The integer id of the selected entry, or def when none is selected.
int EnumSelectedId(const QComboBox *combo, int def = 0);
// Selects the entry whose id is given; none when no entry has it. True when found.
bool EnumSelectId(QComboBox *combo, int id);
