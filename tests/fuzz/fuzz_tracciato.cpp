// The record layout document: loaded, its root bound, the layout the import uses read from it.
#include "FuzzCommon.h"
#include "acquisition/ZEtuXTrc.h"
#include "acquisition/ZetuAcqTmb.h"
#include "suite/QzError.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QDomDocument doc;
    try {
        LoadTracciatoText(doc, Fuzz::bytes(data, size));
        TXMLTracciatoType trc = GetTracciato(doc);
        (void)trc.Data();
        (void)trc.Author();
        (void)trc.Description();
        (void)trc.Annotation();
        // Caught here, so that an unreadable record length does not keep the fields below from
        // being read.
        try {
            (void)trc.LRiga();
        } catch (const QzError &) {
        }
        const TXMLSectionType section = trc.Section();
        for (const QString &name : TXMLSectionType::FieldNames()) {
            const TXMLFieldType f = section.Field(name);
            // Pointers to members let the three getters share one guarded call: an error in
            // Abilita still leaves Inizio and Lunghezza to be read.
            for (auto get : {&TXMLFieldType::Abilita, &TXMLFieldType::Inizio, &TXMLFieldType::Lunghezza}) {
                try {
                    (void)(f.*get)();
                } catch (const QzError &) {
                }
            }
        }
        (void)section.Verso().Entrata();
        (void)section.CodCausale().CausaleNulla();
        // Errors raised here go to the outer catch and skip the field reads below.
        const TZetTrcLayout layout = TZetTrcLayout::FromTracciato(trc);
        // The length is held between 0 and 4096: -5 gives an empty record, 100000 gives 4096
        // characters, so a number in the document cannot ask for a huge string.
        const QString record(qMax(0, qMin(layout.LRiga, 4096)), QLatin1Char('1'));
        for (const TZetTrcField *f : {&layout.CodTerminale, &layout.Badge, &layout.Badgemio, &layout.Verso,
                                      &layout.CodCausale, &layout.Giorno, &layout.Mese, &layout.Anno, &layout.Ora,
                                      &layout.Minuti}) {
            // One try per field, so a refused position does not stop the remaining fields.
            try {
                (void)f->Text(record);
                (void)f->EnabledText(record);
            } catch (const QzError &) {
            }
        }
    } catch (const QzError &) {
    }
    return 0;
}
