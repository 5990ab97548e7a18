/*
 * Parses and evaluates the expressions of report templates and fills the bracketed parts of their
 * texts. QzReportMemo cuts out each bracketed expression and hands it to QzReportCalc, which
 * parses it once into a tree of QzExprNode, caches that tree by its text and evaluates it against
 * a QzExprContext. The Parser turns text into tokens and tokens into a tree; the Evaluator walks
 * the tree, asking the context for names and fields, and tries built-in functions, registered
 * libraries and the context's user functions in that order. Values travel as QVariant, and the
 * QzExprTo functions fix how each type becomes text, number or truth value. Errors are thrown as
 * QzError.
 */
#include "suite/QzReportExpr.h"
#include "suite/QzError.h"
#include <QHash>
#include <QLocale>
#include <QVector>
#include <climits>
#include <cmath>

namespace {

// Dates count as days from this one, so 1 January 1900 is day 2.
const QDateTime &dayZero()
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

// Writes a decimal comma and no thousands separator, so 1234.5 with two decimals is "1234,50".
QLocale italian()
{
    QLocale l(QLocale::Italian, QLocale::Italy);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// Booleans count as numbers, and as integers below, so TRUE + 1 is 2.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isInteger(const QVariant &v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QChar;
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Turns a whole result back into an integer, so 10/5 gives integer 2 while 10/4 stays 2.5. Below
// 9e15 a double still holds each whole number exactly, so the cast loses nothing.
QVariant number(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
        return QVariant(qlonglong(d));
    return QVariant(d);
}

// One pointer for the whole process, without a lock: scopes and evaluations that rely on it belong
// on one thread.
QzExprContext *g_current = nullptr;
// Stands in wherever no context is given; it knows no names, so the evaluator needs no null
// checks.
QzExprContext g_empty;

} // namespace

// The time of day is the fraction: noon on 1 January 1900 is 2.5. An invalid date gives 0, the
// same as day zero.
double QzDateTimeToNumber(const QDateTime &dt)
{
    if (!dt.isValid())
        return 0.0;
    const qint64 days = dayZero().date().daysTo(dt.date());
    return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime QzNumberToDateTime(double days)
{
    // No calendar date lies this far (about 270,000 years) from day zero.
    if (!std::isfinite(days) || std::fabs(days) > 1e8)
        return QDateTime();
    // floor, not truncation, keeps the time of day positive: -0.25 becomes day -1 plus 0.75, which
    // is 18:00 on 29 December 1899.
    const double whole = std::floor(days);
    const qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    // Added as milliseconds because rounding can yield a full 86400000, which then carries into
    // the next day.
    return QDateTime(dayZero().date().addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

// Numbers are read as day counts, so 45000 is 15 March 2023. Text is tried as dd/MM/yyyy and then
// as an ISO date. Whatever cannot be read gives an invalid QDateTime, so callers must test
// isValid.
QDateTime QzValueToDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (isNumber(v))
        return QzNumberToDateTime(v.toDouble());
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return QDateTime();
}

// The one text form of a value, used for memo output, for joining with + and for comparing groups.
// Null gives an empty text.
QString QzExprToText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date with time 00:00 prints without its time, so a real midnight cannot be told from a
        // plain date.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm"));
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole doubles print without decimals and others with two: 2.0 is "2" and 2.5 is "2,50".
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            return QString::number(qlonglong(d));
        QString s = italian().toString(d, 'f', 2);
        return s;
    }
    default:
        return v.toString();
    }
}

// Null and blank text count as 0 and dates as their day number. Other text must be a number in one
// of two notations, or the call throws.
double QzExprToDouble(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (isDate(v))
        return QzDateTimeToNumber(QzValueToDateTime(v));
    if (isNumber(v))
        return v.toDouble();
    QString s = v.toString().trimmed();
    if (s.isEmpty())
        return 0.0;
    bool ok = false;
    // The notation with a decimal point is tried first, so "1.250" is 1.25; "3,5" fails here and
    // is read as 3.5 by the Italian locale.
    double d = s.toDouble(&ok);
    if (!ok)
        d = italian().toDouble(s, &ok);
    if (!ok)
        throw QzError(QStringLiteral("\"%1\" non è un numero").arg(s));
    return d;
}

