/*
 * Reads the whole file, decodes it, splits it into lines and values, derives the field definitions
 * and hands both to the data set in one SetData() call. The order matters: OnAfterDefineFields
 * sees the definitions before the rows are built to their number.
 */
#include "suite/QzTabTextLoader.h"
#include "suite/QzError.h"
#include "suite/QzTextCodec.h"
#include <QFile>

TQzTabTextLoader::TQzTabTextLoader(QObject *parent) : QObject(parent), m_ds(new TQzClientDataSet(this)) {}

QString TQzTabTextLoader::DefaultFieldName(int index)
{
    return QStringLiteral("FIELD%1").arg(index + 1);
}

void TQzTabTextLoader::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw QzError(QStringLiteral("Impossibile aprire il file %1").arg(fileName));
    QString text = QzDecodeText(f.readAll());
    // Pairs go first; replacing single '\r' first would turn each "\r\n" into two line ends and
    // shift the row numbers.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QChar sep(Separator);

    QStringList titles;
    if (TitleRow >= 0 && TitleRow < lines.size())
        titles = lines.at(TitleRow).split(sep);
    QVector<QStringList> data;
    // TitleRow and FirstValidRow count the lines of the file, empty ones included; only afterwards
    // are empty lines left out.
    for (int i = qMax(0, FirstValidRow); i < lines.size(); ++i) {
        if (i == TitleRow || lines.at(i).isEmpty())
            continue;
        data << lines.at(i).split(sep);
    }

    QVector<QzFieldDef> defs;
    // Adds the fields a row needs and raises widths to its values: after "a", "bcd" the sizes are
    // at least 1 and 3.
    auto widen = [&](const QStringList &values) {
        for (int c = 0; c < values.size(); ++c) {
            if (c >= defs.size()) {
                QzFieldDef d;
                d.name = c < titles.size() && !titles.at(c).trimmed().isEmpty() ? titles.at(c).trimmed()
                                                                                  : DefaultFieldName(c);
                defs << d;
            }
            defs[c].size = qMax(defs[c].size, int(values.at(c).size()));
        }
    };
    for (int r = 0; r < data.size() && r < RowsToDefine; ++r)
        widen(data.at(r));
    // Titles beyond the longest examined row still get a field.
    while (defs.size() < titles.size()) {
        QzFieldDef d;
        d.name = titles.at(defs.size()).trimmed();
        if (d.name.isEmpty())
            d.name = DefaultFieldName(defs.size());
        defs << d;
    }
    if (OnAfterDefineFields)
        OnAfterDefineFields(defs);
    for (int r = RowsToDefine; r < data.size(); ++r)
        if (data.at(r).size() > defs.size()) {
            const int before = defs.size();
            widen(data.at(r));
            // Only the added fields go to the callback, so its earlier changes are not applied
            // twice.
            QVector<QzFieldDef> extra = defs.mid(before);
            if (OnAfterDefineFields)
                OnAfterDefineFields(extra);
            for (int i = 0; i < extra.size(); ++i)
                defs[before + i] = extra.at(i);
        }

    QVector<QVector<QVariant>> rows;
    rows.reserve(data.size());
    for (const QStringList &values : data) {
        // A row shorter than the definitions leaves its last values null.
        QVector<QVariant> row(defs.size());
        for (int c = 0; c < values.size() && c < defs.size(); ++c)
            row[c] = values.at(c);
        rows << row;
    }
    m_ds->SetData(defs, rows);
}
