#pragma once
#include <QVariant>
#include "masterdata/ZetrAnaPage.h"

class TQzDBDateEdit;
class TQzDBEdit;
class QzDBControl;

// "Fino al" as "Tempo Indeterminato" when the badge has no end, centred.
QVariant BadgeFormatter(const QString &field, const QVariant &value, int role);

// The "Badge" page of the staff registry: the staff member's badge assignment, edited in
// place; a later badge is given by changing the code of that row.
class TfrZetBadge : public TfrZetAnaPage
{
    Q_OBJECT
public:
    explicit TfrZetBadge(QWidget *parent = nullptr);

    TQzDBEdit *xdeBadge = nullptr;
    TQzDBDateEdit *xdeInizioVal = nullptr;
    TQzDBDateEdit *xdeFineVal = nullptr;

    // Leading zeros stripped, then every blank removed; "0" when nothing is left.
    static QString NormalizeBadgeCode(const QString &typed);
    QString xdeBadgeValidate();
    QString xdeInizioValValidate();
    QString xdeFineValValidate();

protected:
    void DataChange() override;

    // The check of a field the user leaves: a refusal shows its message and keeps the focus.
    void LeaveField(QzDBControl *field);

private:
    QString collision(bool atStart) const;
    bool m_leaving = false;
};