// Integers pass straight through, since a detour over double would lose digits of large values.
// Others round half away from zero: 2.5 gives 3 and -2.5 gives -3.
qlonglong QzExprToInt(const QVariant &v)
{
    if (isInteger(v))
        return v.toLongLong();
    const double d = QzExprToDouble(v);
    // Tested before the cast, because casting a double outside the 64-bit range is undefined. NaN
    // and infinity are refused here too.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
        throw QzError(QStringLiteral("numero troppo grande"));
    return qlonglong(d < 0 ? std::ceil(d - 0.5) : std::floor(d + 0.5));
}

// Null, blank text and "false" are false. Text other than "true" and "false" must read as a
// number, so "0" is false, "2" is true and "abc" throws. The words QzExprToText writes for
// booleans are not accepted back.
bool QzExprToBool(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.isEmpty() || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return QzExprToDouble(v) != 0.0;
}

// The base context knows nothing. Returning false means unknown, which the evaluator reports as an
// error; a known but null value must return true.
bool QzExprContext::ResolveName(const QString &, QVariant &) { return false; }
bool QzExprContext::ResolveField(const QString &, const QString &, QVariant &) { return false; }
bool QzExprContext::CallUserFunction(const QString &, const QStringList &, QVariant &) { return false; }

QzExprContext *QzExprContext::Current()
{
    return g_current ? g_current : &g_empty;
}

// Scopes nest by remembering the context they replace, so they must end in reverse order of
// creation, as local objects do. A null context makes Current fall back to the empty one.
QzExprContextScope::QzExprContextScope(QzExprContext *ctx) : m_previous(g_current)
{
    g_current = ctx;
}

QzExprContextScope::~QzExprContextScope()
{
    // Runs during exception unwinding too, so a failed evaluation does not leave a dead context
    // behind.
    g_current = m_previous;
}

// ---- syntax tree ------------------------------------------------------------------------

struct QzExprNode
{
    enum Kind { Literal, Name, Field, Unary, Binary, Call };
    // parsePrimary relies on this default when it builds a literal and sets just the value.
    Kind kind = Literal;
    QVariant value;                  // Literal
    QString name;                    // Name, Field (dataset), Call, operator
    QString field;                   // Field
    QVector<QSharedPointer<QzExprNode>> args;  // operands or arguments
    // Runs parallel to args: entry i is the source of argument i.
    QStringList argTexts;            // Call: each argument as written
};

using NodeP = QSharedPointer<QzExprNode>;

