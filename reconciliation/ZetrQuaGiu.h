#pragma once
#include <QVariant>
#include "suite/QzDBGrid.h"

class QLabel;
class TQzDBCheckBox;
class TQzDBLookupEdit;
class TfmQzSearch;

// The "Giustificativi" tab: the justifications of the selected day (xqcQGiu), each with a
// type and either a time range with its duration or the whole day.
class TfrZetQuaGiu : public TfrQzDBRWGrid
{
    Q_OBJECT
public:
    explicit TfrZetQuaGiu(QWidget *parent = nullptr);

    QLabel *laTsa = nullptr;
    TQzDBLookupEdit *xdblTsa = nullptr;
    TQzDBCheckBox *xdbAllDay = nullptr;
    QLabel *laGin = nullptr;
    TQzDBLookupEdit *xdblGin = nullptr;
    QLabel *laGOut = nullptr;
    TQzDBLookupEdit *xdblGOut = nullptr;
    QLabel *laDurata = nullptr;
    TQzDBLookupEdit *xdblAllDay = nullptr;

    void ShowTimeRangeFields(bool visible);
    void xdbAllDayClick();
    // The duration of a whole day: the day's shift minutes.
    void SetAllDayDuration();
    // The duration from the range, while it is not a whole day and the start is before the end.
    void xdblGinChangeFKValue();
    // Asks before a duration above the type's maximum is kept; false when it is not.
    bool xdblAllDayValidate();
    void SetupGiuSearchColumns(TQzDBLookupEdit *sender, TfmQzSearch *dialog);
    static QVariant Format(const QString &field, const QVariant &value, int role);

protected:
    void DataChange() override;
    QString CheckBeforePost() override;
    void AfterInsert() override;
    void AfterEdit() override;
    void AfterPost() override;
    void AfterDelete() override;

private:
    // The type's maximum duration in minutes; 0 for none.
    int maxDuration() const;
    bool askAboveMaximum(int duration, int maximum);
    void durationChanged(const QVariant &previous);
    QVariant m_lastDuration;      // the duration before the last change, restored on No
    QVariant m_confirmedTsa, m_confirmedDuration;
    bool m_settingDuration = false;
};
