#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include "suite/QzQueryCollection.h"

// The read-only totals datasets of the reconciliation data module: the month's and the
// school year's rows per type and per total item, with their calculated texts. The forms
// set the parameters (IANAID with IANNOMESID or IANSID), open them and write the tables
// with statements of their own. The reconciliation data module owns one and publishes its
// datasets as its own.
class TdmZetQuadraTot : public QObject
{
    Q_OBJECT
public:
    explicit TdmZetQuadraTot(QObject *parent = nullptr);
    // Sets up datasets made by their owner (the reconciliation data module) instead.
    TdmZetQuadraTot(QObject *parent, QzQueryCollection *mensTsa, QzQueryCollection *mensVqt,
                    QzQueryCollection *compTsa, QzQueryCollection *compVqt);

    // Statements, parameters and calculation handlers; no data is read.
    void DataModuleCreate();
    // The datasets on a named connection (empty: the shared one).
    void BindConnection(const QString &connectionName);

    QzQueryCollection *xqcTotMensTsa;
    QzQueryCollection *xqcTotMensVqt;
    QzQueryCollection *xqcTotCompTsa;
    QzQueryCollection *xqcTotCompVqt;

    void xqcTotMensTsaCalcFields(QzQueryCollection &ds, int row);
    void xqcTotMensVqtCalcFields(QzQueryCollection &ds, int row);
    void xqcTotCompTsaCalcFields(QzQueryCollection &ds, int row);
    void xqcTotCompVqtCalcFields(QzQueryCollection &ds, int row);

    // Text shown for a field of a row (the display rules of the fields with a text handler;
    // any other field shows its value as text).
    QString DisplayText(const QzQueryCollection &ds, int row, const QString &field) const;

    // Minutes text of a total; "00.00" when null or empty.
    static QString TotalText(const QVariant &minutes);
    // A type's total: minutes text for management kind 1, the plain number otherwise;
    // "00.00" when null.
    static QString TypeTotalText(const QVariant &value, int managementKind);
};
