/*
 * Checks the suite's file-based data classes with small files written into a temporary folder by
 * each test that needs them. The INI tests compare the whole file after a write, so a line changed
 * by mistake shows up. The dataset tests take rows through saving, loading, searching, filtering
 * and sorting. The text and dBASE loaders each fill a dataset that the test reads through
 * DataSet(). Broken or missing files must end in a QzError.
 */
#include <QtTest>
#include <QTemporaryDir>
#include <QtEndian>
#include "suite/QzClientDataSet.h"
#include "suite/QzDbfLoader.h"
#include "suite/QzError.h"
#include "suite/QzIniFile.h"
#include "suite/QzTabTextLoader.h"

namespace {
// Replaces what the file held. The folder must exist already, since QFile does not create it. A
// failed QVERIFY marks the test as failed but returns only from this helper.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // No text mode, so CR LF pairs come back as they are on disk. A file that cannot be opened
    // gives empty bytes, which then fail the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A dBASE III table built byte by byte: CODICE C(6), DESCR C(20), NUM N(5,0), IMPORTO N(8,2),
// DATA D, ATTIVO L; three records, the second deleted.
QByteArray sampleDbf()
{
    struct F { const char *name; char type; int len; int dec; };
    const F fields[] = {{"CODICE", 'C', 6, 0}, {"DESCR", 'C', 20, 0}, {"NUM", 'N', 5, 0},
                        {"IMPORTO", 'N', 8, 2}, {"DATA", 'D', 8, 0}, {"ATTIVO", 'L', 1, 0}};
    const int nf = 6;
    // Starts at 1 for the mark in front of each record: 1 + 6 + 20 + 5 + 8 + 8 + 1 = 49 bytes.
    int recLen = 1;
    for (const F &f : fields) recLen += f.len;
    // A 32-byte header, 32 bytes for each of six fields and the closing 0x0D: 32 + 192 + 1 = 225.
    // The first record starts at that offset, so a change to the layout has to change this sum.
    const int headerLen = 32 + 32 * nf + 1;
    QByteArray h(32, '\0');
    h[0] = 0x03;
    // Numbers in the header are little-endian whatever the machine: the record count at byte 4,
    // then the header and record lengths. The count of 3 includes the deleted record.
    qToLittleEndian<quint32>(3, reinterpret_cast<uchar *>(h.data()) + 4);
    qToLittleEndian<quint16>(quint16(headerLen), reinterpret_cast<uchar *>(h.data()) + 8);
    qToLittleEndian<quint16>(quint16(recLen), reinterpret_cast<uchar *>(h.data()) + 10);
    h[29] = char(0x57);   // windows-1252
    for (const F &f : fields) {
        QByteArray d(32, '\0');
        // The descriptor starts as zeros, so a short name such as NUM is already ended and padded
        // without copying its terminator.
        memcpy(d.data(), f.name, strlen(f.name));
        d[11] = f.type;
        d[16] = char(f.len);
        d[17] = char(f.dec);
        h += d;
    }
    h += char(0x0D);
    auto rec = [&](char mark, const char *cod, const QByteArray &descr, const char *num, const char *imp,
                   const char *date, char flag) {
        // Fields lie end to end with no separator, so each is padded to its exact width, numbers
        // on the left and the rest on the right. leftJustified does not cut a longer value, which
        // would shift all that follows.
        QByteArray r(1, mark);
        r += QByteArray(cod).leftJustified(6, ' ');
        r += descr.leftJustified(20, ' ');
        r += QByteArray(num).rightJustified(5, ' ');
        r += QByteArray(imp).rightJustified(8, ' ');
        r += QByteArray(date).leftJustified(8, ' ');
        r += flag;
        return r;
    };
    // Byte F9 is the letter ù in windows-1252, the code page named in byte 29 of the header.
    h += rec(' ', "FER", QByteArray("Ferie pi\xF9 lunghe"), "12", "1.50", "20240915", 'T');
    h += rec('*', "DEL", "Cancellato", "1", "0", "20240101", 'F');
    // Blanks for a number or a date, and a question mark for a logical field, stand for no value
    // and must be read as nulls.
    h += rec(' ', "MAL", "Malattia", "", "", "", '?');
    h += char(0x1A);
    return h;
}
}

