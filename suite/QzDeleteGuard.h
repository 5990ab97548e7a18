#pragma once
#include <QList>
#include <QString>

class QzQueryCollection;

// A table whose rows point at the record being deleted.
struct QzReference
{
    QString table;          // the referring table
    QString column;         // its column holding the record's key
    QString one;            // the phrase for one use ("assegnato a un dipendente")
    QString many;           // the phrase for n uses, %1 the count ("assegnato a %1 dipendenti")
    QString counted = QStringLiteral("*");   // what is counted ("DISTINCT IANAID")
    QString condition;      // extra filter on the referring rows, SQL over fixed names only
};

// Refuses the delete of a record still in use: before the dataset deletes its current
// row, every reference is counted and, when any is used, the delete stops with a message
// naming the uses ("Orario assegnato a 4 dipendenti: impossibile eliminarlo."). A delete
// check the dataset had already runs after these.
class QzDeleteGuard
{
public:
    // subject: what the record is ("Orario"); refusal: the closing words ("impossibile eliminarlo").
    static void Install(QzQueryCollection *dataset, const QString &subject, const QString &refusal,
                        const QList<QzReference> &references);
    // The refusal message for the record of that key, empty when nothing uses it.
    static QString UsesMessage(QzQueryCollection *dataset, const QVariant &key, const QString &subject,
                               const QString &refusal, const QList<QzReference> &references);
};
