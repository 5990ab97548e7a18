/*
 * Reads a whole dBASE file into memory, takes the field layout from its header, turns the
 * fixed-length records into typed rows and hands both to the in-memory table. SetData comes last,
 * so a file refused with an error leaves the earlier contents in place.
 */
#include "suite/QzDbfLoader.h"
#include "suite/QzError.h"
#include "suite/QzTextCodec.h"
#include <QDate>
#include <QFile>
#include <QtEndian>

namespace {
// The offset counts from the start of the record, deletion mark included, and the length is in
// bytes.
struct DbfField { QzFieldDef def; char kind; int offset; int length; int decimals; };

const char *codePageOf(unsigned char mark)
{
    switch (mark) {
    case 0x01: return "IBM437";
    case 0x02: case 0x64: return "IBM850";
    default: return "windows-1252";
    }
}
}

// The table is a child of the loader, so the pointer from DataSet() is good only while the loader
// lives.
TQzDbfLoader::TQzDbfLoader(QObject *parent) : QObject(parent), m_ds(new TQzClientDataSet(this)) {}

void TQzDbfLoader::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw QzError(QStringLiteral("Impossibile aprire il file %1").arg(fileName));
    const QByteArray data = f.readAll();
    const auto bad = [&]() { return QzError(QStringLiteral("Il file %1 non è una tabella dBASE valida").arg(fileName)); };
    if (data.size() < 33)
        throw bad();
    const auto *u = reinterpret_cast<const uchar *>(data.constData());
    const quint32 count = qFromLittleEndian<quint32>(u + 4);
    const int headerLen = qFromLittleEndian<quint16>(u + 8);
    const int recordLen = qFromLittleEndian<quint16>(u + 10);
    const char *codePage = codePageOf(u[29]);
    if (headerLen < 33 || headerLen > data.size() || recordLen < 1)
        throw bad();

    QVector<DbfField> fields;
    int offset = 1;   // after the deletion mark
    // Each descriptor takes 32 bytes, and the list ends at 0x0D or where the header has no room
    // for another. Fields of 10 and 8 bytes get offsets 1 and 11 and leave offset at 19, so the
    // record length must be at least 19.
    for (int p = 32; p + 32 <= headerLen && u[p] != 0x0D; p += 32) {
        DbfField fl;
        fl.def.name = QString::fromLatin1(reinterpret_cast<const char *>(u + p), int(qstrnlen(reinterpret_cast<const char *>(u + p), 11))).trimmed();
        fl.kind = char(u[p + 11]);
        fl.length = u[p + 16];
        fl.decimals = u[p + 17];
        // The second byte is the high part of the length: 44 and 1 give 44 + 256 = 300.
        if (fl.kind == 'C')
            fl.length = u[p + 16] | (u[p + 17] << 8);   // long character fields use both bytes
        fl.offset = offset;
        offset += fl.length;
        switch (fl.kind) {
        case 'N': case 'F':
            fl.def.type = fl.decimals > 0 ? QzFieldType::Float : QzFieldType::Integer;
            break;
        case 'I': fl.def.type = QzFieldType::Integer; break;
        case 'D': fl.def.type = QzFieldType::Date; break;
        case 'L': fl.def.type = QzFieldType::Boolean; break;
        default: fl.def.type = QzFieldType::String; fl.def.size = fl.length; break;
        }
        fields << fl;
    }
    if (fields.isEmpty() || offset > recordLen)
        throw bad();

    QVector<QzFieldDef> defs;
    for (const auto &fl : fields)
        defs << fl.def;
    QVector<QVector<QVariant>> rows;
    // The header's record count is only an upper limit: reading stops at the end mark 0x1A or at a
    // record the file does not hold in full. With a header of 97 bytes and records of 20, record 2
    // starts at 137.
    for (quint32 r = 0; r < count; ++r) {
        const qsizetype start = qsizetype(headerLen) + qsizetype(r) * recordLen;
        if (start + recordLen > data.size() || u[start] == 0x1A)
            break;
        if (u[start] == '*')
            continue;
        // Values start out null and stay so when the text does not parse, so a blank number or an
        // invalid date becomes null, not zero.
        QVector<QVariant> row(fields.size());
        for (int c = 0; c < fields.size(); ++c) {
            const DbfField &fl = fields.at(c);
            const QByteArray raw = data.mid(start + fl.offset, fl.length);
            const QString text = QzDecodeCodePage(raw, codePage).trimmed();
            switch (fl.kind) {
            case 'N': case 'F': {
                bool ok = false;
                if (fl.decimals > 0) { const double v = text.toDouble(&ok); if (ok) row[c] = v; }
                else { const qlonglong v = text.toLongLong(&ok); if (ok) row[c] = v; }
                break;
            }
            // Stored as four binary bytes, so it is read from the raw data and not from the
            // decoded text.
            case 'I':
                if (raw.size() == 4)
                    row[c] = qlonglong(qFromLittleEndian<qint32>(raw.constData()));
                break;
            case 'D': {
                const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
                if (d.isValid()) row[c] = d;
                break;
            }
            // A blank or "?" stays null; T, t, Y and y give true and any other character false.
            case 'L':
                if (!text.isEmpty() && text != QLatin1String("?"))
                    row[c] = QStringLiteral("TtYy").contains(text.at(0));
                break;
            default:
                row[c] = text;
            }
        }
        rows << row;
    }
    m_ds->SetData(defs, rows);
}
