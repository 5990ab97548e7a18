// Report expressions and cell texts, parsed and evaluated with names and fields that resolve.
#include "FuzzCommon.h"
#include "suite/QzError.h"
#include "suite/QzReportExpr.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::init();
    return 0;
}

namespace {
// Answers depend only on the names and arguments, so an input gives the same result on every run.
class Context : public QzExprContext
{
public:
    bool ResolveName(const QString &name, QVariant &value) override
    {
        // The length picks the type: 3 letters give a date and time, 4 give the number 28, 5 give
        // the name itself.
        if (name.size() % 3 == 0)
            value = QDateTime(QDate(2026, 3, 1), QTime(8, 30));
        else if (name.size() % 3 == 1)
            value = name.size() * 7;
        else
            value = name;
        // Names starting with x count as unknown, although value is already set, so the failing
        // path runs too.
        return !name.startsWith(QLatin1Char('x'));
    }
    bool ResolveField(const QString &dataSet, const QString &field, QVariant &value) override
    {
        value = field.size() % 2 ? QVariant(dataSet) : QVariant(12.5);
        return true;
    }
    bool CallUserFunction(const QString &name, const QStringList &argTexts, QVariant &value) override
    {
        value = argTexts.join(QLatin1Char(','));
        // Names of six or more characters are refused as functions.
        return name.size() < 6;
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(Fuzz::bytes(data, size));
    Context ctx;
    try {
        const QzExpr e = QzExpr::Parse(text);
        const QVariant v = e.Evaluate(&ctx);
        (void)QzExprToText(v);
        (void)QzExprToInt(v);
        (void)QzExprToDouble(v);
        (void)QzExprToBool(v);
    } catch (const QzError &) {
    }
    // A separate try, so that text refused as an expression is still read as a cell text.
    try {
        (void)QzReportMemo(text, &ctx);
    } catch (const QzError &) {
    }
    return 0;
}
