#pragma once
#include <QDateTime>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Expressions of the report templates.
//
//   literals     12  3.5  'text' (a quote inside is doubled)  TRUE  FALSE
//   names        [Mese Anno]  [frdElencoAna.SANACOGNNOME]  iCount  frdElencoAna.IANAID
//   arithmetic   + - * /  DIV  MOD   ('+' joins texts when either side is a text)
//   comparison   =  <>  <  >  <=  >=     logic  AND  OR  NOT
//   functions    IF(c, a, b)  FORMATDATE('dd/MM/yyyy', d)  MONTHNAME(d)  STR(x)  INT(x)
//                ROUND(x [, decimals])  UPPER(s)  LOWER(s)  TRIM(s)  COPY(s, from, count)
//                LENGTH(s)  TODAY()  and the functions of the registered libraries; any
//                other name goes to the report's user functions with its arguments as text.
//
// Dates in numbers are days since 30/12/1899, the fraction the time of day.

// Converts between date-times and day numbers.
double QzDateTimeToNumber(const QDateTime &dt);
QDateTime QzNumberToDateTime(double days);
// A date, date-time or day number as a date-time; invalid for anything else.
QDateTime QzValueToDateTime(const QVariant &v);

// How a value prints in a report: dates "dd/MM/yyyy", Booleans "Sì"/"No", decimals with a comma.
QString QzExprToText(const QVariant &v);
// Integer and truth value of a report value (texts are read as numbers, empty counts as 0).
qlonglong QzExprToInt(const QVariant &v);
double QzExprToDouble(const QVariant &v);
bool QzExprToBool(const QVariant &v);

// What an expression asks of its surroundings: names, fields and functions the evaluator
// does not know.
class QzExprContext
{
public:
    virtual ~QzExprContext() = default;
    // A bare or bracketed name without a dataset ("iCount", "Mese Anno", "Page#").
    virtual bool ResolveName(const QString &name, QVariant &value);
    // A field of a dataset ("frdElencoAna", "IANAID").
    virtual bool ResolveField(const QString &dataSet, const QString &field, QVariant &value);
    // A function that is neither built in nor in a library; the arguments as written.
    virtual bool CallUserFunction(const QString &name, const QStringList &argTexts, QVariant &value);

    // The context of the report being laid out (the evaluator's default).
    static QzExprContext *Current();
};

// Makes a context the current one for its lifetime.
class QzExprContextScope
{
public:
    explicit QzExprContextScope(QzExprContext *ctx);
    ~QzExprContextScope();
    QzExprContextScope(const QzExprContextScope &) = delete;
    QzExprContextScope &operator=(const QzExprContextScope &) = delete;

private:
    QzExprContext *m_previous;
};

struct QzExprNode;

// A parsed expression. Parsing and evaluation errors throw QzError with an Italian message
// that names the expression.
class QzExpr
{
public:
    QzExpr() = default;
    static QzExpr Parse(const QString &text);
    QVariant Evaluate(QzExprContext *ctx = QzExprContext::Current()) const;
    const QString &Text() const { return m_text; }
    bool IsValid() const { return !m_root.isNull(); }

private:
    QString m_text;
    QSharedPointer<const QzExprNode> m_root;
};

// Parses (with a cache) and evaluates an expression in the current report's context.
QVariant QzReportCalc(const QString &text);
QVariant QzReportCalc(const QString &text, QzExprContext *ctx);

// A cell text: literal text with [expression] parts, each replaced by its value's text.
// A part made of a name alone ("[Mese Anno]") is that name.
QString QzReportMemo(const QString &text, QzExprContext *ctx = QzExprContext::Current());

// A set of functions offered to every report (registered for the program's life).
class TQzReportFunctionLibrary
{
public:
    struct FunctionInfo
    {
        QString name;         // upper case
        QString category;
        QString description;  // what the designer shows
    };
    virtual ~TQzReportFunctionLibrary();
    QList<FunctionInfo> List;
    // Computes the function; the arguments are evaluated values.
    virtual void DoFunction(const QString &name, const QVariantList &args, QVariant &value) = 0;

    static void Register(TQzReportFunctionLibrary *lib);
    static void Unregister(TQzReportFunctionLibrary *lib);
    static TQzReportFunctionLibrary *Find(const QString &name);
    static QList<FunctionInfo> AllFunctions();
};
