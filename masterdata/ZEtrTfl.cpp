/*
 * Lists the band kinds and shows the selected one in two bound edits meant for viewing only.
 */
#include "masterdata/ZEtrTfl.h"
#include "suite/QzDBEdits.h"
#include <QFormLayout>

TfrZeTTfl::TfrZeTTfl(QWidget *parent) : TfrQzDBROGrid(parent)
{
    setObjectName(QStringLiteral("frZeTTfl"));
    // Both edits are made alike, so a further field added through this helper is read only as
    // well.
    auto edit = [this](const char *name, const QString &field) {
        auto *e = new TQzDBEdit(tsDetail);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSource(xdsMain, field);
        e->SetReadOnlyAlways(true);
        return e;
    };
    xdeTflLDesc = edit("xdeTflLDesc", QStringLiteral("STFLLDESC"));
    DetailForm()->addRow(QStringLiteral("Fascia di Flessibilita'"), xdeTflLDesc);
    xdeTflSDesc = edit("xdeTflSDesc", QStringLiteral("STFLSDESC"));
    DetailForm()->addRow(QStringLiteral("Abbreviazione"), xdeTflSDesc);
    // The frame binds no dataset itself; the one supplied to it must have these field names. The
    // key and ILOCKED are carried without a title.
    SetColumns({
        {QStringLiteral("ITFLID"), QString(), -1, false, QString()},
        {QStringLiteral("STFLLDESC"), QStringLiteral("Fascia di flessibilita'"), -1, true, QString()},
        {QStringLiteral("STFLSDESC"), QStringLiteral("Abbreviazione"), -1, true, QString()},
        {QStringLiteral("ILOCKED"), QString(), -1, false, QString()},
    });
}