namespace {

struct Token
{
    enum Kind { End, Number, String, Ident, Bracket, Op, LParen, RParen, Comma, Dot };
    Kind kind = End;
    QString text;
    QVariant value;
    int pos = 0;     // start in the expression
    int end = 0;     // one past the end
};

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// The # is allowed after the first character so that names such as Page# and Line# are single
// tokens.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#'); }

class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) { tokenize(); }

    // Each parse method handles one level of precedence and calls the next tighter one: OR, AND,
    // NOT, comparison, + and -, then * / DIV MOD, then signs. Tokens left over are an error, so "1
    // 2" fails at the 2.
    NodeP parseAll()
    {
        NodeP n = parseOr();
        if (peek().kind != Token::End)
            fail(QStringLiteral("testo inatteso \"%1\"").arg(peek().text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw QzError(QStringLiteral("Errore nell'espressione \"%1\": %2").arg(m_text, what));
    }

    // Splits the whole text up front, so a bad character or an open quote is reported before any
    // syntax error. Comma and semicolon both separate arguments.
    void tokenize()
    {
        const int n = m_text.size();
        int i = 0;
        while (i < n) {
            const QChar c = m_text.at(i);
            if (c.isSpace()) { ++i; continue; }
            Token t;
            t.pos = i;
            if (c.isDigit()) {
                int j = i;
                while (j < n && m_text.at(j).isDigit()) ++j;
                bool dec = false;
                // The dot joins the number only when a digit follows. A leading sign is not part
                // of the number; parseUnary handles it.
                if (j + 1 < n && m_text.at(j) == QLatin1Char('.') && m_text.at(j + 1).isDigit()) {
                    dec = true;
                    ++j;
                    while (j < n && m_text.at(j).isDigit()) ++j;
                }
                t.kind = Token::Number;
                t.text = m_text.mid(i, j - i);
                bool whole = !dec;
                // A whole number too large for 64 bits clears the flag and is kept as a double
                // instead.
                const qlonglong v = whole ? t.text.toLongLong(&whole) : 0;
                t.value = whole ? QVariant(v) : QVariant(t.text.toDouble());
                i = j;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                QString s;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (m_text.at(j) == c) {
                        // A doubled quote stands for one quote character: 'dell''anno' gives
                        // dell'anno.
                        if (j + 1 < n && m_text.at(j + 1) == c) { s += c; j += 2; continue; }
                        closed = true;
                        ++j;
                        break;
                    }
                    s += m_text.at(j++);
                }
                if (!closed)
                    fail(QStringLiteral("testo tra apici non chiuso"));
                t.kind = Token::String;
                t.text = s;
                t.value = s;
                i = j;
            } else if (c == QLatin1Char('[')) {
                // Inner brackets are counted, so the token ends at the matching one. For "[ab]" at
                // 0, j stops at 4 and mid(1, 2) gives "ab".
                int depth = 1, j = i + 1;
                while (j < n && depth > 0) {
                    if (m_text.at(j) == QLatin1Char('[')) ++depth;
                    else if (m_text.at(j) == QLatin1Char(']')) --depth;
                    ++j;
                }
                if (depth > 0)
                    fail(QStringLiteral("parentesi quadra non chiusa"));
                t.kind = Token::Bracket;
                t.text = m_text.mid(i + 1, j - i - 2).trimmed();
                i = j;
            } else if (isIdentStart(c)) {
                int j = i;
                while (j < n && isIdentChar(m_text.at(j))) ++j;
                t.kind = Token::Ident;
                t.text = m_text.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('(')) { t.kind = Token::LParen; t.text = c; ++i; }
            else if (c == QLatin1Char(')')) { t.kind = Token::RParen; t.text = c; ++i; }
            else if (c == QLatin1Char(',') || c == QLatin1Char(';')) { t.kind = Token::Comma; t.text = c; ++i; }
            else if (c == QLatin1Char('.')) { t.kind = Token::Dot; t.text = c; ++i; }
            else {
                // The two-character operators must stay first, or "<=" would be read as "<"
                // followed by "=".
                static const QStringList ops = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                                QStringLiteral("/"), QStringLiteral("="), QStringLiteral("<"),
                                                QStringLiteral(">")};
                bool found = false;
                for (const QString &op : ops) {
                    if (m_text.mid(i, op.size()) == op) {
                        t.kind = Token::Op;
                        t.text = op;
                        i += op.size();
                        found = true;
                        break;
                    }
                }
                if (!found)
                    fail(QStringLiteral("carattere non ammesso \"%1\"").arg(c));
            }
            t.end = i;
            m_tokens << t;
        }
        // A default Token is of kind End. It closes the list, so peek has a token to read at the
        // end of the text; the places that may take it throw at once.
        Token e;
        e.pos = e.end = n;
        m_tokens << e;
    }

    const Token &peek() const { return m_tokens.at(m_pos); }
    Token take() { return m_tokens.at(m_pos++); }
    bool isKeyword(const Token &t, const char *kw) const
    {
        return t.kind == Token::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const Token &t, const char *op) const { return t.kind == Token::Op && t.text == QLatin1String(op); }

    NodeP binary(const QString &op, NodeP a, NodeP b)
    {
        NodeP n(new QzExprNode);
        n->kind = QzExprNode::Binary;
        n->name = op;
        n->args << a << b;
        return n;
    }

    // a guard against texts nested beyond any template's need
    struct Depth
    {
        // Held by parseOr, parseNot and parseUnary, the methods through which nesting recurses. A
        // pair of parentheses passes all three and costs 3, so 65 nested pairs reach 198 and are
        // accepted, while 66 are refused.
        Depth(Parser &p) : m_p(p)
        {
            if (++m_p.m_depth > 200)
                m_p.fail(QStringLiteral("espressione troppo annidata"));
        }
        ~Depth() { --m_p.m_depth; }
        Parser &m_p;
    };

    NodeP parseOr()
    {
        Depth guard(*this);
        NodeP l = parseAnd();
        while (isKeyword(peek(), "OR")) { take(); l = binary(QStringLiteral("OR"), l, parseAnd()); }
        return l;
    }
    NodeP parseAnd()
    {
        NodeP l = parseNot();
        while (isKeyword(peek(), "AND")) { take(); l = binary(QStringLiteral("AND"), l, parseNot()); }
        return l;
    }
    NodeP parseNot()
    {
        Depth guard(*this);
        if (isKeyword(peek(), "NOT")) {
            take();
            NodeP n(new QzExprNode);
            n->kind = QzExprNode::Unary;
            n->name = QStringLiteral("NOT");
            // The operand is a whole comparison or another NOT, so NOT a = b means NOT (a = b).
            n->args << parseNot();
            return n;
        }
        return parseCmp();
    }
    // Takes at most one comparison: in a < b < c the second "<" is left over and parseAll rejects
    // it.
    NodeP parseCmp()
    {
        NodeP l = parseAdd();
        const Token &t = peek();
        if (t.kind == Token::Op && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("<")
                                    || t.text == QLatin1String(">") || t.text == QLatin1String("<=") || t.text == QLatin1String(">="))) {
            const QString op = take().text;
            l = binary(op, l, parseAdd());
        }
        return l;
    }
    NodeP parseAdd()
    {
        NodeP l = parseMul();
        // The loop makes operators of equal rank group to the left: 10 - 4 - 3 is (10 - 4) - 3 =
        // 3.
        while (isOp(peek(), "+") || isOp(peek(), "-")) {
            const QString op = take().text;
            l = binary(op, l, parseMul());
        }
        return l;
    }
    NodeP parseMul()
    {
        NodeP l = parseUnary();
        while (isOp(peek(), "*") || isOp(peek(), "/") || isKeyword(peek(), "DIV") || isKeyword(peek(), "MOD")) {
            // Upper case, because the evaluator compares with "DIV" and "MOD" exactly.
            const QString op = take().text.toUpper();
            l = binary(op, l, parseUnary());
        }
        return l;
    }
    // A sign binds tighter than * and may follow an operator, so 2 * -3 is accepted.
    NodeP parseUnary()
    {
        Depth guard(*this);
        if (isOp(peek(), "-") || isOp(peek(), "+")) {
            const QString op = take().text;
            NodeP n(new QzExprNode);
            n->kind = QzExprNode::Unary;
            n->name = op;
            n->args << parseUnary();
            return n;
        }
        return parsePrimary();
    }

    // Splits at the first dot into dataset and field and strips double quotes around the field, so
    // Orders."Ship date" gives Orders and Ship date. Without a dot, or with one in first place,
    // the text is a plain name.
    static NodeP nameNode(const QString &text)
    {
        NodeP n(new QzExprNode);
        const int dot = text.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            n->kind = QzExprNode::Field;
            n->name = text.left(dot).trimmed();
            QString f = text.mid(dot + 1).trimmed();
            if (f.size() >= 2 && f.startsWith(QLatin1Char('"')) && f.endsWith(QLatin1Char('"')))
                f = f.mid(1, f.size() - 2);
            n->field = f;
        } else {
            n->kind = QzExprNode::Name;
            n->name = text.trimmed();
        }
        return n;
    }

    NodeP parsePrimary()
    {
        const Token t = take();
        switch (t.kind) {
        case Token::Number:
        case Token::String: {
            NodeP n(new QzExprNode);
            n->value = t.value;
            return n;
        }
        case Token::Bracket:
            if (t.text.isEmpty())
                fail(QStringLiteral("nome vuoto tra parentesi quadre"));
            return nameNode(t.text);
        case Token::LParen: {
            NodeP n = parseOr();
            if (take().kind != Token::RParen)
                fail(QStringLiteral("manca \")\""));
            return n;
        }
        case Token::Ident: {
            // Tested before calls and fields, so a bare TRUE is not looked up as a name; [TRUE] in
            // brackets is.
            if (isKeyword(t, "TRUE") || isKeyword(t, "FALSE")) {
                NodeP n(new QzExprNode);
                n->value = isKeyword(t, "TRUE");
                return n;
            }
            if (peek().kind == Token::LParen) {
                take();
                NodeP n(new QzExprNode);
                n->kind = QzExprNode::Call;
                // Built-in functions are compared in upper case, and libraries and user function
                // handlers receive this upper-case name too.
                n->name = t.text.toUpper();
                if (peek().kind != Token::RParen) {
                    for (;;) {
                        const int from = peek().pos;
                        n->args << parseOr();
                        // Cut from the start of the argument's first token to the end of its last
                        // one. In F([A], 'x') the texts are "[A]" and "'x'", with brackets and
                        // quotes kept.
                        n->argTexts << m_text.mid(from, m_tokens.at(m_pos - 1).end - from).trimmed();
                        if (peek().kind == Token::Comma) { take(); continue; }
                        break;
                    }
                }
                if (take().kind != Token::RParen)
                    fail(QStringLiteral("manca \")\" dopo gli argomenti di %1").arg(n->name));
                return n;
            }
            if (peek().kind == Token::Dot) {
                take();
                // The field may be a quoted text, which allows names with spaces.
                const Token f = take();
                if (f.kind != Token::Ident && f.kind != Token::String)
                    fail(QStringLiteral("manca il nome del campo dopo \"%1.\"").arg(t.text));
                NodeP n(new QzExprNode);
                n->kind = QzExprNode::Field;
                n->name = t.text;
                n->field = f.text;
                return n;
            }
            return nameNode(t.text);
        }
        case Token::End:
            fail(QStringLiteral("espressione incompleta"));
        default:
            fail(QStringLiteral("testo inatteso \"%1\"").arg(t.text));
        }
    }

    QString m_text;
    QVector<Token> m_tokens;
    int m_pos = 0;
    int m_depth = 0;
};

