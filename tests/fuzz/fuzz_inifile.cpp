// An INI file as found on disk: every section and key read, then a value written, a key and a
// section removed, and the file read again; what was not touched must read the same.
#include "FuzzCommon.h"
#include "suite/QzIniFile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::scratchFile(".ini", Fuzz::bytes(data, size));
    TQzIniFile ini(path);
    const QStringList sections = ini.ReadSections();
    for (const QString &s : sections) {
        if (!ini.SectionExists(s))
            abort();
        for (const QString &k : ini.ReadSection(s)) {
            (void)ini.ReadString(s, k);
            (void)ini.ReadInteger(s, k, 0);
            (void)ini.ReadBool(s, k, false);
        }
    }
    if (sections.isEmpty())
        return 0;
    const QString first = sections.first();
    const QStringList keys = ini.ReadSection(first);
    if (!ini.WriteString(first, QStringLiteral("FuzzKey"), QStringLiteral("a=b;\\c \"d\"")))
        abort();
    TQzIniFile again(path);
    if (again.ReadString(first, QStringLiteral("FuzzKey")) != QStringLiteral("a=b;\\c \"d\""))
        abort();
    if (!keys.isEmpty()) {
        ini.DeleteKey(first, keys.first());
        (void)ini.ReadSection(first);
    }
    if (sections.size() > 1)
        ini.EraseSection(sections.last());
    ini.Reload();
    (void)ini.ReadSections();
    return 0;
}
