#pragma once
#include <QList>
#include <QString>

class QLabel;
class QWidget;

// Small pieces the master-data detail forms share.

// A word-wrapped note in red under a field.
QLabel *ZetRedNote(const QString &text, QWidget *parent);
// The red bold "No" beside a check that shows its state in words.
QLabel *ZetFlagLabel(const char *name, QWidget *parent);
// The widgets side by side, left-aligned, as one form row.
QWidget *ZetFormRow(QWidget *parent, const QList<QWidget *> &widgets);
