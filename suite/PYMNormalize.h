#pragma once
#include <QDate>
#include <QObject>
#include <QString>

// The suite's name-normalisation package as the staff import uses it.

// Reduces a name to letters and digits: every run of other characters (apostrophes, hyphens,
// dots, repeated blanks) becomes one separator; no separator at either end.
class TPYMNormalizeString : public QObject
{
    Q_OBJECT
public:
    enum TAlphabet { _ALPHANUMERIC };
    explicit TPYMNormalizeString(QObject *parent = nullptr) : QObject(parent) {}
    TAlphabet Alphabet = _ALPHANUMERIC;
    QString Separator = QStringLiteral(" ");
    QString NormalizeString(const QString &text) const;
};

// Upper case, and optionally without accents and without blanks.
class TPYMFilterString : public QObject
{
    Q_OBJECT
public:
    enum TStringOption { xuNone, xuAnsiUpperCase };
    explicit TPYMFilterString(QObject *parent = nullptr) : QObject(parent) {}
    TStringOption StringOption = xuAnsiUpperCase;
    bool KeepAccent = false;
    bool KeepSpace = false;
    QString filterString(const QString &text) const;
};

// The registry's control code of a subject: the same surname, name and birth date, written
// with or without accents, case or blanks, always give the same positive integer.
class TPYMAnaIoccGen : public QObject
{
    Q_OBJECT
public:
    explicit TPYMAnaIoccGen(QObject *parent = nullptr) : QObject(parent) {}
    QString Cognome;
    QString Nome;
    QDate DataNascita;
    int Generate() const;
};
