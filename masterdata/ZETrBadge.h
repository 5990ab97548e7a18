#pragma once
#include <QVariant>
#include "masterdata/ZetuAnaPage.h"
#include "suite/QzDBGrid.h"

class TQzDBDateEdit;
class TQzDBEdit;

// "Fino al" as "Tempo Indeterminato" when the badge has no end, centred.
QVariant BadgeFormatter(const QString &field, const QVariant &value, int role);

// The "Badge" page of the staff registry: the staff member's badge assignment, edited in
// place; a later badge is given by changing the code of that row.
class TfrZetBadge : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZetBadge(QWidget *parent = nullptr);
    ~TfrZetBadge() override;

    TQzDBEdit *xdeBadge = nullptr;
    TQzDBDateEdit *xdeInizioVal = nullptr;
    TQzDBDateEdit *xdeFineVal = nullptr;

    int HelpContext() const { return 100010; }
    void SubjectChanged(int ianaid);

    // Leading zeros stripped, then every blank removed; "0" when nothing is left.
    static QString NormalizeBadgeCode(const QString &typed);
    QString xdeBadgeValidate();
    QString xdeInizioValValidate();
    QString xdeFineValValidate();

protected:
    void UpdateActions() override;
    void DataChange() override;

private:
    QString collision(bool atStart) const;
    bool m_insertLocked = true;
    TZetAnaPageHook m_hook;
};
