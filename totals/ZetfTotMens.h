#pragma once
#include "suite/QzForms.h"

class QSplitter;
class QTabWidget;
class TfrZetAnaTot;
class TfrZetTotMens;

// "Totali Mensili": the month totals of one staff member for a month of the current school
// year, per total item on "Riepilogo" (with the manual correction of an item's month total)
// and per service or absence type on "Tipologie di Servizio/Assenza".
class TfmZetTotMens : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmZetTotMens(QWidget *parent = nullptr);

    TfrZetAnaTot *frZetAnaTotMens = nullptr;
    QSplitter *Splitter1 = nullptr;
    QTabWidget *pcTotMen = nullptr;
    QWidget *tsOreQuadra = nullptr;
    QWidget *tsTsa = nullptr;
    TfrZetTotMens *frZetTotMenVqt = nullptr;
    TfrZetTotMens *frZetTotMensTsa = nullptr;

    void xdsMainDataChange();
    void frZetTotMenVqtgrFrameCellClick(const QString &field);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool m_shown = false;
};
