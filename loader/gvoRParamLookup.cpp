/*
 * Fills a combo box from the rows of a dataset, with the list field as the item text and the key
 * field's text as the item data. The fill runs again when the dataset reports a reset or either
 * field name is set, so these may come in any order.
 */
#include "loader/gvoRParamLookup.h"
#include "suite/QzClientDataSet.h"
#include <QAbstractItemView>
#include <QComboBox>

TfrParamLookup::TfrParamLookup(QWidget *owner, const QString &dataType) : TfrParam(owner, dataType)
{
    cdsL = new TQzClientDataSet(this);
    cdsL->setObjectName(QStringLiteral("cdsL"));
    luP = new QComboBox(this);
    luP->setObjectName(QStringLiteral("luP"));
    luP->setMaxVisibleItems(10);
    SetEditor(luP);
    connect(cdsL, &TQzClientDataSet::DataReset, this, &TfrParamLookup::refill);
}

void TfrParamLookup::SetKeyField(const QString &f)
{
    TfrParam::SetKeyField(f);
    refill();
}

void TfrParamLookup::SetListField(const QString &f)
{
    TfrParam::SetListField(f);
    refill();
}

void TfrParamLookup::SetDropDownWidth(int w)
{
    luP->view()->setMinimumWidth(w);
}

// A refill drops the current choice, and the list stays empty until the dataset is active and has
// both fields.
void TfrParamLookup::refill()
{
    luP->clear();
    const int key = cdsL->FieldIndex(KeyField());
    const int list = cdsL->FieldIndex(ListField());
    if (cdsL->Active() && key >= 0 && list >= 0)
        for (int r = 0; r < cdsL->RecordCount(); ++r)
            luP->addItem(cdsL->Value(r, list).toString(),
                         TQzClientDataSet::ValueText(cdsL->Value(r, key), cdsL->FieldDefs().at(key).type));
    // Adding to an empty combo box selects the first item by itself, which would pass for a choice
    // of the user.
    luP->setCurrentIndex(-1);
}

QString TfrParamLookup::Value() const
{
    return luP->currentIndex() < 0 ? QString() : luP->currentData().toString();
}

QString TfrParamLookup::DisplayValue() const
{
    return luP->currentIndex() < 0 ? QString() : luP->currentText();
}
