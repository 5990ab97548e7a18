#pragma once
#include <functional>
#include "suite/QzOrdGrid.h"

class QSplitter;
class TfmQzSearch;
class TfrZETTrc;
class TQzDBEdit;
class TQzDBLookupEdit;
class QLabel;

// Terminals list and detail, ordered by their code, with the terminal's record layout as a
// tree under the list.
class TfrZETTerminali : public TfrQzOrdGrid
{
    Q_OBJECT
public:
    explicit TfrZETTerminali(QWidget *parent = nullptr);
    ~TfrZETTerminali() override;

    QSplitter *Splitter1 = nullptr;
    TfrZETTrc *frZETTrc1 = nullptr;
    TQzDBEdit *xdeDesc = nullptr;
    TQzDBLookupEdit *xdlModello = nullptr;
    QLabel *laDesc = nullptr;
    QLabel *laModello = nullptr;
    QAction *acLoadDefaultTrc = nullptr;
    QAction *acGetTracciato = nullptr;

    void xdsMainDataChange();
    void frZETTrc1acTrcExecute();
    void acLoadDefaultTrcExecute();
    void acGetTracciatoExecute();
    void xacInsertExecute();
    void xdlModelloShowSearchForm(TQzDBLookupEdit *sender, TfmQzSearch *dialog);

    // Whether the user may change layouts (tests replace it).
    std::function<bool()> IsAdministrator;
    // The layout file chosen, empty when none (tests replace it).
    std::function<QString()> PromptLayoutFile;

protected:
    void DataChange() override { xdsMainDataChange(); }

private:
    bool administrator();
};
