#pragma once
#include <QHash>
#include "suite/QzuFAnnoScol.h"

class QSplitter;
class QTabWidget;
class QzQueryCollection;
class TfrZEtAnaTotComp;
class TfrZEtTotComp;

// "Totali Complessivi": the school-year cumulatives of one staff member, per total item on
// "Riepilogo" and per service or absence type on "Tipologie di Servizio/Assenza", with the
// manual correction of a cumulative by a click on its row while the manual columns show.
class TfmZetTotComp : public TfmQzuFAnnoScol
{
    Q_OBJECT
public:
    explicit TfmZetTotComp(QWidget *parent = nullptr);

    TfrZEtAnaTotComp *frZEtAnaTotComp1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QTabWidget *pcTotComp = nullptr;
    QWidget *tsTotCompVqt = nullptr;
    QWidget *tsTotCompTSa = nullptr;
    TfrZEtTotComp *frZEtTotCompVqt = nullptr;
    TfrZEtTotComp *frZEtTotCompTsa = nullptr;

    void frZEtAnaTotComp1xdsMainDataChange();
    void frZEtTotCompVqtgrFrameCellClick(const QString &field);
    void frZEtTotCompTsagrFrameCellClick(const QString &field);

protected:
    void cbAnniScolasticiChange() override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void correct(QzQueryCollection *ds, TfrZEtTotComp *frame, bool item);
    QHash<int, int> m_kinds;   // management kind of the types shown
    bool m_shown = false;
    int m_lastAnaId = -1;
};

// The help shown before a manual correction of a total ("MODIFICA TOTALE MENSILE" or
// "MODIFICA TOTALE COMPLESSIVO") and the note's closing line.
QString ZetCorrectionHelp(const QString &field, const QString &noteLine);
// Asks the new total in the new-value dialog, owned by owner: the title (empty: none, and no
// note), the text shown and the note; false when the user cancels. A total in minutes is
// asked again, note kept, while the text is not a time.
bool ZetAskNewTotal(QWidget *owner, const QString &title, const QString &current, QString &typed, QString &note,
                    bool minutes = true);
