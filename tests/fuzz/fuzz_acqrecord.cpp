// A terminal file read by a layout: the layout's numbers come from the input's first bytes, the
// rest is the file. Lines and records are cut as the import cuts them and every field is read
// from each record.
#include "FuzzCommon.h"
#include "acquisition/ZetuAcqTmb.h"
#include "suite/QzError.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::init();
    return 0;
}

namespace {
// A signed small number from one byte, so positions below 1 and past the record occur too.
int small(const uint8_t *&p, const uint8_t *end)
{
    if (p == end)
        return 0;
    return static_cast<int>(static_cast<int8_t>(*p++));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint8_t *p = data;
    const uint8_t *end = data + size;
    TZetTrcLayout layout;
    layout.LRiga = small(p, end);
    const int sep = small(p, end);
    if (sep & 1)
        layout.Separator += QLatin1Char('\r');
    if (sep & 2)
        layout.Separator += QLatin1Char('\n');
    if (sep & 4)
        layout.Separator += QLatin1Char('A');
    const bool multi = sep & 8;
    TZetTrcField *fields[] = {&layout.CodTerminale, &layout.Badge, &layout.Badgemio, &layout.Verso,
                              &layout.CodCausale, &layout.Giorno, &layout.Mese, &layout.Anno, &layout.Ora,
                              &layout.Minuti};
    for (TZetTrcField *f : fields) {
        f->Abilita = small(p, end);
        f->Inizio = small(p, end);
        f->Lunghezza = small(p, end);
        if (f->Abilita == 99)
            f->Error = QStringLiteral("valore non numerico");
    }
    const QByteArray file(reinterpret_cast<const char *>(p), static_cast<qsizetype>(end - p));
    const QString text = TZetAcqTmbImport::DecodeWindows1252(file);
    if (TZetAcqTmbImport::EncodeWindows1252(text) != file)
        abort();  // the saved log must give back the bytes read
    const QStringList lines = TZetAcqTmbImport::SplitLines(file);
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            abort();
        for (const TZetAcqPiece &piece : TZetAcqTmbImport::SplitRecords(line, layout.Separator, multi)) {
            if (piece.Record.isEmpty())
                break;
            const QString record = piece.Record.toString();
            for (const TZetTrcField *f : fields) {
                try {
                    const QString v = f->Text(record);
                    if (v.size() > record.size())
                        abort();
                    (void)f->EnabledText(record);
                } catch (const QzError &) {
                }
            }
            const QString code = TZetAcqTmbImport::StripTerminalCode(record.left(10));
            if (code.isEmpty() != record.isEmpty())
                abort();
        }
    }
    return 0;
}
