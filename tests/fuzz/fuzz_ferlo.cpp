// The import configuration document, then the look-ups the loader makes in it.
#include "FuzzCommon.h"
#include "loader/gvoUCfgdatabind.h"
#include "suite/QzError.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        // Invalid UTF-8 turns into replacement characters before the loader sees it. A document
        // refused with QzError is a normal outcome.
        const TXMLFerloType f = LoadFerloFromText(QString::fromUtf8(Fuzz::bytes(data, size)));
        for (const TXMLMappingTableType &t : f.MappingList.MappingTable) {
            // Two tables may share a code, so the index found need not be that of t; only its
            // range is checked.
            const int i = f.FindMappingTable(t.Code);
            if (i < 0 || i >= f.MappingList.MappingTable.size())
                abort();
        }
        for (const TXMLDatasetType &d : f.Dataset)
            if (!f.FindDataset(d.Code))
                abort();
        for (const TXMLQueryType &q : f.Query)
            if (!f.FindQuery(q.Code))
                abort();
    } catch (const QzError &) {
    }
    return 0;
}