// ---- evaluation -------------------------------------------------------------------------

class Evaluator
{
public:
    Evaluator(const QString &text, QzExprContext *ctx) : m_text(text), m_ctx(ctx ? ctx : &g_empty) {}

    // Evaluates a node by evaluating its operands first. The tree is not changed, so one cached
    // tree serves repeated evaluations with different contexts.
    QVariant eval(const QzExprNode &n)
    {
        switch (n.kind) {
        case QzExprNode::Literal:
            return n.value;
        case QzExprNode::Name: {
            QVariant v;
            if (m_ctx->ResolveName(n.name, v))
                return v;
            fail(QStringLiteral("nome sconosciuto \"%1\"").arg(n.name));
        }
        case QzExprNode::Field: {
            QVariant v;
            if (m_ctx->ResolveField(n.name, n.field, v))
                return v;
            fail(QStringLiteral("campo sconosciuto \"%1.%2\"").arg(n.name, n.field));
        }
        case QzExprNode::Unary: {
            const QVariant a = eval(*n.args.at(0));
            if (n.name == QLatin1String("NOT"))
                return !QzExprToBool(a);
            // The smallest 64-bit integer has no positive counterpart and is negated as a double.
            // Other integers stay integers.
            if (n.name == QLatin1String("-"))
                return isInteger(a) && a.toLongLong() != LLONG_MIN ? QVariant(-a.toLongLong()) : number(-toDouble(a));
            // A plus sign is not a no-op: it turns text into a number, so +'3,5' is 3.5.
            return isInteger(a) ? QVariant(a.toLongLong()) : number(toDouble(a));
        }
        case QzExprNode::Binary:
            return binary(n);
        case QzExprNode::Call:
            return call(n);
        }
        return QVariant();
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw QzError(QStringLiteral("Errore nell'espressione \"%1\": %2").arg(m_text, what));
    }

