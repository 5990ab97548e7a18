// A connection description: as an init string and as a ".udl" file.
#include "FuzzCommon.h"
#include "suite/QzError.h"
#include "suite/QzUdl.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw = Fuzz::bytes(data, size);
    // Parse stands outside the try: a QzError from it would end the run as a failure, whereas
    // ReadFile may refuse its input.
    const QzUdlProperties p = QzUdlProperties::Parse(QString::fromUtf8(raw));
    for (const QString &k : p.keys()) {
        if (!p.contains(k))
            abort();
        (void)p.value(k);
    }
    try {
        // The file gets the raw bytes, not the decoded text, so ReadFile has to work out the
        // encoding itself.
        const QzUdlProperties f = QzUdlProperties::ReadFile(Fuzz::scratchFile(".udl", raw));
        for (const QString &k : f.keys())
            (void)f.value(k);
    } catch (const QzError &) {
    }
    return 0;
}
