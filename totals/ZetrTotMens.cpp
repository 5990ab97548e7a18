/*
 * Gives the month totals grid its two columns, description and total.
 */
#include "totals/ZetrTotMens.h"

TfrZetTotMens::TfrZetTotMens(QWidget *parent) : TfrZEtTotComp(parent)
{
    SetColumns({{QStringLiteral("STSASDESC"), QStringLiteral("Tipologia"), 350},
                {QStringLiteral("STOTALI"), QStringLiteral("Totali")}});
}