    // Rethrows a conversion error with the whole expression in the message, so the user can find
    // it in the template. toInt does the same.
    double toDouble(const QVariant &v) const
    {
        try {
            return QzExprToDouble(v);
        } catch (const QzError &e) {
            fail(e.message());
        }
    }
    qlonglong toInt(const QVariant &v) const
    {
        try {
            return QzExprToInt(v);
        } catch (const QzError &e) {
            fail(e.message());
        }
    }

    // Text against text or null compares as text, case-sensitively, with null as the empty text.
    // Text against a date compares with the date's printed form. The rest, including text against
    // a number, compares as numbers, so '10' is greater than 9.
    int compare(const QVariant &a, const QVariant &b) const
    {
        const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
        if (isText(a) || isText(b)) {
            if ((isText(a) || an) && (isText(b) || bn))
                return QString::compare(QzExprToText(a), QzExprToText(b));
            if (isDate(a) || isDate(b))
                return QString::compare(QzExprToText(a), QzExprToText(b));
        }
        const double x = toDouble(a), y = toDouble(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }

    QVariant binary(const QzExprNode &n)
    {
        const QString &op = n.name;
        // The right side is evaluated only when the left leaves the result open, so [n] <> 0 AND
        // 10 / [n] > 1 does not divide by zero. OR works the same way; the other operators
        // evaluate both sides.
        if (op == QLatin1String("AND"))
            return QzExprToBool(eval(*n.args.at(0))) && QzExprToBool(eval(*n.args.at(1)));
        if (op == QLatin1String("OR"))
            return QzExprToBool(eval(*n.args.at(0))) || QzExprToBool(eval(*n.args.at(1)));
        const QVariant a = eval(*n.args.at(0));
        const QVariant b = eval(*n.args.at(1));
        if (op == QLatin1String("+")) {
            // One text operand is enough to join: 1 + '2' gives "12".
            if (isText(a) || isText(b))
                return QzExprToText(a) + QzExprToText(b);
            // A date plus days stays a date only with the date on the left; days plus a date gives
            // a plain number.
            if (isDate(a) && !isDate(b))
                return QzNumberToDateTime(toDouble(a) + toDouble(b));
            qlonglong r;
            // Integers are added exactly; when the sum does not fit in 64 bits, the line below
            // computes it as a double. Subtraction and multiplication follow the same pattern.
            if (isInteger(a) && isInteger(b) && !__builtin_add_overflow(a.toLongLong(), b.toLongLong(), &r))
                return r;
            return number(toDouble(a) + toDouble(b));
        }
        if (op == QLatin1String("-")) {
            // Date minus number is a date. Date minus date falls through to the day count:
            // 10/03/2024 less 07/03/2024 is 3.
            if (isDate(a) && !isDate(b))
                return QzNumberToDateTime(toDouble(a) - toDouble(b));
            qlonglong r;
            if (isInteger(a) && isInteger(b) && !__builtin_sub_overflow(a.toLongLong(), b.toLongLong(), &r))
                return r;
            return number(toDouble(a) - toDouble(b));
        }
        if (op == QLatin1String("*")) {
            qlonglong r;
            if (isInteger(a) && isInteger(b) && !__builtin_mul_overflow(a.toLongLong(), b.toLongLong(), &r))
                return r;
            return number(toDouble(a) * toDouble(b));
        }
        if (op == QLatin1String("/")) {
            // Division goes through double even for integers: 7 / 2 is 3.5, and number makes 6 / 2
            // the integer 3.
            const double y = toDouble(b);
            if (y == 0.0)
                fail(QStringLiteral("divisione per zero"));
            return number(toDouble(a) / y);
        }
        if (op == QLatin1String("DIV") || op == QLatin1String("MOD")) {
            // Both operands are rounded to integers first, so 7.5 DIV 2 is 8 DIV 2 = 4. The
            // quotient truncates towards zero: -7 DIV 2 is -3 and -7 MOD 2 is -1.
            const qlonglong y = toInt(b);
            if (y == 0)
                fail(QStringLiteral("divisione per zero"));
            const qlonglong x = toInt(a);
            if (y == -1)   // the one quotient that may not fit
                return op == QLatin1String("DIV") ? number(-double(x)) : QVariant(qlonglong(0));
            return op == QLatin1String("DIV") ? x / y : x % y;
        }
        const int c = compare(a, b);
        if (op == QLatin1String("=")) return c == 0;
        if (op == QLatin1String("<>")) return c != 0;
        if (op == QLatin1String("<")) return c < 0;
        if (op == QLatin1String(">")) return c > 0;
        if (op == QLatin1String("<=")) return c <= 0;
        if (op == QLatin1String(">=")) return c >= 0;
        fail(QStringLiteral("operatore sconosciuto \"%1\"").arg(op));
    }

    // Both bounds are inclusive. It must run before arg, which indexes the argument list without a
    // check of its own.
    void needArgs(const QzExprNode &n, int min, int max) const
    {
        if (n.args.size() < min || n.args.size() > max) {
            if (min == max)
                fail(QStringLiteral("%1 vuole %2 argomenti").arg(n.name).arg(min));
            fail(QStringLiteral("%1 vuole da %2 a %3 argomenti").arg(n.name).arg(min).arg(max));
        }
    }

    QVariant arg(const QzExprNode &n, int i) { return eval(*n.args.at(i)); }

    // Built-in names are tested first, so neither a library nor a handler can redefine them.
    QVariant call(const QzExprNode &n)
    {
        const QString &f = n.name;
        if (f == QLatin1String("IF")) {
            needArgs(n, 3, 3);
            // Only the chosen branch is evaluated, so IF([n] = 0, 0, 10 / [n]) does not fail when
            // n is 0.
            return QzExprToBool(arg(n, 0)) ? arg(n, 1) : arg(n, 2);
        }
        if (f == QLatin1String("FORMATDATE")) {
            needArgs(n, 2, 2);
            const QString fmt = QzExprToText(arg(n, 0));
            const QVariant v = arg(n, 1);
            // A null date prints as nothing, while a value that cannot be read as a date is an
            // error.
            if (!v.isValid() || v.isNull())
                return QString();
            const QDateTime dt = QzValueToDateTime(v);
            if (!dt.isValid())
                fail(QStringLiteral("\"%1\" non è una data").arg(QzExprToText(v)));
            return QLocale(QLocale::Italian, QLocale::Italy).toString(dt, fmt);
        }
        if (f == QLatin1String("MONTHNAME")) {
            needArgs(n, 1, 1);
            const QVariant v = arg(n, 0);
            // Takes a date or a month number: 3 gives "marzo". Null converts to 0 and is refused
            // below.
            int month = 0;
            if (isDate(v))
                month = QzValueToDateTime(v).date().month();
            else
                month = int(toInt(v));
            if (month < 1 || month > 12)
                fail(QStringLiteral("mese non valido %1").arg(month));
            return QLocale(QLocale::Italian, QLocale::Italy).standaloneMonthName(month, QLocale::LongFormat);
        }
        if (f == QLatin1String("TODAY")) {
            needArgs(n, 0, 0);
            return QDate::currentDate();
        }
        if (f == QLatin1String("STR")) {
            needArgs(n, 1, 1);
            return QzExprToText(arg(n, 0));
        }
        if (f == QLatin1String("INT")) {
            needArgs(n, 1, 1);
            // Cuts towards zero, unlike the rounding of toInt: INT(-2.7) is -2. A result too large
            // for 64 bits stays a double.
            const double d = std::trunc(toDouble(arg(n, 0)));
            return std::fabs(d) < 9.0e18 ? QVariant(qlonglong(d)) : QVariant(d);
        }
        if (f == QLatin1String("ROUND")) {
            needArgs(n, 1, 2);
            const double d = toDouble(arg(n, 0));
            // The number of decimals is held between 0 and 10. ROUND(12.37, 1) computes 123.7,
            // then 124, then 12.4.
            const int dec = n.args.size() > 1 ? int(qBound<qlonglong>(0LL, toInt(arg(n, 1)), 10LL)) : 0;
            const double p = std::pow(10.0, dec);
            return number(std::round(d * p) / p);
        }
        if (f == QLatin1String("UPPER")) { needArgs(n, 1, 1); return QzExprToText(arg(n, 0)).toUpper(); }
        if (f == QLatin1String("LOWER")) { needArgs(n, 1, 1); return QzExprToText(arg(n, 0)).toLower(); }
        if (f == QLatin1String("TRIM")) { needArgs(n, 1, 1); return QzExprToText(arg(n, 0)).trimmed(); }
        if (f == QLatin1String("LENGTH")) { needArgs(n, 1, 1); return qlonglong(QzExprToText(arg(n, 0)).size()); }
        if (f == QLatin1String("COPY")) {
            needArgs(n, 3, 3);
            const QString s = QzExprToText(arg(n, 0));
            // Positions start at 1 and smaller ones count as 1: COPY('ABCDE', 2, 3) becomes mid(1,
            // 3) and gives "BCD".
            const qlonglong from = qMax<qlonglong>(1, toInt(arg(n, 1)));
            const qlonglong count = toInt(arg(n, 2));
            if (count <= 0 || from > s.size())
                return QString();
            // The count is capped at the text's length before the cast to int, so a huge count
            // cannot wrap around; mid stops at the end by itself.
            return s.mid(int(from - 1), int(qMin<qlonglong>(count, s.size())));
        }
        if (TQzReportFunctionLibrary *lib = TQzReportFunctionLibrary::Find(f)) {
            QVariantList values;
            for (int i = 0; i < n.args.size(); ++i)
                values << arg(n, i);
            // A library function that leaves v unset yields a null value, not an error.
            QVariant v;
            lib->DoFunction(f, values, v);
            return v;
        }
        QVariant v;
        // User functions get the arguments as written, and those arguments are not evaluated here.
        if (m_ctx->CallUserFunction(f, n.argTexts, v))
            return v;
        fail(QStringLiteral("funzione sconosciuta \"%1\"").arg(f));
    }

    QString m_text;
    QzExprContext *m_ctx;
};

// Created on first use, so a library may register itself during static initialisation, whatever
// the order of the source files.
QList<TQzReportFunctionLibrary *> &libraries()
{
    static QList<TQzReportFunctionLibrary *> libs;
    return libs;
}

} // namespace

