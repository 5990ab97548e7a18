#pragma once
#include "suite/QzDBGrid.h"

class TQzDBEdit;
class TQzDBLookupEdit;
class TfmQzSearch;

// List and detail of the staff qualifications: a new qualification is offered the next free
// user code, and a code that another qualification uses is refused.
class TfrMurQualif : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrMurQualif(QWidget *parent = nullptr);

    TQzDBEdit *xdiCod = nullptr;
    TQzDBEdit *xdeDesc = nullptr;
    TQzDBLookupEdit *xdlCatStip = nullptr;
    TQzDBLookupEdit *xdlDocAta = nullptr;
    TQzDBEdit *xdeDescCorta = nullptr;

    void GenericShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *searchForm);
    // Empty when the typed code may be saved, else the refusal.
    QString frMurQualif1xdiCodValidate(const QString &text);
    void xdsMainAfterStateChange();

    // Whether a row of the table has the code in the field (names fixed by the caller).
    static bool UserCodeExists(const QString &table, const QString &field, int code);
    // The highest code of the field plus one, 1 when the table is empty.
    static int NextUserCode(const QString &table, const QString &field);

private:
    int m_editedCode = 0;
};
