#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// One program parameter of TPRM_PARAM.
class TAppParam
{
public:
    TAppParam(int id, const QString &code, const QVariant &value) : Id(id), Code(code), Value(value) {}

    int Id = 0;
    QString Code;
    QVariant Value;          // text, int, double, date, or invalid when the row holds none
    bool Modified = false;   // set by SetValue, never cleared

    void SetValue(const QVariant &v) { Value = v; Modified = true; }
};

// The parameters of one program code, loaded at once and in the order read. Rows are never
// inserted: a key without a row does not exist.
class TAppParams
{
public:
    // Loads the rows of the program code (compared in lower case) from the connection
    // (the global one when none is given). Database errors throw QzError.
    explicit TAppParams(const QString &progCode, const QSqlDatabase &db = QSqlDatabase());

    TAppParam *Find(const QString &name) const;
    int Count() const { return int(m_items.size()); }
    TAppParam *Items(int i) const { return m_items.at(size_t(i)).get(); }
    TAppParam *operator[](int i) const { return Items(i); }
    TAppParam *Add(int id, const QString &code, const QVariant &value);

    // Writes back every parameter with an id above 0 that was changed.
    void SaveModified();
    // Writes one parameter: its value in the column of its type, the other three cleared.
    void SaveParam(const TAppParam &p);

private:
    QSqlDatabase m_db;
    std::vector<std::unique_ptr<TAppParam>> m_items;
};

// Names of the keys in use under the program code "zet".
namespace ZetAppParam
{
inline QString ProgCode() { return QStringLiteral("zet"); }
inline QString CountOrarioFromSunday() { return QStringLiteral("CountOrarioFromSunday"); }
inline QString IdTermAcqTmb() { return QStringLiteral("IdTermAcqTmb"); }
inline QString MonteOreAnnoPrecSede() { return QStringLiteral("MonteOreAnnoPrecSede"); }
}