QzExpr QzExpr::Parse(const QString &text)
{
    QzExpr e;
    e.m_text = text;
    Parser p(text);
    e.m_root = p.parseAll();
    return e;
}

QVariant QzExpr::Evaluate(QzExprContext *ctx) const
{
    // A default-constructed QzExpr has no tree; one made by Parse has.
    if (m_root.isNull())
        throw QzError(QStringLiteral("Errore nell'espressione \"%1\": espressione vuota").arg(m_text));
    Evaluator ev(m_text, ctx);
    return ev.eval(*m_root);
}

QVariant QzReportCalc(const QString &text)
{
    return QzReportCalc(text, QzExprContext::Current());
}

QVariant QzReportCalc(const QString &text, QzExprContext *ctx)
{
    // The key is the text alone, because a tree holds no context values. Text that fails to parse
    // throws before the insert, so it is not cached and fails again next time.
    static QHash<QString, QzExpr> cache;
    auto it = cache.constFind(text);
    if (it == cache.constEnd()) {
        if (cache.size() > 5000)
            cache.clear();
        it = cache.insert(text, QzExpr::Parse(text));
    }
    return it->Evaluate(ctx);
}

namespace {
bool isPlainName(const QString &s)
{
    if (s.isEmpty() || !isIdentStart(s.at(0)))
        return false;
    for (QChar c : s)
        if (!(isIdentChar(c) || c == QLatin1Char(' ') || c == QLatin1Char('.')))
            return false;
    return true;
}
}

