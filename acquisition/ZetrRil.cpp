/*
 * Lays out a read-only grid of clock models with a detail page showing model and make. Grid and
 * editors draw on xdsMain by field name; no dataset is set here, so the owner must supply one
 * holding these fields, as TfmZetRil does with SetDataSet.
 */
#include "acquisition/ZetrRil.h"
#include "suite/QzDBEdits.h"
#include <QFormLayout>
#include <QToolBar>

TfrZetRil::TfrZetRil(QWidget *parent) : TfrQzDBROGrid(parent)
{
    setObjectName(QStringLiteral("frZetRil"));
    setToolTip(QStringLiteral("Rilevatori"));
    tbMain->addAction(xacRefresh);
    // Both editors are made alike: bound to one field of xdsMain and locked for good, so they
    // display the current row without ever changing it.
    auto edit = [this](const char *name, const QString &field) {
        auto *e = new TQzDBEdit(tsDetail);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(50);
        e->SetReadOnlyAlways(true);
        e->SetDataSource(xdsMain, field);
        return e;
    };
    xdeModello = edit("xdeModello", QStringLiteral("SORGMOD"));
    xdeMarca = edit("xdeMarca", QStringLiteral("SORGMARCA"));
    DetailForm()->addRow(QStringLiteral("Modello"), xdeModello);
    DetailForm()->addRow(QStringLiteral("Marca"), xdeMarca);
    SetColumns({
        {QStringLiteral("IORGID"), QString(), -1, false, QString()},
        {QStringLiteral("SORGMOD"), QStringLiteral("Modello"), -1, true, QString()},
        {QStringLiteral("SORGMARCA"), QStringLiteral("Marca"), -1, true, QString()},
        {QStringLiteral("BORGTRC"), QString(), -1, false, QString()},
        {QStringLiteral("DSTART"), QString(), -1, false, QString()},
        {QStringLiteral("DEND"), QString(), -1, false, QString()},
        {QStringLiteral("DDELETE"), QString(), -1, false, QString()},
        {QStringLiteral("ILOCKED"), QString(), -1, false, QString()},
    });
}