class TestLocalData : public QObject
{
    Q_OBJECT
private slots:
    void iniFollowsWindowsRules()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/etc/TimbGong.ini");
        QDir().mkpath(dir.path() + QStringLiteral("/etc"));
        // Mixes what such files may hold: a comment, blanks around the equals sign and after the
        // value, a line with no equals sign and an empty line between sections.
        writeFile(file, "; commento\r\n[Gong]\r\nPath = C:\\Prog\\Gong\\  \r\nPorta=3\r\nriga senza uguale\r\n\r\n[Altro]\r\nx=1\r\n");
        TQzIniFile ini(file);
        QCOMPARE(ini.ReadString(QStringLiteral("GONG"), QStringLiteral("path")), QStringLiteral("C:\\Prog\\Gong\\"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("gong"), QStringLiteral("PORTA"), 0), 3);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Gong"), QStringLiteral("Manca"), -1), -1);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Gong"), QStringLiteral("Path"), -7), -7);   // not a number
        // The names come in file order and in the file's own spelling, whatever case the caller
        // used; the line without an equals sign is no key.
        QCOMPARE(ini.ReadSection(QStringLiteral("gong")), QStringList({QStringLiteral("Path"), QStringLiteral("Porta")}));
        // Three kinds of write follow: a value replaced in place, a key added to a section, and a
        // section that does not exist yet. Nuova must land before the blank line that parts Gong
        // from Altro, and General at the end of the file.
        QVERIFY(ini.WriteInteger(QStringLiteral("GONG"), QStringLiteral("porta"), 4));
        QVERIFY(ini.WriteString(QStringLiteral("gong"), QStringLiteral("Nuova"), QStringLiteral("a=b\\c")));
        QVERIFY(ini.WriteInteger(QStringLiteral("General"), QStringLiteral("Task"), -1));
        // spelling, comments and foreign lines of the file stay; new keys join their section
        QCOMPARE(QString::fromUtf8(readFile(file)),
                 QStringLiteral("; commento\r\n[Gong]\r\nPath = C:\\Prog\\Gong\\  \r\nPorta=4\r\nriga senza uguale\r\nNuova=a=b\\c\r\n\r\n[Altro]\r\nx=1\r\n\r\n[General]\r\nTask=-1\r\n"));
        // A new object reads the file again, so the values come from disk and not from the memory
        // of the first one. The value a=b\c shows that only the first equals sign splits the line.
        TQzIniFile again(file);
        QCOMPARE(again.ReadString(QStringLiteral("gong"), QStringLiteral("nuova")), QStringLiteral("a=b\\c"));
        QCOMPARE(again.ReadInteger(QStringLiteral("general"), QStringLiteral("task"), 0), -1);
        QVERIFY(again.EraseSection(QStringLiteral("ALTRO")));
        QVERIFY(!TQzIniFile(file).SectionExists(QStringLiteral("Altro")));
    }

    void iniKeepsTheWindowsCodePage()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/a.ini");
        // Byte E0 followed by a line end is not valid UTF-8, so the name comes out right only if
        // the file is read as windows-1252.
        writeFile(file, "[Sede]\r\nNome=Citt\xE0\r\n");
        TQzIniFile ini(file);
        QCOMPARE(ini.ReadString(QStringLiteral("sede"), QStringLiteral("nome")), QStringLiteral("Città"));
        QVERIFY(ini.WriteString(QStringLiteral("Sede"), QStringLiteral("Via"), QStringLiteral("Perù")));
        // The added ù has to be the single byte F9. Written as UTF-8 it would be C3 B9, and the
        // file would mix two encodings.
        QCOMPARE(readFile(file), QByteArray("[Sede]\r\nNome=Citt\xE0\r\nVia=Per\xF9\r\n"));
    }

    void localFileKeepsTypesNullsAndLongValues()
    {
        QTemporaryDir dir;
        TQzClientDataSet ds;
        ds.CreateDataSet({{QStringLiteral("TESTO"), QzFieldType::String, 5},
                          {QStringLiteral("NUM"), QzFieldType::Integer, 0},
                          {QStringLiteral("IMP"), QzFieldType::Float, 0},
                          {QStringLiteral("DATA"), QzFieldType::Date, 0},
                          {QStringLiteral("ORA"), QzFieldType::DateTime, 0},
                          {QStringLiteral("SI"), QzFieldType::Boolean, 0}});
        // Longer than the size of 5 given to TESTO, and full of characters that XML has to escape:
        // angle brackets, quotes and the ampersand.
        const QString longText = QStringLiteral("Permesso per l'esame <di> \"stato\" & altro, più lungo di 5");
        ds.Append();
        ds.SetFieldByName(QStringLiteral("testo"), longText);
        ds.SetFieldByName(QStringLiteral("NUM"), 42);
        ds.SetFieldByName(QStringLiteral("IMP"), 1.25);
        ds.SetFieldByName(QStringLiteral("DATA"), QDate(2024, 9, 1));
        // The 120 milliseconds are there to catch a format that stops at whole seconds.
        ds.SetFieldByName(QStringLiteral("ORA"), QDateTime(QDate(2024, 9, 1), QTime(7, 45, 3, 120)));
        ds.SetFieldByName(QStringLiteral("SI"), true);
        ds.Post();
        ds.Append();
        // QString("") is empty but not null, unlike QString(). The other fields of this row are
        // left unset and have to come back as nulls, so the file must keep the two apart.
        ds.SetFieldByName(QStringLiteral("TESTO"), QString(""));   // empty, not null
        ds.Post();
        const QString file = dir.path() + QStringLiteral("/sub/X~T.xml");
        // The folder sub does not exist yet, so saving has to create it.
        ds.SaveToFile(file);

        TQzClientDataSet back;
        back.LoadFromFile(file);
        QCOMPARE(back.FieldCount(), 6);
        QCOMPARE(back.FieldDefs().at(0).size, 5);
        QCOMPARE(back.RecordCount(), 2);
        QCOMPARE(back.FieldByName(QStringLiteral("TESTO")).toString(), longText);   // never cut to the size
        QCOMPARE(back.FieldByName(QStringLiteral("NUM")).toInt(), 42);
        QCOMPARE(back.FieldByName(QStringLiteral("IMP")).toDouble(), 1.25);
        QCOMPARE(back.FieldByName(QStringLiteral("DATA")).toDate(), QDate(2024, 9, 1));
        QCOMPARE(back.FieldByName(QStringLiteral("ORA")).toDateTime(), QDateTime(QDate(2024, 9, 1), QTime(7, 45, 3, 120)));
        QCOMPARE(back.FieldByName(QStringLiteral("SI")).toBool(), true);
        // The checks above ran on the first row without a call to go there, so loading must leave
        // the cursor on it.
        back.Next();
        QVERIFY(!back.FieldByName(QStringLiteral("TESTO")).isNull());
        QCOMPARE(back.FieldByName(QStringLiteral("TESTO")).toString(), QString());
        QVERIFY(back.FieldByName(QStringLiteral("NUM")).isNull());
        QVERIFY(back.FieldByName(QStringLiteral("DATA")).isNull());

        writeFile(dir.path() + QStringLiteral("/bad.xml"), "<TalmeroDataset><Fields><Field name='A' type='string'/></Fields><Rows><Row><V>1</V>");
        // Caught by hand and not with the macro, because the message is checked too: it has to
        // name the file that failed.
        try {
            back.LoadFromFile(dir.path() + QStringLiteral("/bad.xml"));
            QFAIL("a broken file was read");
        } catch (const QzError &e) {
            QVERIFY(e.message().contains(QStringLiteral("bad.xml")));
        }
        QVERIFY_THROWS_EXCEPTION(QzError, back.LoadFromFile(dir.path() + QStringLiteral("/missing.xml")));
    }

    void searchFilterAndOrder()
    {
        TQzClientDataSet ds;
        ds.SetData({{QStringLiteral("ID"), QzFieldType::Integer, 0}, {QStringLiteral("DESCR"), QzFieldType::String, 40}},
                   {{3, QStringLiteral("Permesso per l'esame")}, {1, QStringLiteral("malattia")},
                    {2, QStringLiteral("Ferie")}, {10, QStringLiteral("PERMESSO sindacale")}});
        QVERIFY(ds.Locate(QStringLiteral("descr"), QStringLiteral("Permesso per l'esame")));
        QCOMPARE(ds.RecNo(), 0);
        QVERIFY(!ds.Locate(QStringLiteral("DESCR"), QStringLiteral("MALATTIA")));
        QVERIFY(ds.Locate(QStringLiteral("DESCR"), QStringLiteral("MALATTIA"), Qt::CaseInsensitive));
        // The key is given as text while the field is an integer, and the two still have to match.
        // The cursor is left on ID 10 for the checks below.
        QVERIFY(ds.Locate(QStringLiteral("ID"), QStringLiteral("10")));
        QCOMPARE(ds.AsString(QStringLiteral("DESCR")), QStringLiteral("PERMESSO sindacale"));

        ds.SetIndexFieldNames({QStringLiteral("ID")});   // numbers sort as numbers
        QStringList order;
        for (int r = 0; r < ds.RecordCount(); ++r) order << ds.Value(r, 0).toString();
        // Sorted as texts the order would be 1, 10, 2, 3.
        QCOMPARE(order, QStringList({"1", "2", "3", "10"}));
        QCOMPARE(ds.AsString(QStringLiteral("ID")), QStringLiteral("10"));   // the cursor stays on its row

        // Matches from the start of the text and without regard to case, so it takes both
        // "Permesso per l'esame" and "PERMESSO sindacale".
        ds.SetFilterLike(QStringLiteral("DESCR"), QStringLiteral("PERMESSO%"));
        QCOMPARE(ds.RecordCount(), 2);
        ds.SetFilterLike(QStringLiteral("DESCR"), QStringLiteral("%L'ESAME%"));
        QCOMPARE(ds.RecordCount(), 1);
        // The cursor was on ID 10, which this filter leaves out, so it has to settle on the row
        // that remains.
        QCOMPARE(ds.AsString(QStringLiteral("ID")), QStringLiteral("3"));
        ds.SetFilterLike(QStringLiteral("DESCR"), QStringLiteral("%[%"));   // no pattern syntax but % and _
        QCOMPARE(ds.RecordCount(), 0);
        ds.ClearFilter();
        QCOMPARE(ds.RecordCount(), 4);
        QVERIFY_THROWS_EXCEPTION(QzError, ds.SetFilterLike(QStringLiteral("MANCA"), QStringLiteral("%")));
    }

    void tabTextLoaderDefinesTextFieldsFromTheFirstRows()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/TAG.TXT");
        const QByteArray longDesc(80, 'x');
        // Only the last row has a fifth value, and its 80-character text is longer than the 50
        // that the callback sets as the least size.
        writeFile(file, "1\tFER\tFerie\tA\r\n2\tMAL\tMalattia\tP\r\n\r\n3\tPER\tPermesso per l'et\xE0\tM\r\n4\tLNG\t" + longDesc + "\tP\textra\r\n");
        TQzTabTextLoader loader;
        // Has to be set before LoadFromFile, which calls it with the defined fields. They come by
        // reference, so the wider sizes reach the dataset.
        loader.OnAfterDefineFields = [](QVector<QzFieldDef> &defs) {
            for (auto &d : defs) d.size = qMax(d.size, 50);
        };
        loader.LoadFromFile(file);
        // Fetched once and used again after the second load, so the loader has to refill this same
        // dataset and not make a new one.
        TQzClientDataSet *ds = loader.DataSet();
        QCOMPARE(ds->RecordCount(), 4);   // the empty line is no record
        QCOMPARE(ds->FieldNames(), QStringList({"FIELD1", "FIELD2", "FIELD3", "FIELD4", "FIELD5"}));
        for (const auto &d : ds->FieldDefs()) {
            QCOMPARE(d.type, QzFieldType::String);
            QVERIFY(d.size >= 50);
        }
        QVERIFY(ds->Locate(QStringLiteral("FIELD1"), QStringLiteral("3")));
        QCOMPARE(ds->AsString(QStringLiteral("FIELD3")), QStringLiteral("Permesso per l'età"));   // windows-1252 text
        ds->Last();
        QCOMPARE(ds->AsString(QStringLiteral("FIELD3")), QString::fromLatin1(longDesc));   // longer than its field: kept
        QCOMPARE(ds->AsString(QStringLiteral("FIELD5")), QStringLiteral("extra"));

        // rows beyond the first five still get every value
        QByteArray many;
        // Rows 1 to 6 have two values and only row 7 a third, so FIELD3 cannot be known from the
        // first five rows. Lines here end in a bare line feed, which has to work as well as CR LF.
        for (int i = 1; i <= 7; ++i)
            many += QByteArray::number(i) + "\tC" + QByteArray::number(i) + (i == 7 ? "\t" + longDesc : QByteArray()) + "\n";
        writeFile(file, many);
        loader.LoadFromFile(file);
        QCOMPARE(ds->RecordCount(), 7);
        ds->Last();
        QCOMPARE(ds->AsString(QStringLiteral("FIELD3")), QString::fromLatin1(longDesc));
    }

    void dbaseTableIsRead()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/ASSENZE.DBF");
        writeFile(file, sampleDbf());
        TQzDbfLoader loader;
        loader.LoadFromFile(file);
        TQzClientDataSet *ds = loader.DataSet();
        QCOMPARE(ds->FieldNames(), QStringList({"CODICE", "DESCR", "NUM", "IMPORTO", "DATA", "ATTIVO"}));
        QCOMPARE(ds->RecordCount(), 2);   // the deleted record is left out
        QCOMPARE(ds->AsString(QStringLiteral("CODICE")), QStringLiteral("FER"));
        QCOMPARE(ds->AsString(QStringLiteral("DESCR")), QStringLiteral("Ferie più lunghe"));
        QCOMPARE(ds->FieldByName(QStringLiteral("NUM")).toInt(), 12);
        QCOMPARE(ds->FieldByName(QStringLiteral("IMPORTO")).toDouble(), 1.5);
        QCOMPARE(ds->FieldByName(QStringLiteral("DATA")).toDate(), QDate(2024, 9, 15));
        QCOMPARE(ds->FieldByName(QStringLiteral("ATTIVO")).toBool(), true);
        // Goes straight from FER to MAL, as the deleted record between them has no row in the
        // dataset.
        ds->Next();
        QCOMPARE(ds->AsString(QStringLiteral("CODICE")), QStringLiteral("MAL"));
        QVERIFY(ds->FieldByName(QStringLiteral("NUM")).isNull());
        QVERIFY(ds->FieldByName(QStringLiteral("DATA")).isNull());
        QVERIFY(ds->FieldByName(QStringLiteral("ATTIVO")).isNull());

        // These 11 bytes are fewer than the 32 of a header, so the loader has to give up with an
        // error before it looks for fields.
        writeFile(file, "not a table");
        QVERIFY_THROWS_EXCEPTION(QzError, loader.LoadFromFile(file));
    }
};

QTEST_MAIN(TestLocalData)
#include "tst_localdata.moc"
