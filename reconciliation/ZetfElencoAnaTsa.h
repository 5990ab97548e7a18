#pragma once
#include <QDate>
#include <QList>
#include "suite/QzWizard.h"

class QSplitter;
class TQzDBDateEdit;
class TfrZetDblSelectPer;
class TfrZEtLoadAna;
class TfrZetElencoTsa;

// Read-only wizard "Visualizzazione Giustificativi": a period and staff on the first page;
// the chosen people with a badge valid in the school year and, below, the live
// justifications of the selected one within the period.
class TfmZetElencoAnaTsa : public TfmQzWizard
{
    Q_OBJECT
public:
    explicit TfmZetElencoAnaTsa(QWidget *parent = nullptr);

    QWidget *tsAna = nullptr;
    QWidget *tsViewTsa = nullptr;
    TQzDBDateEdit *deDayFrom = nullptr;
    TQzDBDateEdit *deDayTo = nullptr;
    TfrZetDblSelectPer *frZetDblSelectPer1 = nullptr;
    QSplitter *spView = nullptr;
    TfrZEtLoadAna *frZEtLoadAna1 = nullptr;
    TfrZetElencoTsa *frZetElencoTsa1 = nullptr;

    void CheckButtons() override;
    void LoadBadgedStaff();
    void SetPeriodParams(const QDate &from, const QDate &to);
    void frZetDblSelectPer1lvRightChange();

    // The badge holders' statement for the chosen people (ids are integers).
    static QString BadgedStaffSql(const QList<int> &ianaids);

protected:
    bool CanChangePage(int from, int to, bool forward) override;
    void PageChanged(int index) override;
    void done(int result) override;

private:
    void FormCreate();
    QList<int> chosenIds() const;
    QString m_savedRangeSql;  // the scratch dataset's statement before this window
    bool m_closed = false;
};
