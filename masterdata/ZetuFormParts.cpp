/*
 * Builds small Qt widgets for forms and hands them back to the caller, each created under the
 * parent it is given.
 */
#include "masterdata/ZetuFormParts.h"
#include <QHBoxLayout>
#include <QLabel>

QLabel *ZetRedNote(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

QLabel *ZetFlagLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("No"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return l;
}

QWidget *ZetFormRow(QWidget *parent, const QList<QWidget *> &widgets)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // addWidget makes each widget a child of the row, which then deletes it along with itself.
    for (QWidget *c : widgets)
        h->addWidget(c);
    h->addStretch(1);
    return w;
}