// Copies text outside brackets unchanged and replaces each bracketed part with its value as text.
// A result is not scanned again, so brackets inside a field's value stay as they are. Empty
// brackets are an error, since an empty expression does not parse.
QString QzReportMemo(const QString &text, QzExprContext *ctx)
{
    QString out;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            out += c;
            ++i;
            continue;
        }
        // find the matching bracket, skipping quoted texts
        int depth = 1, j = i + 1;
        // Holds the quote character while inside a quoted text, so the bracket in [IF(a = 1, ']',
        // '')] does not end the expression. A doubled quote closes and reopens the text, which
        // comes to the same.
        QChar quote;
        while (j < n && depth > 0) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']')) {
                --depth;
            }
            ++j;
        }
        if (depth > 0)
            throw QzError(QStringLiteral("Errore nel testo \"%1\": parentesi quadra non chiusa").arg(text));
        const QString inner = text.mid(i + 1, j - i - 2).trimmed();
        // A name with spaces is put back in brackets so that the parser reads it as one name: Ship
        // Date alone would be two tokens and fail.
        const QString expr = isPlainName(inner) && inner.contains(QLatin1Char(' ')) ? QLatin1Char('[') + inner + QLatin1Char(']') : inner;
        out += QzExprToText(QzReportCalc(expr, ctx));
        i = j;
    }
    return out;
}

TQzReportFunctionLibrary::~TQzReportFunctionLibrary()
{
    // The registry holds plain pointers, so a destroyed library must leave it before the next
    // lookup.
    Unregister(this);
}

// Does not take ownership; null and repeated registrations are ignored. The order matters, since
// Find returns the first library that lists a name.
void TQzReportFunctionLibrary::Register(TQzReportFunctionLibrary *lib)
{
    if (lib && !libraries().contains(lib))
        libraries() << lib;
}

void TQzReportFunctionLibrary::Unregister(TQzReportFunctionLibrary *lib)
{
    libraries().removeAll(lib);
}

TQzReportFunctionLibrary *TQzReportFunctionLibrary::Find(const QString &name)
{
    for (TQzReportFunctionLibrary *lib : libraries())
        for (const FunctionInfo &f : lib->List)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return lib;
    return nullptr;
}

// A function listed by two libraries appears twice here, although Find reaches only the one
// registered first.
QList<TQzReportFunctionLibrary::FunctionInfo> TQzReportFunctionLibrary::AllFunctions()
{
    QList<FunctionInfo> all;
    for (TQzReportFunctionLibrary *lib : libraries())
        all << lib->List;
    return all;
}
